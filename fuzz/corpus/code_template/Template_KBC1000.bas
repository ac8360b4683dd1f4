Template_KBC1000.bas|bas|RoboBASIC Program (*.bas)^*.bas^|'#%c%c
'==========================================================================
'  Voice commands host program for the KBC1000 robot controller
'
'  Made by Parlex GUI from the commands of the voice module. The program
'  lets the module listen for the commands of each group in turn and
'  branches on the command it recognised.
'
'  The module is wired to the controller's ETX/ERX port at 9600 baud.
'==========================================================================

DIM VR_COMMAND AS BYTE          ' command letter sent to the module
DIM VR_ARGUMENT AS BYTE         ' its argument
DIM VR_REPLY AS BYTE            ' the module's reply letter
DIM VR_VALUE AS BYTE            ' a value after the reply
DIM VR_TRIES AS BYTE            ' polls while waiting for a value

CONST VR_NONE = 255             ' no command recognised
'#L CONST VR_LANGUAGE = %1!-8d!' built-in command language

' Letters of the module protocol
CONST VR_B = 98                 ' "b": wake up
CONST VR_D = 100                ' "d": listen for the commands of a group
CONST VR_E = 101                ' "e": an error, with two code values
CONST VR_L = 108                ' "l": set the built-in command language
CONST VR_O = 111                ' "o": done
CONST VR_R = 114                ' "r": a command, with its index
CONST VR_S = 115                ' "s": the trigger word, with its index
CONST VR_ASK = 32               ' asks for the next value after a reply
CONST VR_A = 65                 ' values travel as "A" + value

' Groups, and the index of each command within its group
'#G>%0
'#G+
'#G CONST G%2!d! = %2!d!                ' %3!d! command(s)
'#C>%0
'#C+%0
'#C CONST G%2!d!_%4 = %5!d!
'#C^%0
'#G^%0

START:
    DELAY 500                   ' let the module start
    GOSUB VR_WAKE
    VR_COMMAND = VR_L           ' the built-in command language
    VR_ARGUMENT = VR_LANGUAGE
    GOSUB VR_SEND

MAIN:
'#G>%0
'#G+
'#G     ' Group %2!d!: wait for one of its commands
'#G     VR_ARGUMENT = G%2!d!
'#G     GOSUB VR_LISTEN
'#C>%0
'#C+%0
'#C     IF VR_VALUE = G%2!d!_%4 THEN GOTO CMD_G%2!d!_%4
'#C^%0
'#G^%0
    GOTO MAIN

' What the robot does for each command
'#G>%0
'#G+%0
'#C>%0
'#C+
'#C CMD_G%2!d!_%4:
'#C     ' your code for %4
'#C     GOTO MAIN
'#C^%0
'#G^%0

' Brings the module to listen for commands: "b" until it answers "o".
VR_WAKE:
    ETX 9600, VR_B
    GOSUB VR_RECEIVE
    IF VR_REPLY <> VR_O THEN GOTO VR_WAKE
    RETURN

' Sends VR_COMMAND with the argument VR_ARGUMENT; VR_REPLY gets the reply.
VR_SEND:
    ETX 9600, VR_COMMAND
    DELAY 50
    VR_ARGUMENT = VR_ARGUMENT + VR_A
    ETX 9600, VR_ARGUMENT
    GOSUB VR_RECEIVE
    RETURN

' Waits for the next byte from the module, into VR_REPLY.
VR_RECEIVE:
    ERX 9600, VR_REPLY, VR_RECEIVE
    RETURN

' The module listens for the commands of group VR_ARGUMENT; VR_VALUE gets
' the index of the command recognised, or VR_NONE.
VR_LISTEN:
    VR_COMMAND = VR_D
    GOSUB VR_SEND
    IF VR_REPLY = VR_R THEN
        GOSUB VR_GET_VALUE
    ELSEIF VR_REPLY = VR_S THEN
        GOSUB VR_GET_VALUE      ' the trigger word
        VR_VALUE = VR_NONE
    ELSEIF VR_REPLY = VR_E THEN
        GOSUB VR_GET_VALUE      ' an error: its two code values
        GOSUB VR_GET_VALUE
        VR_VALUE = VR_NONE
    ELSE
        VR_VALUE = VR_NONE      ' "t": nothing was said in time
    ENDIF
    RETURN

' Asks for the next value after a reply; VR_NONE when none comes in 1 s.
VR_GET_VALUE:
    ETX 9600, VR_ASK
    VR_TRIES = 0
VR_VALUE_WAIT:
    ERX 9600, VR_VALUE, VR_VALUE_LATE
    VR_VALUE = VR_VALUE - VR_A
    RETURN
VR_VALUE_LATE:
    VR_TRIES = VR_TRIES + 1
    DELAY 10
    IF VR_TRIES < 100 THEN GOTO VR_VALUE_WAIT
    VR_VALUE = VR_NONE
    RETURN
