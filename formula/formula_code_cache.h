// CMVFormulaCodeCache: compiling the many formulas of one batch (the cells
// of a file read) that share their texts. A text met a second time keeps its
// compiled code in identifier form; each later cell with the text binds a
// copy of that code, as stored code is bound, instead of scanning and
// parsing the text again. Shapes made from one pattern repeat a few dozen
// texts thousands of times.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>

class CMVFormula;
class CMVProperty;
class CMVSIOwner;
class CMVTableCompiler;

class CMVFormulaCodeCache {
 public:
  // Texts past this many distinct ones are not counted or kept: texts that
  // name objects by identifier are met once each.
  static constexpr std::size_t kMaxTexts = std::size_t{1} << 16;

  // Binds with `compiler`, the program's shared one by default.
  explicit CMVFormulaCodeCache(CMVTableCompiler& compiler);
  CMVFormulaCodeCache();
  ~CMVFormulaCodeCache();
  CMVFormulaCodeCache(const CMVFormulaCodeCache&) = delete;
  CMVFormulaCodeCache& operator=(const CMVFormulaCodeCache&) = delete;

  // Sets the code kept for `key` as the formula of `cell`, property
  // `number` of `owner`, as owner.SetFormula(nullptr, cell, number, text,
  // true, false) sets the text. False, the cell untouched, when no code is
  // kept for it or the code does not bind there: the caller sets the text.
  // A key names one text; its characters outlive the cache.
  bool Set(std::string_view key, CMVSIOwner& owner, CMVProperty* cell, int number);
  // The text of `key` was set as the formula of `cell` without error; from
  // the second such text on, its code is kept.
  void Compiled(std::string_view key, CMVSIOwner& owner, const CMVProperty& cell);

 private:
  struct Entry {
    int compiled = 0;                     // times set from the text
    bool refused = false;                 // the code does not keep: compiled every time
    std::unique_ptr<CMVFormula> code;     // in identifier form, once kept
  };
  CMVTableCompiler& m_compiler;
  std::unordered_map<std::string_view, Entry> m_entries;
};
