// Entry points that MVBasic test scripts declare and call.
#include <cstdint>

extern "C" {

std::int32_t AddInts(std::int32_t a, std::int32_t b) { return a + b; }

double ScaleBy(double x, std::int32_t k) { return x * k; }

float HalfOf(float x) { return x / 2; }

std::int32_t TextLength(const char16_t* text) {
  std::int32_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

const char16_t* Greeting() { return u"hello"; }

void Triple(std::int32_t* value) { *value *= 3; }

void AddHalf(double* value) { *value += 0.5; }

// Writes a shorter text into the caller's buffer.
void CutAfterTwo(char16_t* text) {
  if (text && text[0] && text[1]) text[2] = 0;
}

std::int32_t NegativeOne() { return -1; }
}
