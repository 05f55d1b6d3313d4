// Reading the native XML format (see mv_xml_arch.h). The file is parsed
// into a tree by the XML library with network access, external entities
// and DTD loading refused and the library's depth and expansion limits in
// force; then the tree is walked. Damage the walk can step over (unknown
// types, identifiers used twice, rows out of order, formulas that do not
// compile) is warned and the rest of the document is kept.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/object_factory.h"
#include "core/property_numbers.h"
#include "core/util/mime_code.h"
#include "core/segment_factory.h"
#include "core/si_owner.h"
#include "core/text_attribute_groups.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/native_xml_cells.h"
#include "fileformat/nativexml/native_xml_vocabulary.h"
#include "fileformat/xml/sx_streams.h"
#include "model/connectors/mv_group.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

// Files larger than this are refused before parsing: no drawing comes
// near it, and the tree costs a multiple of the file.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Row elements of generated files and the prefix their short cell names take.
struct RowPrefix {
  const char* element;
  const char* prefix;
};
constexpr RowPrefix kRowPrefixes[] = {
    {"Character", "Char."},     {"Paragraph", "Para."}, {"Tab", "Tab."},         {"CustomProp", "CustomProp."},
    {"Connection", "Connect."}, {"Control", "Controls."}, {"Variable", "Variables."}, {"Action", "Actions."},
};

std::string_view Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

bool IsElement(const xmlNode* node) { return node->type == XML_ELEMENT_NODE; }

// The attribute's value, or none.
std::optional<std::string> Attr(const xmlNode* node, const char* name) {
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
    std::string value;
    for (const xmlNode* t = a->children; t != nullptr; t = t->next) {
      if (t->content != nullptr) value += reinterpret_cast<const char*>(t->content);
    }
    return value;
  }
  return std::nullopt;
}

// A decimal number after leading blanks; -1 when missing or not a number.
long Number(const std::optional<std::string>& text) {
  if (!text) return -1;
  const char* p = text->data();
  const char* end = p + text->size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  long value = 0;
  const auto result = std::from_chars(p, end, value);
  return result.ec == std::errc() ? value : -1;
}

// The element's own character data (text and CDATA children).
std::string Text(const xmlNode* node) {
  std::string text;
  for (const xmlNode* t = node->children; t != nullptr; t = t->next) {
    if ((t->type == XML_TEXT_NODE || t->type == XML_CDATA_SECTION_NODE) && t->content != nullptr) {
      text += reinterpret_cast<const char*>(t->content);
    }
  }
  return text;
}

// Element text as UTF-16, with the private-use stand-ins of control
// characters (U+E000 to U+E01F) turned back.
std::u16string Wide(const std::string& text) {
  std::u16string wide = mv::Utf8ToUtf16(text);
  for (char16_t& c : wide) {
    if (c >= 0xE000 && c <= 0xE01F) c = static_cast<char16_t>(c - 0xE000);
  }
  return wide;
}

}  // namespace

class NativeXmlReader {
 public:
  NativeXmlReader(CMVXmlArch& arch, CMVDocument& document) : m_arch(arch), m_doc(document) {}

  bool Read(const char* data, std::size_t size) {
    if (size > kMaxFileBytes || size > static_cast<std::size_t>(INT32_MAX)) {
      m_arch.m_error = "The file is too large.";
      return false;
    }
    constexpr int kOptions =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;
    std::unique_ptr<xmlDoc, XmlDocFree> tree(xmlReadMemory(data, static_cast<int>(size), nullptr, nullptr, kOptions));
    if (!tree) {
      const xmlError* error = xmlGetLastError();
      m_arch.m_error = "Parsing error occures.";
      if (error != nullptr && error->message != nullptr) {
        m_arch.m_error += " Line " + std::to_string(error->line) + ": " + error->message;
        while (!m_arch.m_error.empty() && m_arch.m_error.back() == '\n') m_arch.m_error.pop_back();
      }
      return false;
    }
    const xmlNode* root = xmlDocGetRootElement(tree.get());
    if (root == nullptr || Name(root) != mv::nxml::kRoot) {
      m_arch.m_error = "The file is not a document of this program.";
      return false;
    }
    m_arch.m_creatorVersion = static_cast<int>(std::max(0L, Number(Attr(root, "CreatorVersion"))));
    if (auto name = Attr(root, "CreatorName")) {
      m_arch.m_creatorName = mv::Utf8ToUtf16(*name);
      m_ownFile = *name == mv::nxml::kCreatorName;
    }

    m_doc.BeginChange(false);
    Walk(root);
    if (m_doc.GetPageCount() == 0) (void)m_doc.AddPage(u"Page-1");
    Finish();
    (void)m_doc.EndChange(false);
    return true;
  }

 private:
  struct PendingFormula {
    CMVSIOwner* owner;
    CMVProperty* cell;
    int number;
    std::u16string text;
    int line;
  };

  void Warn(const std::string& text, const xmlNode* node) {
    m_arch.ReportWarning(text, node != nullptr ? static_cast<int>(xmlGetLineNo(node)) : -1);
  }

  // Document level: every element but the known ones is transparent.
  void Walk(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (!IsElement(child)) continue;
      const std::string_view name = Name(child);
      if (name == "PageSettings") {
        ReadPageSettings(child);
      } else if (name == "PreviewPicture") {
        ReadPreview(child);
      } else if (name == "DocumentCells") {
        ReadCells(m_doc, child, nullptr);
      } else if (name == "Layers") {
        ReadLayers(child);
      } else if (name == "Styles") {
        ReadStyles(child);
      } else if (name == "Page") {
        ReadPage(child);
      } else if (name == "Shape") {
        Warn("Misplaced tag Shape is ignored.", child);
      } else {
        Walk(child);
      }
    }
  }

  void ReadPageSettings(const xmlNode* node) {
    CMVDocProps& props = m_doc.GetDocProps();
    std::u16string paperWidth, paperHeight, pageScale, drawingScale;
    long scaleKind = 0, scaleFamily = 0, scaleIndex = 0;
    bool scaleGiven = false;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (!IsElement(child)) continue;
      const std::string_view name = Name(child);
      const std::string text = Text(child);
      const long number = Number(text);
      if (name == "PageWidth" || name == "PageHeight") {
        if (CMVProperty* cell = m_doc.GetCell(name == "PageWidth" ? 120 : 121, 0, 0)) cell->SetText(Wide(text));
      } else if (name == "PaperKind") {
        props.SetPaperKind(static_cast<std::int32_t>(std::clamp(number, 0L, 1L << 20)));
      } else if (name == "PaperIndex") {
        props.SetStandardPaperIndex(static_cast<std::int32_t>(std::clamp(number, -1L, 1L << 20)));
      } else if (name == "PaperWidth") {
        paperWidth = Wide(text);
      } else if (name == "PaperHeight") {
        paperHeight = Wide(text);
      } else if (name == "PaperOrientation") {
        props.SetOrientation(number == 0 ? 0 : 1);
      } else if (name == "MeasureUnit") {
        props.SetMeasureUnit(static_cast<std::int32_t>(std::clamp(number, -1L, 1L << 20)));
      } else if (name == "AngleUnit") {
        props.SetAngleUnit(static_cast<std::int32_t>(std::clamp(number, -1L, 1L << 20)));
      } else if (name == "ScaleKind") {
        scaleKind = number;
        scaleGiven = true;
      } else if (name == "ScaleFamily") {
        scaleFamily = number;
      } else if (name == "ScaleIndex") {
        scaleIndex = number;
      } else if (name == "PageScale") {
        pageScale = Wide(text);
      } else if (name == "DrawingScale") {
        drawingScale = Wide(text);
      }
    }
    if (!paperWidth.empty() || !paperHeight.empty()) props.SetCustomSizeTexts(paperWidth, paperHeight);
    if (!scaleGiven) return;
    bool set = true;
    if (scaleKind == 1) {
      set = props.SetPredefinedScale(static_cast<std::int32_t>(std::clamp(scaleFamily, -1L, 1L << 20)),
                                     static_cast<std::int32_t>(std::clamp(scaleIndex, -1L, 1L << 20)));
    } else if (scaleKind == 2) {
      set = props.SetCustomScale(pageScale, drawingScale);
    } else {
      props.SetNoScale();
    }
    if (!set) {
      Warn("Invalid drawing scale; the document has none.", node);
      props.SetNoScale();
      return;
    }
    if (!pageScale.empty() || !drawingScale.empty()) m_doc.SetScaleTexts(pageScale, drawingScale);
  }

  // The preview picture: mode, size and base64 of the 32-bit rows. A
  // picture whose bytes do not match its size is dropped with a warning.
  void ReadPreview(const xmlNode* node) {
    CMVDocProps& props = m_doc.GetDocProps();
    const long mode = Number(Attr(node, "Mode"));
    if (mode >= 0 && mode <= 2) props.SetPreviewMode(static_cast<std::int32_t>(mode));
    const long width = Number(Attr(node, "Width"));
    const long height = Number(Attr(node, "Height"));
    if (width <= 0 && height <= 0) return;
    std::vector<std::uint8_t> pixels = mv::Base64Decode(Text(node));
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
      Warn("Picture source is invalid", node);
      return;
    }
    auto picture = std::make_unique<MVPreviewBitmap>();
    picture->width = static_cast<std::int32_t>(width);
    picture->height = static_cast<std::int32_t>(height);
    picture->pixels = std::move(pixels);
    props.SetPreviewPicture(std::move(picture));
  }

  void ReadLayers(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (!IsElement(child) || Name(child) != "Layer") continue;
      const long id = Number(Attr(child, "ID"));
      if (id <= 0 || id > INT32_MAX || m_doc.FindLayer(static_cast<std::int32_t>(id)) != nullptr) {
        Warn("Invalid or duplicate layer ID; the layer is ignored.", child);
        continue;
      }
      const long flags = Number(Attr(child, "Flags"));
      const long color = Number(Attr(child, "Color"));
      m_doc.InsertLayer(std::make_unique<CMVLayer>(static_cast<std::int32_t>(id),
                                                   mv::Utf8ToUtf16(Attr(child, "Name").value_or("")),
                                                   static_cast<std::uint8_t>(flags < 0 ? 0 : flags),
                                                   MV_COLOR(static_cast<std::uint32_t>(color < 0 ? 0 : color))));
      if (static_cast<std::uint32_t>(id) > m_doc.GetLayerIdManager().GetHighestId()) {
        m_doc.GetLayerIdManager().SetHighestId(static_cast<std::uint32_t>(id));
      }
    }
    const long active = Number(Attr(node, "Active"));
    if (active > 0 && m_doc.FindLayer(static_cast<std::int32_t>(active)) != nullptr) {
      (void)m_doc.SetActiveLayer(nullptr, static_cast<std::int32_t>(active));
    }
  }

  void ReadStyles(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (!IsElement(child) || Name(child) != "Style") continue;
      std::u16string name = mv::Utf8ToUtf16(Attr(child, "Name").value_or(""));
      if (name.empty()) {
        Warn("Unnamed styles not allowed!", child);
        name = u"noname";
      }
      if (m_doc.FindStyle(name) != nullptr) {
        Warn("Duplicate style definition", child);
        continue;
      }
      auto style = std::make_unique<CMVStyle>(name, &m_doc);
      style->SetIncludes(CMVStyle::kNewIncludes);
      for (const xmlNode* c = child->children; c != nullptr; c = c->next) {
        if (!IsElement(c) || Name(c) != "StyleCell") continue;
        const long number = Number(Attr(c, "N"));
        CMVProperty* cell = number >= 210 && number <= 248 ? style->GetCell(static_cast<int>(number)) : nullptr;
        if (cell == nullptr) {
          Warn("Inherited property does not exists", c);
          continue;
        }
        cell->SetText(Wide(Text(c)));
        if (auto f = Attr(c, "F")) m_styleFormulas.push_back({nullptr, cell, static_cast<int>(number), FormulaText(*f), static_cast<int>(xmlGetLineNo(c))});
      }
      const long includes = Number(Attr(child, "Includes"));
      style->SetIncludes(static_cast<std::uint8_t>(includes < 0 ? CMVStyle::kNewIncludes : includes));
      m_doc.AddStyle(std::move(style));
    }
  }

  void ReadPage(const xmlNode* node) {
    long id = Number(Attr(node, "ID"));
    if (id <= 0 || id > INT32_MAX || m_doc.FindPageById(static_cast<std::int32_t>(id)) != nullptr) {
      Warn("Duplicate ID found. Try to renumber.", node);
      id = m_doc.NewPageId();
    }
    auto made = std::make_unique<CMVPage>(static_cast<std::int32_t>(id), &m_doc);
    if (auto name = Attr(node, "Name")) made->SetName(mv::Utf8ToUtf16(*name));
    const long background = Number(Attr(node, "BackgroundPage"));
    if (background > 0) made->SetBackgroundPageId(static_cast<std::int32_t>(background));
    m_maxPageId = std::max(m_maxPageId, id);
    CMVPage& page = m_doc.InsertPage(std::move(made));
    ReadMembers(node, page, page);
  }

  // The Shape elements under `node`'s Shapes children into `container`.
  void ReadMembers(const xmlNode* node, CMVMasterGroup& container, CMVSIOwner& owner) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (!IsElement(child) || Name(child) != "Shapes") continue;
      for (const xmlNode* s = child->children; s != nullptr; s = s->next) {
        if (IsElement(s) && Name(s) == "Shape") ReadShape(s, container, owner);
      }
    }
  }

  void ReadShape(const xmlNode* node, CMVMasterGroup& container, CMVSIOwner& owner) {
    const auto type = Attr(node, "Type");
    if (Attr(node, "MasterName")) {
      Warn("Can not find object or library", node);
      return;
    }
    if (!type) {
      Warn("Shape type does not specified. This shape will ignored.", node);
      return;
    }
    const int code = mv::nxml::TypeCodeOf(*type);
    std::unique_ptr<CMVObject> object = code != 0 ? CreateObjectByTypeCode(code, &owner) : nullptr;
    CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
    CMVPaint* made = placed ? placed->AsPaint() : nullptr;
    if (made == nullptr) {
      Warn("Unrecognized shape type", node);
      return;
    }
    (void)object.release();
    std::unique_ptr<CMVPaint> paint(made);
    long id = Number(Attr(node, "ID"));
    if (id <= 0 || id > INT32_MAX || !m_ids.insert(id).second) {
      if (id > 0) Warn("Duplicate ID found. Try to renumber.", node);
      id = 0;
    }
    if (id != 0) {
      paint->AsIdObj()->SetId(static_cast<std::uint32_t>(id));
      m_maxObjectId = std::max(m_maxObjectId, id);
    } else {
      m_renumber.push_back(paint.get());
    }
    const long subId = Number(Attr(node, "SubID"));
    if (subId > 0) paint->SetSubIdValue(static_cast<std::uint32_t>(subId));
    CMVPaint& added = m_doc.AddObject(std::move(paint), container, -1, nullptr);
    m_paints.push_back(&added);
    if (auto name = Attr(node, "Name")) added.NameCell().SetText(mv::Utf8ToUtf16(*name));
    if (Number(Attr(node, "OneD")) == 1) MakeEnds(added);
    if (Number(Attr(node, "SimpleMove")) == 1) added.SetSimpleMove(true);
    m_given.clear();
    m_sectionsGiven = false;
    ReadCells(added, node, &added);
    ApplyPinDefaults(added);
    if (auto* shape = dynamic_cast<CMVShape*>(&added); shape != nullptr && !m_ownFile && !m_sectionsGiven) {
      MakeBox(*shape);
    }
    if (CMVText* text = added.GetTextBlockIfAny()) text->NormaliseFormatCounts(nullptr);
    if (auto* group = dynamic_cast<CMVGroup*>(&added)) ReadMembers(node, *group, *group);
  }

  // The cell elements at any depth under `node` into `owner` (`paint` when
  // it is a paint object). Shapes (members) and geometry are not cells.
  void ReadCells(CMVSIOwner& owner, const xmlNode* node, CMVPaint* paint, const char* prefix = nullptr,
                 int rowOfParent = 0) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (!IsElement(child)) continue;
      const std::string_view name = Name(child);
      if (name == "Shapes" || name == "Shape") continue;
      if (name == "Text" && paint != nullptr && &owner == paint) {
        if (CMVText* text = EnsureText(*paint)) {
          ReadCells(*text, child, paint);
        } else {
          Warn("Setting text to the shape that can not has one!", child);
        }
        continue;
      }
      if (name == "Geometries" || name == "Geom") {
        if (paint == nullptr) continue;
        auto* shape = dynamic_cast<CMVShape*>(paint);
        if (shape == nullptr) {
          Warn("\"CMVXmlArch::AddGeomSegment\" : Can not add segments to non shape object", child);
          continue;
        }
        if (!m_sectionsGiven) {
          // The file's sections replace those of the new object.
          m_sectionsGiven = true;
          while (shape->GetSectionCount() > 0) (void)shape->TakeSectionOut(shape->GetSectionCount() - 1);
        }
        if (name == "Geom") {
          ReadGeometry(*shape, child);
        } else {
          ReadCells(owner, child, paint);
        }
        continue;
      }
      const char* rowPrefix = nullptr;
      for (const RowPrefix& r : kRowPrefixes) {
        if (name == r.element) rowPrefix = r.prefix;
      }
      if (rowPrefix != nullptr) {
        const long row = Number(Attr(child, "IX"));
        if (row <= 0 || row > 1000000) {
          Warn("Invalid item index.", child);
          continue;
        }
        if (auto count = Attr(child, "CharCount"); count && paint != nullptr) {
          SetCell(owner, paint, mv::nxml::CellName{89, static_cast<int>(row)}, Wide(*count), std::nullopt, child);
        }
        ReadCells(owner, child, paint, rowPrefix, static_cast<int>(row));
        continue;
      }
      std::optional<mv::nxml::CellName> cell;
      if (prefix != nullptr) cell = mv::nxml::ParseCellElement(std::string(prefix) + std::string(name));
      if (!cell) cell = mv::nxml::ParseCellElement(name);
      if (!cell) {
        // Grouping elements (Transform, Text, TextBlock, ...) hold cells.
        ReadCells(owner, child, paint, prefix, rowOfParent);
        continue;
      }
      if (mv::GetPropertyInfo(cell->number).index == mv::CellIndex::kRow && cell->row == 0) {
        cell->row = rowOfParent > 0 ? rowOfParent : static_cast<int>(Number(Attr(child, "IX")));
        if (cell->row <= 0) {
          Warn("Invalid item index.", child);
          continue;
        }
      }
      SetCell(owner, paint, *cell, Wide(Text(child)), Attr(child, "F"), child);
    }
  }

  // Makes rows up to `row` (1-based) of the number's family: the next row
  // at most, so that a file cannot make memory out of a large index.
  bool EnsureRow(CMVSIOwner& owner, CMVPaint* paint, int number, int row, const xmlNode* node) {
    if (owner.GetCell(number, row - 1, 0) != nullptr) return true;
    if ((row > 1 && owner.GetCell(number, row - 2, 0) == nullptr) || paint == nullptr) {
      Warn("Invalid item index.", node);
      return false;
    }
    const int count = row - 1;
    if (number == 74 || number == 75) {
      (void)paint->InsertVariable(nullptr, std::make_unique<CMVPointRow>(), count);
    } else if (number >= 76 && number <= 82) {
      (void)paint->InsertControlPoint(nullptr, std::make_unique<CMVControlPoint>(), count);
    } else if (number == 83 || number == 84) {
      (void)paint->InsertConnectionPoint(nullptr, std::make_unique<CMVPointRow>(), count);
    } else if (number >= 102 && number <= 106) {
      (void)paint->InsertAction(nullptr, std::make_unique<CMVActionRow>(), count);
    } else if (number >= 107 && number <= 113) {
      (void)paint->InsertCustomProp(nullptr, std::make_unique<CMVCustomProp>(), count);
    } else if (CMVText* text = EnsureText(*paint)) {
      if ((number >= 85 && number <= 93) || number == 165) {
        text->InsertCharacter(count, std::make_unique<CharFormatSet>(), nullptr);
      } else if (number >= 94 && number <= 101) {
        text->InsertParagraph(count, std::make_unique<CMVParaProps>(), nullptr);
      } else if (number == 40 || number == 41) {
        text->InsertTabStop(count, CMVTabStop{}, nullptr);
      }
    }
    if (owner.GetCell(number, row - 1, 0) == nullptr) {
      Warn("Invalid item index.", node);
      return false;
    }
    return true;
  }

  // A generated file leaves out the local pin; a new object has it in its
  // middle. Applied before a text block is made, which takes its place
  // from the object's.
  void ApplyPinDefaults(CMVPaint& paint) {
    if (m_ownFile || paint.IsOneDimensional()) return;
    for (const auto& [pin, size] : {std::pair{MVPT_LPINX, MVPT_WIDTH}, std::pair{MVPT_LPINY, MVPT_HEIGHT}}) {
      CMVProperty* cell = paint.GetCell(pin, 0, 0);
      if (cell != nullptr && !m_given.contains(pin)) cell->SetDouble(paint.GetCell(size, 0, 0)->GetDouble() * 0.5);
    }
  }

  CMVText* EnsureText(CMVPaint& paint) {
    if (CMVText* text = paint.GetTextBlockIfAny()) return text;
    ApplyPinDefaults(paint);
    paint.SetTextBlock(CMVText::CreateForPaint(paint));
    return paint.GetTextBlockIfAny();
  }

  // The end-point cells of a one-dimensional object (an empty object of a
  // one-dimensional class is flagged so but has none yet).
  static void MakeEnds(CMVPaint& paint) {
    if (paint.GetCell(MVPT_BEGINX, 0, 0) != nullptr) return;
    paint.AttachEndPointCells(nullptr, nullptr);
    paint.SetOneDimensionalFlag(nullptr);
  }

  void SetCell(CMVSIOwner& owner, CMVPaint* paint, const mv::nxml::CellName& name, const std::u16string& value,
               const std::optional<std::string>& formula, const xmlNode* node) {
    const bool rowCell = mv::GetPropertyInfo(name.number).index == mv::CellIndex::kRow;
    const bool ownCell = paint == nullptr || &owner == static_cast<CMVSIOwner*>(paint);
    if (!ownCell && EnsureText(*paint) == nullptr) {
      Warn("Setting text to the shape that can not has one!", node);
      return;
    }
    if (rowCell && !EnsureRow(owner, paint, name.number, name.row, node)) return;
    CMVProperty* cell = owner.GetCell(name.number, rowCell ? name.row - 1 : 0, 0);
    if (cell == nullptr && ownCell && paint != nullptr && name.number >= MVPT_BEGINX && name.number <= MVPT_ENDY) {
      // End points of a generated file make the object one-dimensional.
      MakeEnds(*paint);
      cell = owner.GetCell(name.number, 0, 0);
    }
    if (cell == nullptr) {
      Warn("Inherited property does not exists", node);
      return;
    }
    if (name.number == MVPT_TEXT && paint != nullptr && EnsureText(*paint) != nullptr) {
      EnsureText(*paint)->SetTextString(value.data(), static_cast<std::int32_t>(value.size()));
    } else {
      cell->SetText(value);
    }
    DropFormulaUnless(cell, formula.has_value());
    if (ownCell) m_given.insert(name.number);
    if (formula) m_formulas.push_back({&owner, cell, name.number, FormulaText(*formula), static_cast<int>(xmlGetLineNo(node))});
  }

  // A cell the file gives without a formula has none, whatever default
  // the model made it with.
  static void DropFormulaUnless(CMVProperty* cell, bool keep) {
    if (keep || !cell->HasFormula()) return;
    if (auto* link = dynamic_cast<CMVLinkProperty*>(cell)) link->ReleaseLink();
  }

  static std::u16string FormulaText(const std::string& text) {
    std::u16string formula = Wide(text);
    std::replace(formula.begin(), formula.end(), u',', u';');
    return formula;
  }

  // A generated file's shape without geometry is a box of its size: one
  // section whose corners follow Width and Height.
  void MakeBox(CMVShape& shape) {
    while (shape.GetSectionCount() > 0) (void)shape.TakeSectionOut(shape.GetSectionCount() - 1);
    shape.InsertGeometrySection(shape.AddGeometrySection(0, 0), 0);
    CMVGeometrySection& section = *shape.GetSection(0);
    static constexpr std::pair<const char16_t*, const char16_t*> kCorners[] = {
        {u"Width*1", u"Height*0"}, {u"Width*1", u"Height*1"}, {u"Width*0", u"Height*1"}, {u"Width*0", u"Height*0"}};
    for (const auto& [x, y] : kCorners) {
      std::unique_ptr<CMVObject> made = CreateSegmentOfKind(2);
      auto* segment = dynamic_cast<CMVSegment*>(made.get());
      if (segment == nullptr) return;
      (void)made.release();
      section.AppendSegment(std::unique_ptr<CMVSegment>(segment));
      const int row = section.GetSegmentCount() - 1;
      for (const auto& [number, text] : {std::pair{MVPT_GEOMETRY_X, x}, std::pair{MVPT_GEOMETRY_Y, y}}) {
        if (CMVProperty* cell = shape.GetCell(number, row, 0)) m_formulas.push_back({&shape, cell, number, text, -1});
      }
    }
  }

  void ReadGeometry(CMVShape& shape, const xmlNode* node) {
    long index = Number(Attr(node, "IX"));
    if (index < 0) index = shape.GetSectionCount() + 1;
    const int s = static_cast<int>(index) - 1;
    if (s < 0 || s > shape.GetSectionCount()) {
      Warn("Invalid item index.", node);
      return;
    }
    if (s == shape.GetSectionCount()) shape.InsertGeometrySection(shape.AddGeometrySection(0, 0), s);
    CMVGeometrySection& section = *shape.GetSection(s);
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (!IsElement(child)) continue;
      const std::string_view name = Name(child);
      if (name == "Visible" || name == "Filled") {
        SetGeometryCell(shape, shape.GetCell(name == "Visible" ? 20 : 21, 0, s), name == "Visible" ? 20 : 21, child);
        continue;
      }
      const std::uint8_t kind = mv::nxml::RowKindOf(name);
      if (kind == 0) continue;
      long rowIndex = Number(Attr(child, "IX"));
      // A row without IX follows the last one; the first row is the start.
      if (rowIndex < 0) rowIndex = kind == 1 ? 1 : section.GetSegmentCount() + 1;
      const int r = static_cast<int>(rowIndex) - 1;
      if (r < 0 || r > section.GetSegmentCount() || (r == 0) != (kind == 1 || kind == 32)) {
        Warn("Invalid item index.", child);
        continue;
      }
      if (r == section.GetSegmentCount()) {
        std::unique_ptr<CMVObject> made = CreateSegmentOfKind(kind);
        auto* segment = dynamic_cast<CMVSegment*>(made.get());
        if (segment == nullptr) {
          Warn("Invalid item index.", child);
          continue;
        }
        (void)made.release();
        section.AppendSegment(std::unique_ptr<CMVSegment>(segment));
      }
      for (const xmlNode* c = child->children; c != nullptr; c = c->next) {
        if (!IsElement(c)) continue;
        static constexpr std::string_view kCellNames[] = {"X", "Y", "A", "B", "C", "D"};
        const auto at = std::find(std::begin(kCellNames), std::end(kCellNames), Name(c));
        if (at == std::end(kCellNames)) continue;
        const int number = MVPT_GEOMETRY_X + static_cast<int>(at - std::begin(kCellNames));
        SetGeometryCell(shape, shape.GetCell(number, r, s), number, c);
      }
    }
  }

  void SetGeometryCell(CMVShape& shape, CMVProperty* cell, int number, const xmlNode* node) {
    if (cell == nullptr) {
      Warn("Inherited property does not exists", node);
      return;
    }
    cell->SetText(Wide(Text(node)));
    DropFormulaUnless(cell, Attr(node, "F").has_value());
    if (auto f = Attr(node, "F")) m_formulas.push_back({&shape, cell, number, FormulaText(*f), static_cast<int>(xmlGetLineNo(node))});
  }

  // Identifiers claimed, formulas compiled once every object exists, glue
  // recorded.
  void Finish() {
    m_doc.ClaimObjectId(static_cast<std::uint32_t>(m_maxObjectId));
    for (CMVPaint* paint : m_renumber) {
      const std::uint32_t id = m_doc.NewObjectId();
      paint->AsIdObj()->SetId(id);
      m_doc.RegisterShape(static_cast<std::int32_t>(id), paint);
    }
    for (CMVPaint* paint : m_paints) m_doc.RegisterShape(static_cast<std::int32_t>(paint->GetObjectIdValue()), paint);
    for (const PendingFormula& f : m_styleFormulas) {
      if (!m_doc.SetFormula(nullptr, f.cell, f.number, f.text, true, false)) {
        m_arch.ReportWarning("Formula \"" + mv::Utf16ToUtf8(f.text) + "\" does not compile", f.line);
      }
    }
    for (const PendingFormula& f : m_formulas) {
      if (!f.owner->SetFormula(nullptr, f.cell, f.number, f.text, true, false)) {
        m_arch.ReportWarning("Formula \"" + mv::Utf16ToUtf8(f.text) + "\" does not compile", f.line);
      }
    }
    for (CMVPaint* paint : m_paints) paint->AttachIds(0, nullptr);
    // A file of this program holds the results its formulas had, kept as
    // they are (formula texts print constants shorter than they compute); a
    // generated file writes placeholders, which its formulas replace once
    // the change bracket ends.
    if (m_ownFile) return;
    for (const PendingFormula& f : m_formulas) {
      if (auto* object = dynamic_cast<CMVCommonObj*>(f.owner); object != nullptr && f.cell->HasFormula()) {
        object->PropagateCellChange(f.cell);
      }
    }
  }

  CMVXmlArch& m_arch;
  CMVDocument& m_doc;
  std::vector<PendingFormula> m_formulas;
  std::vector<PendingFormula> m_styleFormulas;
  std::vector<CMVPaint*> m_paints;
  std::vector<CMVPaint*> m_renumber;  // objects whose identifier was missing or taken
  std::set<long> m_ids;
  long m_maxObjectId = 0;
  long m_maxPageId = 0;
  bool m_ownFile = false;
  std::set<int> m_given;
  bool m_sectionsGiven = false;  // the current object's sections came from the file  // numbers of the current object's own cells the file gave  // written by this program: results kept as read
};

bool CMVXmlArch::ReadMemory(CMVDocument& document, const char* data, std::size_t size) {
  m_error.clear();
  m_warnings.clear();
  m_capped = false;
  m_creatorVersion = 0;
  m_creatorName.clear();
  const bool ok = NativeXmlReader(*this, document).Read(data, size);
  if (ok) document.SetModified(false);
  return ok;
}

bool CMVXmlArch::Read(CMVDocument& document, const std::string& path) {
  CSXFile file(path, CSXFile::kRead | CSXFile::kBinary);
  if (!file.IsOpen()) {
    m_error = "Can't open file.";
    return false;
  }
  const std::uint64_t length = file.GetLength();
  if (length > kMaxFileBytes) {
    m_error = "The file is too large.";
    return false;
  }
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
    m_error = "Can't open file.";
    return false;
  }
  if (!ReadMemory(document, bytes.data(), bytes.size())) return false;
  document.SetPathName(mv::Utf8ToUtf16(path));
  return true;
}
