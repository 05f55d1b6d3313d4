#include "exchange/visio/visio_import.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/dependency_graph.h"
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

// Bytes of XML per cell the graph of the document read comes to hold,
// counted low: the benchmarks' box drawing, written without indentation or
// attributes beyond the IDs, takes 35 bytes a cell, and a file as drawing
// programs write it takes more. Reserve(n) makes room for 7/4 n cells.
constexpr std::size_t kXmlBytesPerReservedFormula = 58;
// The size is the file's word: past room for five times the cells of the
// 100,000-box drawing the index grows as the cells come.
constexpr std::size_t kMaxReservedFormulas = std::size_t{1} << 23;

// The graph's cell index, reserved for the whole drawing before the shapes
// are made, is not rehashed at every doubling as it grows, and its probes
// stay short while it fills. The room a sparser drawing leaves unused stays
// (at most a sixth of the file's size): fitting the index when the reading
// ends would cost more than the rehashes it saved.
void ReserveGraphForDrawing(CMVDocument& document, std::size_t xmlBytes) {
  CMVDependencyGraph* graph = document.GetDependencyGraph();
  // Only a new document's graph is empty: one holding a drawing already
  // would be rehashed for its own cells.
  if (graph && graph->GetSourceCount() == 0)
    graph->Reserve(std::min(xmlBytes / kXmlBytesPerReservedFormula, kMaxReservedFormulas));
}

Result<VisioImportReport> Run(CNewXmlArch& archive, CMVDocument& document, std::size_t xmlBytes) {
  // Instances of masters are copies made through the object fragments.
  if (!mv::GetObjectFragments()) mv::InstallObjectFragments();
  CVisioTags tags;
  if (!tags.RegisterTags()) return Error{CNewXmlArch::ErrorMessage(CNewXmlArch::kErrAllocate)};
  CVisioXmlSerializer reader;
  ReserveGraphForDrawing(document, xmlBytes);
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
  // A size that cannot be read reserves nothing: the graph grows as before.
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  return Run(archive, document, error ? 0 : static_cast<std::size_t>(bytes));
}

Result<VisioImportReport> ImportVisioMemory(const void* data, std::size_t length, CMVDocument& document) {
  const ReturnScratchPages returnScratch;
  CNewXmlArch archive;
  if (!archive.OpenMemory(data, length)) return Error{CNewXmlArch::ErrorMessage(CNewXmlArch::kErrOpenFile)};
  return Run(archive, document, length);
}

}  // namespace mv
