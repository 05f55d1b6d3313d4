// Stands in for the program's wizards library beside the test program: one
// of its entry points, with an answer the real library never gives.
#include <cstdint>

extern "C" std::int32_t DBGetMultiPageSupport() { return 7; }
