// The matcher of the Like operator: ? any character, # a digit, * any run,
// [list] / [!list] with ranges, everything else literally (case matters).
#include "script/basic_like.h"

namespace {

struct Element {
  std::size_t next = 0;     // pattern position after the element
  bool zeroWidth = false;   // "[]" matches without consuming text
  bool any = false;
  bool digit = false;
  bool list = false;
  bool negate = false;
  std::u16string_view items;  // list contents
  char16_t literal = 0;
};

bool InRangeClass(char16_t c) { return c >= u'0' && c <= u'z'; }

bool InList(std::u16string_view items, char16_t c) {
  for (std::size_t i = 0; i < items.size();) {
    if (i + 2 < items.size() && items[i + 1] == u'-' && InRangeClass(items[i]) && InRangeClass(items[i + 2])) {
      const char16_t lo = std::min(items[i], items[i + 2]), hi = std::max(items[i], items[i + 2]);
      if (c >= lo && c <= hi) return true;
      i += 3;
    } else {
      if (items[i] == c) return true;
      ++i;
    }
  }
  return false;
}

Element ParseElement(std::u16string_view pattern, std::size_t p) {
  Element e;
  e.next = p + 1;
  const char16_t c = pattern[p];
  if (c == u'?') {
    e.any = true;
  } else if (c == u'#') {
    e.digit = true;
  } else if (c == u'[') {
    const std::size_t close = pattern.find(u']', p + 1);
    if (close == std::u16string_view::npos) {
      e.literal = c;
      return e;
    }
    e.next = close + 1;
    std::u16string_view items = pattern.substr(p + 1, close - p - 1);
    if (items.empty()) {
      e.zeroWidth = true;
      return e;
    }
    e.list = true;
    if (items[0] == u'!') {
      e.negate = true;
      items.remove_prefix(1);
    }
    e.items = items;
  } else {
    e.literal = c;
  }
  return e;
}

bool Matches(const Element& e, char16_t c) {
  if (e.any) return true;
  if (e.digit) return c >= u'0' && c <= u'9';
  if (e.list) return InList(e.items, c) != e.negate;
  return c == e.literal;
}

}  // namespace

// Every element but '*' consumes a fixed number of characters (0 or 1), so
// retrying from the last '*' alone finds a match whenever one exists.
bool MatchLike(std::u16string_view text, std::u16string_view pattern) {
  constexpr std::size_t kNone = std::u16string_view::npos;
  std::size_t t = 0, p = 0, starP = kNone, starT = 0;
  while (true) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = ++p;
      starT = t;
      continue;
    }
    bool ok = false;
    if (p == pattern.size()) {
      if (t == text.size()) return true;
    } else {
      const Element e = ParseElement(pattern, p);
      if (e.zeroWidth) {
        p = e.next;
        continue;
      }
      if (t < text.size() && Matches(e, text[t])) {
        p = e.next;
        ++t;
        ok = true;
      }
    }
    if (ok) continue;
    if (starP == kNone || starT >= text.size()) return false;
    t = ++starT;
    p = starP;
  }
}
