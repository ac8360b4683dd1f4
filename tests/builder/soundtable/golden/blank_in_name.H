// external declaration of sound table:

extern far cdata SNDTBL_MY_PROJECT;

// external declarations of addresses of sounds for direct access:

extern far cdata KZ_A;

// constants defining sounds as entries in the sound table:

#define SND_A                   1

