// Writes the native document that the program's window test opens, with the
// current writer, so the fixture never lags behind the file format.
#include <gtest/gtest.h>

#include "app/document_services.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"

TEST(WindowFixture, WritesTheSiteDocument) {
  mv::InstallDocumentServices();
  CMVDocument doc;
  doc.AddPage(u"Ground floor");
  doc.AddPage(u"Roof");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, MV_TEST_BINARY_DIR "/site.mvd").ok());
}
