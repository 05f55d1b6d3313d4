#include "fileformat/xml/xml_parser_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SXLibraryLoader, SystemNames) {
  struct Case {
    const char* name;
    const char* want;  // "" refused
  };
  const Case kCases[] = {
      {"libxml2.dll", "libxml2.so.2"},
      {"LIBXML2.DLL", "libxml2.so.2"},
      {"libxml2", "libxml2.so.2"},  // ".dll" added
      {"libcurl.dll", "libcurl.so.4"},
      {"libz.so.1", "libz.so.1"},
      {"unknown.dll", ""},
      {"/tmp/libxml2.so.2", ""},  // never a path
      {"..\\libxml2.dll", ""},
      {"c:libxml2.dll", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mv::SystemLibraryName(c.name), c.want);
  }
}

TEST(SXLibraryLoader, LoadsAndUnloads) {
  CSXLibraryLoader loader;
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(loader.GetProc("xmlParseChunk"), nullptr);
  ASSERT_TRUE(loader.Load("libxml2.dll"));
  EXPECT_NE(loader.GetProc("xmlParseChunk"), nullptr);
  EXPECT_EQ(loader.GetProc("NoSuchEntryPoint"), nullptr);
  EXPECT_EQ(loader.GetProc(nullptr), nullptr);
  EXPECT_FALSE(loader.Load("unknown.dll"));  // the module held before is gone
  EXPECT_FALSE(loader.IsLoaded());
  ASSERT_TRUE(loader.Load("libxml2"));
  EXPECT_FALSE(loader.Load(nullptr));
  EXPECT_FALSE(loader.IsLoaded());
}

TEST(XMLParserInterface, SharedBindingLifecycle) {
  CXMLParserInterface* first = AcquireXMLParserInterface();
  ASSERT_TRUE(first->IsLoaded());
  ASSERT_TRUE(first->IsBound());
  EXPECT_FALSE(first->Bind());  // a second bind changes nothing
  EXPECT_TRUE(first->IsBound());
  EXPECT_NE(first->Entries().xmlEncodeEntitiesReentrant, nullptr);
  EXPECT_NE(first->Entries().xmlParseChunk, nullptr);
  EXPECT_TRUE(first->Initialize());
  EXPECT_EQ(AcquireXMLParserInterface(), first);
  ReleaseXMLParserInterface();
  ReleaseXMLParserInterface();
  // The last release deleted it; the next acquire binds a fresh one.
  CXMLParserInterface* again = AcquireXMLParserInterface();
  EXPECT_TRUE(again->IsBound());
  ReleaseXMLParserInterface();
}

TEST(XMLParserInterface, UnloadedBindingIsInert) {
  CXMLParserInterface binding;
  binding.Load(nullptr);
  EXPECT_FALSE(binding.Bind());
  EXPECT_FALSE(binding.Initialize());
  CSAXInterface handler;
  handler.Init();
  EXPECT_EQ(binding.CreateXMLPushContext(&handler, "<a/>", 4), nullptr);
  EXPECT_EQ(binding.ParseXMLChunk(nullptr, "<a/>", 4, 1), 0);
}

TEST(XMLParserInterface, GetAttributeValue) {
  const char* attributes[] = {"Name", "first", "name", "second", "ID", "7", nullptr};
  EXPECT_STREQ(FindSaxAttribute(attributes, "NAME"), "first");
  EXPECT_STREQ(FindSaxAttribute(attributes, "id"), "7");
  EXPECT_EQ(FindSaxAttribute(attributes, "Missing"), nullptr);
  EXPECT_EQ(FindSaxAttribute(nullptr, "Name"), nullptr);
  EXPECT_EQ(FindSaxAttribute(attributes, nullptr), nullptr);
}

// Records what the parser reports.
class RecordingHandler : public CSAXInterface {
 public:
  void OnStartElement(const char* name, const char** attributes) override {
    std::string event = std::string("<") + name;
    if (const char* href = FindSaxAttribute(attributes, "HREF")) event += std::string(" href=") + href;
    events.push_back(event);
  }
  void OnEndElement(const char* name) override { events.push_back(std::string("/") + name); }
  void OnCharacters(const char* text, int length) override { text_.append(text, static_cast<std::size_t>(length)); }
  void OnParserError(const char* text) override { errors.push_back(text); }

  std::vector<std::string> events;
  std::vector<std::string> errors;
  std::string text_;
};

TEST(XMLParserInterface, HtmlPushParse) {
  CXMLParserInterface* binding = AcquireXMLParserInterface();
  RecordingHandler handler;
  handler.Init();
  const std::string page = "<HTML><BODY><A HREF='x.html'>link &amp; more</A></BODY></HTML>";
  htmlParserCtxtPtr context = binding->CreateHTMLPushContext(&handler, page.data(), 4);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(binding->ParseHTMLChunk(context, page.data() + 4, static_cast<int>(page.size() - 4), 1), 0);
  binding->FreeHTMLContext(context);
  ReleaseXMLParserInterface();
  // Names arrive lower-cased from the HTML parser.
  const std::vector<std::string> want = {"<html", "<body", "<a href=x.html", "/a", "/body", "/html"};
  EXPECT_EQ(handler.events, want);
  EXPECT_EQ(handler.text_, "link & more");
}

TEST(MultiByteToWide, ConvertsTheAnsiCodePage) {
  char16_t buffer[8];
  EXPECT_EQ(MultiByteToWide(buffer, "caf\xE9", -1, 8), buffer);
  EXPECT_EQ(std::u16string(buffer), u"caf\u00E9");
  EXPECT_EQ(MultiByteToWide(buffer, "\x80" "x", 1, 8), buffer);  // 1252's euro sign, length counted
  EXPECT_EQ(std::u16string(buffer), u"\u20AC");
  EXPECT_EQ(MultiByteToWide(buffer, "too long", -1, 4), nullptr);
  EXPECT_EQ(MultiByteToWide(nullptr, "x", -1, 4), nullptr);
}

}  // namespace
