#include "exchange/powerpoint/presentation_export.h"

#include <cstdio>
#include <filesystem>

#include "exchange/powerpoint/ppt_writer.h"
#include "platform/base/utf16.h"

namespace mv {

Status ExportPresentationFile(CMVDocument& document, const std::string& path) {
  // The compound file is written beside the target and takes its name only
  // when complete, so a failed export leaves an existing file as it was.
  const std::string partial = path + ".part";
  bool ok = false;
  std::string error;
  {
    PPTWriter writer;
    ok = writer.Export(&document, Utf8ToUtf16(partial));
    error = writer.LastError();
  }
  std::error_code failed;
  if (ok) {
    std::filesystem::rename(partial, path, failed);
    if (!failed) return Status::Ok();
    error = "the presentation could not be saved as " + path + ": " + failed.message();
  }
  std::filesystem::remove(partial, failed);
  if (error.empty()) error = "the presentation could not be written";
  return Error{error};
}

}  // namespace mv
