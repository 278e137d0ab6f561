/* Checks the runtime's memcpy, memmove and memset, under their own and their
 * ARM EABI names, against plain byte loops: source and destination offsets
 * 0-3 and lengths from 0 to 16 KiB, in IWRAM, EWRAM, both parts of VRAM,
 * cartridge SRAM and ROM, and moves that overlap in either direction. Bytes
 * around the destination and the whole source must stay as they were, and
 * memcpy, memmove and memset return their destination. The findings go to
 * the words at 0x0203FF00, where the test reads them. */
#include <stddef.h>
#include <string.h>

void __aeabi_memcpy(void *, const void *, size_t);
void __aeabi_memcpy4(void *, const void *, size_t);
void __aeabi_memcpy8(void *, const void *, size_t);
void __aeabi_memmove(void *, const void *, size_t);
void __aeabi_memmove4(void *, const void *, size_t);
void __aeabi_memmove8(void *, const void *, size_t);
void __aeabi_memset(void *, size_t, int);
void __aeabi_memset4(void *, size_t, int);
void __aeabi_memset8(void *, size_t, int);
void __aeabi_memclr(void *, size_t);
void __aeabi_memclr4(void *, size_t);
void __aeabi_memclr8(void *, size_t);

/* Emulators give the cartridge SRAM when they find this marker. */
const char savetype[] __attribute__((aligned(4), used)) = "SRAM_V113";

/* 0: "DONE" at the end, 1: cases, 2: failures, 3-12: the first failure. */
#define RESULTS ((volatile unsigned int *)0x0203FF00)
enum {
    DONE,
    CASES,
    FAILURES,
    OP,
    FROM,
    TO,
    SOURCEOFFSET,
    DESTOFFSET,
    LENGTH,
    WHAT,
    AT,
    GOT,
    WANTED
};
enum { CONTENT = 1, OUTSIDE, RETURNED, SOURCECHANGED };

enum { IWRAM, EWRAM, EWRAM2, VRAMBG, VRAMOBJ, SRAM, ROM, AREAS };

#define GUARD 48 /* bytes checked on each side; more than the farthest move */
#define MAXLEN 16384
#define BUFSIZE (MAXLEN + 2 * GUARD + 40)

static unsigned char iwram[BUFSIZE] __attribute__((aligned(8)));

static unsigned char *const areas[AREAS] = {
    iwram,
    (unsigned char *)0x02008000,
    (unsigned char *)0x02010000,
    (unsigned char *)0x06000000, /* background part: bytes land in both halves */
    (unsigned char *)0x06010000, /* object part: bytes are dropped */
    (unsigned char *)0x0E000000, /* 8-bit bus */
    (unsigned char *)0x08000000,
};

/* The expected memory and a copy of the source, in plain EWRAM. */
static volatile unsigned char *const expected = (volatile unsigned char *)0x02018000;
static volatile unsigned char *const before = (volatile unsigned char *)0x02020000;

static const unsigned int lengths[] = {0, 1, 2, 3, 4, 5, 31, 32, 33, 1023, MAXLEN};
#define LENGTHS (sizeof lengths / sizeof lengths[0])

/* Each operation through a pointer the compiler cannot see through, so that
 * what is checked is what the routine returned. */
typedef void *copyfn(void *, const void *, size_t);
typedef void aeabicopyfn(void *, const void *, size_t);
typedef void *setfn(void *, int, size_t);
typedef void aeabisetfn(void *, size_t, int);
typedef void aeabiclrfn(void *, size_t);

static copyfn *volatile copies[2] = {memcpy, memmove};
static aeabicopyfn *volatile aeabicopies[6] = {__aeabi_memcpy,   __aeabi_memmove, __aeabi_memcpy4,
                                               __aeabi_memmove4, __aeabi_memcpy8, __aeabi_memmove8};
static setfn *volatile sets[1] = {memset};
static aeabisetfn *volatile aeabisets[3] = {__aeabi_memset, __aeabi_memset4, __aeabi_memset8};
static aeabiclrfn *volatile aeabiclrs[3] = {__aeabi_memclr, __aeabi_memclr4, __aeabi_memclr8};

/* Operation numbers: 0 memcpy, 1 memmove, 2-7 the EABI copies (4 and 8 need
 * that alignment), 8 memset, 9-11 __aeabi_memset, 12-14 __aeabi_memclr. */
#define COPYOPS 8
#define SETOPS 7

static unsigned int seed = 1;

static unsigned int nextword(void) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

/* The checks go by words, which every RAM takes, and by bytes in SRAM;
 * spans are whole words. */
static void fill(int area, unsigned char *base, unsigned int span) {
    for (unsigned int i = 0; area != ROM && i < span; i += 4) {
        unsigned int word = nextword();
        if (area == SRAM) {
            for (unsigned int k = 0; k < 4; ++k) {
                ((volatile unsigned char *)base)[i + k] = word >> 8 * k;
            }
        } else {
            ((volatile unsigned int *)base)[i / 4] = word;
        }
    }
}

static unsigned int byteat(int area, const unsigned char *base, unsigned int i) {
    (void)area;
    return ((const volatile unsigned char *)base)[i];
}

static unsigned int wordat(int area, const unsigned char *base, unsigned int i) {
    if (area == SRAM) {
        return byteat(area, base, i) | byteat(area, base, i + 1) << 8 |
               byteat(area, base, i + 2) << 16 | byteat(area, base, i + 3) << 24;
    }
    return ((const volatile unsigned int *)base)[i / 4];
}

static void snapshot(int area, volatile unsigned char *to, const unsigned char *base,
                     unsigned int span) {
    for (unsigned int i = 0; i < span; i += 4) {
        ((volatile unsigned int *)to)[i / 4] = wordat(area, base, i);
    }
}

static void fail(int op, int from, int to, int sourceoffset, int destoffset, unsigned int length,
                 int what, int at, unsigned int got, unsigned int wanted) {
    if (RESULTS[FAILURES]++ == 0) {
        RESULTS[OP] = op;
        RESULTS[FROM] = from;
        RESULTS[TO] = to;
        RESULTS[SOURCEOFFSET] = sourceoffset;
        RESULTS[DESTOFFSET] = destoffset;
        RESULTS[LENGTH] = length;
        RESULTS[WHAT] = what;
        RESULTS[AT] = at;
        RESULTS[GOT] = got;
        RESULTS[WANTED] = wanted;
    }
}

/* Compares memory with what is expected; reports the first difference. */
static int same(int area, const unsigned char *base, volatile const unsigned char *want,
                unsigned int span, unsigned int first, unsigned int length, int *at,
                unsigned int *got, unsigned int *wanted, int *what) {
    for (unsigned int i = 0; i < span; i += 4) {
        if (wordat(area, base, i) == ((volatile const unsigned int *)want)[i / 4]) {
            continue;
        }
        for (unsigned int k = i;; ++k) {
            unsigned int byte = byteat(area, base, k);
            if (byte != want[k]) {
                *at = (int)k - (int)first;
                *got = byte;
                *wanted = want[k];
                *what = k >= first && k < first + length ? CONTENT : OUTSIDE;
                return 0;
            }
        }
    }
    return 1;
}

static void *copy(int op, void *to, const void *from, size_t length) {
    if (op < 2) {
        return copies[op](to, from, length);
    }
    aeabicopies[op - 2](to, from, length);
    return to;
}

static void *set(int op, void *to, int value, size_t length) {
    if (op == 8) {
        return sets[0](to, value, length);
    }
    if (op < 12) {
        aeabisets[op - 9](to, length, value);
    } else {
        aeabiclrs[op - 12](to, length);
    }
    return to;
}

/* A case moves `length` bytes from index `source` to index `dest` of the
 * areas (the same area for an overlapping move) and checks `span` bytes. */
static void copycase(int op, int from, int to, int source, int dest, unsigned int length,
                     unsigned int span) {
    unsigned char *frombase = areas[from];
    unsigned char *tobase = areas[to];
    fill(to, tobase, span);
    if (from != to) {
        fill(from, frombase, span);
    }
    snapshot(to, expected, tobase, span);
    snapshot(from, before, frombase, span);
    for (unsigned int i = 0; i < length; ++i) {
        expected[dest + i] = before[source + i];
    }
    void *returned = copy(op, tobase + dest, frombase + source, length);
    RESULTS[CASES]++;
    int at, what;
    unsigned int got, wanted;
    int sourceoffset = source - GUARD, destoffset = dest - GUARD;
    if (returned != tobase + dest) {
        fail(op, from, to, sourceoffset, destoffset, length, RETURNED, 0, (unsigned int)returned,
             (unsigned int)(tobase + dest));
    }
    if (!same(to, tobase, expected, span, dest, length, &at, &got, &wanted, &what)) {
        fail(op, from, to, sourceoffset, destoffset, length, what, at, got, wanted);
    }
    if (from != to &&
        !same(from, frombase, before, span, source, length, &at, &got, &wanted, &what)) {
        fail(op, from, to, sourceoffset, destoffset, length, SOURCECHANGED, at, got, wanted);
    }
}

static void setcase(int op, int to, int dest, unsigned int length, int value) {
    unsigned char *tobase = areas[to];
    unsigned int span = (length + 2 * GUARD + 7) & ~3u;
    fill(to, tobase, span);
    snapshot(to, expected, tobase, span);
    unsigned int byte = op >= 12 ? 0 : (unsigned char)value;
    for (unsigned int i = 0; i < length; ++i) {
        expected[dest + i] = byte;
    }
    void *returned = set(op, tobase + dest, value, length);
    RESULTS[CASES]++;
    int at, what;
    unsigned int got, wanted;
    if (returned != tobase + dest) {
        fail(op, -1, to, 0, dest - GUARD, length, RETURNED, 0, (unsigned int)returned,
             (unsigned int)(tobase + dest));
    }
    if (!same(to, tobase, expected, span, dest, length, &at, &got, &wanted, &what)) {
        fail(op, -1, to, 0, dest - GUARD, length, what, at, got, wanted);
    }
}

/* The EABI's 4 and 8 forms are only called with pointers and lengths of
 * that alignment. The EABI names run every case but the longest, which
 * would take the emulator long. */
static const unsigned int alignment[COPYOPS + SETOPS] = {1, 1, 1, 1, 4, 4, 8, 8,
                                                         1, 1, 4, 8, 1, 4, 8};

static int allowed(int op, int sourceoffset, int destoffset, unsigned int length) {
    unsigned int need = alignment[op];
    int eabi = op != 0 && op != 1 && op != 8;
    return sourceoffset % need == 0 && destoffset % need == 0 && length % need == 0 &&
           !(eabi && length == MAXLEN);
}

/* SRAM is slow and small, and the ROM holds only the program's own bytes. */
static unsigned int maxlength(int area) { return area == SRAM || area == ROM ? 1023 : MAXLEN; }

/* A struct copy and a struct clear, which the compiler turns into calls of
 * memcpy and memset. */
struct record {
    unsigned int words[40];
    unsigned short half;
    unsigned char bytes[5];
};

__attribute__((noinline)) static void structcopy(struct record *to, const struct record *from) {
    *to = *from;
}

__attribute__((noinline)) static void structclear(struct record *to) { *to = (struct record){{0}}; }

static void structcases(void) {
    static const int places[] = {IWRAM, EWRAM, VRAMBG};
    for (unsigned int p = 0; p < sizeof places / sizeof places[0]; ++p) {
        unsigned char *tobase = areas[places[p]];
        unsigned char *frombase = areas[places[p] == EWRAM ? EWRAM2 : EWRAM];
        unsigned int span = sizeof(struct record) + 2 * GUARD;
        fill(places[p], tobase, span);
        fill(EWRAM, frombase, span);
        snapshot(places[p], expected, tobase, span);
        snapshot(EWRAM, before, frombase, span);
        for (unsigned int i = 0; i < sizeof(struct record); ++i) {
            expected[GUARD + i] = before[GUARD + i];
        }
        structcopy((struct record *)(tobase + GUARD), (const struct record *)(frombase + GUARD));
        RESULTS[CASES]++;
        int at, what;
        unsigned int got, wanted;
        if (!same(places[p], tobase, expected, span, GUARD, sizeof(struct record), &at, &got,
                  &wanted, &what)) {
            fail(100, EWRAM, places[p], 0, 0, sizeof(struct record), what, at, got, wanted);
        }
        for (unsigned int i = 0; i < sizeof(struct record); ++i) {
            expected[GUARD + i] = 0;
        }
        structclear((struct record *)(tobase + GUARD));
        RESULTS[CASES]++;
        if (!same(places[p], tobase, expected, span, GUARD, sizeof(struct record), &at, &got,
                  &wanted, &what)) {
            fail(101, -1, places[p], 0, 0, sizeof(struct record), what, at, got, wanted);
        }
    }
}

int main(void) {
    /* The checks run from ROM: faster with the usual cartridge wait states. */
    *(volatile unsigned short *)0x04000204 = 0x4317;
    for (int i = 0; i <= WANTED; ++i) {
        RESULTS[i] = 0;
    }

    /* Copies between areas, every pair of offsets. */
    static const int pairs[][2] = {
        {EWRAM, IWRAM}, {EWRAM, EWRAM2}, {EWRAM, VRAMBG}, {EWRAM, VRAMOBJ}, {EWRAM, SRAM},
        {IWRAM, EWRAM}, {VRAMBG, EWRAM}, {SRAM, EWRAM},   {SRAM, VRAMBG},   {ROM, VRAMBG},
    };
    for (unsigned int p = 0; p < sizeof pairs / sizeof pairs[0]; ++p) {
        int from = pairs[p][0], to = pairs[p][1];
        for (unsigned int l = 0; l < LENGTHS; ++l) {
            unsigned int length = lengths[l];
            if (length > maxlength(from) || length > maxlength(to)) {
                continue;
            }
            unsigned int span = (length + 2 * GUARD + 7) & ~3u;
            for (int op = 0; op < COPYOPS; ++op) {
                for (int s = 0; s < 4; ++s) {
                    for (int d = 0; d < 4; ++d) {
                        if (allowed(op, s, d, length)) {
                            copycase(op, from, to, GUARD + s, GUARD + d, length, span);
                        }
                    }
                }
            }
        }
    }

    /* Moves within one area, overlapping forwards and backwards. */
    static const int distances[] = {-33, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 33};
    static const int places[] = {IWRAM, EWRAM, VRAMBG, VRAMOBJ, SRAM};
    for (unsigned int p = 0; p < sizeof places / sizeof places[0]; ++p) {
        for (unsigned int l = 0; l < LENGTHS; ++l) {
            unsigned int length = lengths[l];
            if (length > maxlength(places[p])) {
                continue;
            }
            unsigned int span = (length + 2 * GUARD + 43) & ~3u;
            for (unsigned int k = 0; k < sizeof distances / sizeof distances[0]; ++k) {
                for (int s = 0; s < 4; ++s) {
                    int source = GUARD + 36 + s;
                    copycase(1, places[p], places[p], source, source + distances[k], length, span);
                    if (allowed(3, 0, 0, length)) {
                        copycase(3, places[p], places[p], source, source + distances[k], length,
                                 span);
                    }
                }
            }
        }
    }

    /* Fills; the value's bits above the low byte do not count. */
    for (unsigned int p = 0; p < sizeof places / sizeof places[0]; ++p) {
        for (unsigned int l = 0; l < LENGTHS; ++l) {
            unsigned int length = lengths[l];
            if (length > maxlength(places[p])) {
                continue;
            }
            for (int op = 8; op < 8 + SETOPS; ++op) {
                for (int d = 0; d < 4; ++d) {
                    if (allowed(op, 0, d, length)) {
                        setcase(op, places[p], GUARD + d, length, op == 8 ? 0x1A5 : -2);
                    }
                }
            }
        }
    }

    structcases();

    RESULTS[DONE] = 0x454E4F44; /* "DONE" */
    for (;;) {
    }
}
