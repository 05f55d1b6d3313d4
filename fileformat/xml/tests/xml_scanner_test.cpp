#include "fileformat/xml/xml_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fileformat/xml/tests/xml_event_log.h"
#include "tools/testing/shared_samples.h"

namespace {

using Status = CXmlScanner::Status;

// Each document is read by the scanner in the archive's chunks and byte by
// byte, and held against the library; `status` says whether the scanner
// takes it whole or leaves it, at some point, to the library.
TEST(XmlScanner, AgreesWithTheLibrary) {
  struct Case {
    const char* name;
    std::string xml;
    Status status;
  };
  const std::string ok = "<?xml version='1.0' encoding='utf-8'?>\n";
  const Case kCases[] = {
      {"declaration and nesting", ok + "<a x='1' y=\"2\"><b/><c>t</c></a>\n", Status::kDone},
      {"no declaration", "<a><b k='v'/></a>", Status::kDone},
      {"standalone", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>", Status::kDone},
      {"declaration without encoding", "<?xml version='1.0'?><a/>", Status::kDone},
      {"predefined entities and references",
       "<a v='&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x20AC;&#128512;'>&lt;x&gt; &amp; &#10;&#x9;&#xE000;</a>",
       Status::kDone},
      {"attribute blanks", "<a v='1\t2\n3\r\n4\r5' w=' \"q\" '/>", Status::kDone},
      {"plain and copied values in one tag",
       "<a p='1' c='x&amp;y' q = \"2\" e='' d='\t'\n r='\xC3\xA9'><b n=''/><b n='1' m='&lt;'/></a>", Status::kDone},
      {"line ends in text", "<a>1\r\n2\r3\n4\r\n</a>", Status::kDone},
      {"lines of tags", "<a\n x='1\n2'\n>\n<b\n/>\n</a\n>\n", Status::kDone},
      {"whitespace text", "<a>\n\t<b> </b>\n</a>", Status::kDone},
      {"comments and instructions", ok + "<!-- c -->\n<?pi data?>\n<a><!-- in\n--><?pi?>x<!---->y</a>\n<!-- after -->\n<?end?>",
       Status::kDone},
      {"non-ASCII text and values", "<a v='\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'>\xE4\xB8\xAD\xEF\xBF\xBD</a>", Status::kDone},
      {"names with colons, dots, hyphens", "<x:a b.c-d='1' _e:f='2'><x:a/></x:a>", Status::kDone},
      {"lone bracket and greater-than in text", "<a>]] > ]&gt;</a>", Status::kDone},
      // Left to the library, before or after a first part the scanner delivered.
      {"document type", "<!DOCTYPE a><a/>", Status::kHandOff},
      {"other encoding", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>", Status::kHandOff},
      {"version 1.1", "<?xml version='1.1'?><a/>", Status::kHandOff},
      {"byte-order mark", "\xEF\xBB\xBF<a/>", Status::kHandOff},
      {"leading blank", " <a/>", Status::kHandOff},
      {"CDATA section", "<a><b/>x<![CDATA[<&\r\n>]]>y<c/></a>", Status::kHandOff},
      {"undefined entity", "<a><b/>x&nope;</a>", Status::kHandOff},
      {"invalid character reference", "<a><b/>&#0;</a>", Status::kHandOff},
      {"reference out of range", "<a><b/>&#x110000;</a>", Status::kHandOff},
      {"upper-case hex reference", "<a><b/>&#X41;</a>", Status::kHandOff},
      {"mismatched end tag", "<a><b></a></b>", Status::kHandOff},
      {"duplicate attribute", "<a><b x='1' x='2'/></a>", Status::kHandOff},
      {"less-than in a value", "<a><b x='<'/></a>", Status::kHandOff},
      {"unquoted value", "<a><b x=1/></a>", Status::kHandOff},
      {"no blank between attributes", "<a><b x='1'y='2'/></a>", Status::kHandOff},
      {"end of CDATA in text", "<a><b/>x]]>y</a>", Status::kHandOff},
      {"control character", "<a><b/>\x01</a>", Status::kHandOff},
      {"broken UTF-8", "<a><b/>\xC3(</a>", Status::kHandOff},
      {"surrogate in UTF-8", "<a><b/>\xED\xA0\x80</a>", Status::kHandOff},
      {"U+FFFE", "<a><b/>\xEF\xBF\xBE</a>", Status::kHandOff},
      {"double hyphen in a comment", "<a><b/><!-- a -- b --></a>", Status::kHandOff},
      {"reserved instruction", "<a><b/><?xml-foo x?></a>", Status::kHandOff},
      {"bad xml:space", "<a><b xml:space='keep'/></a>", Status::kHandOff},
      {"content after the root", "<a/><b/>", Status::kHandOff},
      {"text after the root", "<a/>x", Status::kHandOff},
      {"unterminated", "<a><b>text", Status::kHandOff},
      {"unterminated tag", "<a><b x='1'", Status::kHandOff},
      {"empty input", "", Status::kHandOff},
      {"non-ASCII name", "<a><\xC3\xA9/></a>", Status::kHandOff},
  };
  for (const Case& c : kCases) {
    for (const std::size_t chunk : {std::size_t{4095}, std::size_t{1}}) {
      SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
      Status status = Status::kMore;
      EXPECT_EQ(mv::test::ScannerDisagreement(c.xml, chunk, &status), "");
      EXPECT_EQ(status, c.status);
    }
  }
}

// The library refuses names past a length of its own; the scanner leaves
// long names to it, element, attribute and instruction names alike.
TEST(XmlScanner, LeavesLongNamesToTheLibrary) {
  for (const std::size_t length : {std::size_t{1001}, std::size_t{50001}}) {
    const std::string name(length, 'n');
    for (const std::string& xml : {"<a><" + name + "/></a>", "<a><b " + name + "='1'/></a>", "<a><?" + name + " x?></a>"}) {
      SCOPED_TRACE(xml.substr(0, 8) + ", " + std::to_string(length));
      Status status = Status::kMore;
      EXPECT_EQ(mv::test::ScannerDisagreement(xml, 4095, &status), "");
      EXPECT_EQ(status, Status::kHandOff);
    }
  }
}

// Drawings other programs wrote are taken whole by the scanner, with the
// library's events, whatever the chunks they come in.
TEST(XmlScanner, AgreesWithTheLibraryOnDrawingsOfOtherPrograms) {
  const std::filesystem::path folder = mv::test::SharedSamples("vdx");
  MV_REQUIRE_SAMPLE(folder);
  const auto files = mv::test::SampleFiles(folder, ".vdx");
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::size_t chunk : {std::size_t{4095}, std::size_t{37}}) {
      SCOPED_TRACE(path.filename().string() + ", chunks of " + std::to_string(chunk));
      Status status = Status::kMore;
      EXPECT_EQ(mv::test::ScannerDisagreement(xml, chunk, &status), "");
      EXPECT_EQ(status, Status::kDone);
    }
  }
}

// A handler that stops the scan at a tag gets no callback after it.
TEST(XmlScanner, StopsWhenAHandlerAsks) {
  struct Stopper : mv::test::XmlEventLog {
    bool stop = false;
    void OnStartElement(const char* name, const char** attributes) override {
      XmlEventLog::OnStartElement(name, attributes);
      stop = std::string(name) == "b";
    }
  } log;
  CXmlScanner scanner(log, log.stop);
  const std::string xml = "<a>x<b/>y<c/></a>";
  EXPECT_EQ(scanner.Feed(xml.data(), xml.size(), false), Status::kDone);
  EXPECT_EQ(log.events, (std::vector<std::string>{"<a @0", "text [x]", "<b @0"}));
  EXPECT_EQ(scanner.DeliveredTags(), 2u);
}

}  // namespace
