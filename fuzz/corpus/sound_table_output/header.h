#define HELLO 0
#define GOODBYE 1
#define
// x
#define NAME
