// external declaration of sound table:

extern fdata SNDTBL_DEMO;
extern fdata SNDTBL_DEMO_END;  // first byte after end of speech data

// external declarations of addresses of sounds for direct access:

extern fdata KZ_A;

extern far cdata VOM_V;

// constants defining sounds as entries in the sound table:

#define SND_A                   1
#define SND_V                   2

