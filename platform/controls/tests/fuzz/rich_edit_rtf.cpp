// RTF streamed or pasted into a rich edit control: read into text and runs
// that must cover it exactly; what the control then writes out must read
// back to the same text (copying between controls loses nothing).
#include <cstdlib>
#include <string_view>

#include "platform/controls/rich_text.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

void CheckRuns(const mv::RichText& t) {
  long long total = 0;
  for (const mv::RichRun& r : t.runs) {
    if (r.length < 0) std::abort();
    total += r.length;
  }
  if (total != static_cast<long long>(t.text.size())) std::abort();
}

}  // namespace

MV_FUZZ_TARGET(rich_edit_rtf) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)mv::LooksLikeRtf(bytes);
  const mv::RichText read = mv::ReadRtf(bytes, mv::RichCharFormat{});
  CheckRuns(read);
  const mv::RichText again = mv::ReadRtf(mv::WriteRtf(read), mv::RichCharFormat{});
  CheckRuns(again);
  if (again.text != read.text) std::abort();
}
