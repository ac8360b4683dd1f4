// external declaration of sound table:

extern data SNDTBL_DEMO;
extern data SNDTBL_DEMO_END;  // first byte after end of speech data

// external declarations of addresses of sounds for direct access:

extern data KZ_A;

// constants defining sounds as entries in the sound table:

#define SND_A                   1

