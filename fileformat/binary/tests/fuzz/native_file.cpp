// A native document, template or shape library from memory: the header
// picks the body reader, as opening the file would. What reads cleanly is
// written back, so that a read which leaves the model half-made shows.
#include <cstdint>
#include <memory>

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/library_list.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

template <class Model>
void WriteBack(Model& model, void (*write)(CMVBinArch&, Model&), std::int32_t version) {
  CMVBinArch out;
  if (!out.OpenMemory(nullptr, 0, false)) return;
  out.SetVersion(version);
  try {
    write(out, model);
  } catch (const mv::ArchiveError&) {
  }
}

}  // namespace

MV_FUZZ_TARGET(native_file) {
  static const bool installed = [] {
    mv::test::InstallReaderServices();
    return true;
  }();
  (void)installed;
  if (size > 0x7FFFFFFF) return;
  CMVFileHeader header;
  {
    CMVBinArch probe;
    if (!probe.OpenMemory(data, static_cast<std::int32_t>(size), true)) return;
    try {
      if (!header.Read(probe)) return;
    } catch (const mv::ArchiveError&) {
      return;
    }
  }
  if (header.GetVersion() < mv::kFormatVersionStamped || header.GetVersion() > mv::kFormatVersionNewer) return;
  {
    // The same list as the template gallery reads it, passing over the body.
    CMVBinArch gallery;
    if (!gallery.OpenMemory(data, static_cast<std::int32_t>(size), true)) return;
    try {
      CMVFileHeader again;
      if (again.Read(gallery)) (void)mv::ReadLibraryListBehindBody(gallery);
    } catch (const mv::ArchiveError&) {
    }
  }
  const std::int32_t kind = header.GetNativeKind();
  if (kind == mv::kKindDocument || kind == mv::kKindTemplate) {
    auto document = std::make_unique<CMVDocument>();
    CMVBinArch ar;
    if (!ar.OpenMemory(data, static_cast<std::int32_t>(size), true, document.get())) return;
    try {
      CMVFileHeader again;
      if (!again.Read(ar)) return;
      mv::ReadDocumentBody(ar, *document);
      // The library list behind a template's body, as opening it reads it.
      if (kind == mv::kKindTemplate) (void)mv::ReadLibraryList(ar);
    } catch (const mv::ArchiveError&) {
      return;
    }
    WriteBack<CMVDocument>(*document, &mv::WriteDocumentBody, ar.GetVersion());
  } else if (kind == mv::kKindLibrary) {
    auto library = std::make_unique<CMVLibrary>();
    CMVBinArch ar;
    if (!ar.OpenMemory(data, static_cast<std::int32_t>(size), true)) return;
    try {
      CMVFileHeader again;
      if (!again.Read(ar)) return;
      mv::ReadLibraryBody(ar, *library);
    } catch (const mv::ArchiveError&) {
      return;
    }
    WriteBack<CMVLibrary>(*library, &mv::WriteLibraryBody, ar.GetVersion());
  }
}
