// The process-wide font structures: CFontFaceStorage keeps one shared copy
// of every face name met (table entries and installed fonts point at the
// same cell, so faces compare by address), and the installed font list
// records each installed face with the character sets it covers.
// User-interface thread only; filled once at start-up, then only grows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"

struct MVInstalledFont;
class MVInstalledFontList;

class CFontFaceStorage {
 public:
  CFontFaceStorage() = default;
  virtual ~CFontFaceStorage() = default;
  CFontFaceStorage(const CFontFaceStorage&) = delete;
  CFontFaceStorage& operator=(const CFontFaceStorage&) = delete;

  // The one cell of the name (compared code unit by code unit, case
  // included); created on first use. A cell never moves or dies before
  // the storage does.
  const std::u16string* Intern(std::u16string_view name);
  std::size_t GetCount() const { return m_cells.size(); }

  // The program's storage.
  static CFontFaceStorage& Instance();

 private:
  std::vector<std::unique_ptr<const std::u16string>> m_cells;  // sorted by name
};

struct InstalledFontEntry {
  static constexpr std::uint8_t kTrueType = 1;
  static constexpr std::uint8_t kDevice = 2;
  static constexpr std::uint8_t kBold = 1;
  static constexpr std::uint8_t kItalic = 2;
  static constexpr std::uint8_t kUnderline = 4;
  static constexpr std::uint8_t kStrikeOut = 8;

  const std::u16string* face = nullptr;  // cell of the face storage
  std::uint8_t kind = 0;                 // kTrueType, kDevice
  std::uint8_t style = 0;                // of the first enumeration: kBold ... kStrikeOut
  std::vector<std::uint8_t> charsets;    // ascending, no repeats
  std::uint8_t pitchAndFamily = 0;       // of the first enumeration

  bool HasCharset(std::uint8_t charset) const;
  // Inserts in ascending position when absent.
  void AddCharset(std::uint8_t charset);
};

class InstalledFontList {
 public:
  explicit InstalledFontList(CFontFaceStorage& faces) : m_faces(faces) {}

  // A known face gains the character set (its kind and style stay those of
  // its first enumeration); a new one is inserted in name order.
  void AddFont(std::u16string_view face, std::uint8_t kind, std::uint8_t charset, std::uint8_t style,
               std::uint8_t pitchAndFamily = 0);
  // Exact, case-sensitive match; null when not installed.
  const InstalledFontEntry* FindFace(std::u16string_view face) const;
  // The first index from `start` on whose face covers the set and, when
  // `style` is 0, is not bold; -1 when none.
  std::int32_t FindFaceWithCharset(std::uint8_t charset, std::uint8_t style, std::int32_t start) const;
  void Clear() { m_entries.clear(); }

  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }
  const InstalledFontEntry& At(std::int32_t i) const { return *m_entries[static_cast<std::size_t>(i)]; }
  // The list as the index decoder's face substitution reads it.
  std::shared_ptr<const MVInstalledFontList> ToDecoderList() const;

  // Fills the list (and `scriptNames`) from the fonts of `dc` for every
  // character set: raster fonts skipped, TrueType and device fonts taken.
  void Enumerate(HDC dc, std::array<std::u16string, 256>* scriptNames);

  // The program's list, over the program's face storage.
  static InstalledFontList& Instance();

 private:
  // First entry whose face is not below `face`.
  std::vector<std::unique_ptr<InstalledFontEntry>>::const_iterator LowerBound(std::u16string_view face) const;

  CFontFaceStorage& m_faces;
  std::vector<std::unique_ptr<InstalledFontEntry>> m_entries;  // sorted by face
};

// Script names by character set, empty until a face of that set is seen.
using CharsetScriptNames = std::array<std::u16string, 256>;
// Stores the name unless the entry is already filled.
void SetCharsetScriptName(CharsetScriptNames& table, std::uint8_t charset, std::u16string_view name);

// The machine's faces as drawing knows them installed, listed once a process:
// tools and tests that measure and export text as the program does install
// this list in the index decoder.
std::shared_ptr<const MVInstalledFontList> MachineFontList();
