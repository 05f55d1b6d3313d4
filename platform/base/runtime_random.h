// The run-time library's pseudo-random generator: one process-wide sequence
// that the formula function _RAND() and the script engine's Rnd and
// Randomize share, so a script that seeds it makes formulas repeatable too.
#pragma once

#include <cstdint>

namespace mv {

// The next number of the sequence, 0 to 32767.
int RuntimeRandom();
// Restarts the sequence from `seed`; the sequence starts from seed 1.
void SeedRuntimeRandom(std::uint32_t seed);

}  // namespace mv
