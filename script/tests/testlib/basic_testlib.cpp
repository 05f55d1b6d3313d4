// Entry points that MVBasic test scripts declare and call.
#include <cstdint>
#include <cstdlib>
#include <string>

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

// Keeps the text (its ASCII part) in the environment variable MV_REMEMBERED,
// which outlives the library's unloading after each call.
void RememberText(const char16_t* text) {
  std::string kept;
  for (std::int32_t n = 0; text && text[n]; ++n) kept += text[n] < 0x80 ? static_cast<char>(text[n]) : '?';
  ::setenv("MV_REMEMBERED", kept.c_str(), 1);
}
}
