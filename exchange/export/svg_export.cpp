// The SVG export's write items, name registry and the walk over a page:
// the two passes (shadows, then objects), the dispatch by object kind and
// the groups every object opens.
#include "exchange/export/svg_serializer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "core/hyperlink_book.h"
#include "core/mv_color.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/vf_picture.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

constexpr char kDocType[] =
    "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 20001102//EN'\n"
    "'http://www.w3.org/TR/2000/CR-SVG-20001102/DTD/svg-20001102.dtd'>\n";
constexpr char kXlinkNamespace[] = "http://www.w3.org/1999/xlink";

std::string Printf(const char* format, double a, double b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

CSvgXmlSerializer::CSvgXmlSerializer() = default;
CSvgXmlSerializer::~CSvgXmlSerializer() = default;

// --- Write items ------------------------------------------------------------------

void CSvgXmlSerializer::AddStartTag(ItemList& list, std::string_view name) {
  list.push_back({ItemKind::kStartTag, std::string(name), {}});
}
void CSvgXmlSerializer::AddOpenElement(ItemList& list, std::string_view name) {
  list.push_back({ItemKind::kOpenElement, std::string(name), {}});
}
void CSvgXmlSerializer::AddCloseStartTag(ItemList& list) { list.push_back({ItemKind::kCloseStartTag, {}, {}}); }
void CSvgXmlSerializer::AddEndElement(ItemList& list) { list.push_back({ItemKind::kEndElement, {}, {}}); }
void CSvgXmlSerializer::AddTextAttr(ItemList& list, std::string_view name, std::string_view text) {
  list.push_back({ItemKind::kTextAttr, std::string(name), std::string(text)});
}
void CSvgXmlSerializer::AddWideTextAttr(ItemList& list, std::string_view name, std::u16string_view text) {
  list.push_back({ItemKind::kWideTextAttr, std::string(name), std::u16string(text)});
}
void CSvgXmlSerializer::AddRawTextAttr(ItemList& list, std::string_view name, std::string_view text) {
  list.push_back({ItemKind::kRawTextAttr, std::string(name), std::string(text)});
}
void CSvgXmlSerializer::AddIntAttr(ItemList& list, std::string_view name, std::int32_t value) {
  list.push_back({ItemKind::kIntAttr, std::string(name), value});
}
void CSvgXmlSerializer::AddDoubleAttr(ItemList& list, std::string_view name, double value) {
  list.push_back({ItemKind::kDoubleAttr, std::string(name), value});
}
void CSvgXmlSerializer::AddCharacterData(ItemList& list, std::u16string_view text) {
  list.push_back({ItemKind::kCharacterData, {}, std::u16string(text)});
}

void CSvgXmlSerializer::PlayItems(const ItemList& list) {
  CNewXmlArch& out = *m_writer;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const WriteItem& item = list[i];
    switch (item.kind) {
      case ItemKind::kStartTag:
        m_openElements.push_back(item.name);
        out.WriteStartTag(item.name);
        break;
      case ItemKind::kOpenElement:
        m_openElements.push_back(item.name);
        out.WriteStartTag(item.name);
        out.CloseStartTag();
        out.EndLine();
        out.EndLine();
        break;
      case ItemKind::kCloseStartTag:
        out.CloseStartTag();
        // Character data follows on the same line: a line break or an
        // indentation would become part of the text.
        if (i + 1 == list.size() || list[i + 1].kind != ItemKind::kCharacterData) out.EndLine();
        break;
      case ItemKind::kEndElement:
        if (m_openElements.empty()) break;
        out.WriteEndTag(m_openElements.back());
        m_openElements.pop_back();
        break;
      case ItemKind::kTextAttr: {
        // The code-page conversion is skipped for ASCII, which it leaves as it is.
        const std::string& text = std::get<std::string>(item.value);
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
          out.WriteAttrConst(item.name, text);
        else
          out.WriteAttrNarrow(item.name, text);
        break;
      }
      case ItemKind::kWideTextAttr: {
        std::u16string text = std::get<std::u16string>(item.value);
        for (char16_t& c : text)
          if (c == u'\'') c = u'_';
        out.WriteAttrText(item.name, text);
        break;
      }
      case ItemKind::kRawTextAttr:
        out.WriteAttrUnescaped(item.name, std::get<std::string>(item.value));
        break;
      case ItemKind::kIntAttr:
        out.WriteAttrInt(item.name, std::get<std::int32_t>(item.value));
        break;
      case ItemKind::kDoubleAttr:
        out.WriteAttrDouble(item.name, std::get<double>(item.value));
        break;
      case ItemKind::kCharacterData:
        out.WriteTextEscaped(std::get<std::u16string>(item.value));
        break;
    }
  }
}

bool CSvgXmlSerializer::RegisterName(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return !m_registeredNames.insert(std::move(key)).second;
}

std::string CSvgXmlSerializer::SanitizeId(std::string text) {
  for (char& c : text)
    if (c == '(' || c == ')' || c == ',') c = '_';
  return text;
}

std::string CSvgXmlSerializer::FormatRgb(std::uint32_t rgb) {
  char text[48];
  std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
  return text;
}

std::uint32_t CSvgXmlSerializer::Rgb(const MV_COLOR& color) const {
  return color.GetRGB(m_document != nullptr ? m_document->GetIndexDecoder().GetPalette() : nullptr);
}

void CSvgXmlSerializer::ReportError(std::u16string_view line) {
  m_hasError = true;
  m_errorText += line;
  m_errorText += u'\n';
}

// --- Export ----------------------------------------------------------------------

bool CSvgXmlSerializer::Export(CNewXmlArch& archive, CMVDocument* document) {
  if (document == nullptr || !archive.IsStoring()) return false;
  SetDocument(document);
  return SvgExport(archive, *document);
}

bool CSvgXmlSerializer::SvgExport(CNewXmlArch& archive, CMVDocument& document, CMVPage* page) {
  m_openGroupCount = 0;
  m_hasError = false;
  m_errorText.clear();
  m_writer = &archive;
  m_document = &document;
  m_openElements.clear();
  const double scale = document.GetScaleFactor();
  m_unitScale = scale > 0 ? 1.0 / scale : 1.0;

  const std::string& path = archive.GetFilePath();
  std::size_t separator = path.rfind('/');
  if (separator == std::string::npos) separator = path.rfind('\\');
  if (separator == std::string::npos) separator = path.rfind(':');
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  m_sideFolderName = mv::Utf8ToUtf16(name) + u".files";
  m_outputFolder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
  m_sideFolderMade = false;

  bool completed = true;
  try {
    archive.WriteRaw(kDocType);
    if (page == nullptr && document.GetPageCount() > 0) page = document.GetPageAt(0);
    if (page != nullptr) {
      // The background page first, then the page; each with its shadow
      // layer under it, so the page's shadows fall on the background.
      for (CMVPage* drawn : {page->FindBackgroundPage(), page}) {
        if (drawn == nullptr) continue;
        m_shadowPass = true;
        ExportPagePass(*drawn);
        m_shadowPass = false;
        ExportPagePass(*drawn);
      }
    }
    AddOpenElement(m_defsItems, "defs");
    m_defsItems.insert(m_defsItems.end(), m_defItems.begin(), m_defItems.end());
    m_defsItems.insert(m_defsItems.end(), m_markerItems.begin(), m_markerItems.end());
    AddEndElement(m_defsItems);
    WriteRootElement();
    PlayItems(m_defsItems);
    PlayItems(m_bodyItems);
  } catch (const std::exception&) {
    ReportError(u"Unhandled error during svg file export");
    completed = false;
  }
  m_registeredNames.clear();
  // What is still open is ended, innermost first: the root's end tag.
  while (!m_openElements.empty()) {
    archive.WriteEndTag(m_openElements.back());
    m_openElements.pop_back();
  }
  return completed;
}

void CSvgXmlSerializer::WriteRootElement() {
  const auto w = static_cast<std::int32_t>(m_document->GetPageWidth());
  const auto h = static_cast<std::int32_t>(m_document->GetPageHeight());
  char text[128];
  m_openElements.emplace_back("svg");
  m_writer->WriteStartTag("svg");
  std::snprintf(text, sizeof text, "%dmm", w / 10);
  m_writer->WriteAttrConst("width", text);
  std::snprintf(text, sizeof text, "%dmm", h / 10);
  m_writer->WriteAttrConst("height", text);
  std::snprintf(text, sizeof text, "%d %d %d %d", 0, 0, static_cast<int>(w * m_unitScale),
                static_cast<int>(h * m_unitScale));
  m_writer->WriteAttrConst("viewBox", text);
  m_writer->WriteAttrConst("xmlns", "http://www.w3.org/2000/svg");
  m_writer->WriteAttrConst("xmlns:xlink", kXlinkNamespace);
  m_writer->CloseStartTag();
  m_writer->EndLine();
}

void CSvgXmlSerializer::ExportPagePass(CMVPage& page) {
  const auto w = static_cast<std::int32_t>(m_document->GetPageWidth());
  const auto h = static_cast<std::int32_t>(m_document->GetPageHeight());
  AddStartTag(m_bodyItems, "svg");
  AddIntAttr(m_bodyItems, "x", 0);
  AddIntAttr(m_bodyItems, "y", 0);
  AddIntAttr(m_bodyItems, "width", static_cast<std::int32_t>(w * m_unitScale));
  AddIntAttr(m_bodyItems, "height", static_cast<std::int32_t>(h * m_unitScale));
  AddCloseStartTag(m_bodyItems);
  if (m_shadowPass) {
    const MVDPoint offset = m_document->GetShadowOffset();
    AddStartTag(m_bodyItems, "g");
    AddTextAttr(m_bodyItems, "transform", Printf("translate(%0.2lf,%0.2lf)", offset.x, offset.y));
    AddCloseStartTag(m_bodyItems);
    ExportObjects(page, true);
    AddEndElement(m_bodyItems);
  } else {
    ExportObjects(page, true);
  }
  AddEndElement(m_bodyItems);
}

void CSvgXmlSerializer::ExportObjects(CMVMasterGroup& container, bool reset) {
  if (reset) m_flipX = m_flipY = false;
  const bool flipX = m_flipX, flipY = m_flipY;
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    if (CMVPaint* object = container.GetPaintAt(i)) ExportObject(*object);
    m_flipX = flipX;
    m_flipY = flipY;
  }
}

void CSvgXmlSerializer::ExportObject(CMVPaint& object) {
  // A hidden layer keeps its objects out of every exported file.
  if (!object.IsOnVisibleLayer()) return;
  m_flipX = m_flipX != object.GetFlipX();
  m_flipY = m_flipY != object.GetFlipY();
  if (CMVGroup* group = object.AsGroup()) {
    ExportGroup(*group);
  } else if (auto* shape = dynamic_cast<CMVShape*>(&object)) {
    ExportDrawnShape(*shape);
  } else if (object.AsRasterPicture() != nullptr) {
    if (!m_shadowPass) ExportRasterPicture(object);
  } else if (dynamic_cast<CMVMFPicture*>(&object) != nullptr || object.AsPictPicture() != nullptr) {
    if (!m_shadowPass) ExportRasterisedObject(object);
  } else if (dynamic_cast<CMVVFPicture*>(&object) != nullptr) {
    if (!m_shadowPass) ExportVectorPicture(object);
  } else if (dynamic_cast<CMVConnector*>(&object) != nullptr) {
    ExportConnectorPath(object);
  } else if (object.AsOlePaint() != nullptr) {
    if (!m_shadowPass) ExportRasterisedObject(object);
  }
}

void CSvgXmlSerializer::BeginShapeGroup(CMVPaint& object, bool paths) {
  const std::int32_t linkId = object.GetHyperlink();
  if (linkId > 0) {
    if (CMVHyperLink* link = m_document->GetHyperlinkBook()->FindLink(linkId); link != nullptr && link->GetKind() == 2) {
      AddStartTag(m_bodyItems, "a");
      AddWideTextAttr(m_bodyItems, "xlink:href", link->GetTargetText(&object));
      AddCloseStartTag(m_bodyItems);
      ++m_openGroupCount;
    }
  }
  AddStartTag(m_bodyItems, "g");
  ++m_openGroupCount;
  TransformAttribute(object, false, false);
  FillAttributes(object);
  StrokeAttributes(object);
  AddCloseStartTag(m_bodyItems);
  if (paths) {
    if (auto* shape = dynamic_cast<CMVShape*>(&object)) ExportShapePaths(*shape);
  }
}

namespace {
// A shape that shows nothing but its text: no visible section, or neither
// fill nor line.
bool IsTextOnlyShape(CMVShape& shape) {
  if (shape.GetTextBlockIfAny() == nullptr) return false;
  bool anyVisible = false;
  for (int i = 0; i < shape.GetSectionCount(); ++i)
    if (shape.GetSection(i)->IsVisible()) anyVisible = true;
  return !anyVisible || (shape.GetFillPattern() == 0 && shape.GetLinePattern() == 0);
}
}  // namespace

void CSvgXmlSerializer::ExportDrawnShape(CMVShape& shape) {
  if (m_shadowPass && shape.GetShadowPattern() == 0) return;
  BeginShapeGroup(shape, !IsTextOnlyShape(shape));
  ExportTextBlock(shape);
  CloseOpenGroups();
}

void CSvgXmlSerializer::ExportGroup(CMVGroup& group) {
  BeginShapeGroup(group, false);
  const int kept = m_openGroupCount;
  m_openGroupCount = 0;
  ExportObjects(group, false);
  ExportTextBlock(group);
  m_openGroupCount = kept;
  CloseOpenGroups();
}

void CSvgXmlSerializer::CloseOpenGroups() {
  for (; m_openGroupCount > 0; --m_openGroupCount) AddEndElement(m_bodyItems);
}
