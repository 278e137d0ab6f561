/* A compiler that always fails: ends a run right after the removals, the
   banner and the first wait, for measuring the removals. */
int main(void) { return 1; }
