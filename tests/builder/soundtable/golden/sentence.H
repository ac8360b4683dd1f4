// external declaration of sound table:

extern far cdata SNDTBL_DEMO;

// external declarations of addresses of sounds for direct access:

extern far cdata KZ_HELLO;
extern far cdata KZ_WORLD;

// constants defining sounds as entries in the sound table:

#define SND_HELLO               1
#define SND_WORLD               2
#define SND_GREETING            3           // says hello

