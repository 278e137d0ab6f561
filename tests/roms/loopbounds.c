/* A search that runs past the first array of a struct into the second, on
   purpose: GCC stops the loop at the first array's end (an access past it
   is undefined) and never finds the key in the second. */
typedef unsigned long u32;

#define RESULTS ((volatile u32 *)0x2000000)

struct {
    int first[4];
    int more[4];
} table = {{1, 2, 3, 4}, {5, 6, 7, 8}};

__attribute__((noinline)) int find(int key) {
    int i;
    for (i = 0; i < 8; i++) {
        if (table.first[i] == key) {
            return i;
        }
    }
    return -1;
}

int main(void) {
    RESULTS[0] = find(7);
    RESULTS[1] = 0x600DF00D;
    while (1) {
    }
}
