#include "fileformat/xml/new_xml_arch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fileformat/xml/tag_table.h"
#include "platform/base/utf16.h"

namespace {

std::string TempPath(const char* name) { return (std::filesystem::path(MV_TEST_BINARY_DIR) / name).string(); }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small dialect: Doc at the root, Page under Doc, Shape under Page and
// under Shape; every start and end is recorded with the element's ID.
class TinyTags : public CTagTable {
 public:
  bool RegisterTags() override {
    const CTagDelegate d(this, &TinyTags::Start, &TinyTags::End);
    bool ok = RegisterTag("Doc", "NULL", &d, 0);
    ok = RegisterTag("Page", "Doc", &d, CTagItem::kKeepAttributes | CTagItem::kKeepText) && ok;
    ok = RegisterTag("Shape", "Page", &d, CTagItem::kKeepAttributes, {{"Kind", u"plain"}, {"ID", u"-1"}}) && ok;
    ok = RegisterTag("Shape", "Shape", nullptr, 0) && ok;  // only adds a parent
    ok = RegisterTag("Cell", "Shape", &d, CTagItem::kKeepText) && ok;
    return ok;
  }
  int GetDialect() const override { return 9001; }

  void Start(const char* element) { Record("+", element); }
  void End(const char* element) { Record("-", element); }

  std::vector<std::string> events;
  std::string skipAt;       // element whose start skips it
  std::string terminateAt;  // element whose start stops the parse
  std::string errorAt;      // element whose start reports error 2
  std::string throwAt;      // event ("+Shape", "-Page") whose handler throws
  std::string peekAt;       // element whose cell's ID every event also records, after a '/'

 private:
  void Record(const char* sign, const char* element) {
    std::string event = sign + std::string(element);
    const CNewParamCell* cell = GetArchive()->GetElementCell(element);
    if (const std::u16string* id = cell ? cell->FindAttribute("ID") : nullptr) event += mv::Utf16ToUtf8(*id);
    if (!peekAt.empty()) {
      const CNewParamCell* other = GetArchive()->GetElementCell(peekAt);
      const std::u16string* id = other ? other->FindAttribute("ID") : nullptr;
      event += "/" + (id ? mv::Utf16ToUtf8(*id) : std::string("none"));
    }
    events.push_back(event);
    if (*sign == '+' && skipAt == element) GetArchive()->SkipElement(element);
    if (*sign == '+' && terminateAt == element) GetArchive()->Terminate();
    if (*sign == '+' && errorAt == element) GetArchive()->SetError(CNewXmlArch::kErrCreateObject);
    if (throwAt == sign + std::string(element)) throw std::runtime_error("no such picture");
  }
};

struct ParseOutcome {
  bool ok;
  std::vector<std::string> events;
  std::string messages;
  int errorState;
};

ParseOutcome ParseText(const std::string& xml, TinyTags& tags) {
  if (tags.IsEmpty()) {
    EXPECT_TRUE(tags.RegisterTags());
  }
  CNewXmlArch arch;
  EXPECT_TRUE(arch.OpenMemory(xml.data(), xml.size()));
  const bool ok = arch.Parse(tags);
  return {ok, tags.events, arch.GetMessages(), arch.GetErrorState()};
}

ParseOutcome ParseText(const std::string& xml) {
  TinyTags tags;
  return ParseText(xml, tags);
}

TEST(NewXmlArchRead, Dispatch) {
  struct Case {
    const char* name;
    std::string xml;
    std::vector<std::string> events;
    const char* warning;  // expected in the messages, or null for none
  };
  const Case kCases[] = {
      // A cell holds the last occurrence of its element, so the outer Shape's
      // end sees the inner one's cell.
      {"nesting", "<Doc><Page ID='1'><Shape ID='2'><Shape ID='3'/></Shape></Page></Doc>",
       {"+Doc", "+Page1", "+Shape2", "+Shape3", "-Shape3", "-Shape3", "-Page1", "-Doc"}, nullptr},
      {"unregistered elements are transparent", "<Doc><Wrap><Page ID='1'><X><Shape ID='2'/></X></Page></Wrap></Doc>",
       {"+Doc", "+Page1", "+Shape2", "-Shape2", "-Page1", "-Doc"}, nullptr},
      {"misplaced element skipped with its subtree",
       "<Doc>\n<Shape ID='9'><Page ID='8'/></Shape>\n<Page ID='4'/></Doc>",
       {"+Doc", "+Page4", "-Page4", "-Doc"}, "Warning [line 2]: Misplaced tag Shape is ignored.\n"},
      {"registered child of a skipped parent is not dispatched", "<Doc><Doc><Page ID='1'/></Doc></Doc>",
       {"+Doc", "-Doc"}, "Misplaced tag Doc is ignored."},
      {"wrong root", "<Page ID='1'><Shape ID='2'/></Page>", {}, "Misplaced tag Page is ignored."},
      {"unregistered root is transparent", "<Other><Doc/></Other>", {"+Doc", "-Doc"}, nullptr},
      // The parent an element was last allowed under admits it, no other.
      {"allowed once, misplaced later", "<Doc><Page ID='1'><Shape ID='2'/></Page><Shape ID='3'/></Doc>",
       {"+Doc", "+Page1", "+Shape2", "-Shape2", "-Page1", "-Doc"}, "Misplaced tag Shape is ignored."},
      // An ASCII start is widened in place, the rest decoded.
      {"non-ASCII attribute", "<Doc><Page ID='a\xC3\xA9\xE2\x82\xAC'/><Page ID='b'/></Doc>",
       {"+Doc", "+Pagea\xC3\xA9\xE2\x82\xAC", "-Pagea\xC3\xA9\xE2\x82\xAC", "+Pageb", "-Pageb", "-Doc"}, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ParseOutcome got = ParseText(c.xml);
    EXPECT_TRUE(got.ok) << got.messages;
    EXPECT_EQ(got.events, c.events);
    if (c.warning)
      EXPECT_NE(got.messages.find(c.warning), std::string::npos) << got.messages;
    else
      EXPECT_EQ(got.messages, "");
  }
}

// The element-name cache grows with a file's names and stops growing past
// what a dialect needs; every element is found either way, registered ones
// among thousands of names the table does not know, and again when the
// library reads the file after the scanner gave up at its end (the names
// the scan cached are gone with it).
TEST(NewXmlArchRead, ManyDistinctNamesKeepTheirDispatch) {
  for (const bool handOff : {false, true}) {
    for (const int names : {10, 300, 5000}) {
      SCOPED_TRACE(std::to_string(names) + (handOff ? " handed off" : ""));
      std::string xml = "<Doc>";
      std::vector<std::string> events{"+Doc"};
      for (int i = 0; i < names; ++i) {
        const std::string id = std::to_string(i);
        xml += "<W" + id + "><Page ID='" + id + "'><V" + id + "/><Shape ID='" + id + "'/></Page></W" + id + ">";
        events.insert(events.end(), {"+Page" + id, "+Shape" + id, "-Shape" + id, "-Page" + id});
      }
      if (handOff) {
        xml += "<Page ID='c'><![CDATA[x]]></Page>";
        events.insert(events.end(), {"+Pagec", "-Pagec"});
      }
      xml += "</Doc>";
      events.push_back("-Doc");
      const ParseOutcome got = ParseText(xml);
      EXPECT_TRUE(got.ok) << got.messages;
      EXPECT_EQ(got.events, events);
    }
  }
}

// A handler finds its own element's cell and any other element's alike,
// while it runs and after a nested element's handlers ran.
TEST(NewXmlArchRead, HandlersFindEveryElementsCell) {
  const std::string xml = "<Doc><Page ID='1'><Shape ID='2'><Cell>c</Cell></Shape></Page><Page ID='3'/></Doc>";
  struct Case {
    const char* peek;
    std::vector<std::string> events;
  };
  const Case kCases[] = {
      {"Page", {"+Doc/none", "+Page1/1", "+Shape2/1", "+Cell/1", "-Cell/1", "-Shape2/1", "-Page1/1", "+Page3/3",
                "-Page3/3", "-Doc/3"}},
      {"Shape", {"+Doc/none", "+Page1/none", "+Shape2/2", "+Cell/2", "-Cell/2", "-Shape2/2", "-Page1/2", "+Page3/2",
                 "-Page3/2", "-Doc/2"}},
      {"Unknown", {"+Doc/none", "+Page1/none", "+Shape2/none", "+Cell/none", "-Cell/none", "-Shape2/none",
                   "-Page1/none", "+Page3/none", "-Page3/none", "-Doc/none"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.peek);
    TinyTags tags;
    tags.peekAt = c.peek;
    const ParseOutcome got = ParseText(xml, tags);
    EXPECT_TRUE(got.ok) << got.messages;
    EXPECT_EQ(got.events, c.events);
  }
  // A handler that skips its element drops the cell it then asks for.
  TinyTags tags;
  tags.skipAt = "Shape";
  tags.peekAt = "Shape";
  const ParseOutcome got = ParseText(xml, tags);
  EXPECT_TRUE(got.ok) << got.messages;
  EXPECT_EQ(got.events, (std::vector<std::string>{"+Doc/none", "+Page1/none", "+Shape2/2", "-Page1/none",
                                                  "+Page3/none", "-Page3/none", "-Doc/none"}));
}

TEST(NewXmlArchRead, CellsFollowTheRegistrationFlags) {
  TinyTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  const std::string xml =
      "<Doc Ignored='1'>"
      "<Page ID='1' F='SUM(1,2,3)'>Page \xEE\x80\x89text\xEE\x80\x8E&amp;more</Page>"  // U+E009, U+E00E
      "<Page ID='7'><Shape ID='5'>shape text<Cell ID='x'>cell</Cell></Shape></Page>"
      "</Doc>";
  CNewXmlArch arch;
  ASSERT_TRUE(arch.OpenMemory(xml.data(), xml.size()));
  ASSERT_TRUE(arch.Parse(tags)) << arch.GetMessages();

  // Doc keeps neither attributes nor text.
  ASSERT_NE(arch.GetElementCell("Doc"), nullptr);
  EXPECT_EQ(arch.GetElementCell("Doc")->FindAttribute("Ignored"), nullptr);
  // Page keeps both; a cell holds the last occurrence of its element.
  const CNewParamCell* page = arch.GetElementCell("Page");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(*page->FindAttribute("ID"), u"7");
  EXPECT_EQ(page->FindAttribute("F"), nullptr);
  // Shape keeps attributes over its defaults, no text.
  const CNewParamCell* shape = arch.GetElementCell("Shape");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(*shape->FindAttribute("ID"), u"5");
  EXPECT_EQ(*shape->FindAttribute("Kind"), u"plain");
  EXPECT_EQ(shape->GetText(), u"");
  EXPECT_EQ(shape->FindAttribute("id"), nullptr);  // names are exact
  // Cell keeps text only.
  const CNewParamCell* cell = arch.GetElementCell("Cell");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetText(), u"cell");
  EXPECT_EQ(cell->FindAttribute("ID"), nullptr);
  EXPECT_EQ(arch.GetElementCell("Unknown"), nullptr);

  // The first Page: formula separators and private-use control characters.
  TinyTags first;
  ASSERT_TRUE(first.RegisterTags());
  const std::string one = xml.substr(0, xml.find("<Page ID='7'>")) + "</Doc>";
  CNewXmlArch again;
  ASSERT_TRUE(again.OpenMemory(one.data(), one.size()));
  ASSERT_TRUE(again.Parse(first)) << again.GetMessages();
  const CNewParamCell* firstPage = again.GetElementCell("Page");
  ASSERT_NE(firstPage, nullptr);
  EXPECT_EQ(*firstPage->FindAttribute("F"), u"SUM(1;2;3)");
  EXPECT_EQ(firstPage->GetText(), u"Page \ttext\n&more");
}

TEST(NewXmlArchRead, RepeatedRegistrationOnlyAddsParents) {
  TinyTags tags;
  int laterCalls = 0;
  const CTagDelegate first(&tags, &TinyTags::Start, &TinyTags::End);
  const CTagDelegate later([&](const char*) { ++laterCalls; }, [&](const char*) { ++laterCalls; });
  ASSERT_TRUE(tags.RegisterTag("Doc", nullptr, &first, 0));
  ASSERT_TRUE(tags.RegisterTag("Item", "Doc", &first, CTagItem::kKeepAttributes, {{"A", u"1"}}));
  ASSERT_TRUE(tags.RegisterTag("Item", "Item", &later, CTagItem::kKeepText, {{"A", u"2"}}));
  EXPECT_FALSE(tags.RegisterTag(nullptr, "Doc", &first, 0));
  EXPECT_FALSE(tags.RegisterTag("", "Doc", &first, 0));

  const ParseOutcome got = ParseText("<Doc><Item><Item B='x'>text</Item></Item></Doc>", tags);
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.events, (std::vector<std::string>{"+Doc", "+Item", "+Item", "-Item", "-Item", "-Doc"}));
  EXPECT_EQ(laterCalls, 0);
  CTagItem* item = tags.FindTag("Item");
  ASSERT_NE(item->GetCell(), nullptr);
  EXPECT_EQ(*item->GetCell()->FindAttribute("A"), u"1");  // the first defaults
  EXPECT_EQ(*item->GetCell()->FindAttribute("B"), u"x");
  EXPECT_EQ(item->GetCell()->GetText(), u"");  // the first flags: no text
}

// A cell is refilled in place at each start of its element: nothing of the
// last occurrence may show through, and a dropped cell stays dropped.
TEST(NewXmlArchRead, EachOccurrenceStartsFromTheDefaults) {
  TinyTags tags;
  const ParseOutcome got =
      ParseText("<Doc><Page ID='1' F='x'>text<Shape ID='4' Extra='y'/></Page><Page ID='2'><Shape/></Page></Doc>", tags);
  ASSERT_TRUE(got.ok) << got.messages;
  const CNewParamCell* page = tags.FindTag("Page")->GetCell();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(*page->FindAttribute("ID"), u"2");
  EXPECT_EQ(page->FindAttribute("F"), nullptr);
  EXPECT_EQ(page->GetText(), u"");
  CTagItem* shape = tags.FindTag("Shape");
  ASSERT_NE(shape->GetCell(), nullptr);
  EXPECT_EQ(*shape->GetCell()->FindAttribute("ID"), u"-1");  // the default again
  EXPECT_EQ(shape->GetCell()->FindAttribute("Extra"), nullptr);
  shape->DropCell();
  EXPECT_EQ(shape->GetCell(), nullptr);
  EXPECT_EQ(*shape->ResetCell().FindAttribute("Kind"), u"plain");
}

// The slots of a cell serve the next element's attributes in its own order
// and under its own names.
TEST(NewXmlArchRead, AttributeSlotsTakeEachElementsNames) {
  TinyTags tags;
  const ParseOutcome got = ParseText(
      "<Doc><Page ID='1' Name='a' Extra='e'/><Page Name='b' ID='2'/><Page Type='t'/></Doc>", tags);
  ASSERT_TRUE(got.ok) << got.messages;
  EXPECT_EQ(got.events, (std::vector<std::string>{"+Doc", "+Page1", "-Page1", "+Page2", "-Page2", "+Page", "-Page",
                                                  "-Doc"}));
  const CNewParamCell* page = tags.FindTag("Page")->GetCell();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Attributes().size(), 1u);
  EXPECT_EQ(page->Attributes()[0].first, "Type");
  EXPECT_EQ(page->Attributes()[0].second, u"t");
  for (const char* gone : {"ID", "Name", "Extra", "T", "Types", ""}) EXPECT_EQ(page->FindAttribute(gone), nullptr) << gone;

  CNewParamCell cell;
  cell.SetAttribute("Ab", u"1");
  cell.SetAttribute("Ac", u"2");
  cell.SetAttribute("B", u"3");
  cell.SetAttribute("Ab", u"4");  // replaced in place
  const struct {
    const char* name;
    const char16_t* value;  // null: absent
  } kFinds[] = {{"Ab", u"4"}, {"Ac", u"2"}, {"B", u"3"}, {"A", nullptr}, {"Abc", nullptr}, {"Bb", nullptr}};
  for (const auto& find : kFinds) {
    SCOPED_TRACE(find.name);
    const std::u16string* value = cell.FindAttribute(find.name);
    if (find.value)
      EXPECT_EQ(value ? *value : u"(absent)", find.value);
    else
      EXPECT_EQ(value, nullptr);
  }
  EXPECT_EQ(cell.Attributes().size(), 3u);
}

TEST(NewXmlArchRead, SkipAndTerminate) {
  {
    TinyTags tags;
    tags.skipAt = "Shape";
    const ParseOutcome got =
        ParseText("<Doc><Page ID='1'><Shape ID='2'><Shape ID='3'/></Shape><Shape ID='4'/></Page></Doc>", tags);
    EXPECT_TRUE(got.ok);
    // Skipped: no children, no end handler; the next Shape is read again.
    EXPECT_EQ(got.events, (std::vector<std::string>{"+Doc", "+Page1", "+Shape2", "+Shape4", "-Page1", "-Doc"}));
    EXPECT_EQ(got.messages, "");
  }
  {
    TinyTags tags;
    tags.terminateAt = "Shape";
    const ParseOutcome got = ParseText("<Doc>\n<Page ID='1'>\n<Shape ID='2'/><Shape ID='3'/></Page></Doc>", tags);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.errorState, CNewXmlArch::kErrTerminated);
    EXPECT_EQ(got.events, (std::vector<std::string>{"+Doc", "+Page1", "+Shape2"}));
    EXPECT_EQ(got.messages, "Error [Line 3]: The parser is terminated.\n");
  }
  {
    // An error from a handler fails the read but does not stop it.
    TinyTags tags;
    tags.errorAt = "Shape";
    const ParseOutcome got = ParseText("<Doc><Page ID='1'><Shape ID='2'/></Page><Page ID='3'/></Doc>", tags);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.errorState, CNewXmlArch::kErrCreateObject);
    EXPECT_EQ(got.events.back(), "-Doc");
    EXPECT_EQ(got.messages, "Error [Line 1]: Can't create object.\n");
  }
  for (const char* event : {"+Shape", "-Shape"}) {
    // An exception from a handler must not unwind through the parser: it
    // stops the read as an error naming the element and the failure.
    SCOPED_TRACE(event);
    TinyTags tags;
    tags.throwAt = event;
    ParseOutcome got{};
    EXPECT_NO_THROW(got = ParseText("<Doc>\n<Page ID='1'>\n<Shape ID='2'/><Shape ID='3'/></Page></Doc>", tags));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.events.back(), event + std::string("2"));
    EXPECT_EQ(got.events.size(), event[0] == '+' ? 3u : 4u);
    EXPECT_NE(got.messages.find("Error [Line 3]: Reading element Shape failed: no such picture\n"), std::string::npos)
        << got.messages;
  }
  {
    TinyTags tags;
    ASSERT_TRUE(tags.RegisterTags());
    const std::string xml = "<Doc><Page ID='1'/></Doc>";
    CNewXmlArch arch;
    ASSERT_TRUE(arch.OpenMemory(xml.data(), xml.size()));
    ASSERT_TRUE(arch.Parse(tags));
    ASSERT_NE(arch.GetElementCell("Page"), nullptr);  // outlives its element
    arch.SkipElement("Page");                          // ended: only loses its cell
    EXPECT_EQ(arch.GetElementCell("Page"), nullptr);
  }
}

TEST(NewXmlArchRead, MalformedInputGivesAClearError) {
  struct Case {
    const char* name;
    std::string xml;
    const char* message;
  };
  const Case kCases[] = {
      {"mismatched end tag", "<Doc>\n<Page ID='1'>\n</Doc>", "Error [Line 3]: Opening and ending tag mismatch"},
      {"unclosed document", "<Doc><Page ID='1'>", "Error [Line 1]:"},
      {"empty input", "", "Error [Line 1]: "},
      {"not XML", "\x89PNG\r\n\x1a\n binary", "Error [Line"},
      {"bad attribute", "<Doc><Page ID=1/></Doc>", "AttValue"},
      {"undefined entity", "<Doc><Page>&nope;</Page></Doc>", "Entity 'nope' not defined"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ParseOutcome got = ParseText(c.xml);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.errorState, CNewXmlArch::kErrParse);
    EXPECT_NE(got.messages.find(c.message), std::string::npos) << got.messages;
    EXPECT_NE(got.messages.find("]: Parsing error occures.\n"), std::string::npos) << got.messages;
  }
}

// Where the scanner leaves a document to the library part-way, the library
// parses it again from the start: the handlers see every tag once, the text
// before the hand-over whole, and the library's lines and messages.
TEST(NewXmlArchRead, HandOverPartWay) {
  struct Case {
    const char* name;
    std::string xml;
    bool ok;
    std::vector<std::string> events;
    const char* messages;  // expected in the messages
  };
  const Case kCases[] = {
      {"CDATA section", "<Doc>\n<Page ID='1'>a<![CDATA[b<]]>c</Page>\n<Shape ID='9'/>\n<Page ID='2'/></Doc>", true,
       {"+Doc", "+Page1", "-Page1", "+Page2", "-Page2", "-Doc"}, "Warning [line 3]: Misplaced tag Shape is ignored.\n"},
      {"undefined entity", "<Doc>\n<Page ID='1'/>\n<Page ID='2'>x&nope;</Page></Doc>", false,
       {"+Doc", "+Page1", "-Page1", "+Page2"}, "Error [Line 3]: Entity 'nope' not defined"},
      {"error after misplaced", "<Doc>\n<Shape ID='9'/>\n<Page ID='1'></Doc>", false, {"+Doc", "+Page1"},
       "Warning [line 2]: Misplaced tag Shape is ignored.\nError [Line 3]: Opening and ending tag mismatch"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TinyTags tags;
    const ParseOutcome got = ParseText(c.xml, tags);
    EXPECT_EQ(got.ok, c.ok) << got.messages;
    EXPECT_EQ(got.events, c.events);
    EXPECT_NE(got.messages.find(c.messages), std::string::npos) << got.messages;
    EXPECT_EQ(got.messages.find("Misplaced tag Shape is ignored.\nWarning"), std::string::npos) << got.messages;
  }
  // From a file, which the library reads again from its first byte.
  const std::string path = TempPath("xml_hand_over.xml");
  std::ofstream(path, std::ios::binary) << "<Doc><Page ID='1'>a&lt;<![CDATA[b]]>c</Page><Page ID='2'/></Doc>";
  TinyTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  CNewXmlArch arch(path, true);
  ASSERT_TRUE(arch.Parse(tags)) << arch.GetMessages();
  EXPECT_EQ(tags.events, (std::vector<std::string>{"+Doc", "+Page1", "-Page1", "+Page2", "-Page2", "-Doc"}));
  const std::string xml = "<Doc><Page ID='1'>a&lt;<![CDATA[b]]>c</Page></Doc>";
  TinyTags text;
  ASSERT_TRUE(ParseText(xml, text).ok);
  EXPECT_EQ(text.FindTag("Page")->GetCell()->GetText(), u"a<bc");
}

TEST(NewXmlArchRead, OutsideContentIsNeverFetched) {
  const std::string secret = TempPath("xml_secret.txt");
  std::ofstream(secret, std::ios::binary) << "TOP-SECRET-MARKER";
  const std::string dtd = TempPath("xml_secret.dtd");
  std::ofstream(dtd, std::ios::binary) << "<!ENTITY leak 'TOP-SECRET-MARKER'>";
  const std::string lol = "<!ENTITY a 'TOP-SECRET-MARKER'>"
                          "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                          "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
                          "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>";
  struct Case {
    const char* name;
    std::string xml;
    bool fails;  // else the reference is dropped with a warning
  };
  const Case kCases[] = {
      {"external general entity",
       "<!DOCTYPE Doc [<!ENTITY x SYSTEM 'file://" + secret + "'>]><Doc><Page>&x;</Page></Doc>", true},
      {"external entity in an attribute",
       "<!DOCTYPE Doc [<!ENTITY x SYSTEM 'file://" + secret + "'>]><Doc><Page ID='&x;'/></Doc>", true},
      {"external DTD subset", "<!DOCTYPE Doc SYSTEM 'file://" + dtd + "'><Doc><Page>&leak;</Page></Doc>", false},
      {"external parameter entity",
       "<!DOCTYPE Doc [<!ENTITY % p SYSTEM 'file://" + dtd + "'> %p;]><Doc><Page>&leak;</Page></Doc>", true},
      {"network entity", "<!DOCTYPE Doc [<!ENTITY x SYSTEM 'http://127.0.0.1:9/x'>]><Doc><Page>&x;</Page></Doc>", true},
      {"entity expansion", "<!DOCTYPE Doc [" + lol + "]><Doc><Page ID='&d;'>&d;&d;&d;</Page></Doc>", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TinyTags tags;
    ASSERT_TRUE(tags.RegisterTags());
    CNewXmlArch arch;
    ASSERT_TRUE(arch.OpenMemory(c.xml.data(), c.xml.size()));
    const bool ok = arch.Parse(tags);
    // Declared entities are never expanded: the reference is an error, or
    // a warning where an unread external subset might have declared it.
    EXPECT_EQ(ok, !c.fails) << arch.GetMessages();
    EXPECT_EQ(arch.GetErrorState(), c.fails ? CNewXmlArch::kErrParse : CNewXmlArch::kErrNone);
    EXPECT_NE(arch.GetMessages().find(c.fails ? "Error [Line 1]" : "Warning [line 1]"), std::string::npos)
        << arch.GetMessages();
    EXPECT_EQ(arch.GetMessages().find("TOP-SECRET-MARKER"), std::string::npos);
    if (const CNewParamCell* page = arch.GetElementCell("Page")) {
      EXPECT_EQ(mv::Utf16ToUtf8(page->GetText()).find("TOP-SECRET"), std::string::npos);
      if (const std::u16string* id = page->FindAttribute("ID")) {
        EXPECT_EQ(mv::Utf16ToUtf8(*id).find("TOP-SECRET"), std::string::npos);
      }
    }
  }
}

// Element text: ASCII, other characters, the private-use characters that
// stand for control characters and 14 for a line break, in every mix, in
// one piece from the scanner and in pieces from the library (an empty
// CDATA section hands the file to it and splits the text).
TEST(NewXmlArchRead, TextIsDecodedInEveryMix) {
  // The element's bytes, and its text as read.
  const std::pair<std::string, std::u16string> kTexts[] = {
      {"plain text", u"plain text"},
      {"ab\xC3\xA9", u"ab\u00E9"},            // ASCII, then other characters
      {"\xE2\x82\xAC" "ab", u"\u20ACab"},      // other characters first
      {"a\xEE\x80\x80" "b\xEE\x80\x9F" "c\xEE\x80\xA0", std::u16string(u"a\0b\u001Fc\uE020", 6)},
      {"\xEE\x80\x8E" "x\xEE\x80\x8E", u"\nx\n"},
      {"\xC3\xA9&amp;\xEE\x80\x89", u"\u00E9&\t"},
  };
  for (const bool pieces : {false, true}) {
    for (const auto& [text, decoded] : kTexts) {
      SCOPED_TRACE(text + (pieces ? " in pieces" : ""));
      const std::string body = pieces ? text + "<![CDATA[]]>" + text : text;
      TinyTags tags;
      ASSERT_TRUE(ParseText("<Doc><Page>" + body + "</Page></Doc>", tags).ok);
      EXPECT_EQ(tags.FindTag("Page")->GetCell()->GetText(), pieces ? decoded + decoded : decoded);
    }
  }
}

// Attribute values: ASCII, other characters before and after it, references
// and nothing at all, read by the scanner and (after a CDATA section hands
// the file over) by the library.
TEST(NewXmlArchRead, AttributeValuesAreDecodedInEveryMix) {
  // The value's bytes, and its value as read.
  const std::pair<std::string, std::u16string> kValues[] = {
      {"", u""},
      {"7", u"7"},
      {"ab\xC3\xA9", u"ab\u00E9"},       // ASCII, then other characters
      {"\xE2\x82\xAC" "ab", u"\u20ACab"},  // other characters first
      {"a&amp;b&#233;c", u"a&b\u00E9c"},   // references, one to a character past ASCII
      {"\x7F~ ", u"\u007F~ "},             // the highest ASCII bytes
  };
  for (const bool library : {false, true}) {
    for (const auto& [bytes, value] : kValues) {
      SCOPED_TRACE(bytes + (library ? " by the library" : ""));
      TinyTags tags;
      const std::string tail = library ? "<![CDATA[]]>" : "";
      ASSERT_TRUE(ParseText("<Doc><Page ID='" + bytes + "' Name='x'>" + tail + "</Page></Doc>", tags).ok);
      const CNewParamCell* page = tags.FindTag("Page")->GetCell();
      ASSERT_NE(page->FindAttribute("ID"), nullptr);
      EXPECT_EQ(*page->FindAttribute("ID"), value);
      EXPECT_EQ(*page->FindAttribute("Name"), u"x") << "the next attribute starts where the value ended";
    }
  }
}

TEST(NewXmlArchRead, Utf16AndChunkBoundaries) {
  // A UTF-16 file with its byte-order mark.
  const std::u16string text = u"\uFEFF<?xml version='1.0' encoding='UTF-16'?><Doc><Page ID='\u00E9'>\u4E2D\U0001F600</Page></Doc>";
  std::string bytes;
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  {
    TinyTags tags;
    ASSERT_TRUE(tags.RegisterTags());
    CNewXmlArch arch;
    ASSERT_TRUE(arch.OpenMemory(bytes.data(), bytes.size()));
    ASSERT_TRUE(arch.Parse(tags)) << arch.GetMessages();
    EXPECT_EQ(*arch.GetElementCell("Page")->FindAttribute("ID"), u"\u00E9");
    EXPECT_EQ(arch.GetElementCell("Page")->GetText(), u"\u4E2D\U0001F600");
  }
  // Text of three-byte characters spread over many 4095-byte chunks.
  std::u16string longText;
  for (int i = 0; i < 5000; ++i) longText += (i % 7 == 0) ? u'&' : u'\u20AC';
  CNewXmlArch writer;
  ASSERT_TRUE(writer.OpenMemoryOutput());
  writer.WriteStartTag("Doc");
  writer.CloseStartTag();
  writer.WriteStartTag("Page");
  writer.CloseStartTag();
  writer.WriteTextEscaped(longText);
  writer.WriteEndTag("Page");
  writer.WriteEndTag("Doc");
  ASSERT_TRUE(writer.Close());
  const std::string xml = writer.GetMemoryOutput();
  TinyTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  CNewXmlArch arch;
  ASSERT_TRUE(arch.OpenMemory(xml.data(), xml.size()));
  ASSERT_TRUE(arch.Parse(tags)) << arch.GetMessages();
  EXPECT_EQ(arch.GetElementCell("Page")->GetText(), longText);
}

TEST(NewXmlArchMessages, CodesStatesAndLog) {
  struct Case {
    int code;
    int state;
    const char* text;
  };
  const Case kCases[] = {
      {1, 1, "Error [Line 0]: The parser is terminated.\n"},
      {12, 12, "Error [Line 0]: Required attribute is missing\n"},
      {99, 13, "Error [Line 0]: An unknown error occures.\n"},
      {-1, 13, "Error [Line 0]: An unknown error occures.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    CNewXmlArch arch;
    arch.SetError(c.code);
    EXPECT_EQ(arch.GetErrorState(), c.state);
    EXPECT_EQ(arch.GetMessages(), c.text);
    arch.SetError(0);
    EXPECT_FALSE(arch.HasError());
    EXPECT_EQ(arch.GetMessages(), c.text);  // clearing reports nothing
  }
  CNewXmlArch arch;
  const std::string log = TempPath("xml_messages.log");
  std::filesystem::remove(log);
  arch.SetLogFile(log);
  arch.Warning(10);
  arch.Warning(0);  // no such message
  EXPECT_FALSE(arch.HasError());
  arch.Error("custom");
  EXPECT_EQ(arch.GetErrorState(), CNewXmlArch::kErrUnknown);
  const std::string want =
      "Warning [line 0]: This file contains a duplicate of an element that can exist only once. Mavelin has ignored "
      "the duplicate element.\nError [Line 0]: custom\n";
  EXPECT_EQ(arch.GetMessages(), want);
  EXPECT_EQ(Slurp(log), want);
}

TEST(NewXmlArchRead, OpenAndParsePreconditions) {
  CNewXmlArch arch;
  EXPECT_FALSE(arch.Open(TempPath("no_such_file.xml"), true));
  EXPECT_FALSE(arch.IsOpen());
  TinyTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  EXPECT_FALSE(arch.Parse(tags));  // nothing open
  ASSERT_TRUE(arch.OpenMemoryOutput());
  EXPECT_FALSE(arch.Parse(tags));  // writing
  EXPECT_FALSE(arch.IsLoading());
  EXPECT_TRUE(arch.IsStoring());
}

}  // namespace
