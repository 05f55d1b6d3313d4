#include "exchange/visio/visio_tags.h"

#include <initializer_list>

#include "core/util/cached_cast.h"
#include "exchange/visio/visio_geometry.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"

namespace {

constexpr unsigned kAttributes = CTagItem::kKeepAttributes;
constexpr unsigned kText = CTagItem::kKeepText;
constexpr unsigned kBoth = kAttributes | kText;

// Sections of DocumentSheet, StyleSheet, PageSheet and Shape.
constexpr const char* kSheets[] = {"DocumentSheet", "StyleSheet", "PageSheet", "Shape"};
constexpr const char* kPlainSections[] = {"DocProps", "Act",  "Align", "Event", "Foreign", "Help",  "Image",
                                          "Layout",   "Scratch", "User", "Data1", "Data2",  "Data3"};

// Cells of each section the reader reads (or that share names with cells
// it reads, so that they are not taken for misplaced elements).
struct SectionCells {
  const char* section;
  std::initializer_list<const char*> cells;
};
const SectionCells kSectionCells[] = {
    {"XForm", {"Angle", "FlipX", "FlipY", "LocPinX", "LocPinY", "PinX", "PinY", "Width", "Height", "ResizeMode"}},
    {"XForm1D", {"BeginX", "BeginY", "EndX", "EndY"}},
    {"TextXForm", {"TxtAngle", "TxtPinX", "TxtPinY", "TxtWidth", "TxtHeight", "TxtLocPinX", "TxtLocPinY"}},
    {"Line", {"BeginArrow", "BeginArrowSize", "EndArrow", "EndArrowSize", "LineColor", "LineColorTrans", "LineCap",
              "LinePattern", "LineWeight", "Rounding"}},
    {"Fill", {"FillForegnd", "FillBkgnd", "FillPattern", "FillForegndTrans", "FillBkgndTrans", "ShdwForegnd",
              "ShdwBkgnd", "ShdwPattern", "ShdwForegndTrans", "ShdwBkgndTrans"}},
    {"Char", {"Color", "ColorTrans", "DblUnderline", "Font", "FontScale", "Letterspace", "LocalizeFont", "Pos",
              "Size", "Strikethru", "Style"}},
    {"Para", {"HorzAlign", "IndFirst", "IndLeft", "IndRight", "SpAfter", "SpBefore", "SpLine", "Bullet", "BulletStr",
              "BulletFont", "BulletFontSize"}},
    {"TextBlock", {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "DefaultTabStop", "VerticalAlign",
                   "TextBkgnd", "TextBkgndTrans"}},
    {"Misc", {"HideText", "ObjType", "NoAlignBox", "NoCtlHandles", "NonPrinting", "NoObjHandles"}},
    {"Protection", {"LockAspect", "LockBegin", "LockEnd", "LockWidth", "LockHeight", "LockMoveX", "LockMoveY",
                    "LockDelete", "LockRotate", "LockCalcWH", "LockVtxEdit"}},
    {"Group", {"SelectMode", "IsTextEditTarget"}},
    {"Connection", {"X", "Y", "Type", "Prompt"}},
    {"ConnectionABCD", {"A", "B", "C", "D", "X", "Y"}},
    {"Control", {"X", "Y", "XDyn", "YDyn", "XCon", "YCon", "Prompt"}},
    {"Scratch", {"A", "B", "C", "D", "X", "Y"}},
    {"Prop", {"Label", "Prompt", "Type", "Value", "Format", "Invisible", "Verify"}},
    {"Tab", {"Alignment", "Position"}},
    // Action rows share Invisible with custom properties.
    {"Act", {"Invisible"}},
    {"Hyperlink", {"Address", "SubAddress", "Default"}},
    {"User", {"Prompt", "Value"}},
    {"Field", {"Type", "Value", "Format"}},
    {"Layer", {"Name", "NameUniv", "Color", "ColorTrans", "Active", "Glue", "Lock", "Print", "Snap", "Status", "Visible"}},
    {"LayerMem", {"LayerMember"}},
    {"PageProps", {"DrawingScale", "PageHeight", "PageWidth", "PageScale", "ShdwOffsetX", "ShdwOffsetY"}},
    {"StyleProp", {"EnableFillProps", "EnableLineProps", "EnableTextProps"}},
    {"Geom", {"NoFill", "NoShow"}},
    {"MoveTo", {"X", "Y"}},
    {"LineTo", {"X", "Y"}},
    {"ArcTo", {"A", "X", "Y"}},
    {"EllipticalArcTo", {"A", "B", "C", "D", "X", "Y"}},
    {"Ellipse", {"A", "B", "C", "D", "X", "Y"}},
    {"InfiniteLine", {"A", "B", "X", "Y"}},
    {"PolylineTo", {"A", "X", "Y"}},
    {"NURBSTo", {"A", "B", "C", "D", "E", "X", "Y"}},
    {"SplineStart", {"A", "B", "C", "D", "X", "Y"}},
    {"SplineKnot", {"A", "X", "Y"}},
    {"PrintSetup", {"PaperSize", "PaperWidth", "PaperHeight", "PrintLandscape", "PrintFitOnPages", "PrintPagesAcross",
                    "PrintPagesDown", "PrintScale", "PrintCenteredH", "PrintCenteredV"}},
    {"DocumentProperties", {"Title", "Subject", "Creator", "Company", "Desc", "Category", "Keywords", "Manager",
                            "HyperlinkBase"}},
    {"DocumentSettings", {"GlueSettings", "SnapSettings"}},
    {"PageLayout", {"LineJumpCode", "LineJumpStyle"}},
    {"RulerGrid", {"XGridOrigin", "YGridOrigin", "XGridSpacing", "YGridSpacing", "XGridDensity", "YGridDensity",
                   "XRulerOrigin", "YRulerOrigin"}},
};

// The entry of kSectionCells of a section, or -1.
int SectionIndex(const char* section) {
  if (!section) return -1;
  for (std::size_t i = 0; i < std::size(kSectionCells); ++i)
    if (std::string_view(section) == kSectionCells[i].section) return static_cast<int>(i);
  return -1;
}

}  // namespace

CVisioTags::CVisioTags() = default;
CVisioTags::~CVisioTags() = default;

CVisioXmlSerializer* CVisioTags::Visio() const {
  return GetArchive() ? mv::CachedCast<CVisioXmlSerializer>(GetSerializer()) : nullptr;
}

bool CVisioTags::PassUnlessDeleted(const char* element) {
  CNewParamCell* cell = GetArchive() ? GetArchive()->GetElementCell(element) : nullptr;
  if (cell && ParseBoolText(cell->FindAttribute("Del"), false)) {
    GetArchive()->SkipElement(element);
    return false;
  }
  return true;
}

bool CVisioTags::Add(const char* element, const char* parent, const CTagDelegate* delegate, unsigned flags) {
  m_ok = RegisterTag(element, parent, delegate, flags) && m_ok;
  return m_ok;
}

void CVisioTags::ForgetSectionCells(int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= m_sectionItems.size()) return;
  for (CTagItem* item : m_sectionItems[static_cast<std::size_t>(section)]) item->DropCell();
}

void CVisioTags::OnGeometryRowStart(const char* element) {
  if (CVisioXmlSerializer* reader = Visio()) reader->SetRowKind(CVisioSegment::KindOfElement(element));
  CCommonTags::OnGeometryRowStart(element);
}

bool CVisioTags::RegisterTags() {
  m_ok = true;
  using Handler = CTagDelegate::Handler;
  // The archive keeps the last cell of each name until it is dropped: once a
  // section ends its cells go, so that a later section that leaves a cell out
  // does not take another shape's value. Each delegate below serves the one
  // element `name` (null: an element with no cells of its own).
  //
  // A delegate whose start skips deleted elements and whose end calls `end`
  // on the reader.
  auto section = [this](const char* name, std::function<void(CVisioXmlSerializer&, const char*)> end) {
    const int cells = SectionIndex(name);
    return CTagDelegate([this](const char* element) { PassUnlessDeleted(element); },
                        [this, end, cells](const char* element) {
                          if (CVisioXmlSerializer* reader = Visio()) end(*reader, element);
                          ForgetSectionCells(cells);
                        });
  };
  auto onEnd = [this](const char* name, std::function<void(CVisioXmlSerializer&, const char*)> end) {
    const int cells = SectionIndex(name);
    return CTagDelegate(Handler(), [this, end, cells](const char* element) {
      if (CVisioXmlSerializer* reader = Visio()) end(*reader, element);
      ForgetSectionCells(cells);
    });
  };
  auto index = [this](const char* element) {
    CNewParamCell* cell = GetArchive() ? GetArchive()->GetElementCell(element) : nullptr;
    return ParseIntText(cell ? cell->FindAttribute("IX") : nullptr, 0);
  };

  const CTagDelegate root(this, &CVisioTags::OnRootStart, nullptr);
  const CTagDelegate properties(this, nullptr, &CVisioTags::OnDocumentPropertiesEnd);
  const CTagDelegate skip([this](const char* element) { GetArchive()->SkipElement(element); }, Handler());
  const CTagDelegate page(this, &CVisioTags::OnPageStart, &CVisioTags::OnPageEnd);
  const CTagDelegate shapes(this, &CVisioTags::OnShapesStart, &CVisioTags::OnShapesEnd);
  const CTagDelegate shape(this, &CVisioTags::OnShapeStart, &CVisioTags::OnShapeEnd);
  const CTagDelegate geometry(
      [this](const char* element) {
        if (PassUnlessDeleted(element)) OnGeometryStart(element);
      },
      [this](const char* element) { OnGeometryEnd(element); });
  const CTagDelegate row(this, &CVisioTags::OnGeometryRowStart, &CVisioTags::OnGeometryRowEnd);
  const CTagDelegate color(
      [this](const char* element) {
        CNewParamCell* cell = GetArchive()->GetElementCell(element);
        const std::u16string* ix = cell ? cell->FindAttribute("IX") : nullptr;
        const std::u16string* rgb = cell ? cell->FindAttribute("RGB") : nullptr;
        if (!ix || !rgb) {
          GetArchive()->SkipElement(element);
          return;
        }
        const int value = ParseIntText(ix, 256);
        if (CVisioXmlSerializer* reader = Visio(); reader && value <= 255) reader->SetColorEntry(value, *rgb);
      },
      Handler());
  const CTagDelegate font(
      [this](const char* element) {
        CNewParamCell* cell = GetArchive()->GetElementCell(element);
        const auto id = mv::visio::ReadInt(cell ? cell->FindAttribute("ID") : nullptr);
        const std::u16string* name = cell ? cell->FindAttribute("Name") : nullptr;
        if (!id || !name) {
          GetArchive()->SkipElement(element);
          return;
        }
        if (CVisioXmlSerializer* reader = Visio()) reader->SetFontEntry(*id, *name);
      },
      Handler());
  const CTagDelegate styleSheet(
      [this](const char* element) {
        CNewParamCell* cell = GetArchive()->GetElementCell(element);
        const auto id = mv::visio::ReadInt(cell ? cell->FindAttribute("ID") : nullptr);
        if (!id) {
          GetArchive()->SkipElement(element);
          return;
        }
        if (CVisioXmlSerializer* reader = Visio())
          static_cast<void>(reader->CreateStyleRecord(
              *id, cell->FindAttribute("NameU"), cell->FindAttribute("Name"),
              ParseIntText(cell->FindAttribute("LineStyle"), -1), ParseIntText(cell->FindAttribute("FillStyle"), -1),
              ParseIntText(cell->FindAttribute("TextStyle"), -1)));
      },
      [this](const char*) {
        if (CVisioXmlSerializer* reader = Visio()) reader->EndStyleSheet();
      });
  const CTagDelegate text(
      [this](const char*) {
        if (CVisioXmlSerializer* reader = Visio()) reader->BeginText();
      },
      [this](const char* element) {
        if (CVisioXmlSerializer* reader = Visio()) reader->EndText(element);
      });
  const CTagDelegate inlineText = onEnd(nullptr, [](CVisioXmlSerializer& r, const char* e) { r.EndText(e); });
  const CTagDelegate layer(
      [this](const char* element) {
        CVisioXmlSerializer* reader = Visio();
        if (!PassUnlessDeleted(element)) return;
        if (!reader || reader->GetCurrentShape() || reader->GetGuide()) GetArchive()->SkipElement(element);
      },
      [this, index, cells = SectionIndex("Layer")](const char* element) {
        if (CVisioXmlSerializer* reader = Visio()) reader->EndLayer(index(element));
        ForgetSectionCells(cells);
      });

  Add("VisioDocument", "NULL", &root, 0);
  const CTagDelegate documentSettings =
      onEnd("DocumentSettings", [](CVisioXmlSerializer& r, const char*) { static_cast<void>(r.EndDocumentSettings()); });
  Add("DocumentSettings", "VisioDocument", &documentSettings, 0);
  // Views of the drawing's last session; their snap and glue cells are not
  // the document's.
  Add("Window", "Windows", &skip, 0);
  for (const char* child : {"DocumentSheet", "Colors", "Fonts", "FaceNames", "Pages",
                            "EventList", "HeaderFooter", "VBProjectData", "Windows", "EmailRoutingData"})
    Add(child, "VisioDocument", nullptr, child == std::string_view("DocumentSheet") ? kAttributes : 0);
  Add("DocumentProperties", "VisioDocument", &properties, 0);
  const CTagDelegate preview(this, nullptr, &CVisioTags::OnPreviewPictureEnd);
  Add("PreviewPicture", "DocumentProperties", &preview, kBoth);
  // Read when the document sheet comes before the properties.
  Add("LockPreview", "DocProps", nullptr, kBoth);
  const CTagDelegate masters = onEnd(nullptr, [](CVisioXmlSerializer& r, const char*) { r.EndMasters(); });
  Add("Masters", "VisioDocument", &masters, 0);
  const CTagDelegate master(this, &CVisioTags::OnMasterStart, &CVisioTags::OnMasterEnd);
  Add("Master", "Masters", &master, kAttributes);
  Add("Shapes", "Master", &shapes, 0);
  // A master's PageSheet and Connects are read as a page's would be; with no
  // page open yet they change nothing.
  Add("PageSheet", "Master", nullptr, kAttributes);
  Add("Connects", "Master", nullptr, 0);
  Add("Icon", "Master", nullptr, kText);
  Add("SolutionXML", "VisioDocument", &skip, 0);
  const CTagDelegate printSetup = onEnd("PrintSetup", [](CVisioXmlSerializer& r, const char*) { static_cast<void>(r.EndPrintSetup()); });
  Add("PrintSetup", "VisioDocument", &printSetup, 0);
  const CTagDelegate styleSheets = onEnd(nullptr, [](CVisioXmlSerializer& r, const char*) { r.EndStyleSheets(); });
  Add("StyleSheets", "VisioDocument", &styleSheets, 0);
  Add("StyleSheet", "StyleSheets", &styleSheet, kAttributes);
  Add("ColorEntry", "Colors", &color, kAttributes);
  Add("FaceName", "FaceNames", &font, kAttributes);
  Add("FontEntry", "Fonts", &font, kAttributes);
  Add("Page", "Pages", &page, kAttributes);
  Add("PageSheet", "Page", nullptr, kAttributes);
  Add("Connects", "Page", nullptr, 0);
  const CTagDelegate connect = onEnd(nullptr, [](CVisioXmlSerializer& r, const char*) { r.ReadConnect(); });
  Add("Connect", "Connects", &connect, kAttributes);
  Add("Shapes", "Page", &shapes, 0);
  Add("Shapes", "Shape", &shapes, 0);
  Add("Shape", "Shapes", &shape, kAttributes);

  // Sections with their end operations.
  const CTagDelegate xform = section("XForm", [](CVisioXmlSerializer& r, const char*) { r.EndXForm(); });
  const CTagDelegate xform1d = section("XForm1D", [](CVisioXmlSerializer& r, const char*) { r.EndXForm1D(); });
  const CTagDelegate textXForm = section("TextXForm", [](CVisioXmlSerializer& r, const char*) { r.EndTextXForm(); });
  const CTagDelegate misc = section("Misc", [](CVisioXmlSerializer& r, const char*) { r.EndMisc(); });
  const CTagDelegate protection = section("Protection", [](CVisioXmlSerializer& r, const char*) { r.EndProtection(); });
  const CTagDelegate group = section("Group", [](CVisioXmlSerializer& r, const char*) { r.ApplyGroupCells(); });
  const CTagDelegate line = onEnd("Line", [](CVisioXmlSerializer& r, const char*) { r.EndLine(); });
  const CTagDelegate fill = onEnd("Fill", [](CVisioXmlSerializer& r, const char*) { r.EndFill(); });
  // A deleted Char or Para row flags the shape's run of its index to go.
  auto textRow = [this, index](const char* name, bool paragraph) {
    const int cells = SectionIndex(name);
    return CTagDelegate(
        [this, index, paragraph](const char* element) {
          CNewParamCell* cell = GetArchive()->GetElementCell(element);
          if (!cell || !ParseBoolText(cell->FindAttribute("Del"), false)) return;
          if (CVisioXmlSerializer* reader = Visio()) reader->FlagTextRowToDrop(paragraph, index(element));
          GetArchive()->SkipElement(element);
        },
        [this, index, paragraph, cells](const char* element) {
          if (CVisioXmlSerializer* reader = Visio()) {
            if (paragraph) reader->EndParagraph(index(element));
            else reader->EndCharacter(index(element));
          }
          ForgetSectionCells(cells);
        });
  };
  const CTagDelegate character = textRow("Char", false);
  const CTagDelegate paragraph = textRow("Para", true);
  const CTagDelegate textBlock = section("TextBlock", [](CVisioXmlSerializer& r, const char*) { r.EndTextBlock(); });
  const CTagDelegate field = onEnd("Field", [](CVisioXmlSerializer& r, const char*) { r.EndField(); });
  const CTagDelegate connection =
      section("Connection", [](CVisioXmlSerializer& r, const char* e) { r.EndConnectionPoint(e); });
  const CTagDelegate connectionAbcd =
      section("ConnectionABCD", [](CVisioXmlSerializer& r, const char* e) { r.EndConnectionPoint(e); });
  // Rows by index; -1 (no IX, no ID) appends.
  auto rowNumber = [this](const char* element, const char* attribute, int fallback) {
    CNewParamCell* cell = GetArchive() ? GetArchive()->GetElementCell(element) : nullptr;
    return ParseIntText(cell ? cell->FindAttribute(attribute) : nullptr, fallback);
  };
  const CTagDelegate control = section("Control", [rowNumber](CVisioXmlSerializer& r, const char* e) {
    r.EndControlPoint(r.GetControlPoint(rowNumber(e, "IX", -1)));
  });
  const CTagDelegate prop = section("Prop", [rowNumber](CVisioXmlSerializer& r, const char* e) {
    r.EndCustomProp(r.GetCustomPropById(rowNumber(e, "ID", -1)));
  });
  const CTagDelegate tabs = section(nullptr, [](CVisioXmlSerializer&, const char*) {});
  const CTagDelegate tab = section("Tab", [rowNumber](CVisioXmlSerializer& r, const char* e) {
    r.EndTab(r.GetTab(rowNumber(e, "IX", 0)));
  });
  const CTagDelegate hyperlink = section("Hyperlink", [](CVisioXmlSerializer& r, const char*) { r.EndHyperlink(); });
  const CTagDelegate pageProps = section("PageProps", [](CVisioXmlSerializer& r, const char*) { r.ApplyPageProps(); });
  const CTagDelegate layerMember = onEnd("LayerMem", [](CVisioXmlSerializer& r, const char*) { r.ApplyLayerMember(); });
  const CTagDelegate pageLayout = section("PageLayout", [](CVisioXmlSerializer& r, const char*) { r.ApplyPageLayout(); });
  const CTagDelegate rulerGrid = section("RulerGrid", [](CVisioXmlSerializer& r, const char*) { r.ApplyRulerGrid(); });
  const CTagDelegate styleProp = section("StyleProp", [](CVisioXmlSerializer& r, const char*) { r.ApplyStyleProp(); });
  // The decoded data is the object's now: the element's text goes at once.
  const CTagDelegate foreignData(Handler(), [this](const char* element) {
    if (CVisioXmlSerializer* reader = Visio()) reader->ReadForeignData(element);
    if (CTagItem* item = FindTag(element)) item->DropCell();
  });
  const std::pair<const char*, const CTagDelegate*> kSections[] = {
      {"XForm", &xform},         {"XForm1D", &xform1d},       {"TextXForm", &textXForm},
      {"Misc", &misc},           {"Protection", &protection}, {"Group", &group},
      {"Line", &line},           {"Fill", &fill},             {"Char", &character},
      {"Para", &paragraph},      {"TextBlock", &textBlock},   {"Field", &field},
      {"Connection", &connection}, {"PageProps", &pageProps}, {"LayerMem", &layerMember},
      {"StyleProp", &styleProp}, {"Geom", &geometry},         {"Layer", &layer},
      {"ConnectionABCD", &connectionAbcd}, {"Control", &control}, {"Prop", &prop},
      {"Tabs", &tabs},           {"Hyperlink", &hyperlink},
      {"PageLayout", &pageLayout}, {"RulerGrid", &rulerGrid},
  };
  for (const char* sheet : kSheets) {
    for (const auto& [name, delegate] : kSections) Add(name, sheet, delegate, kAttributes);
    for (const char* name : kPlainSections) Add(name, sheet, nullptr, kAttributes);
    Add("Text", sheet, &text, kText);
    Add("ForeignData", sheet, &foreignData, kBoth);
  }
  for (const char* name : {"cp", "pp", "tp"}) Add(name, "Text", &inlineText, kAttributes);
  Add("fld", "Text", &inlineText, kBoth);
  Add("Tab", "Tabs", &tab, kAttributes);
  for (const char* name : CVisioSegment::ElementNames()) Add(name, "Geom", &row, kAttributes);
  for (const SectionCells& cells : kSectionCells)
    for (const char* cell : cells.cells) Add(cell, cells.section, nullptr, kBoth);
  m_sectionItems.clear();
  for (const SectionCells& cells : kSectionCells) {
    std::vector<CTagItem*>& items = m_sectionItems.emplace_back();
    for (const char* cell : cells.cells)
      if (CTagItem* item = FindTag(cell)) items.push_back(item);
  }
  return m_ok;
}
