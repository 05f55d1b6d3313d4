// RTF as pasted or dropped onto shape text: read into text and runs, which
// must stay within the text, then written again as the clipboard gets it
// and that read back.
#include <cstdlib>

#include "model/text/rtf_converter.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

void CheckRuns(const CRtfConverter& c) {
  long long total = 0;
  for (const RtfRun& r : c.Runs()) {
    if (r.count < 0) std::abort();
    total += r.count;
  }
  if (total > static_cast<long long>(c.Text().size())) std::abort();
}

}  // namespace

MV_FUZZ_TARGET(text_rtf) {
  CRtfConverter read;
  mv::RtfMemoryInput in(data, size);
  if (read.Read(in) != CRtfConverter::kOk) return;
  CheckRuns(read);
  mv::RtfMemoryOutput out;
  if (read.Write(out) != CRtfConverter::kOk) return;
  CRtfConverter again;
  mv::RtfMemoryInput written(out.Bytes());
  if (again.Read(written) != CRtfConverter::kOk) return;
  CheckRuns(again);
}
