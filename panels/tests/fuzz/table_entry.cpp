// Text typed into the shape table's Formula Bar (UTF-8 here), completed
// with units as for each kind of cell in both display modes.
#include <string_view>

#include "panels/table_apply.h"
#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(table_entry) {
  const std::u16string text = mv::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 7})
    for (bool formulas : {false, true}) (void)mv::NormaliseCellEntry(text, kind, formulas, size % 15, 13 + size % 2);
}
