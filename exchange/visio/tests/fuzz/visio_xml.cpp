// An XML drawing from memory into a new document, as opening the file does.
#include <memory>

#include "exchange/visio/visio_import.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/document/mv_document.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(visio_xml) {
  static const bool installed = [] {
    mv::test::InstallReaderServices();
    return true;
  }();
  (void)installed;
  // A new document as the program makes one: a single empty page.
  auto document = std::make_unique<CMVDocument>();
  (void)document->AddPage(u"Page-1");
  (void)mv::ImportVisioMemory(data, size, *document);
}
