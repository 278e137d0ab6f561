/* Saved with a byte-order mark, as Notepad saves: a call before the
   declaration still builds with the definition's types. */
typedef unsigned char boolean;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

int main(void) {
    boolean r = rotate(3);
    R[0] = r;
    R[15] = 0x600DF00D;
    for (;;) {
    }
}

boolean rotate(boolean piece) { return piece + 41; }
