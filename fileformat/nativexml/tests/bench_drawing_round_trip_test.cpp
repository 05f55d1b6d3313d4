// The benchmarks' box drawing (bench/box_drawing.h) through the native XML
// format: the figures the benchmarks give are those of a reading that brings
// back the drawing written, every cell and formula of its boxes and glued
// connectors, and that writes the same file again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bench/box_drawing.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/tests/model_compare.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

namespace {

TEST(BenchDrawingRoundTrip, ReadsBackTheDrawingAndWritesTheSameFile) {
  std::unique_ptr<CMVDocument> drawing = mv::bench::MakeBoxDocument(300);
  CMVXmlArch writer;
  std::string xml;
  ASSERT_TRUE(writer.WriteToString(*drawing, xml)) << writer.GetError();
  EXPECT_EQ(writer.GetWarnings(), "");

  CMVDocument back;
  CMVXmlArch reader;
  ASSERT_TRUE(reader.ReadMemory(back, xml.data(), xml.size())) << reader.GetError();
  EXPECT_EQ(reader.GetWarnings(), "");
  ASSERT_EQ(back.GetPageCount(), 1);
  EXPECT_EQ(back.GetPageAt(0)->GetPaintCount(), drawing->GetPageAt(0)->GetPaintCount());
  for (const std::string& difference : mv::test::CompareDocuments(*drawing, back)) ADD_FAILURE() << difference;

  CMVXmlArch again;
  std::string rewritten;
  ASSERT_TRUE(again.WriteToString(back, rewritten)) << again.GetError();
  EXPECT_TRUE(rewritten == xml) << "the file read writes again as it was";
}

}  // namespace
