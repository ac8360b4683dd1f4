// external declaration of sound table:

extern far cdata SNDTBL_DEMO;

// external declarations of addresses of sounds for direct access:

extern far cdata KZ_A;

extern far cdata VOM_ONCE;
extern far cdata VOM_AGAIN;

// constants defining sounds as entries in the sound table:

#define SND_A                   1
#define SND_ONCE                2
#define SND_AGAIN               3

