// external declaration of sound table:

extern far cdata SNDTBL_DEMO;

// external declaration of MIDI instrument database:

extern near cdata MIDTBL_DEMO;

// external declarations of addresses of sounds for direct access:

extern far cdata KZ_A;

extern far cdata MID_TUNE;
extern far cdata MID_JINGLE;

// constants defining sounds as entries in the sound table:

#define SND_A                   1
#define SND_TUNE                2
#define SND_JINGLE              3

