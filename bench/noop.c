/* A toolchain program that does nothing: the benchmark's no-op compiler,
   linker, objcopy and gbafix. Static, so that it starts in next to no time. */
int main(void) { return 0; }
