// The benchmarks' box drawing (bench/box_drawing.h) through the native XML
// format: the figures the benchmarks give are those of a reading that brings
// back the drawing written, every cell and formula of its boxes and glued
// connectors, and that writes the same file again; the benchmarks' streamed
// write hands over that same file in bounded blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/box_drawing.h"
#include "core/dependency_graph.h"
#include "core/mv_property.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/tests/model_compare.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"

namespace {

// The graph as the page's objects see it: for each cell of each object and
// its text block that formulas read, the cells reading it, each named by its
// object's place on the page, "text" for a text block, and its number.
std::vector<std::string> ReadersOnPage(CMVDocument& doc) {
  CMVPage& page = *doc.GetPageAt(0);
  std::map<const CMVSIOwner*, std::string> names;
  for (int i = 0; i < page.GetPaintCount(); ++i) {
    CMVPaint& paint = *page.GetPaintAt(i);
    names[&paint] = std::to_string(i);
    if (CMVText* text = paint.GetTextBlockIfAny()) names[text] = std::to_string(i) + " text";
  }
  const auto nameOf = [&](CMVSIOwner* owner, const CMVProperty* cell) {
    const auto it = names.find(owner);
    int section = 0, row = 0;
    const int number = owner->FindNumber(cell, &section, &row);
    return (it != names.end() ? it->second : std::string("elsewhere")) + " " + std::to_string(number) + "[" +
           std::to_string(section) + "," + std::to_string(row) + "]";
  };
  std::vector<std::string> lines;
  const CMVDependencyGraph& graph = *doc.GetDependencyGraph();
  for (const auto& [owner, name] : names) {
    for (const auto& [cell, number] : const_cast<CMVSIOwner*>(owner)->ListCells(true)) {
      std::vector<std::string> readers;
      for (const auto& [reader, readerOwner] : graph.GetDependents(cell)) readers.push_back(nameOf(readerOwner, reader));
      if (readers.empty()) continue;
      std::sort(readers.begin(), readers.end());
      std::string line = nameOf(const_cast<CMVSIOwner*>(owner), cell) + " read by";
      for (const std::string& r : readers) line += " (" + r + ")";
      lines.push_back(line);
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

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

  // The read enters into the graph what the drawing had there: a text
  // block's frame formulas, which its shape re-decides itself, stay out.
  const std::vector<std::string> expected = ReadersOnPage(*drawing);
  const std::vector<std::string> actual = ReadersOnPage(back);
  EXPECT_EQ(actual.size(), expected.size());
  std::vector<std::string> missing, extra;
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  for (std::size_t i = 0; i < std::min<std::size_t>(missing.size(), 5); ++i) ADD_FAILURE() << "not read back: " << missing[i];
  for (std::size_t i = 0; i < std::min<std::size_t>(extra.size(), 5); ++i) ADD_FAILURE() << "read in addition: " << extra[i];

  CMVXmlArch again;
  std::string rewritten;
  ASSERT_TRUE(again.WriteToString(back, rewritten)) << again.GetError();
  EXPECT_TRUE(rewritten == xml) << "the file read writes again as it was";
}

// The save's file, the memory output and the streamed output are the same
// bytes; the stream never holds more than a block of about 64 KiB (a box
// element is far smaller), and a sink that refuses a block fails the write
// and is handed nothing after.
TEST(BenchDrawingRoundTrip, StreamedWriteGivesTheFileInBoundedBlocks) {
  std::unique_ptr<CMVDocument> drawing = mv::bench::MakeBoxDocument(300);
  CMVXmlArch arch;
  std::string xml;
  ASSERT_TRUE(arch.WriteToString(*drawing, xml)) << arch.GetError();
  const mv::test::ScratchFolder folder;
  ASSERT_TRUE(arch.Write(*drawing, folder.File("boxes.mvx"))) << arch.GetError();
  const std::vector<std::uint8_t> saved = mv::test::ReadAll(folder.File("boxes.mvx"));
  EXPECT_TRUE(std::string(saved.begin(), saved.end()) == xml) << "the save writes what memory holds";

  std::string streamed;
  std::size_t blocks = 0, largest = 0;
  ASSERT_TRUE(arch.WriteToSink(*drawing, [&](std::string_view block) {
    ++blocks;
    largest = std::max(largest, block.size());
    streamed += block;
    return true;
  })) << arch.GetError();
  EXPECT_TRUE(streamed == xml) << "the stream hands over the file's bytes in order";
  EXPECT_GE(blocks, xml.size() / (std::size_t{128} << 10));
  EXPECT_LE(largest, std::size_t{68} << 10);

  std::size_t handed = 0;
  EXPECT_FALSE(arch.WriteToSink(*drawing, [&](std::string_view) { return ++handed < 3; }));
  EXPECT_FALSE(arch.GetError().empty());
  EXPECT_EQ(handed, 3u);
}

}  // namespace
