/* A header calls a function before main.c defines it with types of its
   own, one of them a typedef that comes after the call: the call is built
   with the definition's types, and the wait below keeps its rewrite. */
#include "battle.h"

typedef unsigned short u16;
typedef unsigned int u32;
typedef short keys;

#define R ((volatile u32 *)0x02000000)
#define REG_VCOUNT (*(u16 *)0x4000006)

char isKeyPressed(keys k) { return (char)k; }

int main(void) {
    int i;
    R[1] = battleturn();
    for (i = 0; i < 3; i++) {
        /* clang-format off */
        while (REG_VCOUNT >= 160);
        while (REG_VCOUNT < 160);
        /* clang-format on */
        R[0]++;
    }
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
