/* Work that touches no hardware, for measuring what compile options cost:
   seven kernels of the kinds games run (checksums, sorting, matrices, a
   sieve, a byte-code interpreter, particles in fixed point, hashing), each
   timed in CPU cycles by two cascaded timers and printed to mGBA's log as
   "name cycles checksum". ARM code in ROM, as Quillfen compiles main.c. */
#include <gba.h>
#include <stdio.h>
#include <string.h>

/* Both timers are stopped before their reload values are written, because a timer takes up its
   reload value when its start bit goes from 0 to 1. Timer 3 starts first and waits, so no overflow
   of timer 2 can be missed. */
static void timerstart(void) {
    REG_TM2CNT_H = 0;
    REG_TM3CNT_H = 0;
    REG_TM2CNT_L = 0;
    REG_TM3CNT_L = 0;
    REG_TM3CNT_H = TIMER_START | TIMER_CASCADE;
    REG_TM2CNT_H = TIMER_START | TIMER_FREQ_1;
}

/* Stopping timer 2 also freezes timer 3, which counts only its overflows, so the two halves read
   afterwards belong together. Three overflows and a low half of 5 give 3 * 65536 + 5 = 196613
   cycles. */
static unsigned int timerstop(void) {
    REG_TM2CNT_H = 0;
    return REG_TM2CNT_L | (unsigned int)REG_TM3CNT_L << 16;
}

static unsigned char data[2048];
static int numbers[256];
static int matrix_a[12][12], matrix_b[12][12], matrix_c[12][12];
static unsigned char sieve[8192];
/* Volatile, so the compiler must read it at run time and cannot work out the kernels' results in
   advance. Nothing writes to it, so the checksums repeat from run to run. */
volatile unsigned int seed = 12345;

static unsigned int next(unsigned int *state) {
    *state = *state * 1664525u + 1013904223u;
    /* The low bits of such a generator repeat after short periods, so the lowest eight are
       dropped; results lie in 0 to 0xFFFFFF. */
    return *state >> 8;
}

__attribute__((noinline)) static unsigned int crc32(const unsigned char *bytes, int length) {
    unsigned int crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++) {
            /* Subtracting the low bit from 0 gives a mask of all ones when it is 1 and zero when
               it is 0, so the polynomial is applied without a branch. */
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

/* Insertion sort in place: everything before index i is already in order. For 256 values the worst
   case is 256 * 255 / 2 = 32640 moves. */
__attribute__((noinline)) static unsigned int sort(int *values, int count) {
    for (int i = 1; i < count; i++) {
        int value = values[i], j = i - 1;
        /* The test of j comes first so that values[-1] is never read. */
        while (j >= 0 && values[j] > value) {
            values[j + 1] = values[j];
            j--;
        }
        values[j + 1] = value;
    }
    unsigned int sum = 0;
    for (int i = 0; i < count; i++) {
        /* Multiplying by 31 makes the checksum depend on the order of the values, not just on
           which ones are there. */
        sum = sum * 31 + (unsigned int)values[i];
    }
    return sum;
}

__attribute__((noinline)) static unsigned int multiply(void) {
    unsigned int sum = 0;
    for (int i = 0; i < 12; i++) {
        for (int j = 0; j < 12; j++) {
            int total = 0;
            for (int k = 0; k < 12; k++) {
                /* Entries lie in -128 to 127, so a total stays within 12 * 16384 = 196608 and
                   cannot overflow. */
                total += matrix_a[i][k] * matrix_b[k][j];
            }
            matrix_c[i][j] = total;
            sum += (unsigned int)total;
        }
    }
    return sum;
}

__attribute__((noinline)) static unsigned int primes(void) {
    memset(sieve, 1, sizeof sieve);
    unsigned int count = 0;
    /* Entries 0 and 1 keep their flag but are never looked at, so they are not counted. */
    for (int i = 2; i < (int)sizeof sieve; i++) {
        if (sieve[i]) {
            count++;
            for (int j = i * 2; j < (int)sizeof sieve; j += i) {
                sieve[j] = 0;
            }
        }
    }
    return count;
}

/* A stack machine running acc = acc * 3 + 7 two hundred times. */
enum { PUSH, ADD, MUL, DUP, SWAP, DEC, JNZ, DROP, HALT };
/* Operands are single bytes, and the 4 after JNZ is the index of the first SWAP. The loop starts
   with acc = 1 below the counter 200; one pass makes them 10 and 199. DROP finally removes the
   spent counter, leaving acc in stack[0]. */
static const unsigned char program[] = {PUSH, 1,   PUSH, 200, SWAP, PUSH, 3, MUL,  PUSH,
                                        7,    ADD, SWAP, DEC, DUP,  JNZ,  4, DROP, HALT};

__attribute__((noinline)) static unsigned int interpret(int rounds) {
    unsigned int result = 0;
    for (int round = 0; round < rounds; round++) {
        int stack[16], top = 0, pc = 0;
        for (;;) {
            unsigned char op = program[pc++];
            if (op == HALT) {
                break;
            }
            switch (op) {
                case PUSH:
                    stack[top++] = program[pc++];
                    break;
                case ADD:
                    top--;
                    stack[top - 1] += stack[top];
                    break;
                case MUL:
                    top--;
                    stack[top - 1] *= stack[top];
                    break;
                case DUP:
                    stack[top] = stack[top - 1];
                    top++;
                    break;
                case SWAP: {
                    int t = stack[top - 1];
                    stack[top - 1] = stack[top - 2];
                    stack[top - 2] = t;
                } break;
                case DEC:
                    stack[top - 1]--;
                    break;
                case JNZ:
                    /* JNZ pops its condition. pc already points at the operand, which is either
                       the absolute target or a byte to step over. */
                    pc = stack[--top] ? program[pc] : pc + 1;
                    break;
                case DROP:
                    top--;
                    break;
            }
        }
        result += (unsigned int)stack[0] + (unsigned int)round;
    }
    return result;
}

struct particle {
    int x, y, dx, dy;
    unsigned short life;
};
static struct particle particles[128];

__attribute__((noinline)) static unsigned int simulate(int steps) {
    /* Starts from seed again rather than from main's generator state, so the particles do not
       depend on what main drew before. */
    unsigned int state = seed;
    for (int i = 0; i < 128; i++) {
        particles[i].x = (int)(next(&state) & 0xFFFF) << 8;
        particles[i].y = (int)(next(&state) & 0xFFFF) << 8;
        particles[i].dx = (int)(next(&state) & 0x3FF) - 512;
        particles[i].dy = (int)(next(&state) & 0x3FF) - 512;
        particles[i].life = (unsigned short)(next(&state) & 255);
    }
    for (int step = 0; step < steps; step++) {
        for (int i = 0; i < 128; i++) {
            struct particle *p = &particles[i];
            p->dy += 16;
            p->x += p->dx;
            p->y += p->dy;
            if (p->y > (160 << 8) << 4 || p->y < 0) {
                /* Only the speed is turned round and halved, 300 becoming -150; the position stays
                   where it is. */
                p->dy = -p->dy / 2;
            }
            /* life is unsigned, so without this test it would wrap from 0 to 65535. */
            if (p->life > 0) {
                p->life--;
            }
        }
    }
    unsigned int sum = 0;
    for (int i = 0; i < 128; i++) {
        sum += (unsigned int)(particles[i].x ^ particles[i].y) + particles[i].life;
    }
    return sum;
}

__attribute__((noinline)) static unsigned int hash(const unsigned char *bytes, int length) {
    unsigned int h = 2166136261u;
    for (int pass = 0; pass < 4; pass++) {
        for (int i = 0; i < length; i++) {
            /* h carries over from pass to pass, so four passes over 2048 bytes make 8192 dependent
               steps. */
            h = (h ^ bytes[i]) * 16777619u;
        }
    }
    return h;
}

/* Called after timerstop, so the cost of printing is not in the figures. */
static void report(const char *name, unsigned int cycles, unsigned int checksum) {
    printf("%s %u %08x\n", name, cycles, checksum);
}

int main(void) {
    unsigned int state = seed, cycles, result;
    for (int i = 0; i < (int)sizeof data; i++) {
        data[i] = (unsigned char)next(&state);
    }
    for (int i = 0; i < 12; i++) {
        for (int j = 0; j < 12; j++) {
            matrix_a[i][j] = (int)(next(&state) & 255) - 128;
            matrix_b[i][j] = (int)(next(&state) & 255) - 128;
        }
    }

    timerstart();
    result = crc32(data, sizeof data);
    cycles = timerstop();
    report("crc32", cycles, result);

    /* Filled outside the timed span. The sort works in place, so timing it again would need fresh
       values. */
    for (int i = 0; i < 256; i++) {
        numbers[i] = (int)next(&state);
    }
    timerstart();
    result = sort(numbers, 256);
    cycles = timerstop();
    report("sort", cycles, result);

    timerstart();
    result = multiply();
    cycles = timerstop();
    report("matrix", cycles, result);

    timerstart();
    result = primes();
    cycles = timerstop();
    report("sieve", cycles, result);

    timerstart();
    result = interpret(4);
    cycles = timerstop();
    report("interpreter", cycles, result);

    timerstart();
    result = simulate(20);
    cycles = timerstop();
    report("particles", cycles, result);

    timerstart();
    result = hash(data, sizeof data);
    cycles = timerstop();
    report("hash", cycles, result);
    printf("done\n");
    return 0;
}
