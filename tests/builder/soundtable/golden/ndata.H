// external declaration of sound table:

extern ndata SNDTBL_DEMO;
extern ndata SNDTBL_DEMO_END;  // first byte after end of speech data

// external declaration of MIDI instrument database:

extern near cdata MIDTBL_DEMO;

// external declarations of addresses of sounds for direct access:

extern ndata KZ_A;

extern ndata MID_TUNE;
extern ndata MID_JINGLE;

// constants defining sounds as entries in the sound table:

#define SND_A                   1
#define SND_TUNE                2
#define SND_JINGLE              3

