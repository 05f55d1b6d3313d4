// The Visio writer's frame: the root, the document-level elements, pages,
// the dispatch of shapes by kind, and the connections of each page.
#include "exchange/visio/visio_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "core/dc/index_decoder.h"
#include "core/mv_property.h"
#include "core/util/mime_code.h"
#include "exchange/visio/xml_tag_saver.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture.h"
#include "model/text/text_object.h"

namespace {

// The namespace of the format's published core schema.
constexpr const char* kVisioNamespace = "http://schemas.microsoft.com/visio/2003/core";

// A plain 32 x 32 icon of 16 colours: header, one directory entry, the
// bitmap header, the palette, the colour bits and the mask.
std::vector<std::uint8_t> MasterIcon() {
  std::vector<std::uint8_t> bytes;
  const auto put16 = [&bytes](std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto put32 = [&put16](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  constexpr std::uint32_t kPixels = 32 * 32 / 2, kMask = 32 * 4, kPalette = 16 * 4;
  put16(0), put16(1), put16(1);
  bytes.push_back(32), bytes.push_back(32), bytes.push_back(16), bytes.push_back(0);
  put16(1), put16(4), put32(40 + kPalette + kPixels + kMask), put32(22);
  put32(40), put32(32), put32(64), put16(1), put16(4), put32(0), put32(kPixels + kMask), put32(0), put32(0),
      put32(16), put32(0);
  for (std::uint32_t i = 0; i < 16; ++i) put32(i == 0 ? 0 : 0x00FFFFFF);
  // A dark diagonal stroke on white.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; x += 2) {
      const auto nibble = [y](int px) { return std::abs(px - y) <= 1 ? 0 : 1; };
      bytes.push_back(static_cast<std::uint8_t>((nibble(x) << 4) | nibble(x + 1)));
    }
  }
  bytes.insert(bytes.end(), kMask, 0);
  return bytes;
}

// The fixed master every connector refers to (master ID 0).
constexpr const char* kConnectorMaster =
    "<Master ID='0' NameU='Dynamic connector' Name='Dynamic connector' Prompt='This connector automatically routes "
    "between the shapes it connects.' IconSize='1' AlignName='2' MatchByName='1' IconUpdate='0' "
    "UniqueID='{002A9108-0000-0000-8E40-00608CF305B2}' BaseID='{F7290A45-E3AD-11D2-AE4F-006008C9F5A9}' "
    "PatternFlags='0' Hidden='0'><Shapes><Shape ID='5' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'>"
    "<XForm><PinX F='GUARD((BeginX+EndX)/2)'>1.77165354330705</PinX><PinY F='GUARD((BeginY+EndY)/2)'>"
    "1.77165354330705</PinY><Width F='GUARD(EndX-BeginX)'>1.1811023622047</Width><Height F='GUARD(EndY-BeginY)'>"
    "-1.1811023622047</Height><LocPinX F='GUARD(Width*0.5)'>0.5905511811023501</LocPinX><LocPinY "
    "F='GUARD(Height*0.5)'>-0.5905511811023501</LocPinY><Angle F='GUARD(0DA)'>0</Angle><FlipX F='GUARD(FALSE)'>0"
    "</FlipX><FlipY F='GUARD(FALSE)'>0</FlipY><ResizeMode>0</ResizeMode></XForm><XForm1D><BeginX>1.1811023622047"
    "</BeginX><BeginY>2.3622047244094</BeginY><EndX>2.3622047244094</EndX><EndY>1.1811023622047</EndY></XForm1D>"
    "<Event><TheData F='No Formula'>0</TheData><TheText F='No Formula'>0</TheText><EventDblClick F='No Formula'>0"
    "</EventDblClick><EventXFMod F='No Formula'>0</EventXFMod><EventDrop F='No Formula'>0</EventDrop></Event>"
    "<LayerMem><LayerMember V='null'/></LayerMem><TextXForm><TxtPinX F='Width*0.5'>0.5905511811023501</TxtPinX>"
    "<TxtPinY F='Height*0.5'>-0.5905511811023501</TxtPinY><TxtWidth F='MAX(TEXTWIDTH(TheText),5*Char.Size)'>"
    "0.8333333333333333</TxtWidth><TxtHeight F='TEXTHEIGHT(TheText,TxtWidth)'>0.2</TxtHeight><TxtLocPinX "
    "F='TxtWidth*0.5'>0.4166666666666666</TxtLocPinX><TxtLocPinY F='TxtHeight*0.5'>0.1</TxtLocPinY><TxtAngle>0"
    "</TxtAngle></TextXForm><Protection><LockWidth>0</LockWidth><LockHeight>1</LockHeight><LockMoveX>0</LockMoveX>"
    "<LockMoveY>0</LockMoveY><LockAspect F='Inh'>0</LockAspect><LockDelete>0</LockDelete><LockBegin F='Inh'>0"
    "</LockBegin><LockEnd F='Inh'>0</LockEnd><LockRotate>0</LockRotate><LockCrop F='Inh'>0</LockCrop><LockVtxEdit>0"
    "</LockVtxEdit><LockTextEdit>0</LockTextEdit><LockFormat F='Inh'>0</LockFormat><LockGroup F='Inh'>0</LockGroup>"
    "<LockCalcWH>1</LockCalcWH><LockSelect F='Inh'>0</LockSelect><LockCustProp F='Inh'>0</LockCustProp>"
    "</Protection><Help><HelpTopic V='null'/><Copyright V='null'/></Help><Misc><NoObjHandles F='Inh'>0"
    "</NoObjHandles><NonPrinting F='Inh'>0</NonPrinting><NoCtlHandles F='Inh'>0</NoCtlHandles><NoAlignBox>1"
    "</NoAlignBox><UpdateAlignBox F='Inh'>0</UpdateAlignBox><HideText F='Inh'>0</HideText><DynFeedback>2"
    "</DynFeedback><GlueType>2</GlueType><WalkPreference F='Inh'>0</WalkPreference><BegTrigger F='No Formula'>0"
    "</BegTrigger><EndTrigger F='No Formula'>0</EndTrigger><ObjType>2</ObjType><Comment F='Inh'/><IsDropSource "
    "F='Inh'>0</IsDropSource><NoLiveDynamics>1</NoLiveDynamics><LocalizeMerge F='Inh'>0</LocalizeMerge><Calendar "
    "F='Inh'>0</Calendar><LangID F='Inh'>1049</LangID><ShapeKeywords F='Inh'/><DropOnPageScale F='Inh'>1"
    "</DropOnPageScale></Misc><Char IX='0'><Font F='Inh'>4</Font><Color F='Inh'>0</Color><Style F='Inh'>0</Style>"
    "<Case F='Inh'>0</Case><Pos F='Inh'>0</Pos><FontScale F='Inh'>1</FontScale><Size F='Inh'>0.1666666666666667"
    "</Size><DblUnderline F='Inh'>0</DblUnderline><Overline F='Inh'>0</Overline><Strikethru F='Inh'>0</Strikethru>"
    "<Highlight F='Inh'>0</Highlight><DoubleStrikethrough F='Inh'>0</DoubleStrikethrough><RTLText F='Inh'>0"
    "</RTLText><UseVertical F='Inh'>0</UseVertical><Letterspace F='Inh'>0</Letterspace><ColorTrans F='Inh'>0"
    "</ColorTrans><AsianFont F='Inh'>0</AsianFont><ComplexScriptFont F='Inh'>0</ComplexScriptFont><LocalizeFont "
    "F='Inh'>0</LocalizeFont><ComplexScriptSize F='Inh'>-1</ComplexScriptSize><LangID F='Inh'>1049</LangID></Char>"
    "<Geom IX='0'><NoFill>1</NoFill><NoLine>0</NoLine><NoShow>0</NoShow><NoSnap>0</NoSnap><MoveTo IX='1'><X "
    "F='Width*0'>0</X><Y F='Height*0'>0</Y></MoveTo><LineTo IX='2'><X F='Width*1'>1.1811023622047</X><Y "
    "F='Height*1'>-1.1811023622047</Y></LineTo></Geom></Shape></Shapes><Icon>";

}  // namespace

// ---------------------------------------------------------------------------
// Value elements

void CVisioXmlWriter::Value(const char* name, double value) {
  CXMLTagSaver saver(m_archive);
  saver.OpenValue(name);
  m_archive.WriteTextDouble(value);
}

void CVisioXmlWriter::ValueInt(const char* name, long value) {
  CXMLTagSaver saver(m_archive);
  saver.OpenValue(name);
  m_archive.WriteTextLong(value);
}

void CVisioXmlWriter::ValueText(const char* name, const std::u16string& text) {
  CXMLTagSaver saver(m_archive);
  saver.OpenValue(name);
  m_archive.WriteTextString(text);
}

void CVisioXmlWriter::ValueNarrow(const char* name, const std::string& text) {
  CXMLTagSaver saver(m_archive);
  saver.OpenValue(name);
  m_archive.WriteRaw(text);
}

void CVisioXmlWriter::Cell(const char* name, const std::string& formula, double value) {
  CXMLTagSaver saver(m_archive);
  saver.Open(name);
  if (!formula.empty()) m_archive.WriteAttrConst("F", formula);
  m_archive.CloseStartTag();
  m_archive.WriteTextDouble(value);
}

// ---------------------------------------------------------------------------
// Document

void CVisioXmlWriter::WriteVisioDocument() {
  CXMLTagSaver saver(m_archive);
  saver.Open("VisioDocument");
  m_archive.WriteAttrConst("xmlns", kVisioNamespace);
  m_archive.CloseStartTag();
  WriteDocumentProperties();
  WriteDocumentSettings();
  WriteColors();
  WritePrintSetup();
  WriteFonts();
  WriteMasters();
  WritePages();
}

void CVisioXmlWriter::WriteDocumentProperties() {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("DocumentProperties");
  const auto cut = [](std::u16string text, std::size_t longest) {
    if (text.size() > longest) text.resize(longest);
    return text;
  };
  ValueText("Creator", cut(m_document.GetAuthor(), 63));
  ValueText("Company", cut(m_document.GetCompany(), 63));
  ValueText("Desc", cut(m_document.GetDescription(), 191));
  WritePreviewPicture();
  ValueText("Subject", cut(m_document.GetSubject(), 63));
  ValueText("Title", cut(m_document.GetTitle(), 63));
}

void CVisioXmlWriter::WriteDocumentSettings() {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("DocumentSettings");
  const std::uint32_t snap = m_document.GetSnapFlags();
  const auto bit = [snap](int n) { return (snap >> n) & 1u; };
  ValueInt("GlueSettings", bit(20) ? 47 : 32768);
  long settings = bit(0) ? 0 : 32768;
  const std::pair<int, int> kBits[] = {{1, 1}, {2, 2}, {3, 4}, {5, 8}, {6, 16}, {7, 32}, {4, 256}, {15, 512}};
  for (const auto& [n, value] : kBits)
    if (bit(n)) settings += value;
  ValueInt("SnapSettings", settings);
}

void CVisioXmlWriter::WriteColors() {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Colors");
  const MV_COLOR_STORAGE* palette = m_document.GetIndexDecoder().GetPalette();
  for (int i = 0; i < 24; ++i) {
    CXMLTagSaver entry(m_archive);
    entry.Open("ColorEntry");
    m_archive.WriteAttrInt("IX", i);
    MV_COLOR rgb;
    const COLORREF value = palette[i].GetRGB(nullptr);
    rgb.SetRGB(static_cast<std::int16_t>(value & 0xFF), static_cast<std::int16_t>((value >> 8) & 0xFF),
               static_cast<std::int16_t>((value >> 16) & 0xFF));
    m_archive.WriteAttrConst("RGB", ColorToVisioText(rgb, 0));
    m_archive.CloseStartTag();
  }
}

void CVisioXmlWriter::WriteFonts() {
  // Only the fonts that some text run uses, by their index in the table.
  std::set<int> used;
  const std::function<void(CMVMasterGroup&)> collect = [&](CMVMasterGroup& container) {
    for (int i = 0; i < container.GetPaintCount(); ++i) {
      CMVPaint* paint = container.GetPaintAt(i);
      if (!paint) continue;
      if (CMVText* text = paint->GetTextBlockIfAny()) {
        for (int r = 0; r < text->GetCharacterCount(); ++r)
          if (CMVProperty* font = text->GetCell(85, r, 0)) used.insert(font->GetInt());
        for (int r = 0; r < text->GetParagraphCount(); ++r)
          if (text->GetParagraph(r)->bulletFont.GetInt() > 0) used.insert(text->GetParagraph(r)->bulletFont.GetInt());
      }
      if (CMVGroup* group = paint->AsGroup()) collect(*group);
    }
  };
  for (int p = 0; p < m_document.GetPageCount(); ++p) collect(*m_document.GetPageAt(p));
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Fonts");
  for (int index : used) {
    if (index < 0) continue;
    CXMLTagSaver entry(m_archive);
    entry.Open("FontEntry");
    m_archive.WriteAttrInt("ID", index);
    m_archive.WriteAttrText("Name", m_document.GetIndexDecoder().GetFontFaceName(index));
    m_archive.CloseStartTag();
  }
}

void CVisioXmlWriter::WriteMasters() {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Masters");
  WriteDynamicConnectorMaster();
}

void CVisioXmlWriter::WriteDynamicConnectorMaster() {
  m_archive.WriteRaw(kConnectorMaster);
  const std::vector<std::uint8_t> icon = MasterIcon();
  m_archive.WriteRaw(mv::Base64Encode(icon));
  m_archive.WriteRaw("</Icon></Master>");
  m_archive.EndLine();
}

// ---------------------------------------------------------------------------
// Pages

std::u16string CVisioXmlWriter::PageNameText(std::u16string name) {
  // A name that has its hyphen already keeps it: names must not grow by one
  // hyphen at each save.
  if (name.compare(0, 4, u"Page") == 0 && name.compare(4, 1, u"-") != 0) name = u"Page-" + name.substr(4);
  name.erase(std::remove(name.begin(), name.end(), u'\''), name.end());
  return name;
}

void CVisioXmlWriter::WritePages() {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Pages");
  for (int i = 0; i < m_document.GetPageCount(); ++i)
    if (CMVPage* page = m_document.GetPageAt(i)) WritePage(*page);
}

void CVisioXmlWriter::WritePage(CMVPage& page) {
  CXMLTagSaver saver(m_archive);
  saver.Open("Page");
  m_archive.WriteAttrInt("ID", page.GetId());
  const std::u16string name = PageNameText(page.GetName());
  m_archive.WriteAttrText("Name", name);
  m_archive.WriteAttrText("NameU", name);
  // A background page is one that another page shows beneath itself.
  for (int i = 0; i < m_document.GetPageCount(); ++i) {
    const CMVPage* other = m_document.GetPageAt(i);
    if (other && other != &page && other->FindBackgroundPage() == &page) {
      m_archive.WriteAttrInt("Background", 1);
      break;
    }
  }
  if (const CMVPage* background = page.FindBackgroundPage()) m_archive.WriteAttrInt("BackPage", background->GetId());
  // The model keeps no view centre for a page: the middle of the page is
  // where a program opening the drawing should look.
  m_archive.WriteAttrDouble("ViewScale", 1.0);
  m_archive.WriteAttrDouble("ViewCenterX", m_document.GetPageWidth() / 2 / kUnitsPerInch);
  m_archive.WriteAttrDouble("ViewCenterY", m_document.GetPageHeight() / 2 / kUnitsPerInch);
  m_archive.CloseStartTag();
  m_archive.EndLine();
  WritePageSheet();
  WriteShapes(page);
  WriteConnects(page);
}

void CVisioXmlWriter::WritePageSheet() {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("PageSheet");
  WritePageProps();
  WritePageLayout();
  WriteLayers();
  WriteRulerGrid();
}

void CVisioXmlWriter::WriteLayers() {
  for (int i = 0; i < m_document.GetLayerCount(); ++i) {
    CMVLayer* layer = m_document.GetLayerAt(i);
    if (!layer) continue;
    CXMLTagSaver saver(m_archive);
    saver.Open("Layer");
    m_archive.WriteAttrInt("IX", i);
    m_archive.CloseStartTag();
    m_archive.EndLine();
    const std::uint8_t flags = layer->GetFlags();
    if (flags & CMVLayer::kColored) ValueNarrow("Color", ColorToVisioText(layer->GetColor(), 0));
    ValueText("Name", layer->GetName());
    ValueInt("Visible", (flags & CMVLayer::kVisible) ? 1 : 0);
    ValueInt("Print", (flags & CMVLayer::kPrintable) ? 1 : 0);
    ValueInt("Active", layer->GetId() == m_document.GetActiveLayer() ? 1 : 0);
    ValueInt("Lock", (flags & CMVLayer::kLocked) ? 1 : 0);
    ValueText("NameUniv", layer->GetName());
  }
}

void CVisioXmlWriter::WriteShapes(CMVPage& page) {
  if (page.GetPaintCount() == 0 && page.GetServiceCount() == 0) return;
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Shapes");
  for (int i = 0; i < page.GetPaintCount(); ++i)
    if (CMVPaint* shape = page.GetPaintAt(i)) WriteShape(*shape);
  // Guides are not in the shape list: they follow the shapes.
  WriteGuides(page);
}

void CVisioXmlWriter::WriteShapeHead(CXMLTagSaver& saver, CMVPaint& shape, const char* type, bool connector) {
  saver.Open("Shape");
  m_archive.WriteAttrLong("ID", static_cast<long>(shape.GetObjectIdValue()));
  m_archive.WriteAttrConst("Type", type);
  if (connector) {
    m_archive.WriteAttrConst("NameU", "Dynamic connector");
    m_archive.WriteAttrInt("Master", 0);
  }
  m_archive.CloseStartTag();
  m_archive.EndLine();
}

void CVisioXmlWriter::WriteCommonSections(CMVPaint& shape) {
  if (shape.IsOneDimensional()) WriteXForm1D(shape);
  WriteLayerMem(shape);
  WriteMisc(shape, false);
  WriteConnectionPoints(shape);
  WriteProtection(shape);
  WriteHyperlink(shape);
  WriteCustomProps(shape);
  WriteControlPoints(shape);
  WriteTextSections(shape);
}

void CVisioXmlWriter::WriteShape(CMVPaint& shape) {
  if (CMVGroup* group = shape.AsGroup()) {
    WriteGroupShape(*group);
  } else if (auto* drawn = dynamic_cast<CMVShape*>(&shape)) {
    WriteDrawnShape(*drawn);
  } else if (auto* connector = dynamic_cast<CMVConnector*>(&shape)) {
    WriteConnectorShape(*connector);
  } else if (IsForeignObject(shape)) {
    CXMLTagSaver saver(m_archive);
    WriteForeignShape(saver, shape);
  } else if (auto* picture = dynamic_cast<CMVVectorPicture*>(&shape)) {
    WriteVectorPicture(*picture);
  }
}

void CVisioXmlWriter::WriteGroupShape(CMVGroup& group) {
  CXMLTagSaver saver(m_archive);
  WriteShapeHead(saver, group, "Group", false);
  WriteXForm(group);
  WriteCommonSections(group);
  // Written even when empty; groups have no geometry, line or fill of their own.
  CXMLTagSaver members(m_archive);
  members.OpenBlock("Shapes");
  for (int i = 0; i < group.GetPaintCount(); ++i)
    if (CMVPaint* member = group.GetPaintAt(i)) WriteShape(*member);
}

void CVisioXmlWriter::WriteDrawnShape(CMVShape& shape) {
  CXMLTagSaver saver(m_archive);
  WriteShapeHead(saver, shape, "Shape", false);
  WriteXForm(shape);
  WriteCommonSections(shape);
  WriteGeometry(shape);
  WriteLine(shape);
  WriteFill(shape);
}

void CVisioXmlWriter::WriteConnectorShape(CMVConnector& connector) {
  CXMLTagSaver saver(m_archive);
  WriteShapeHead(saver, connector, "Shape", true);
  WriteConnectorXForm(connector);
  WriteXForm1D(connector);
  WriteLayerMem(connector);
  WriteMisc(connector, true);
  WriteConnectionPoints(connector);
  WriteProtection(connector);
  WriteHyperlink(connector);
  WriteCustomProps(connector);
  WriteControlPoints(connector);
  WriteTextSections(connector);
  WriteLayout(connector);
  WriteConnectorGeometry(connector);
  WriteLine(connector);
  WriteFill(connector);
}

void CVisioXmlWriter::WriteConnects(CMVPage& page) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Connects");
  const std::function<void(CMVMasterGroup&)> visit = [&](CMVMasterGroup& container) {
    for (int i = 0; i < container.GetPaintCount(); ++i) {
      CMVPaint* paint = container.GetPaintAt(i);
      if (!paint) continue;
      if (CMVGroup* group = paint->AsGroup()) visit(*group);
      if (!paint->IsOneDimensional()) continue;
      for (const bool atBegin : {true, false}) {
        const int kind = atBegin ? paint->GetBeginGlueKind() : paint->GetEndGlueKind();
        CMVProperty* targetCell = paint->GetCell(atBegin ? 129 : 130, 0, 0);
        const std::int32_t targetId = targetCell ? targetCell->GetLong() : -1;
        if (targetId == -1 || kind == CMVPlaceObject::kGlueNone) continue;
        auto* target = dynamic_cast<CMVPaint*>(m_document.FindShapeById(targetId));
        if (!target || target->IsOneDimensional()) continue;
        // An element without content: no saver, which would add an end tag.
        m_archive.WriteStartTag("Connect");
        m_archive.WriteAttrLong("FromSheet", static_cast<long>(paint->GetObjectIdValue()));
        m_archive.WriteAttrConst("FromCell", atBegin ? "BeginX" : "EndX");
        m_archive.WriteAttrInt("FromPart", atBegin ? 9 : 12);
        m_archive.WriteAttrLong("ToSheet", static_cast<long>(targetId));
        if (kind == CMVPlaceObject::kGluePoint) {
          const int n = (atBegin ? paint->GetBeginConnectionPoint() : paint->GetEndConnectionPoint()) - 1;
          m_archive.WriteAttrInt("ToPart", 100 + n);
          m_archive.WriteAttrConst("ToCell", "Connections.X" + std::to_string(n));
        } else {
          m_archive.WriteAttrInt("ToPart", 3);
          m_archive.WriteAttrConst("ToCell", atBegin ? "PinX" : "PinY");
        }
        m_archive.CloseEmptyTag();
        m_archive.EndLine();
      }
    }
  };
  visit(page);
}
