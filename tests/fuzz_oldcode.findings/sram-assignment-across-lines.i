# 1 "main.c"
typedef unsigned int u32;
void f(void) {
    *(u32 *)0x0E000024 /=
        5;
    *(u32 *)0x0E000028 =
        7;
    *(u32 *)0x04000000 =
        7;
}
