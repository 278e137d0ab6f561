/* The battle's turn, from a header that calls a function main.c defines
   further down, with types of its own (the style of its day: no
   prototype, GCC 3 warned and went on). */
int battleturn(void) { return isKeyPressed(0x1C3); }
