#include "wizards/cable_lengths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace mv::wizards {
namespace {

struct Cable {
  std::int32_t next = -1;
  std::int32_t previous = -1;
  double length = 0;
};

// One list being read: the text after the items taken so far.
class ItemList {
 public:
  explicit ItemList(std::u16string_view text) : m_rest(text) {}

  bool Empty() const { return m_rest.empty(); }

  // The item up to the next ";" as narrow text, blanks around it dropped;
  // nothing when only blanks are left (the formatted read's end of input).
  std::optional<std::string> Item() const {
    std::string item;
    for (char16_t c : m_rest.substr(0, m_rest.find(u';'))) {
      if (c > 0x7E) return std::string("?");  // never part of a number
      item += static_cast<char>(c);
    }
    const std::size_t first = item.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    return item.substr(first, item.find_last_not_of(" \t\r\n") - first + 1);
  }

  // Past the item's ";"; false when the list has none left.
  bool Advance() {
    const std::size_t semicolon = m_rest.find(u';');
    if (semicolon == std::u16string_view::npos) {
      m_rest = {};
      return false;
    }
    m_rest.remove_prefix(semicolon + 1);
    return true;
  }

 private:
  std::u16string_view m_rest;
};

std::optional<std::int32_t> AsInteger(const std::string& text) {
  std::int32_t value = 0;
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc() || end == begin) return std::nullopt;
  return value;
}

std::optional<double> AsLength(const std::string& text) {
  double value = 0;
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc() || end == begin || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::map<std::int32_t, Cable> ParseCables(ItemList (&lists)[5]) {
  std::map<std::int32_t, Cable> cables;
  for (;;) {
    for (const ItemList& list : lists)
      if (list.Empty()) return cables;
    std::optional<std::int32_t> numbers[4];
    for (int i = 0; i < 4; ++i) {
      const std::optional<std::string> item = lists[i].Item();
      if (!item) return cables;
      numbers[i] = AsInteger(*item);
      if (!numbers[i]) return cables;
    }
    const std::optional<std::string> lengthItem = lists[4].Item();
    if (!lengthItem) return cables;
    const std::optional<double> length = AsLength(*lengthItem);
    if (!length) return cables;
    cables[*numbers[0]] = Cable{*numbers[2], *numbers[3], *length};
    bool more = true;
    for (ItemList& list : lists) more = list.Advance() && more;
    if (!more) return cables;
  }
}

// Rounded up; the tolerance keeps a length of exactly 1.7 m, which the
// division leaves a hair above, at 1.7.
double RoundUp(double value) { return std::ceil(value - 1e-9); }

double Converted(double tenthsOfMillimetres, int unit) {
  if (unit == kCableMetres) return RoundUp(tenthsOfMillimetres / 10000.0 * 10) * 0.1;
  const double feet = tenthsOfMillimetres / 3048.0;
  if (unit != kCableFeetAndInches) return RoundUp(feet * 10) * 0.1;
  const double whole = std::floor(feet);
  return whole + RoundUp((feet - whole) * 12) / 12;
}

}  // namespace

std::u16string CalculateCableLengths(std::u16string_view items, std::u16string_view seconds,
                                     std::u16string_view nextItems, std::u16string_view previousItems,
                                     std::u16string_view lengths, int unit) {
  ItemList lists[5] = {ItemList(items), ItemList(seconds), ItemList(nextItems), ItemList(previousItems),
                       ItemList(lengths)};
  std::map<std::int32_t, Cable> cables = ParseCables(lists);
  // Each item learns which item comes before it.
  for (const auto& [item, cable] : cables) {
    if (cable.next == -1) continue;
    if (auto next = cables.find(cable.next); next != cables.end() && next->second.previous == -1)
      next->second.previous = item;
  }
  std::u16string result;
  for (const auto& [item, cable] : cables) {
    if (cable.previous != -1 || cable.next == -1) continue;
    // A chain that runs into a loop counts each item once; a sum past the
    // largest length stays there, so that the result is still a number.
    constexpr double kLongest = std::numeric_limits<double>::max();
    double sum = cable.length;
    std::set<std::int32_t> visited;
    for (auto at = cables.find(cable.next); at != cables.end() && visited.insert(at->first).second;
         at = cables.find(at->second.next))
      sum = std::clamp(sum + at->second.length, -kLongest, kLongest);
    // "%d;%f;" in the C locale whatever the process's.
    char text[512];
    char* end = std::to_chars(text, text + 16, item).ptr;
    *end++ = ';';
    end = std::to_chars(end, text + sizeof text - 1, Converted(sum, unit), std::chars_format::fixed, 6).ptr;
    *end++ = ';';
    result.append(text, end);
  }
  return result;
}

}  // namespace mv::wizards
