// The native XML document and the HTML link list written from a drawn
// page, read back with the XML library.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "wizards/chart/chart_layout.h"
#include "wizards/chart/chart_xml_writer.h"
#include "wizards/chart/element_writer.h"
#include "wizards/chart/garbage.h"
#include "wizards/chart/link_list_writer.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/tests/chart_fixtures.h"
#include "wizards/chart/url_type.h"

namespace mv::wizards {
namespace {

using test::AddTagItems;
using test::ItemRow;

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += static_cast<char>(c);
  return out;
}

// Writes through a temporary file and returns the bytes.
template <typename Write>
std::string Written(Write write) {
  std::FILE* file = std::tmpfile();
  write(file);
  std::fflush(file);
  std::rewind(file);
  std::string bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(file);
  return bytes;
}

struct XmlDoc {
  explicit XmlDoc(const std::string& bytes, bool html = false) {
    doc = html ? htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "utf-8",
                                HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET)
               : xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
  }
  ~XmlDoc() { xmlFreeDoc(doc); }
  std::vector<xmlNodePtr> Nodes(const char* path) const {
    std::vector<xmlNodePtr> nodes;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), context);
    if (result && result->nodesetval)
      for (int i = 0; i < result->nodesetval->nodeNr; ++i) nodes.push_back(result->nodesetval->nodeTab[i]);
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return nodes;
  }
  std::vector<std::string> Texts(const char* path) const {
    std::vector<std::string> texts;
    for (xmlNodePtr node : Nodes(path)) {
      xmlChar* content = xmlNodeGetContent(node);
      texts.emplace_back(reinterpret_cast<const char*>(content));
      xmlFree(content);
    }
    return texts;
  }
  std::string Text(const char* path) const {
    auto texts = Texts(path);
    return texts.empty() ? "<none>" : texts.front();
  }
  xmlDocPtr doc;
};

class ChartWritersTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateUrlTypeTable(u"C:\\Shapes"); }
  void TearDown() override { GarbageKiller::DestroyInstance(); }

  void DrawSite(const std::vector<ItemRow>& rows, int layoutCode = kTreeLayout) {
    AddTagItems(store, rows);
    TagNodeFactory nodes(kBaseNodeSize, kBaseNodeSize);
    TagChart chart(store, nodes, nullptr);
    MemoryShapeFactory shapes;
    ApplyWebLayout(chart, layoutCode, kAddToPage, paper, shapes);
  }

  std::string Document(int connectorKind = kTreeConnector, std::int32_t limit = 250, bool links = true) {
    return Written([&](std::FILE* f) { WriteChartDocument(f, paper, connectorKind, limit, nullptr, links); });
  }

  ItemStore store;
  MemoryPaper paper;
};

TEST_F(ChartWritersTest, SiteDocumentReadsBackWithShapesLinksAndConnectors) {
  DrawSite({{-1, u"http://site/", u"Home", 1},
            {0, u"http://site/a.html", u"A", 2},
            {0, u"http://site/b/", u"B", 26},
            {2, u"http://site/b/c.png", u"C", 7}});
  const std::string bytes = Document();
  ASSERT_EQ(bytes.rfind("<?xml version='1.0' encoding='utf-8' ?>\n", 0), 0u);
  XmlDoc doc(bytes);
  ASSERT_NE(doc.doc, nullptr) << bytes;

  EXPECT_EQ(doc.Text("/MavelinDocument/@Version"), "201");
  EXPECT_EQ(doc.Text("/MavelinDocument/MVBasicScript"),
            "#INCLUDE \"Site Structure\\GlobalNames.mvb\"\n#INCLUDE \"Site Structure\\Preview.mvb\"\n//");
  EXPECT_EQ(doc.Text("//FontEntry[@IX='999']"), "Arial Narrow");
  EXPECT_EQ(doc.Texts("//DocumentSettings/*"), std::vector<std::string>(5, "false"));

  // Breadth-first, branches before leaves: Home, B, A, C.
  const auto ids = doc.Texts("//Shapes/Shape[@MasterName]/@ID");
  EXPECT_EQ(ids, (std::vector<std::string>{"1001", "1003", "1002", "1004"}));
  EXPECT_EQ(doc.Texts("//Shapes/Shape[@MasterName]/@MasterName"),
            (std::vector<std::string>{"Home page", "Folder", "Web page", "Graphic"}));
  EXPECT_EQ(doc.Text("//Shape[@ID='1001']/@MasterLibrary"), "C:\\Shapes\\Site Structure\\Web Site Map Shapes.mvl");
  EXPECT_EQ(doc.Texts("//HyperlinkEntry"), (std::vector<std::string>{"http://site/", "http://site/b/",
                                                                      "http://site/a.html", "http://site/b/c.png"}));
  EXPECT_EQ(doc.Texts("//HyperlinkEntry/@IX"), (std::vector<std::string>{"1", "3", "2", "4"}));
  EXPECT_EQ(doc.Text("//Shape[@ID='1003']/Hyperlink"), "3");

  // Sizes: the master's nominal size at the node's scale; the page spans
  // every shape with one shape's size of margin on each side.
  EXPECT_EQ(doc.Text("//Shape[@ID='1001']/Transform/Width"), "127");
  EXPECT_EQ(doc.Text("//Shape[@ID='1001']/Transform/Height"), "159");
  EXPECT_EQ(doc.Text("//Shape[@ID='1001']/Text/Transform/GPinX"), "63");
  EXPECT_EQ(doc.Text("//Shape[@ID='1001']/Text/Transform/GPinY"), "343");
  EXPECT_EQ(doc.Text("//Shape[@ID='1001']/Text/Character/Size"), "9");
  // Shapes span x 0..368 and y 0..736 at their pins.
  EXPECT_EQ(doc.Text("//PageWidth"), std::to_string(368 + 2 * 368));
  EXPECT_EQ(doc.Text("//PageHeight"), std::to_string(736 + 2 * 368));
  EXPECT_EQ(doc.Text("//Shape[@ID='1001']/Transform/GPinX"), std::to_string(184 + 368));

  // Every connector joins two written shapes.
  const auto connectors = doc.Nodes("//Shapes/Shape[@Type='SmartConnector']");
  EXPECT_EQ(connectors.size(), 3u);
  std::set<std::string> written(ids.begin(), ids.end());
  for (const std::string& end : doc.Texts("//ConnectInfo/ConnectBegin | //ConnectInfo/ConnectEnd"))
    EXPECT_TRUE(written.count(end)) << end;
  EXPECT_EQ(doc.Texts("//Shape[@Type]/@ID"), (std::vector<std::string>{"2008", "2009", "2010"}));
  EXPECT_EQ(doc.Text("(//EndPoints/BeginX)[1]/@F"), "_CONNECTBEGINX(ConnectObjBegin;ConnectObjEnd;ConnectTypeBegin)");
  // A tree connector's path: Start at the end, its two bends, LineTo the begin.
  EXPECT_EQ(doc.Nodes("(//Shape[@Type])[1]/Geometries/Geom").size(), 4u);
  EXPECT_EQ(doc.Nodes("(//Shape[@Type])[1]/Geometries/Geom[1]/Start").size(), 1u);
}

TEST_F(ChartWritersTest, OneShapeNoLines) {
  DrawSite({{-1, u"http://solo/", u"Solo", 1}});
  XmlDoc doc(Document(kTreeConnector, 250, false));
  ASSERT_NE(doc.doc, nullptr);
  EXPECT_EQ(doc.Texts("//Shapes/Shape/@ID"), std::vector<std::string>{"1001"});
  EXPECT_EQ(doc.Text("//PageWidth"), "736");
  EXPECT_EQ(doc.Text("//PageHeight"), "736");
  EXPECT_TRUE(doc.Nodes("//HyperLinks").empty());
  EXPECT_TRUE(doc.Nodes("//Shape/Hyperlink").empty());
}

TEST_F(ChartWritersTest, ExtraContentGoesInsideEachShapeAfterItsLink) {
  DrawSite({{-1, u"r", u"r", 1}, {0, u"a", u"a", 2}});
  struct Props : ExtraShapeFactory {
    std::unique_ptr<Entity> CreateEntity(Output output, TreeLayout& node) override {
      Tag props(output, "CustomProps");
      StringTag(output, "Value", dynamic_cast<PTreeNode&>(node).name, "IX='1'");
      return nullptr;
    }
  } props;
  XmlDoc doc(Written([&](std::FILE* f) { WriteChartDocument(f, paper, kTreeConnector, 250, &props, true); }));
  ASSERT_NE(doc.doc, nullptr);
  EXPECT_EQ(doc.Texts("//Shape[@MasterName]/CustomProps/Value"), (std::vector<std::string>{"r", "a"}));
  EXPECT_EQ(doc.Text("//Shape[@ID='1002']/CustomProps/preceding-sibling::*[1]"), "2") << "after Hyperlink";
}

TEST_F(ChartWritersTest, WalkLimitWritesOnlyTheFirstNodesAndTheirConnectors) {
  DrawSite({{-1, u"r", u"r", 1}, {0, u"a", u"a", 2}, {0, u"b", u"b", 2}, {2, u"b1", u"b1", 2}, {0, u"c", u"c", 2}});
  XmlDoc doc(Document(kChartConnector, 2));
  ASSERT_NE(doc.doc, nullptr);
  EXPECT_EQ(doc.Texts("//Shape[@MasterName]/@ID"), (std::vector<std::string>{"1001", "1003"}));
  EXPECT_EQ(doc.Texts("//ConnectBegin"), std::vector<std::string>{"1001"});
  EXPECT_EQ(doc.Texts("//ConnectEnd"), std::vector<std::string>{"1003"});
  EXPECT_EQ(doc.Texts("//HyperlinkEntry"), (std::vector<std::string>{"r", "b"}));
}

TEST_F(ChartWritersTest, CircleConnectorsWithoutPathsHaveNoGeometry) {
  DrawSite({{-1, u"r", u"r", 1}, {0, u"a", u"a", 2}, {0, u"b", u"b", 2}}, kCircularLayout);
  XmlDoc doc(Document(kCircleConnector));
  ASSERT_NE(doc.doc, nullptr);
  EXPECT_EQ(doc.Nodes("//Shape[@Type='Connector']").size(), 2u);
  EXPECT_TRUE(doc.Nodes("//Geometries").empty());
  EXPECT_EQ(doc.Texts("//ConnectTypeBegin"), (std::vector<std::string>{"5", "5"}));
}

TEST_F(ChartWritersTest, CrossLinkItemsUseTheMarkedMaster) {
  auto items = AddTagItems(store, {{-1, u"r", u"r", 1}, {0, u"a", u"a", 2}});
  items[1]->crossLinks = {items[0]};
  AddCrossLinkItems(store);
  TagNodeFactory nodes(kBaseNodeSize, kBaseNodeSize);
  TagChart chart(store, nodes, nullptr);
  MemoryShapeFactory shapes;
  ApplyWebLayout(chart, kTreeLayout, kAddToPage, paper, shapes);
  XmlDoc doc(Document());
  EXPECT_EQ(doc.Text("//Shape[@ID='1003']/@MasterName"), "Met Home page");
}

// Names and captions from crawled sites are hostile: the document must stay
// well-formed and give back exactly what was scanned.
TEST_F(ChartWritersTest, HostileNamesAreEscapedAndReadBackUnchanged) {
  const std::u16string longCaption(5000, u'x');
  const struct {
    std::u16string url;
    std::u16string caption;
  } cases[] = {
      {u"http://h/?a=1&b=<2>", u"A&B"},
      {u"http://h/'onmouseover='alert(1)", u"</TheText><Shape ID='1'>"},
      {u"http://h/\"quoted\"", u"\"Quotes\" and 'apostrophes'"},
      {u"http://h/caf\u00e9/\u65e5\u672c", u"\u00dcber \u65e5\u672c \U0001F600"},
      {u"http://h/cr", u"line\r\nbreak"},
      {u"http://h/long", longCaption},
  };
  std::vector<ItemRow> rows = {{-1, u"http://h/", u"root", 1}};
  for (const auto& c : cases) rows.push_back({0, c.url, c.caption, 2});
  DrawSite(rows);
  const std::string xml = Document();
  XmlDoc doc(xml);
  ASSERT_NE(doc.doc, nullptr) << xml.substr(0, 2000);
  const std::string html = Written([&](std::FILE* f) { WriteLinkList(f, paper); });
  XmlDoc page(html, true);
  ASSERT_NE(page.doc, nullptr);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string number = std::to_string(i + 2);
    const std::string url = Utf8(cases[i].url);
    std::string caption = Utf8(cases[i].caption.substr(0, 2047));
    const std::string shape = "//Shape[@ID='" + std::to_string(1000 + i + 2) + "']";
    EXPECT_EQ(doc.Text((shape + "/Text/TheText").c_str()), caption) << i;
    EXPECT_EQ(doc.Text((shape + "/Text/Character/@CharCount").c_str()), std::to_string(cases[i].caption.size()));
    EXPECT_EQ(doc.Text(("//HyperlinkEntry[@IX='" + number + "']").c_str()), url) << i;
    const std::string link = "//a[@href=\"" + url + "\"]";
    if (url.find('"') == std::string::npos) {
      EXPECT_EQ(page.Nodes(link.c_str()).size(), 1u) << "link " << i << "\n" << html.substr(0, 3000);
      EXPECT_EQ(page.Text(link.c_str()), caption) << i;
    }
  }
  // A caption "A&B" goes out as an entity reference, counted before escaping.
  EXPECT_NE(xml.find("<TheText>A&amp;B</TheText>"), std::string::npos);
  EXPECT_NE(xml.find("CharCount='3'"), std::string::npos);
  EXPECT_NE(html.find("href='http://h/?a=1&amp;b=&lt;2&gt;'"), std::string::npos);
  // Nothing but ASCII reaches the files.
  for (const std::string* bytes : {&xml, &html})
    for (unsigned char c : *bytes) ASSERT_LT(c, 0x80);
}

TEST(EscapeTextTest, MarkupCarriageReturnAndNonAsciiBecomeReferences) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"plain", "plain"},
      {u"A&B", "A&amp;B"},
      {u"<b>", "&lt;b&gt;"},
      {u"a\rb", "a&#13;b"},
      {u"\u00e9", "&#xE9;"},
      {u"\U0001F600", "&#x1F600;"},
      {u"", ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(Narrow(EscapeText(text)), escaped) << escaped;
  EXPECT_EQ(Narrow(EscapeAttribute(u"it's")), "it&#39;s");
  EXPECT_EQ(EscapeText(std::u16string(3000, u'a')).size(), 2047u);
  // A cut never splits a surrogate pair.
  std::u16string pairs(2046, u'a');
  pairs += u"\U0001F600";
  EXPECT_EQ(Narrow(EscapeText(pairs)), std::string(2046, 'a'));
}

TEST_F(ChartWritersTest, LinkListNestsAsTheSite) {
  DrawSite({{-1, u"http://site/", u"Home", 1},
            {0, u"http://site/a.html", u"", 2},
            {0, u"http://site/b/", u"B", 2},
            {2, u"http://site/b/c.png", u"C", 7}});
  const std::string html = Written([&](std::FILE* f) { WriteLinkList(f, paper); });
  EXPECT_EQ(html,
            "\n<html>\n<body>"
            "\n<li><a href='http://site/'>Home</a>\n<ul>"
            "\n<li><a href='http://site/a.html'>http://site/a.html</a></li>\n"
            "\n<li><a href='http://site/b/'>B</a>\n<ul>"
            "\n<li><a href='http://site/b/c.png'>C</a></li>\n"
            "</ul>\n</li>\n"
            "</ul>\n</li>\n"
            "</body>\n</html>\n");
  XmlDoc page(html, true);
  EXPECT_EQ(page.Texts("/html/body/li/a"), std::vector<std::string>{"Home"});
  EXPECT_EQ(page.Texts("/html/body/li/ul/li/ul/li/a/@href"), std::vector<std::string>{"http://site/b/c.png"});
}

TEST_F(ChartWritersTest, LinkListOfAnEmptyPageIsEmpty) {
  EXPECT_EQ(Written([&](std::FILE* f) { WriteLinkList(f, paper); }), "");
}

TEST(WriteFileReplacingTest, ReplacesOnlyWhenWrittenAndLeavesNoPartialFile) {
  const auto folder = std::filesystem::temp_directory_path() / ("wizchart_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto target = folder / "site.html";
  {
    std::ofstream(target) << "old";
  }
  EXPECT_TRUE(WriteFileReplacing(target, [](std::FILE* f) { std::fputs("new", f); }));
  std::stringstream read;
  read << std::ifstream(target).rdbuf();
  EXPECT_EQ(read.str(), "new");
  EXPECT_FALSE(WriteFileReplacing(folder / "missing" / "x.html", [](std::FILE*) {}));
  // A full disk: the write fails and the old file stays.
  if (std::filesystem::exists("/dev/full")) {
    const auto full = folder / "full.html";
    std::filesystem::create_symlink("/dev/full", std::filesystem::path(full) += ".partial");
    std::ofstream(full) << "kept";
    EXPECT_FALSE(WriteFileReplacing(full, [](std::FILE* f) {
      for (int i = 0; i < 100000; ++i) std::fputs("0123456789", f);
    }));
    std::stringstream kept;
    kept << std::ifstream(full).rdbuf();
    EXPECT_EQ(kept.str(), "kept");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mv::wizards
