// CMVFormulaCodeCache: compiling the many formulas of one batch (the cells
// of a file read) that share their texts. A text met a second time keeps its
// compiled code in identifier form; each later cell with the text binds a
// copy of that code, as stored code is bound, instead of scanning and
// parsing the text again. Shapes made from one pattern repeat a few dozen
// texts thousands of times. Code that its first binding shared (it reads
// only its object's placement cells) is handed to later cells shared as it
// stands, with the cells it reads entered into the graph.
//
// Texts that differ only in the shapes they name by identifier (a
// connector's glue formulas, "ShapeID12.EventMove" and the like, one text
// per connector end) share a pattern instead: the code of one is kept with
// the places its identifiers take, and a later text of the pattern binds a
// copy with its own identifiers put in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CMVFormula;
class CMVLinkProperty;
class CMVProperty;
class CMVSharedCode;
class CMVSIOwner;
class CMVTableCompiler;

class CMVFormulaCodeCache {
 public:
  // Texts past this many distinct ones are not counted or kept: texts that
  // name objects by identifier are met once each.
  static constexpr std::size_t kMaxTexts = std::size_t{1} << 16;
  // A kept code that failed to bind this many times and never bound is
  // dropped: the binder leaves some texts to the compiler wherever they
  // stand (a connector's end functions, two per connector).
  static constexpr int kMaxUnbound = 16;

  // Binds with `compiler`, the program's shared one by default.
  explicit CMVFormulaCodeCache(CMVTableCompiler& compiler);
  CMVFormulaCodeCache();
  ~CMVFormulaCodeCache();
  CMVFormulaCodeCache(const CMVFormulaCodeCache&) = delete;
  CMVFormulaCodeCache& operator=(const CMVFormulaCodeCache&) = delete;

  // Sets the code kept for `key` as the formula of `cell`, property
  // `number` of `owner`, as owner.SetFormula(nullptr, cell, number, text,
  // registerDependencies, false) sets the text. False, the cell untouched,
  // when no code is kept for it or the code does not bind there: the caller
  // sets the text. A key names one text; the cache copies the keys it keeps,
  // so a caller may free a text once it is set.
  bool Set(std::string_view key, CMVSIOwner& owner, CMVProperty* cell, int number, bool registerDependencies = true);
  // The text of `key` was set as the formula of `cell` without error; from
  // the second such text on, its code is kept.
  void Compiled(std::string_view key, CMVSIOwner& owner, const CMVProperty& cell);

 private:
  struct Entry {
    int compiled = 0;                     // times set from the text
    int unbound = 0;                      // times the kept code did not bind, while it never did
    bool refused = false;                 // the code does not keep: compiled every time
    bool sharedTried = false;             // the kept code has been bound once
    std::unique_ptr<CMVFormula> code;     // in identifier form, once kept
    // The shared code the kept code binds to (one use held), when its
    // first binding shared it and noted the cells SetShared looks up.
    const CMVSharedCode* shared = nullptr;
    // The code with parameters the last binding shared (one use held): the
    // cells of one text or pattern share the same code with their own
    // parameters, and the next binding tries it before the interned table.
    const CMVSharedCode* like = nullptr;
    // Items of the kept code naming the object it was kept from: an object
    // function without a path acts on the formula's own object (a
    // connector's _CONNECTENDX), which each later cell puts in. The binder
    // checks that such an item names the object its path reaches, so one
    // that a path reaches declines on other objects.
    std::vector<std::size_t> own;
  };
  // An item of a pattern's code that takes one of the text's numbers.
  struct Slot {
    std::size_t at;
    int number;  // which of the text's distinct numbers
    enum class Kind : std::uint8_t { kInt, kObject } kind;
  };
  struct Pattern {
    Entry entry;
    std::vector<Slot> slots;
  };

  // The text's pattern into m_pattern and its distinct numbers into
  // m_numbers; false for a text with no number a pattern takes.
  bool ReadPattern(std::string_view text);
  // The items of `code`, compiled from the text ReadPattern read last, that
  // take its numbers; false when they are not where a pattern has them.
  bool FindSlots(const CMVFormula& code, std::vector<Slot>& slots) const;
  // Sets `shared` as the formula of `cell` as BindCopy and sharing the
  // bound code would leave it, without copying or binding the code; false,
  // the cell untouched, when the code is not shared on `owner`.
  bool SetShared(const CMVSharedCode& shared, CMVSIOwner& owner, CMVLinkProperty& cell, int number, bool graph);
  // m_compiler.BindCopy(code, ...) with the entry's `like` tried first when
  // the bound code is shared, which the cell's shared code then becomes.
  bool BindLike(Entry& entry, const CMVFormula& code, CMVLinkProperty& cell, CMVSIOwner& owner, int number, bool graph);
  // Keeps the code `cell` compiled to for `entry` once it is met a second
  // time; with `slots`, only code whose slots are found.
  void Keep(Entry& entry, CMVSIOwner& owner, const CMVProperty& cell, std::vector<Slot>* slots);
  // Puts `owner`'s identifier into the entry's own-object items; false
  // when it has none.
  static bool PutOwner(Entry& entry, const CMVSIOwner& owner);

  // Found by a caller's text without a copy of it.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  CMVTableCompiler& m_compiler;
  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> m_entries;
  std::unordered_map<std::string, Pattern> m_patterns;
  std::vector<std::pair<CMVProperty*, CMVSIOwner*>> m_reads;  // scratch of SetShared
  std::string m_pattern;                // scratch of ReadPattern
  std::vector<std::int32_t> m_numbers;  // the text's numbers, each once, in order met
  std::vector<int> m_order;             // which of m_numbers each number of the text is
  bool m_leading = false;               // the text starts with a number
};
