// start of templates area (31 * 256 bytes)

extern data TEMPLATES;

// external declaration of sound table:

extern data SNDTBL_DEMO;
extern data SNDTBL_DEMO_END;  // first byte after end of speech data

// external declarations of addresses of sounds for direct access:

extern data KZ_A;
extern data KZ_A_LABEL_LONGER_THAN_19;

// constants defining sounds as entries in the sound table:

#define SND_A                   1
#define SND_A_LABEL_LONGER_THAN_19 2        // first note
                                            // second note

