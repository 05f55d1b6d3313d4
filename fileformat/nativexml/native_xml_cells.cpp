#include "fileformat/nativexml/native_xml_cells.h"

#include <charconv>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "core/property_numbers.h"
#include "platform/base/utf16.h"

namespace mv::nxml {
namespace {

// Looked up by the element names the parser hands, without a copy each.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// Cell-name patterns without their "%d", to numbers.
const NameMap& NameTable() {
  static const NameMap table = [] {
    NameMap names;
    for (int number = 1; number <= kLastCellNameNumber; ++number) {
      const PropertyInfo& info = GetPropertyInfo(number);
      if (info.name == nullptr || info.owner == CellOwner::kNobody) continue;
      if (info.index == CellIndex::kSection || info.index == CellIndex::kSectionRow) continue;
      std::string pattern = mv::Utf16ToUtf8(info.name);
      if (const auto at = pattern.find("%d"); at != std::string::npos) pattern.erase(at, 2);
      names.emplace(std::move(pattern), number);
    }
    // Spellings of generated files.
    names.emplace("LineEndSize", 48);
    names.emplace("VAlign", 33);
    names.emplace("Char.CharCount", 89);
    names.emplace("Para.CharCount", 98);
    names.emplace("ConnectBegin", 129);
    names.emplace("ConnectEnd", 130);
    return names;
  }();
  return table;
}

}  // namespace

std::optional<CellName> ParseCellElement(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  const auto& table = NameTable();
  const auto found = table.find(name.substr(0, end));
  if (found == table.end()) {
    // A single cell whose name ends in digits has none; no such name exists.
    return std::nullopt;
  }
  CellName out;
  out.number = found->second;
  const bool rowCell = GetPropertyInfo(out.number).index == CellIndex::kRow;
  if (!rowCell && end != name.size()) return std::nullopt;
  if (rowCell && end != name.size()) {
    if (name.size() - end > 6) return std::nullopt;
    (void)std::from_chars(name.data() + end, name.data() + name.size(), out.row);
    if (out.row <= 0) return std::nullopt;
  }
  return out;
}

std::string CellElementName(int number, int row) { return mv::Utf16ToUtf8(FormatCellName(number, 0, row)); }

bool IsGeometryNumber(int number) {
  const CellIndex index = GetPropertyInfo(number).index;
  return index == CellIndex::kSection || index == CellIndex::kSectionRow;
}

}  // namespace mv::nxml
