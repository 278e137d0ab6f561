#0" 
struct{extern
inline}t(){}