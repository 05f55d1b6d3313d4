// The shared codes of default formulas built last, by the form they were
// built from: a new object builds the same few defaults as the one before,
// and a cell without formula that takes a kept code straight ends as
// building, fitting and interning the code again would leave it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

class CMVSharedCode;

class KeptSharedCodes {
 public:
  // A default formula's form: the numbers its code was built from, compared
  // bit for bit (a double by its bits).
  struct Form {
    static constexpr std::size_t kMaxWords = 5;
    std::uint64_t words[kMaxWords] = {};
    std::size_t size = 0;
    void Add(std::uint64_t word) {
      assert(size < kMaxWords);
      words[size++] = word;
    }
    void Add(double value);
    bool operator==(const Form& other) const;
  };

  // The interning table is made first, so that it outlives these uses.
  KeptSharedCodes();
  ~KeptSharedCodes();
  KeptSharedCodes(const KeptSharedCodes&) = delete;
  KeptSharedCodes& operator=(const KeptSharedCodes&) = delete;

  // The kept code of `form` and the formula flags its cell took, without
  // the cell's own source and auxiliary bits; else null.
  const CMVSharedCode* Find(const Form& form, std::uint8_t& flags) const;
  // Keeps `code` (taking a use of it) for `form`, with the flags of the
  // cell that built it, in place of the entry kept longest.
  void Keep(const Form& form, const CMVSharedCode& code, std::uint8_t cellFlags);

  // `flags` with the source and auxiliary bits of `cell`'s own.
  static std::uint8_t WithCellBits(std::uint8_t flags, bool source, bool auxiliary);

 private:
  static constexpr std::size_t kSize = 8;
  struct Entry {
    Form form;
    const CMVSharedCode* code = nullptr;
    std::uint8_t flags = 0;
  };
  Entry m_entries[kSize];
  std::size_t m_next = 0;
};
