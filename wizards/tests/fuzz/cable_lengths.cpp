// The cable-length lists a script hands over, on any text: the result is a
// run of "item;length;" entries, one per chain start in ascending item
// order, each length a finite number. The first byte picks the unit; the
// rest holds the five lists, one a line, each byte one character.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/fuzz/fuzz_target.h"
#include "wizards/cable_lengths.h"

namespace {

std::u16string Widened(std::string_view bytes) {
  std::u16string text;
  for (unsigned char byte : bytes) text += static_cast<char16_t>(byte);
  return text;
}

// The field up to the next ";" of `rest`, which moves past it; aborts when
// the result ends without one.
std::string Field(std::u16string_view& rest) {
  const std::size_t semicolon = rest.find(u';');
  if (semicolon == std::u16string_view::npos) std::abort();
  std::string field;
  for (char16_t c : rest.substr(0, semicolon)) {
    if (c > 0x7E) std::abort();
    field += static_cast<char>(c);
  }
  rest.remove_prefix(semicolon + 1);
  return field;
}

}  // namespace

MV_FUZZ_TARGET(cable_lengths) {
  if (size == 0) return;
  const int unit = data[0] % 3;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::u16string lists[5];
  for (std::u16string& list : lists) {
    const std::size_t end = rest.find('\n');
    list = Widened(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const std::u16string result =
      mv::wizards::CalculateCableLengths(lists[0], lists[1], lists[2], lists[3], lists[4], unit);
  std::u16string_view entries(result);
  bool first = true;
  std::int64_t previous = 0;
  while (!entries.empty()) {
    const std::string item = Field(entries);
    std::int32_t number = 0;
    const auto [itemEnd, itemError] = std::from_chars(item.data(), item.data() + item.size(), number);
    if (itemError != std::errc() || itemEnd != item.data() + item.size()) std::abort();
    if (!first && number <= previous) std::abort();
    first = false;
    previous = number;
    const std::string length = Field(entries);
    double value = 0;
    const auto [lengthEnd, lengthError] =
        std::from_chars(length.data(), length.data() + length.size(), value, std::chars_format::fixed);
    if (lengthError != std::errc() || lengthEnd != length.data() + length.size() || !std::isfinite(value))
      std::abort();
  }
}
