# 1 "main.c"
void f(void) { *(unsigned short *)(0x4000000 << 40) = 0; }
