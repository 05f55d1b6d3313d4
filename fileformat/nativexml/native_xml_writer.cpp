// Writing the native XML format (see mv_xml_arch.h).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/object_factory.h"
#include "core/property_numbers.h"
#include "core/util/mime_code.h"
#include "core/si_owner.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/native_xml_cells.h"
#include "fileformat/nativexml/native_xml_vocabulary.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/mv_group.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace mv::nxml {
namespace {

constexpr int kFirstStyleCell = 210;
constexpr int kLastStyleCell = 248;

class NativeXmlWriter {
 public:
  NativeXmlWriter(CNewXmlArch& out, CMVXmlArch& arch) : m_out(out), m_arch(arch) {}

  void WriteDocument(CMVDocument& document) {
    m_out.WriteStartTag(kRoot);
    m_out.WriteAttrInt("Version", CMVXmlArch::kVersion);
    m_out.WriteAttrConst("CreatorName", kCreatorName);
    m_out.CloseStartTag();
    m_out.EndLine();
    WriteProperties(document);
    WriteLayers(document);
    WriteStyles(document);
    m_out.WriteStartTag("Pages");
    m_out.CloseStartTag();
    m_out.EndLine();
    for (int p = 0; p < document.GetPageCount(); ++p) WritePage(*document.GetPageAt(p));
    m_out.WriteEndTag("Pages");
    m_out.WriteEndTag(kRoot);
  }

 private:
  void Open(const char* name) {
    m_out.WriteStartTag(name);
    m_out.CloseStartTag();
    m_out.EndLine();
  }

  // One cell as an element named `name`: its value, and its formula in F.
  void WriteCell(CMVSIOwner& owner, const CMVProperty& cell, const std::string& name) {
    m_out.WriteStartTag(name);
    if (cell.HasFormula()) m_out.WriteAttrText("F", owner.GetCellFormulaText(cell));
    m_out.CloseStartTag();
    m_out.WriteTextString(ValueText(cell));
    m_out.WriteEndTag(name);
  }

  // A cell's value as text: the exact form, a decimal's trailing zeros cut
  // (it reads back the same).
  static std::u16string ValueText(const CMVProperty& cell) {
    std::u16string text = cell.GetExactText();
    const auto point = text.find(u'.');
    if (point == std::u16string::npos) return text;
    for (char16_t c : text) {
      if (!(c == u'-' || c == u'.' || (c >= u'0' && c <= u'9'))) return text;
    }
    while (text.back() == u'0') text.pop_back();
    if (text.back() == u'.') text.pop_back();
    if (text == u"-0") text = u"0";
    return text;
  }

  // How a cell is written, for comparing with a new object's.
  static std::u16string CellKey(CMVSIOwner& owner, const CMVProperty& cell) {
    std::u16string key = ValueText(cell);
    if (cell.HasFormula()) key += u'\x1F' + owner.GetCellFormulaText(cell);
    return key;
  }

  // The owner's own cells but the geometry's, each named by its number and
  // row (rows counted in the owner's listing order). Single cells that equal
  // those of `fresh` (a new object of the kind) are left out: the reader
  // starts from such an object.
  void WriteCells(CMVSIOwner& owner, const std::map<int, std::u16string>* fresh = nullptr) {
    int lastNumber = 0, row = 0;
    for (const auto& [cell, number] : owner.ListCells()) {
      row = number == lastNumber ? row + 1 : 0;
      lastNumber = number;
      const PropertyInfo& info = GetPropertyInfo(number);
      if (IsGeometryNumber(number) || info.name == nullptr) continue;
      if (fresh != nullptr && info.index == CellIndex::kNone) {
        const auto found = fresh->find(number);
        if (found != fresh->end() && found->second == CellKey(owner, *cell)) continue;
      }
      WriteCell(owner, *cell, CellElementName(number, row + 1));
    }
  }

  // The single cells of a new object of the paint's kind (and of its new
  // text block), made once per kind.
  struct FreshCells {
    std::map<int, std::u16string> own;
    std::map<int, std::u16string> text;
  };
  const FreshCells& FreshOf(CMVPaint& paint) {
    const auto found = m_fresh.find(paint.GetTypeCode());
    if (found != m_fresh.end()) return found->second;
    FreshCells& cells = m_fresh[paint.GetTypeCode()];
    std::unique_ptr<CMVObject> object = CreateObjectByTypeCode(paint.GetTypeCode(), paint.GetPage());
    CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
    if (CMVPaint* made = placed ? placed->AsPaint() : nullptr) {
      (void)object.release();
      std::unique_ptr<CMVPaint> fresh(made);
      for (const auto& [cell, number] : fresh->ListCells()) {
        if (GetPropertyInfo(number).index == CellIndex::kNone) cells.own[number] = CellKey(*fresh, *cell);
      }
      fresh->SetTextBlock(CMVText::CreateForPaint(*fresh));
      if (CMVText* text = fresh->GetTextBlockIfAny()) {
        for (const auto& [cell, number] : text->ListCells()) {
          if (GetPropertyInfo(number).index == CellIndex::kNone) cells.text[number] = CellKey(*text, *cell);
        }
      }
    }
    return cells;
  }

  void WriteProperties(CMVDocument& document) {
    Open("DocumentProperties");
    Open("PageSettings");
    m_out.WriteStartTag("PageWidth");
    m_out.CloseStartTag();
    m_out.WriteTextDouble(document.GetPageWidth());
    m_out.WriteEndTag("PageWidth");
    m_out.WriteStartTag("PageHeight");
    m_out.CloseStartTag();
    m_out.WriteTextDouble(document.GetPageHeight());
    m_out.WriteEndTag("PageHeight");
    const CMVDocProps& props = document.GetDocProps();
    WriteInt("PaperKind", props.GetPaperKind());
    WriteInt("PaperIndex", props.GetStandardPaperIndex());
    WriteText("PaperWidth", props.GetCustomWidthText());
    WriteText("PaperHeight", props.GetCustomHeightText());
    WriteInt("PaperOrientation", props.GetOrientation());
    WriteInt("MeasureUnit", props.GetMeasureUnit());
    WriteInt("AngleUnit", props.GetAngleUnit());
    WriteInt("ScaleKind", props.GetScaleKind());
    WriteInt("ScaleFamily", props.GetScaleFamily());
    WriteInt("ScaleIndex", props.GetScaleIndex());
    WriteText("PageScale", props.GetPageScaleText());
    WriteText("DrawingScale", props.GetDrawingScaleText());
    m_out.WriteEndTag("PageSettings");
    Open("DocumentCells");
    WriteCells(document);
    m_out.WriteEndTag("DocumentCells");
    m_out.WriteEndTag("DocumentProperties");
    WritePreview(props);
  }

  void WriteInt(const char* name, std::int32_t value) {
    m_out.WriteStartTag(name);
    m_out.CloseStartTag();
    m_out.WriteTextInt(value);
    m_out.WriteEndTag(name);
  }

  void WriteText(const char* name, const std::u16string& value) {
    m_out.WriteStartTag(name);
    m_out.CloseStartTag();
    m_out.WriteTextString(value);
    m_out.WriteEndTag(name);
  }

  // The preview mode and picture: base64 of the 32-bit pixel rows, top row
  // first.
  void WritePreview(const CMVDocProps& props) {
    m_out.WriteStartTag("PreviewPicture");
    m_out.WriteAttrInt("Mode", props.GetPreviewMode());
    const MVPreviewBitmap* picture = props.GetPreviewPicture();
    if (picture == nullptr) {
      m_out.CloseEmptyTag();
      m_out.EndLine();
      return;
    }
    m_out.WriteAttrInt("Width", picture->width);
    m_out.WriteAttrInt("Height", picture->height);
    m_out.CloseStartTag();
    m_out.WriteRaw(Base64Encode(picture->pixels));
    m_out.WriteEndTag("PreviewPicture");
  }

  void WriteLayers(CMVDocument& document) {
    m_out.WriteStartTag("Layers");
    m_out.WriteAttrInt("Active", document.GetActiveLayer());
    m_out.CloseStartTag();
    m_out.EndLine();
    for (int i = 0; i < document.GetLayerCount(); ++i) {
      const CMVLayer& layer = *document.GetLayerAt(i);
      m_out.WriteStartTag("Layer");
      m_out.WriteAttrInt("ID", layer.GetId());
      m_out.WriteAttrText("Name", layer.GetName());
      m_out.WriteAttrInt("Flags", layer.GetFlags());
      m_out.WriteAttrLong("Color", static_cast<long>(layer.GetColor().GetCode()));
      m_out.CloseEmptyTag();
      m_out.EndLine();
    }
    m_out.WriteEndTag("Layers");
  }

  void WriteStyles(CMVDocument& document) {
    Open("Styles");
    for (int i = 0; i < document.GetStyleCount(); ++i) {
      CMVStyle& style = *document.GetStyleAt(i);
      m_out.WriteStartTag("Style");
      m_out.WriteAttrText("Name", style.GetName());
      m_out.WriteAttrInt("Includes", style.GetIncludes());
      m_out.CloseStartTag();
      m_out.EndLine();
      // Every cell, whatever groups the style includes, so that switching a
      // group on later finds the values it had.
      const std::uint8_t includes = style.GetIncludes();
      style.SetIncludes(CMVStyle::kNewIncludes);
      for (int number = kFirstStyleCell; number <= kLastStyleCell; ++number) {
        CMVProperty* cell = style.GetCell(number);
        if (cell == nullptr) continue;
        m_out.WriteStartTag("StyleCell");
        m_out.WriteAttrInt("N", number);
        if (cell->HasFormula()) m_out.WriteAttrText("F", cell->GetFormulaText());
        m_out.CloseStartTag();
        m_out.WriteTextString(ValueText(*cell));
        m_out.WriteEndTag("StyleCell");
      }
      style.SetIncludes(includes);
      m_out.WriteEndTag("Style");
    }
    m_out.WriteEndTag("Styles");
  }

  void WritePage(CMVPage& page) {
    m_out.WriteStartTag("Page");
    m_out.WriteAttrInt("ID", page.GetId());
    m_out.WriteAttrText("Name", page.GetName());
    if (page.GetBackgroundPageId() != 0) m_out.WriteAttrInt("BackgroundPage", page.GetBackgroundPageId());
    m_out.CloseStartTag();
    m_out.EndLine();
    WriteMembers(page);
    m_out.WriteEndTag("Page");
  }

  void WriteMembers(CMVMasterGroup& container) {
    if (container.GetServiceCount() > 0) {
      m_arch.ReportWarning(std::to_string(container.GetServiceCount()) + " guide(s) are not written to this format", -1);
    }
    Open("Shapes");
    for (int i = 0; i < container.GetPaintCount(); ++i) WriteShape(*container.GetPaintAt(i));
    m_out.WriteEndTag("Shapes");
  }

  void WriteShape(CMVPaint& paint) {
    const char* type = TypeNameOf(paint.GetTypeCode());
    if (type == nullptr) {
      m_arch.ReportWarning("Object " + std::to_string(paint.GetObjectIdValue()) + " of type code " +
                               std::to_string(paint.GetTypeCode()) + " is not written to this format",
                           -1);
      return;
    }
    m_out.WriteStartTag("Shape");
    m_out.WriteAttrLong("ID", static_cast<long>(paint.GetObjectIdValue()));
    m_out.WriteAttrLong("SubID", static_cast<long>(paint.GetSubIdValue()));
    m_out.WriteAttrConst("Type", type);
    if (paint.IsOneDimensional()) m_out.WriteAttrInt("OneD", 1);
    if (paint.IsSimpleMove()) m_out.WriteAttrInt("SimpleMove", 1);
    m_out.CloseStartTag();
    m_out.EndLine();
    const FreshCells& fresh = FreshOf(paint);
    WriteCells(paint, &fresh.own);
    if (CMVText* text = paint.GetTextBlockIfAny()) {
      Open("Text");
      WriteCells(*text, &fresh.text);
      m_out.WriteEndTag("Text");
    }
    if (auto* shape = dynamic_cast<CMVShape*>(&paint)) WriteGeometry(*shape);
    if (auto* group = dynamic_cast<CMVGroup*>(&paint)) WriteMembers(*group);
    m_out.WriteEndTag("Shape");
  }

  // Always written, so that a shape without sections reads back without
  // those of a new shape.
  void WriteGeometry(CMVShape& shape) {
    Open("Geometries");
    for (int s = 0; s < shape.GetSectionCount(); ++s) {
      CMVGeometrySection& section = *shape.GetSection(s);
      m_out.WriteStartTag("Geom");
      m_out.WriteAttrInt("IX", s + 1);
      m_out.CloseStartTag();
      m_out.EndLine();
      WriteCell(shape, section.GetVisibleCell(), "Visible");
      WriteCell(shape, section.GetFilledCell(), "Filled");
      for (int r = 0; r < section.GetSegmentCount(); ++r) {
        const std::uint8_t kind = section.GetSegment(r)->GetKindByte() & CMVSegment::kKindMask;
        const char* name = RowNameOf(kind);
        if (name == nullptr) continue;
        m_out.WriteStartTag(name);
        m_out.WriteAttrInt("IX", r + 1);
        m_out.CloseStartTag();
        m_out.EndLine();
        static constexpr const char* kCellNames[] = {"X", "Y", "A", "B", "C", "D"};
        for (int k = 0; k < 6; ++k) {
          if (CMVProperty* cell = shape.GetCell(MVPT_GEOMETRY_X + k, r, s)) WriteCell(shape, *cell, kCellNames[k]);
        }
        m_out.WriteEndTag(name);
      }
      m_out.WriteEndTag("Geom");
    }
    m_out.WriteEndTag("Geometries");
  }

  CNewXmlArch& m_out;
  CMVXmlArch& m_arch;
  std::map<int, FreshCells> m_fresh;  // by type code
};

}  // namespace
}  // namespace mv::nxml

bool CMVXmlArch::WriteToString(CMVDocument& document, std::string& out) {
  m_error.clear();
  m_warnings.clear();
  m_capped = false;
  CNewXmlArch archive;
  if (!archive.OpenMemoryOutput(1 << 16)) {
    m_error = "cannot open the output";
    return false;
  }
  mv::nxml::NativeXmlWriter(archive, *this).WriteDocument(document);
  if (!archive.Close()) {
    m_error = "cannot write the document";
    return false;
  }
  out = archive.GetMemoryOutput();
  return true;
}

bool CMVXmlArch::Write(CMVDocument& document, const std::string& path) {
  m_error.clear();
  m_warnings.clear();
  m_capped = false;
  const bool wasModified = document.IsModified();
  document.SetModified(false);
  CNewXmlArch archive;
  if (!archive.OpenFile(path)) {
    document.SetModified(wasModified);
    m_error = "Can not write file " + path + "!";
    return false;
  }
  mv::nxml::NativeXmlWriter(archive, *this).WriteDocument(document);
  if (!archive.Close()) {
    m_error = "Can not write file " + path + "!";
    document.SetModified(wasModified);
    return false;
  }
  return true;
}

void CMVXmlArch::ReportWarning(const std::string& text, int line) {
  if (m_capped) return;
  std::string entry = line >= 0 ? "Line " + std::to_string(line) + ": " + text : text;
  if (m_warnings.size() + entry.size() + 1 > kWarningCap) {
    m_warnings += "Warnings is too long, trancated...\n";
    m_capped = true;
    return;
  }
  m_warnings += entry;
  m_warnings += '\n';
}
