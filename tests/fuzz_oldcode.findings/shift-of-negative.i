# 1 "main.c"
void f(void) { *(unsigned short *)(~0 << 1) = 0; }
