/* C of 2001 that C23, GCC 15's default dialect, refuses: names that became
   keywords (bool, false, true) and a call with arguments of a function
   declared with empty parentheses; a K&R definition beside them. */
typedef unsigned long u32;

#define RESULTS ((volatile u32 *)0x2000000)

typedef unsigned char bool;
typedef enum { false, true } boolean;

int twice();

bool ready = 1;
boolean done = true;

int main(void) {
    RESULTS[0] = twice(21, 0) + ready + done;
    RESULTS[1] = 0x600DF00D;
    while (1) {
    }
}

/* clang-format off */
int twice(a, b)
int a, b;
{ return a * 2 + b; }
/* clang-format on */
