#0"w
extern inline
c(){}