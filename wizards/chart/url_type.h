// The table from item type codes to the shape masters that stand for them
// and their nominal sizes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "wizards/chart/garbage.h"

namespace mv::wizards {

// The two shape libraries, relative to the libraries folder.
inline constexpr char16_t kWebLibraryName[] = u"Site Structure\\Web Site Map Shapes.mvl";
inline constexpr char16_t kNetworkLibraryName[] = u"Computers and Network\\Logical Network Diagram.mvl";

// One master of the table: the item type it stands for, its name, its
// nominal size and whether it is in the network library (else the web one).
struct UrlTypeRow {
  std::int32_t code;
  const char16_t* master;
  std::int32_t width;
  std::int32_t height;
  bool network;
};

// Every row, in code order; the build draws the two libraries from it.
std::span<const UrlTypeRow> UrlTypeRows();

struct UrlTypeEntry {
  std::int32_t width = 0;   // nominal size, scaled by the XML writer
  std::int32_t height = 0;
  const char16_t* master = nullptr;
  const std::u16string* library = nullptr;  // one of the table's two paths
};

class UrlType : public Garbage {
 public:
  static constexpr int kSlots = 50;

  // `libraryFolder` null or empty: the relative library names.
  explicit UrlType(const char16_t* libraryFolder);
  ~UrlType() override;

  // Null for a code outside 0..49 or without an entry.
  const UrlTypeEntry* Entry(std::int32_t code) const;

  std::u16string webLibrary;
  std::u16string networkLibrary;

 private:
  UrlTypeEntry m_entries[kSlots];
};

// The run's table, or null before CreateUrlTypeTable.
extern UrlType* g_urlType;

// A new table for the folder, stored in g_urlType; the run's registry owns it.
UrlType* CreateUrlTypeTable(const char16_t* libraryFolder);

}  // namespace mv::wizards
