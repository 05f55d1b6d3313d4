#include "exchange/powerpoint/presentation_import.h"

#include "exchange/powerpoint/ppt_import.h"
#include "model/document/mv_document.h"

namespace mv {
namespace {

Status Run(CPptMavImport& import, std::string* warnings) {
  const bool ok = import.Import();
  if (warnings != nullptr) *warnings = import.GetWarnings();
  if (!import.GetErrorText().empty()) return Error{import.GetErrorText()};
  if (!ok) return Error{"the presentation could not be read"};
  return Status::Ok();
}

}  // namespace

Status ImportPresentationFile(const std::string& path, CMVDocument& document, std::string* warnings,
                              CMVProgressInterface* progress) {
  CPptMavImport import(path, document);
  import.SetProgress(progress);
  return Run(import, warnings);
}

Status ImportPresentationStreams(std::span<const std::uint8_t> documentStream,
                                 std::span<const std::uint8_t> picturesStream, CMVDocument& document,
                                 std::string* warnings, CMVProgressInterface* progress) {
  PptStreams streams;
  streams.document = CreateMemoryStream(std::vector<std::uint8_t>(documentStream.begin(), documentStream.end()), false);
  streams.currentUser = CreateMemoryStream({}, false);
  streams.summary = CreateMemoryStream({}, false);
  if (!picturesStream.empty())
    streams.pictures = CreateMemoryStream(std::vector<std::uint8_t>(picturesStream.begin(), picturesStream.end()), false);
  CPptMavImport import("", document);
  import.UseStreams(std::move(streams));
  import.SetProgress(progress);
  return Run(import, warnings);
}

}  // namespace mv
