/* Read by the compiler before every C file (the wrapper passes -include).
   GCC 14 made more mistakes of old C errors than GCC 12 did; the wrapper's
   -Wno-error= options turn most of them back into warnings, and GCC 12 does
   not know these two by name, so they are turned back here, where only
   GCC 14 and later see them:
     return;  in a function that returns a value
     void f(a);  a parameter name without a type in a declaration */
#if __GNUC__ >= 14 && !defined(__cplusplus) && !defined(__ASSEMBLER__)
#pragma GCC diagnostic warning "-Wreturn-mismatch"
#pragma GCC diagnostic warning "-Wdeclaration-missing-parameter-type"
#endif
