// The handler the compiler puts in the unfilled slots of an abstract
// interface's table. Reaching it is a programming error: end the process at
// once. Without a C runtime there is no abort(); an illegal instruction ends
// the process through the system's fault handling and needs no import.
extern "C" void __cxa_pure_virtual() { __builtin_trap(); }
