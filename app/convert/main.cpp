// mvtopdf: reads any drawing the program opens or imports and writes it to
// PDF without a display, by the same readers and PDF writer the program
// uses. A developer's tool for comparing our rendering with other programs'.
// Exit codes: 0 written, 1 the PDF could not be written, 2 the file could not
// be read, as the comparison script expects.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/document_services.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/export/pdf_save.h"
#include "exchange/powerpoint/presentation_import.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "model/document/mv_document.h"
#include "model/text/installed_fonts.h"
#include "platform/base/huge_page_heap.h"

namespace {

std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// Reads `path` into `document` by its extension; the reason on failure.
mv::Status Read(const std::string& path, CMVDocument& document, std::string& warnings) {
  const std::string ext = LowerExtension(path);
  if (ext == "vdx") {
    mv::Result<mv::VisioImportReport> report = mv::ImportVisioFile(path, document);
    if (!report.ok()) return report.error();
    warnings = report.value().messages;
    return mv::Status::Ok();
  }
  if (ext == "ppt" || ext == "pps" || ext == "pot") return mv::ImportPresentationFile(path, document, &warnings);
  if (ext == "dxf") return mv::ImportDxfFile(path, document);
  if (ext == "mvx" || ext == "mvtx") {
    CMVXmlArch arch;
    if (!arch.Read(document, path)) return mv::Error{arch.GetError()};
    warnings = arch.GetWarnings();
    return mv::Status::Ok();
  }
  if (ext == "mvd" || ext == "mvt") return mv::LoadDocumentFile(document, path, true);
  return mv::Error{"no reader for files ending in ." + ext};
}

}  // namespace

int main(int argc, char** argv) {
  (void)mv::StartWithHugePageHeap(argv);
  std::vector<std::string> names;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--quiet" || arg == "-q") quiet = true;
    else names.emplace_back(arg);
  }
  if (names.size() != 2) {
    std::fprintf(stderr, "usage: mvtopdf IN OUT.pdf [--quiet]\n");
    return 2;
  }
  const std::string& in = names[0];
  const std::string& out = names[1];
  mv::InstallDocumentServices();
  CIndexDecoder::SetInstalledFonts(MachineFontList());
  int status = 0;
  {
    CMVDocument document;
    std::string warnings;
    const mv::Status read = Read(in, document, warnings);
    if (!read.ok()) {
      std::fprintf(stderr, "mvtopdf: %s: %s\n", in.c_str(), read.error().message.c_str());
      status = 2;
    } else {
      if (!quiet && !warnings.empty()) std::fprintf(stderr, "%s: %s\n", in.c_str(), warnings.c_str());
      CPDFSave pdf;
      if (!pdf.SavePdf(&document, out, false)) {
        std::fprintf(stderr, "mvtopdf: %s could not be written: %s\n", out.c_str(), pdf.GetSaveError().c_str());
        status = 1;
      }
    }
  }
  CIndexDecoder::SetInstalledFonts(nullptr);
  return status;
}
