#include "exchange/visio/visio_import.h"

#include "exchange/visio/visio_serializer.h"
#include "exchange/visio/visio_tags.h"
#include "fileformat/binary/object_fragment.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/shapes/object_fragments.h"
#include "platform/base/resident_memory.h"

namespace mv {
namespace {

// Declared before the archive, it outlives the reading: the scratch of the
// parse, the reader and the closing recalculation (the recalculation's
// queue, the index of nearby connectors) is freed between the document's
// blocks, and would stay resident.
struct ReturnScratchPages {
  ReturnScratchPages() = default;
  ReturnScratchPages(const ReturnScratchPages&) = delete;
  ReturnScratchPages& operator=(const ReturnScratchPages&) = delete;
  ~ReturnScratchPages() { ReturnFreeHeapPages(); }
};

Result<VisioImportReport> Run(CNewXmlArch& archive, CMVDocument& document) {
  // Instances of masters are copies made through the object fragments.
  if (!mv::GetObjectFragments()) mv::InstallObjectFragments();
  CVisioTags tags;
  if (!tags.RegisterTags()) return Error{CNewXmlArch::ErrorMessage(CNewXmlArch::kErrAllocate)};
  CVisioXmlSerializer reader;
  const bool ok = reader.Import(archive, &document, &tags, nullptr, nullptr);
  // A drawing read to its end is trusted no more than any other file.
  document.SetTrusted(false);
  if (!ok || archive.HasError()) {
    std::string message = archive.GetMessages();
    if (message.empty()) {
      const char* text = CNewXmlArch::ErrorMessage(archive.GetErrorState());
      message = text ? text : "The drawing could not be read.";
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return Error{message};
  }
  return VisioImportReport{archive.GetMessages(), reader.TakeOwnLibrary()};
}

}  // namespace

Result<VisioImportReport> ImportVisioFile(const std::string& path, CMVDocument& document) {
  const ReturnScratchPages returnScratch;
  CNewXmlArch archive;
  if (!archive.Open(path, true)) return Error{std::string(CNewXmlArch::ErrorMessage(CNewXmlArch::kErrOpenFile)) + " " + path};
  return Run(archive, document);
}

Result<VisioImportReport> ImportVisioMemory(const void* data, std::size_t length, CMVDocument& document) {
  const ReturnScratchPages returnScratch;
  CNewXmlArch archive;
  if (!archive.OpenMemory(data, length)) return Error{CNewXmlArch::ErrorMessage(CNewXmlArch::kErrOpenFile)};
  return Run(archive, document);
}

}  // namespace mv
