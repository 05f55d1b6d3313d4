// A file of the earlier generation from memory: a document (with a
// template's tail when one follows) or a shape library, read as opening it
// would; what reads cleanly is written back in that generation, so that a
// read which leaves the model half-made shows.
#include <cstdint>
#include <memory>
#include <vector>

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/doc1x_stream.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

// Writes `model` back behind a version-37 header into memory.
template <class Model, class Write>
void WriteBackEarlier(Model& model, std::uint8_t kindByte, Write write) {
  CMVBinArch out;
  if (!out.OpenMemory(nullptr, 0, false)) return;
  CMVFileHeader header;
  header.InitForSave(mv::kMagicWord1, mv::MagicWord2(kindByte), CMVVersionStamp{}, mv::kFormatVersionEarlier);
  try {
    if (header.Write(out)) write(out, model);
  } catch (const mv::ArchiveError&) {
  }
}

}  // namespace

MV_FUZZ_TARGET(earlier_file) {
  static const bool installed = [] {
    mv::test::InstallReaderServices();
    return true;
  }();
  (void)installed;
  if (size > 0x7FFFFFFF) return;
  CMVFileHeader header;
  CMVBinArch ar;
  auto document = std::make_unique<CMVDocument>();
  if (!ar.OpenMemory(data, static_cast<std::int32_t>(size), true, document.get())) return;
  try {
    if (!header.Read(ar) || header.GetVersion() != mv::kFormatVersionEarlier) return;
  } catch (const mv::ArchiveError&) {
    return;
  }
  CMVDoc1xStream stream;
  if (header.GetNativeKind() == mv::kKindDocument) {
    try {
      stream.ReadDocument(ar, *document, nullptr);
      // A template's tail, when the file holds more.
      if (ar.GetRoomLeft() > 0) {
        CMVBinArch again;
        auto templ = std::make_unique<CMVDocument>();
        if (!again.OpenMemory(data, static_cast<std::int32_t>(size), true, templ.get())) return;
        CMVFileHeader twice;
        mv::LibraryListRecord libraries;
        if (twice.Read(again)) stream.ReadTemplate(again, *templ, libraries, nullptr);
      }
    } catch (const mv::ArchiveError&) {
      return;
    }
    WriteBackEarlier(*document, mv::kKindByteDocument,
                     [](CMVBinArch& out, CMVDocument& model) { CMVDoc1xStream().WriteDocument(out, model); });
  } else if (header.GetNativeKind() == mv::kKindLibrary) {
    auto library = std::make_unique<CMVLibrary>();
    try {
      stream.ReadLibrary(ar, *library);
    } catch (const mv::ArchiveError&) {
      return;
    }
    WriteBackEarlier(*library, mv::kKindByteLibrary,
                     [](CMVBinArch& out, CMVLibrary& model) { CMVDoc1xStream().WriteLibrary(out, model); });
  }
}
