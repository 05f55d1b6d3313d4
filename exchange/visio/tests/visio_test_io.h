// Drawings read from and written to memory by the Visio tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "exchange/visio/visio_export.h"
#include "exchange/visio/visio_import.h"
#include "model/document/mv_document.h"

namespace mv::visio::test {

// Reads `xml` into `doc`, which first gets the single empty page a new
// document starts with.
inline void ReadDrawing(const std::string& xml, CMVDocument& doc) {
  static_cast<void>(doc.AddPage(u"Page-1"));
  const auto result = mv::ImportVisioMemory(xml.data(), xml.size(), doc);
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// The whole document as written; empty (and a failure) when the writer
// refuses.
inline std::string WriteDrawing(CMVDocument& doc) {
  const auto written = mv::ExportVisioMemory(doc);
  EXPECT_TRUE(written.ok());
  return written.ok() ? written.value() : std::string();
}

}  // namespace mv::visio::test
