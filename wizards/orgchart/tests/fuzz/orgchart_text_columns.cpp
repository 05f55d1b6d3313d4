// A text-file data source's header as the organisation-chart wizard reads
// it: whatever the file holds, every column is a non-empty name without
// separators or line ends.
#include <cstdlib>

#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"
#include "wizards/orgchart/text_columns.h"

MV_FUZZ_TARGET(orgchart_text_columns) {
  // The first byte picks the kind of file: tab- or comma-separated.
  if (size == 0) return;
  const bool csv = (data[0] & 1) != 0;
  static const mv::fuzz::ScratchFile txt("source.txt");
  static const mv::fuzz::ScratchFile comma("source.csv");
  const mv::fuzz::ScratchFile& file = csv ? comma : txt;
  if (!file.Write(data + 1, size - 1)) return;
  const char16_t separator = csv ? u',' : u'\t';
  for (const std::u16string& column : mv::wizards::ReadTextFileColumns(mv::Utf8ToUtf16(file.Path()))) {
    if (column.empty()) std::abort();
    for (char16_t c : column) {
      if (c == separator || c == u'\r' || c == u'\n') std::abort();
    }
  }
}
