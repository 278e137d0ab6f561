/* Save data through a struct pointer variable into SRAM, read back byte by
   byte and through the struct: SRAM has an 8-bit bus, so each member must
   go byte by byte (a halfword or word store keeps one byte of it). */
typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

const char savetype[] __attribute__((used)) = "SRAM_V113";

struct save {
    int score;
    u16 level;
    u8 lives;
    u8 checksum;
};

int main(void) {
    struct save *s = (struct save *)0x0E000000;
    volatile u8 *bytes = (volatile u8 *)0x0E000000;

    s->score = 500;
    s->level = 0x0302;
    s->lives = 7;
    s->checksum = (u8)(s->score + s->level + s->lives);

    R[0] = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (u32)bytes[3] << 24;
    R[1] = bytes[4] | bytes[5] << 8;
    R[2] = bytes[6];
    R[3] = s->score;
    R[4] = s->level;
    R[5] = s->checksum;

    R[15] = 0x600DF00D;
    for (;;) {
    }
}
