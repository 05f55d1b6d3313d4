#include "wizards/chart/chart_xml_writer.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "wizards/chart/memory_paper.h"
#include "wizards/chart/tree_walkers.h"
#include "wizards/chart/url_type.h"

namespace mv::wizards {

namespace {

constexpr std::size_t kAttributeTextLimit = 511;
constexpr std::int32_t kIdBase = 1000;

const UrlTypeEntry* EntryFor(const TreeLayout& node) {
  const auto* typed = dynamic_cast<const PTreeNode*>(&node);
  return typed && g_urlType ? g_urlType->Entry(typed->type) : nullptr;
}

// The master's drawn size: its nominal size scaled by the node's size over
// the base size.
std::int32_t ScaledWidth(const UrlTypeEntry* entry, std::int32_t width) {
  return entry ? static_cast<std::int32_t>(entry->width * width * (1.0 / kBaseNodeSize)) : 0;
}
std::int32_t ScaledHeight(const UrlTypeEntry* entry, std::int32_t height) {
  return entry ? static_cast<std::int32_t>(entry->height * height * (1.0 / kBaseNodeSize)) : 0;
}

std::string Attributes(const char* format, auto... values) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

void NormalisePage(MemoryPaper& page, std::int32_t& pageWidth, std::int32_t& pageHeight) {
  std::int32_t minX = 32768, maxX = -32768, minY = 32768, maxY = -32768;
  for (const auto& shape : page.Shapes()) {
    minX = std::min(minX, shape->x - shape->width);
    maxX = std::max(maxX, shape->x + shape->width);
    minY = std::min(minY, shape->y - shape->height);
    maxY = std::max(maxY, shape->y + shape->height);
  }
  for (const auto& shape : page.Shapes()) {
    shape->x -= minX;
    shape->y -= minY;
    shape->Node().x -= minX;
    shape->Node().y -= minY;
  }
  for (const auto& line : page.Lines()) {
    line->startX -= minX;
    line->startY -= minY;
    line->endX -= minX;
    line->endY -= minY;
    for (ChartPoint& p : line->path) {
      p.x -= minX;
      p.y -= minY;
    }
  }
  pageWidth = maxX - minX;
  pageHeight = maxY - minY;
}

class HrefXMLTag : public Entity {
 public:
  HrefXMLTag(Output output, const TreeLayout& node) : Entity(output) {
    const auto* typed = dynamic_cast<const PTreeNode*>(&node);
    StringTag(output, "HyperlinkEntry", typed ? typed->name : std::u16string(),
              Attributes("IX='%d' LinkType='LinkToURL'", node.Number()));
  }
};

class HrefXMLFactory : public Entity4WalkerFactory {
 public:
  explicit HrefXMLFactory(Output output) : m_output(output) {}
  std::unique_ptr<Entity> CreateEntity(TreeLayout& node, std::int32_t, TreeLayout*) override {
    return std::make_unique<HrefXMLTag>(m_output, node);
  }

 private:
  Output m_output;
};

class ShapeXMLTag : public Entity {
 public:
  ShapeXMLTag(Output output, TreeLayout& node, ExtraShapeFactory* extra, bool withHyperlinks) : Entity(output) {
    const UrlTypeEntry* entry = EntryFor(node);
    const auto* typed = dynamic_cast<const PTreeNode*>(&node);
    const std::u16string caption = typed ? typed->caption : std::u16string();
    const std::string library = entry ? EscapedBytes(*entry->library, kAttributeTextLimit, true) : std::string();
    const std::string master = entry ? EscapedBytes(entry->master, kAttributeTextLimit, true) : std::string();
    const bool crossLink = typed && typed->crossLink;
    const std::int32_t w = node.width;
    const std::int32_t h = node.height;
    const std::int32_t drawnWidth = ScaledWidth(entry, w);
    const std::int32_t drawnHeight = ScaledHeight(entry, h);

    Tag shape(output, "Shape",
              Attributes("ID='%d' MasterLibrary='%s' MasterName='%s%s'", node.Number() + kIdBase, library.c_str(),
                         crossLink ? "Met " : "", master.c_str()));
    {
      Tag transform(output, "Transform");
      IntTag(output, "GPinX", node.x);
      IntTag(output, "GPinY", node.y);
      IntTag(output, "Width", drawnWidth);
      IntTag(output, "Height", drawnHeight);
    }
    {
      Tag text(output, "Text");
      TheText{output, caption};
      {
        Tag transform(output, "Transform");
        IntTag(output, "Width", w);
        IntTag(output, "Height", h);
        IntTag(output, "GPinX", drawnWidth / 2);
        IntTag(output, "GPinY", drawnHeight + h / 2);
      }
      {
        Tag block(output, "TextBlock");
        IntTag(output, "VAlign", 0);
        IntTag(output, "TopMargin", 0);
        IntTag(output, "LeftMargin", 1);
        IntTag(output, "RightMargin", 0);
        IntTag(output, "BottomMargin", 0);
      }
      {
        Tag character(output, "Character",
                      Attributes("IX='1' CharCount='%d'", static_cast<std::int32_t>(caption.size())));
        IntTag(output, "Size", std::min(16, std::max(7, w * 9 / kBaseNodeSize)));
        IntTag(output, "Font", 999);
      }
    }
    IntTag(output, "DblClick", 4);
    if (withHyperlinks) IntTag(output, "Hyperlink", node.Number());
    if (extra) extra->CreateEntity(output, node);
  }
};

class ShapeXMLFactory : public Entity4WalkerFactory {
 public:
  ShapeXMLFactory(Output output, ExtraShapeFactory* extra, bool withHyperlinks)
      : m_output(output), m_extra(extra), m_withHyperlinks(withHyperlinks) {}
  std::unique_ptr<Entity> CreateEntity(TreeLayout& node, std::int32_t, TreeLayout*) override {
    return std::make_unique<ShapeXMLTag>(m_output, node, m_extra, m_withHyperlinks);
  }

 private:
  Output m_output;
  ExtraShapeFactory* m_extra;
  bool m_withHyperlinks;
};

class ConnectorLayout {
 public:
  ConnectorLayout(const char* typeName, std::int32_t beginType, std::int32_t endType)
      : typeName(typeName), beginType(beginType), endType(endType) {}
  virtual ~ConnectorLayout() = default;

  virtual ChartPoint BeginOffset(const MemoryLine& line) const = 0;
  virtual ChartPoint EndOffset(const MemoryLine& line) const = 0;

  void WriteGeometry(Output output, const MemoryLine& line) const {
    if (line.path.empty()) return;
    const ChartPoint begin = BeginOffset(line);
    const ChartPoint end = EndOffset(line);
    Tag geometries(output, "Geometries");
    auto vertex = [&](const char* kind, std::int32_t x, std::int32_t y) {
      Tag geom(output, "Geom");
      Tag point(output, kind);
      IntTag(output, "X", x);
      IntTag(output, "Y", y);
    };
    vertex("Start", line.endX + end.x, line.endY + end.y);
    for (const ChartPoint& p : line.path) vertex("LineTo", p.x, p.y);
    vertex("LineTo", line.startX + begin.x, line.startY + begin.y);
  }

  const char* typeName;
  std::int32_t beginType;
  std::int32_t endType;
};

class xConnector : public ConnectorLayout {
 public:
  xConnector() : ConnectorLayout("SmartConnector", 4, 2) {}
  // From the bottom of the begin shape to the top of the end shape.
  ChartPoint BeginOffset(const MemoryLine& line) const override {
    return {0, ScaledHeight(EntryFor(line.Begin()), line.Begin().height) / 2};
  }
  ChartPoint EndOffset(const MemoryLine& line) const override {
    return {0, -(ScaledHeight(EntryFor(line.End()), line.End().height) / 2)};
  }
};

class TreeConnector : public xConnector {};
class ChartConnector : public TreeConnector {};

class CircleConnector : public ConnectorLayout {
 public:
  CircleConnector() : ConnectorLayout("Connector", 5, 5) {}
  ChartPoint BeginOffset(const MemoryLine&) const override { return {}; }
  ChartPoint EndOffset(const MemoryLine&) const override { return {}; }
};

std::unique_ptr<ConnectorLayout> ConnectorFor(int kind) {
  if (kind == kCircleConnector) return std::make_unique<CircleConnector>();
  if (kind == kChartConnector) return std::make_unique<ChartConnector>();
  return std::make_unique<TreeConnector>();
}

void WriteConnector(Output output, const MemoryLine& line, std::int32_t id, int kind) {
  const std::unique_ptr<ConnectorLayout> connector = ConnectorFor(kind);
  const ChartPoint begin = connector->BeginOffset(line);
  const ChartPoint end = connector->EndOffset(line);
  Tag shape(output, "Shape", Attributes("ID='%d' Type='%s'", id + kIdBase, connector->typeName));
  {
    Tag properties(output, "LineProperties");
    IntTag(output, "LineBegin", 0);
    IntTag(output, "LineEnd", 8);
    IntTag(output, "LineEndSize", 1);
  }
  {
    Tag points(output, "EndPoints");
    IntTag(output, "BeginX", line.startX + begin.x,
           "F='_CONNECTBEGINX(ConnectObjBegin;ConnectObjEnd;ConnectTypeBegin)'");
    IntTag(output, "BeginY", line.startY + begin.y,
           "F='_CONNECTBEGINY(ConnectObjBegin;ConnectObjEnd;ConnectTypeBegin)'");
    IntTag(output, "EndX", line.endX + end.x, "F='_CONNECTENDX(ConnectObjBegin;ConnectObjEnd;ConnectTypeEnd)'");
    IntTag(output, "EndY", line.endY + end.y, "F='_CONNECTENDY(ConnectObjBegin;ConnectObjEnd;ConnectTypeEnd)'");
  }
  {
    Tag info(output, "ConnectInfo");
    IntTag(output, "ConnectBegin", line.Begin().Number() + kIdBase);
    IntTag(output, "ConnectEnd", line.End().Number() + kIdBase);
    IntTag(output, "ConnectTypeBegin", connector->beginType);
    IntTag(output, "ConnectTypeEnd", connector->endType);
  }
  connector->WriteGeometry(output, line);
}

}  // namespace

void WriteChartDocument(std::FILE* file, MemoryPaper& page, int connectorKind, std::int32_t walkLimit,
                        ExtraShapeFactory* extraFactory, bool withHyperlinks) {
  const Output output = FileOutput(file);
  NodeMarker marker;
  HTreeWalker(page.Root(), marker, walkLimit);

  std::fputs("<?xml version='1.0' encoding='utf-8' ?>\n", file);
  {
    Tag document(output, "MavelinDocument", "Version='201'");
    StringTag(output, "MVBasicScript",
              u"#INCLUDE \"Site Structure\\GlobalNames.mvb\"\n#INCLUDE \"Site Structure\\Preview.mvb\"\n//");
    {
      Tag fonts(output, "Fonts");
      StringTag(output, "FontEntry", u"Arial Narrow", "IX='999'");
    }
    std::int32_t pageWidth = 0, pageHeight = 0;
    NormalisePage(page, pageWidth, pageHeight);
    {
      Tag properties(output, "DocumentProperties");
      {
        Tag settings(output, "DocumentSettings");
        for (const char* flag : {"ShowConnectionPoints", "ShowGrid", "ShowGuides", "ShowPageBreaks", "ShowRulers"})
          BoolTag(output, flag, false);
      }
      Tag pageSettings(output, "PageSettings");
      Tag(output, "PageSizeType", "Type='Custom'");
      IntTag(output, "PageWidth", pageWidth);
      IntTag(output, "PageHeight", pageHeight);
    }
    if (withHyperlinks) {
      Tag links(output, "HyperLinks");
      HrefXMLFactory factory(output);
      HTreeWalker(page.Root(), factory, walkLimit);
    }
    Tag pages(output, "Pages");
    Tag pageTag(output, "Page", "ID='1'");
    Tag shapes(output, "Shapes");
    {
      ShapeXMLFactory factory(output, extraFactory, withHyperlinks);
      HTreeWalker(page.Root(), factory, walkLimit);
    }
    auto id = static_cast<std::int32_t>(page.Lines().size() + page.Shapes().size()) + kIdBase;
    for (const auto& line : page.Lines()) {
      if (!marker.IsMarked(line->Begin().Number()) || !marker.IsMarked(line->End().Number())) continue;
      WriteConnector(output, *line, ++id, connectorKind);
    }
  }
}

bool WriteFileReplacing(const std::filesystem::path& path, const std::function<void(std::FILE*)>& write) {
  std::filesystem::path temporary = path;
  temporary += ".partial";
  std::FILE* file = std::fopen(temporary.c_str(), "w");
  if (!file) return false;
  write(file);
  const bool written = std::fflush(file) == 0 && !std::ferror(file);
  const bool closed = std::fclose(file) == 0;
  std::error_code error;
  if (written && closed) {
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
  }
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace mv::wizards
