// The SAX stream under the native XML reader: collected subtrees carry what
// a tree of the file built without blanks would (texts, attributes with
// their references, lines), elements passed over are not seen, elements
// are reused without keeping anything of the subtree before, and a file
// that is not well-formed is told apart even after the handler stopped.
#include "fileformat/nativexml/native_xml_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mv::nxml::XmlElement;
using mv::nxml::XmlSaxStream;

// "name[attr=value,...]:text{children}" of an element and its subtree.
std::string Dump(const XmlElement& element) {
  std::string out(element.name);
  if (element.attributeCount > 0) {
    out += "[";
    for (std::size_t i = 0; i < element.attributeCount; ++i) {
      if (i > 0) out += ",";
      out += std::string(element.attributes[i].name) + "=" + std::string(element.attributes[i].value);
    }
    out += "]";
  }
  if (!element.text.empty()) out += ":" + element.text;
  if (element.children != nullptr) {
    out += "{";
    for (const XmlElement* child = element.children; child != nullptr; child = child->next) {
      out += Dump(*child);
      if (child->next != nullptr) out += " ";
    }
    out += "}";
  }
  return out;
}

// Collects every element named "c" under the root, descends into the
// others but those named "skip", and stops at one named "stop".
struct Recorder : XmlSaxStream::Handler {
  XmlSaxStream* stream = nullptr;
  std::vector<std::string> collected;
  std::vector<int> lines;
  std::vector<std::string> starts;
  int ends = 0;
  XmlSaxStream::Action OnStart(const XmlElement& element, int depth) override {
    starts.push_back(std::string(element.name) + "@" + std::to_string(depth));
    if (element.name == "stop") stream->StopEvents();
    if (element.name == "skip") return XmlSaxStream::Action::kSkip;
    return element.name == "c" ? XmlSaxStream::Action::kCollect : XmlSaxStream::Action::kDescend;
  }
  void OnCollected(const XmlElement& element, int) override {
    collected.push_back(Dump(element));
    for (const XmlElement* child = element.children; child != nullptr; child = child->next) lines.push_back(child->line);
  }
  void OnEnd(int) override { ++ends; }
};

Recorder ParseWith(XmlSaxStream& stream, const std::string& xml, bool& wellFormed) {
  Recorder recorder;
  recorder.stream = &stream;
  wellFormed = stream.Parse(xml.data(), xml.size(), recorder);
  return recorder;
}

TEST(NativeXmlStream, CollectedElementsHoldWhatATreeWithoutBlanksHolds) {
  const std::string dtd = "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e 'EE'>]>";
  struct Case {
    const char* name;
    std::string xml;
    std::string expected;
  };
  const Case cases[] = {
      {"blanks between elements dropped", "<r><c>\n\t<a>1</a>\n\t<b> 2 </b>\n</c></r>", "c{a:1 b: 2 }"},
      {"blank-only text of a leaf kept", "<r><c><a> </a><b>\n</b></c></r>", "c{a:  b:\n}"},
      {"blank run before a child dropped, after text kept", "<r><c><a> x <i/> y </a></c></r>", "c{a: x  y {i}}"},
      {"character reference kept", "<r><c><a>&#32;<i/></a></c></r>", "c{a: {i}}"},
      {"blank run before a reference kept", "<r><c><a>  &amp;  </a></c></r>", "c{a:  &  }"},
      {"blank run after an element kept once the element holds text", "<r><c><a> <i/> b <j/> <k/></a></c></r>",
       "c{a: b  {i j k}}"},
      {"xml:space keeps blanks", "<r><c xml:space='preserve'> <a/> </c></r>", "c[space=preserve]:  {a}"},
      {"predefined entities and CDATA", "<r><c><a>1 &lt; 2 &amp;<![CDATA[ <b> ]]></a></c></r>", "c{a:1 < 2 & <b> }"},
      {"comments and instructions leave no text", "<r><c><a>p<!-- x -->q<?pi y?>r</a></c></r>", "c{a:pqr}"},
      {"declared entity in text dropped, in an attribute its text",
       dtd + "<r><c n='a&e;b' m='&amp;&#65;&lt;'><a>[&e;]</a></c></r>", "c[n=aEEb,m=&A<]{a:[]}"},
      {"namespaces: local names", "<r xmlns:p='urn:p'><c p:n='1'><p:a>v</p:a></c></r>", "c[n=1]{a:v}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlSaxStream stream;
    bool wellFormed = false;
    const Recorder seen = ParseWith(stream, c.xml, wellFormed);
    ASSERT_TRUE(wellFormed) << stream.GetErrorMessage();
    ASSERT_EQ(seen.collected.size(), 1u);
    EXPECT_EQ(seen.collected[0], c.expected);
  }
}

TEST(NativeXmlStream, ReusedElementsKeepNothingOfTheSubtreeBefore) {
  const std::string xml =
      "<r>\n<c n='1' m='2'><a k='v'>one</a><b>two</b></c>\n<c><d>three</d></c>\n<x><c/></x>\n"
      "<skip><c>hidden</c></skip></r>";
  XmlSaxStream stream;
  bool wellFormed = false;
  const Recorder seen = ParseWith(stream, xml, wellFormed);
  ASSERT_TRUE(wellFormed);
  EXPECT_EQ(seen.collected, (std::vector<std::string>{"c[n=1,m=2]{a[k=v]:one b:two}", "c{d:three}", "c"}));
  EXPECT_EQ(seen.lines, (std::vector<int>{2, 2, 3}));
  // Passed over: "skip" is offered, nothing under it.
  EXPECT_EQ(seen.starts, (std::vector<std::string>{"r@0", "c@1", "c@1", "x@1", "c@2", "skip@1"}));
  EXPECT_EQ(seen.ends, 2) << "the descended x and r end; collected and skipped ones are not reported";
}

// A large subtree's attribute values (one of 200,000 bytes, thousands of
// small ones with a reference) read back whole, and the next subtree keeps
// nothing of them.
TEST(NativeXmlStream, AttributeValuesOfALargeSubtreeReadBackWhole) {
  const std::string large(200000, 'x');
  std::string xml = "<r><c big='" + large + "'>";
  std::string expected = "c[big=" + large + "]{";
  for (int i = 0; i < 5000; ++i) {
    xml += "<a v='" + std::to_string(i) + std::string(20, 'v') + "&amp;'/>";
    expected += (i > 0 ? " a[v=" : "a[v=") + std::to_string(i) + std::string(20, 'v') + "&]";
  }
  xml += "</c><c w='after'/></r>";
  expected += "}";
  XmlSaxStream stream;
  bool wellFormed = false;
  const Recorder seen = ParseWith(stream, xml, wellFormed);
  ASSERT_TRUE(wellFormed);
  ASSERT_EQ(seen.collected.size(), 2u);
  EXPECT_EQ(seen.collected[0], expected);
  EXPECT_EQ(seen.collected[1], "c[w=after]");
}

// Long runs reach the handlers in pieces, cut where the parser's buffer or
// the file's reads end: text of three-byte characters with blank runs in
// it, a long blank-only leaf, and text around CDATA and a reference come
// back whole, and the indentation between elements is dropped wherever the
// reads fall. Shifting the start moves every cut.
TEST(NativeXmlStream, TextCutIntoPiecesComesBackWhole) {
  std::string text;
  for (int i = 0; i < 700; ++i) text += i % 7 == 6 ? "\n    " : "\u20ac";
  for (int shift = 0; shift < 8; ++shift) {
    SCOPED_TRACE(shift);
    std::string xml = "<r" + std::string(static_cast<std::size_t>(shift), ' ') + "><c>";
    std::string expected = "c{";
    for (int i = 0; i < 300; ++i) {
      xml += "\n    <a>" + std::to_string(i) + "\u00e9</a>\n\t";
      expected += "a:" + std::to_string(i) + "\u00e9 ";
    }
    xml += "<a>" + text + "</a>\n  <b>" + std::string(7000, ' ') + "</b>\n  <d>x<![CDATA[" + text + "]]>&amp;" +
           text + "</d>\n</c></r>";
    expected += "a:" + text + " b:" + std::string(7000, ' ') + " d:x" + text + "&" + text + "}";
    XmlSaxStream stream;
    bool wellFormed = false;
    const Recorder seen = ParseWith(stream, xml, wellFormed);
    ASSERT_TRUE(wellFormed) << stream.GetErrorMessage();
    ASSERT_EQ(seen.collected.size(), 1u);
    EXPECT_EQ(seen.collected[0], expected);
  }
}

TEST(NativeXmlStream, ParseErrorsAreToldEvenAfterTheHandlerStopped) {
  struct Case {
    const char* name;
    std::string xml;
    bool wellFormed;
    std::string message;  // in the error
    int line;
  };
  const Case cases[] = {
      {"stopped, well-formed", "<r><stop/><c><a>1</a></c></r>", true, "", 0},
      {"stopped, broken later", "<r><stop/>\n<c><a>1</b></c></r>", false, "Opening and ending tag mismatch", 2},
      {"cut short", "<r><c><a>1</a>", false, "Premature end of data", 1},
      {"empty", "", false, "Document is empty", 1},
      {"content past the root", "<r/><r/>", false, "Extra content at the end of the document", 1},
      {"deep nesting", "<r>" + [] {
         std::string deep;
         for (int i = 0; i < 5000; ++i) deep += "<d>";
         return deep;
       }(),
       false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlSaxStream stream;
    bool wellFormed = true;
    const Recorder seen = ParseWith(stream, c.xml, wellFormed);
    EXPECT_EQ(wellFormed, c.wellFormed);
    if (c.name == std::string("stopped, well-formed") || c.name == std::string("stopped, broken later")) {
      EXPECT_TRUE(seen.collected.empty()) << "no call after the stop";
    }
    if (!c.message.empty()) {
      EXPECT_NE(stream.GetErrorMessage().find(c.message), std::string::npos) << stream.GetErrorMessage();
      EXPECT_EQ(stream.GetErrorLine(), c.line);
    }
  }
}

}  // namespace
