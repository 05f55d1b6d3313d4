// The stream read through the scanner shows its handler what the library's
// parse shows: plain files are read by the scanner whole, and at each thing
// the scanner leaves to the library the events before it are not repeated.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fileformat/nativexml/tests/native_xml_event_log.h"

namespace {

bool ReadByScanner(const std::string& xml) {
  mv::nxml::XmlSaxStream stream;
  mv::test::NativeXmlEventLog log(stream, 0);
  (void)stream.Parse(xml.data(), xml.size(), log);
  return !stream.UsedLibrary();
}

void ExpectSameEvents(const std::string& xml) {
  for (const std::size_t stopAt : {0, 1, 3}) {
    SCOPED_TRACE(stopAt);
    const auto [scanned, library] = mv::test::NativeXmlLogs(xml, stopAt);
    EXPECT_EQ(scanned, library);
  }
}

TEST(NativeXmlStreamScanner, ShowsTheLibrarysEvents) {
  struct Case {
    const char* name;
    std::string xml;
    bool scanned;  // read by the scanner whole
  };
  const std::string deep = [] {
    std::string xml;
    for (int i = 0; i < 300; ++i) xml += "<c>";
    for (int i = 0; i < 300; ++i) xml += "</c>";
    return xml;
  }();
  const Case cases[] = {
      {"indented with tabs", "<?xml version='1.0' encoding='utf-8'?> \n<r>\n\t<c>\n\t\t<a x='1'>v</a>\n\t\t<b/>\n\t</c>\n</r>\n", true},
      {"blank leaves and mixed runs", "<r><c><a>  </a><b>\n</b><d> t <i/> \t<j/>\n</d><e><i/> </e></c></r>", true},
      {"comments and instructions", "<!--a--><r><c>\n\t<!-- c -->\n\t<?pi x?> <a/> </c><c><!--x--></c></r><!--b-->", true},
      {"references", "<r x='&amp;&#65;&#10;'><c><a>&lt;&#32;</a><b>&#32;<i/></b><d> &amp; <i/>\t</d></c></r>", true},
      {"characters past ASCII", "<r><c a='\xc3\xa9'><a>\xe2\x82\xac \n</a>\n\t\xc3\xa9<b/></c></r>", true},
      {"CR LF line ends", "<r>\r\n<c>\r\n\t<a>x\r\ny\rz</a>\r\n\t<b>  \r\n</b><d> \r\n\r\nt</d>\r\n</c></r>", true},
      {"a lone CR after blanks", "<r><c><a> \r </a></c></r>", false},
      {"a long blank run", "<r><c><a/>" + std::string(600, ' ') + "<b/></c></r>", false},
      {"prefixed names", "<r xmlns:p='u'><c><p:a p:b='1'/></c></r>", false},
      {"a default namespace", "<r><c><a xmlns='u'/></c></r>", false},
      {"xml:space", "<r><c><a xml:space='preserve'> <i/> </a></c></r>", false},
      {"CDATA", "<r><c><a> <![CDATA[ x ]]> </a></c></r>", false},
      {"a declared entity", "<!DOCTYPE r [<!ENTITY e 'E'>]><r><c><a>&e;</a></c></r>", false},
      {"nesting past the library's limit", deep, false},
      {"broken late", "<r><c><a>1</a></c>\n<c><a>2</b></c></r>", false},
      {"cut short", "<r><c><a>1</a>", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameEvents(c.xml);
    EXPECT_EQ(ReadByScanner(c.xml), c.scanned);
  }
}

// The scanner is fed 64 KiB at a time: line ends and blanks, in blank runs
// and in text, cut between two pieces read as they do whole.
TEST(NativeXmlStreamScanner, TextCutBetweenPiecesShowsTheLibrarysEvents) {
  constexpr std::size_t kPiece = 64 * 1024;
  // Under the root, <a>, <d> and <s> are collected (NativeXmlEventLog), text and all.
  const std::string head = "<r><a v='";
  const std::string tail = "'/>\r\n\t<d> \r\n<b/>t\r\n\r\nu \r</d>\r\n\t<s>\r\n\t\t<b>x</b>\r\n\t</s>\r\n</r>";
  for (std::size_t cut = 0; cut < tail.size(); ++cut) {
    SCOPED_TRACE(cut);
    // The second piece starts at byte `cut` of the tail.
    const std::string xml = head + std::string(kPiece - cut - head.size(), 'x') + tail;
    ExpectSameEvents(xml);
    EXPECT_TRUE(ReadByScanner(xml));
  }
}

// Every seed of the stream's fuzz target, written files among them.
TEST(NativeXmlStreamScanner, SeedFilesShowTheLibrarysEvents) {
  const std::filesystem::path seeds = std::filesystem::path(MV_FUZZ_CORPUS_DIR) / "native_xml_stream";
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ExpectSameEvents(bytes.str());
  }
  std::ifstream in(seeds / "written.mvx", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_TRUE(ReadByScanner(bytes.str())) << "a written file is read by the scanner whole";
}

}  // namespace
