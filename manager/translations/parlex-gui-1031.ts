<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CMainFrame</name>
    <message>
        <source>Parlex GUI - v%1.%2.%3</source>
        <translation>Parlex GUI - v%1.%2.%3</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Anschluss</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit the application</source>
        <translation>Das Programm beenden</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>Change user interface language</source>
        <translation>Sprache der Bedienoberfläche wechseln</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Group List</source>
        <translation>Gruppenliste</translation>
    </message>
    <message>
        <source>Command List</source>
        <translation>Befehlsliste</translation>
    </message>
</context>
<context>
    <name>CodeGeneration</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>No code generation template is available!</source>
        <translation>Es ist keine Vorlage für die Code-Erzeugung verfügbar!</translation>
    </message>
    <message>
        <source>No code generation template selected!</source>
        <translation>Es wurde keine Vorlage für die Code-Erzeugung ausgewählt!</translation>
    </message>
    <message>
        <source>All Files (*.*)^*.*^</source>
        <translation>Alle Dateien (*.*)^*.*^</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is the code generation template itself. Choose another file for the code.</source>
        <translation>Die Datei &quot;%1&quot; ist die Vorlage für die Code-Erzeugung selbst. Wählen Sie eine andere Datei für den Code.</translation>
    </message>
    <message>
        <source>Could not read the code generation template &quot;%1&quot;.

%2</source>
        <translation>Die Vorlage für die Code-Erzeugung &quot;%1&quot; konnte nicht gelesen werden.

%2</translation>
    </message>
    <message>
        <source>Could not write the code file &quot;%1&quot;.

%2</source>
        <translation>Die Code-Datei &quot;%1&quot; konnte nicht geschrieben werden.

%2</translation>
    </message>
    <message>
        <source>The directive pattern &quot;%1&quot; of the code generation template &quot;%2&quot; is not valid: it must hold literal text and exactly two %c.</source>
        <translation>Das Direktivenmuster &quot;%1&quot; der Vorlage für die Code-Erzeugung &quot;%2&quot; ist ungültig: Es darf nur Text und genau zweimal %c enthalten.</translation>
    </message>
    <message>
        <source>The code generation template &quot;%1&quot; repeats its loops without end. No code was written.</source>
        <translation>Die Vorlage für die Code-Erzeugung &quot;%1&quot; wiederholt ihre Schleifen ohne Ende. Es wurde kein Code geschrieben.</translation>
    </message>
    <message>
        <source>The code made from the code generation template &quot;%1&quot; would be larger than %2 MB. No code was written.</source>
        <translation>Der aus der Vorlage für die Code-Erzeugung &quot;%1&quot; erzeugte Code wäre größer als %2 MB. Es wurde kein Code geschrieben.</translation>
    </message>
    <message>
        <source>The character &quot;%1&quot; cannot be written as Windows-1252 text.</source>
        <translation>Das Zeichen &quot;%1&quot; kann nicht als Windows-1252-Text geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>LinkError</name>
    <message>
        <source>The relay program file is damaged or of another kind.</source>
        <translation>Die Datei des Relaisprogramms ist beschädigt oder von anderer Art.</translation>
    </message>
    <message>
        <source>Data error (cyclic redundancy check).</source>
        <translation>Datenfehler (zyklische Redundanzprüfung).</translation>
    </message>
    <message>
        <source>The device returned fewer bytes than were sent.</source>
        <translation>Das Gerät hat weniger Bytes zurückgegeben, als gesendet wurden.</translation>
    </message>
    <message>
        <source>Cannot complete this function.</source>
        <translation>Diese Funktion kann nicht abgeschlossen werden.</translation>
    </message>
    <message>
        <source>The system cannot write to the specified device.</source>
        <translation>Das System kann auf das angegebene Gerät nicht schreiben.</translation>
    </message>
</context>
</TS>
