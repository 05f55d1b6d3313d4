// Writing the native XML format (see mv_xml_arch.h).
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/dc/index_decoder.h"
#include "core/hyperlink_book.h"
#include "core/mv_formula.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/property_cells.h"
#include "core/property_numbers.h"
#include "core/util/mime_code.h"
#include "core/si_owner.h"
#include "fileformat/binary/native_body_internal.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/native_xml_cells.h"
#include "fileformat/nativexml/native_xml_tables.h"
#include "fileformat/nativexml/native_xml_vocabulary.h"
#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/sx_streams.h"
#include "formula/formula_text_cache.h"
#include "model/connectors/mv_group.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/cntr_item.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture.h"
#include "model/pictures/resource_table.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace mv::nxml {
namespace {

constexpr int kFirstStyleCell = 210;
constexpr int kLastStyleCell = 248;

// The shortest text that reads back as the same double.
// The place, size and move-event cells a group gives its members formulas
// for when they join it.
bool IsMemberPlacement(int number) {
  constexpr int kEventMove = 126;
  return number == MVPT_WIDTH || number == MVPT_HEIGHT || number == MVPT_GPINX || number == MVPT_GPINY ||
         (number >= MVPT_BEGINX && number <= MVPT_ENDY) || number == kEventMove;
}

std::string DoubleText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

const char* LinkKindName(std::int32_t kind) {
  switch (kind) {
    case CMVHyperLink::kFile: return "LinkToFile";
    case CMVHyperLink::kUrl: return "LinkToURL";
    case CMVHyperLink::kPage: return "LinkToPageObj";
    default: return "None";
  }
}

}  // namespace

class NativeXmlWriter {
 public:
  NativeXmlWriter(CNewXmlArch& out, CMVXmlArch& arch) : m_out(out), m_arch(arch) {}

  void WriteDocument(CMVDocument& document) {
    m_document = &document;
    m_out.WriteStartTag(kRoot);
    m_out.WriteAttrInt("Version", CMVXmlArch::kVersion);
    m_out.WriteAttrConst("CreatorName", kCreatorName);
    if (m_arch.m_writeCreatorVersion > 0) m_out.WriteAttrInt("CreatorVersion", m_arch.m_writeCreatorVersion);
    // The last object identifier handed out: identifiers are never reused.
    m_out.WriteAttrLong("LastObjectID", static_cast<long>(document.GetObjectIdManager().GetHighestId()));
    m_out.CloseStartTag();
    m_out.EndLine();
    WriteRevisions();
    WriteAccessList(document.GetAccessList());
    WriteScript(document);
    WriteFonts(document.GetIndexDecoder());
    WriteColors(document.GetIndexDecoder());
    WriteHyperlinks(*document.GetHyperlinkBook());
    WriteTextures(document);
    WriteArrowheads(document.GetIndexDecoder());
    WriteProperties(document);
    WriteLayers(document);
    WriteStyles(document);
    WriteResources(*document.GetResourceTable());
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

  // How a cell is written: its value text (escaped as the file holds it), a
  // texture colour's code, and its formula with the flag bits kept. Made
  // once per cell, both to compare with a new object's cell and to write.
  struct CellForm {
    std::string value;
    std::optional<std::uint32_t> texture;
    bool hasFormula = false;
    std::u16string formula;
    std::uint8_t flags = 0;
    bool operator==(const CellForm&) const = default;
  };
  // The form of `cell` in a buffer reused from cell to cell, valid until the
  // next call: a drawing's file is made of hundreds of thousands of them.
  const CellForm& FormOf(CMVSIOwner& owner, const CMVProperty& cell) {
    CellForm& form = m_form;
    form.value.clear();
    AppendValueText(form.value, cell);
    form.texture = TextureCode(cell);
    form.hasFormula = cell.HasFormula();
    form.formula.clear();
    form.flags = 0;
    if (form.hasFormula) {
      form.formula = m_formulaTexts.TextOf(owner, cell);
      form.flags = static_cast<std::uint8_t>(cell.GetFormulaFlags() & kKeptFormulaFlags);
    }
    return form;
  }

  // One cell as an element named `name`: its value, and its formula in F.
  // The element is put together in place, as one line.
  void WriteCell(CMVSIOwner& owner, const CMVProperty& cell, std::string_view name) {
    WriteCell(FormOf(owner, cell), name);
  }
  void WriteCell(const CellForm& form, std::string_view name) {
    // The formula escaped first: the element's size is then known, and its
    // pieces are copied in without a check each.
    std::string& formula = m_formulaBytes;
    formula.clear();
    char flags[4], texture[12];
    std::string_view flagsText, textureText;
    if (form.hasFormula) {
      m_out.AppendEscaped(formula, form.formula, true);
      flagsText = std::string_view(flags, static_cast<std::size_t>(std::to_chars(flags, flags + sizeof flags, form.flags).ptr - flags));
    }
    // A texture's colour has no text form: its code goes beside.
    if (form.texture) {
      textureText = std::string_view(
          texture, static_cast<std::size_t>(std::to_chars(texture, texture + sizeof texture, *form.texture).ptr - texture));
    }
    constexpr std::string_view kFormula = " F='", kFlags = "' FormulaFlags='", kTexture = " Texture='";
    std::size_t size = 2 * name.size() + 5 + form.value.size();  // "<name>" value "</name>"
    if (form.hasFormula) size += kFormula.size() + formula.size() + kFlags.size() + flagsText.size() + 1;
    if (form.texture) size += kTexture.size() + textureText.size() + 1;
    char* at = m_out.AddElementLine(size);
    const auto put = [&at](std::string_view bytes) {
      std::memcpy(at, bytes.data(), bytes.size());
      at += bytes.size();
    };
    put("<");
    put(name);
    if (form.hasFormula) {
      put(kFormula);
      put(formula);
      put(kFlags);
      put(flagsText);
      put("'");
    }
    if (form.texture) {
      put(kTexture);
      put(textureText);
      put("'");
    }
    put(">");
    put(form.value);
    put("</");
    put(name);
    put(">");
  }

  template <typename Number>
  static void AppendNumber(std::string& out, Number value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }

  // The state a style cell's formula keeps besides its text, and a
  // texture colour's code.
  void WriteDefaultMark(const CMVProperty& cell) {
    if (cell.HasFormula()) m_out.WriteAttrInt("FormulaFlags", cell.GetFormulaFlags() & kKeptFormulaFlags);
    if (const std::optional<std::uint32_t> code = TextureCode(cell)) m_out.WriteAttrLong("Texture", static_cast<long>(*code));
  }

  // The colour class is final: comparing type codes is exact and far
  // cheaper than a cast, which matters once per cell written.
  static std::optional<std::uint32_t> TextureCode(const CMVProperty& cell) {
    if (cell.GetTypeCode() != CMVColorProp::kTypeCode) return std::nullopt;
    const auto& color = static_cast<const CMVColorProp&>(cell);
    if (!color.GetValue().IsTexture()) return std::nullopt;
    return color.GetValue().GetCode();
  }

  // A cell's value as the file holds it, appended to `out`: the exact form,
  // a decimal's trailing zeros cut (it reads back the same, sign and all),
  // escaped.
  void AppendValueText(std::string& out, const CMVProperty& cell) const {
    const int code = cell.GetTypeCode();
    // Real numbers, most of a drawing's values, are formatted here as the
    // exact form formats them (fifteen decimals) without a wide text between.
    if (code == CMVDoubleProp::kTypeCode || code == CMVRefDoubleProp::kTypeCode || code == CMVFloatProp::kTypeCode) {
      const double value = cell.GetDouble();
      // Whole numbers print without the fifteen decimals to cut.
      if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        // The integer loses a zero's sign; the file keeps it, as the binary
        // format does, so that a round trip gives back the same cells.
        if (value == 0 && std::signbit(value)) {
          out += "-0";
        } else {
          AppendNumber(out, static_cast<std::int64_t>(value));
        }
        return;
      }
      if (std::isfinite(value)) {
        char digits[400];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 15);
        std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
        out += text;
        return;
      }
    }
    std::u16string text = cell.GetExactText();
    // A text that looks like a number ("0.950") is kept as it is.
    const bool isText = code == CMVStringProp::kTypeCode || code == CMVQuickStringProp::kTypeCode ||
                        code == CMVRefStringProp::kTypeCode;
    if (!isText && text.find(u'.') != std::u16string::npos &&
        std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9'); })) {
      while (text.back() == u'0') text.pop_back();
      if (text.back() == u'.') text.pop_back();
    }
    m_out.AppendEscaped(out, text, true);
  }

  // A cell's type and stored value where the file's text of it is theirs
  // alone and it holds no formula (nor a texture, a colour's): a finite
  // real (AppendValueText prints it from its double), an integer or a
  // boolean (the exact text of the value, which each of those types holds
  // as a whole number that GetInt gives back unchanged). Two cells of one
  // such value have one form, told without making either.
  struct PlainValue {
    int code;
    std::uint64_t bits;
    bool operator==(const PlainValue&) const = default;
  };
  static std::optional<PlainValue> PlainValueOf(const CMVProperty& cell) {
    const int code = cell.GetTypeCode();
    switch (code) {
      case CMVDoubleProp::kTypeCode:
      case CMVRefDoubleProp::kTypeCode:
      case CMVFloatProp::kTypeCode: {
        const double value = cell.GetDouble();
        if (!std::isfinite(value) || cell.HasFormula()) return std::nullopt;
        return PlainValue{code, std::bit_cast<std::uint64_t>(value)};
      }
      case CMVBoolProp::kTypeCode:
      case CMVRefBoolProp::kTypeCode:
      case CMVByteProp::kTypeCode:
      case CMVShortProp::kTypeCode:
      case CMVRefShortProp::kTypeCode:
      case CMVIntProp::kTypeCode:
      case CMVRefIntProp::kTypeCode:
      case CMVLongProp::kTypeCode:
      case CMVRefLongProp::kTypeCode:
        if (cell.HasFormula()) return std::nullopt;
        return PlainValue{code, static_cast<std::uint64_t>(static_cast<std::int64_t>(cell.GetInt()))};
      default: return std::nullopt;
    }
  }

  // A single cell of a new object: its form, and its plain value if any.
  struct FreshForm {
    CellForm form;
    std::optional<PlainValue> plain;
  };
  FreshForm FreshFormOf(CMVSIOwner& owner, const CMVProperty& cell) { return {FormOf(owner, cell), PlainValueOf(cell)}; }
  // The single cells of a new object by number: looked up for every cell
  // written.
  using FreshForms = std::vector<std::optional<FreshForm>>;
  static bool IsFreshSingle(int number) {
    return number > 0 && number < kNumberLimit && GetPropertyInfo(number).index == CellIndex::kNone;
  }

  // The owner's own cells but the geometry's, each named by its number and
  // row (rows counted in the owner's listing order). Single cells that equal
  // those of `fresh` (a new object of the kind) are left out: the reader
  // starts from such an object.
  // A member of a group is read into its group, which gives its place and
  // size cells formulas of its own: those are written even when they equal
  // a new object's.
  void WriteCells(CMVSIOwner& owner, const FreshForms* fresh = nullptr, bool member = false) {
    // Listing a placed object's cells makes its glue cells; one that had
    // none is left without (saving must not change the document).
    CMVPlaceObject* placed = owner.AsPlaceObject();
    const bool hadGlue = placed == nullptr || placed->GetConnectCellsIfAny() != nullptr;
    // A text block's cells that are its shape's are written with the shape:
    // their formulas name cells as seen from the shape.
    const std::vector<std::pair<CMVProperty*, int>> cells = owner.ListCells(true);
    const CMVConnectCells* made = hadGlue ? nullptr : placed->GetConnectCellsIfAny();
    int lastNumber = 0, row = 0;
    for (const auto& [cell, number] : cells) {
      if (made != nullptr && (cell == &made->objBegin || cell == &made->objEnd || cell == &made->typeBegin ||
                              cell == &made->typeEnd)) {
        continue;
      }
      row = number == lastNumber ? row + 1 : 0;
      lastNumber = number;
      const PropertyInfo& info = GetPropertyInfo(number);
      if (IsGeometryNumber(number) || info.name == nullptr) continue;
      if (fresh != nullptr && info.index == CellIndex::kNone && static_cast<std::size_t>(number) < fresh->size() &&
          !(member && IsMemberPlacement(number))) {
        // Most cells hold a new object's plain value: they go without
        // their value's text being made.
        const std::optional<FreshForm>& same = (*fresh)[static_cast<std::size_t>(number)];
        if (same && same->plain && same->plain == PlainValueOf(*cell)) continue;
        const CellForm& form = FormOf(owner, *cell);
        if (same && same->form == form) continue;
        WriteCell(form, ElementName(number, row + 1));
        continue;
      }
      WriteCell(FormOf(owner, *cell), ElementName(number, row + 1));
    }
    if (made != nullptr) placed->RemoveGlueRecord(nullptr, true);
  }

  // The cells a new object has not made yet (made on the first write) read
  // as their defaults: an object holding such a cell made at its default,
  // as an import that names the default makes it, writes it no more than
  // one without the cell.
  void AddUnmadeForms(CMVSIOwner& fresh, FreshForms& forms) {
    for (int number = 1; number < kNumberLimit; ++number) {
      const CMVProperty* unmade = IsFreshSingle(number) ? fresh.UnmadeCell(number) : nullptr;
      if (unmade != nullptr) forms[static_cast<std::size_t>(number)] = FreshFormOf(fresh, *unmade);
    }
  }

  // The single cells of a new object of the paint's kind (and of its new
  // text block), made once per kind.
  struct FreshCells {
    FreshForms own = FreshForms(kNumberLimit);
    FreshForms text = FreshForms(kNumberLimit);
  };
  const FreshCells& FreshOf(CMVPaint& paint) {
    const auto found = m_fresh.find(paint.GetTypeCode());
    if (found != m_fresh.end()) return found->second;
    FreshCells& cells = m_fresh[paint.GetTypeCode()];
    // The sample draws an object identifier from the document and a
    // sub-identifier from its page: both counters are put back after, as
    // saving must not change the document (two saves write the same file).
    auto* page = dynamic_cast<CMVMasterGroup*>(paint.GetPage());
    const std::optional<CMVIDManager> subIds = page != nullptr ? std::optional(page->GetSubIdManager()) : std::nullopt;
    const CMVIDManager objectIds = m_document->GetObjectIdManager();
    std::unique_ptr<CMVObject> object = CreateObjectByTypeCode(paint.GetTypeCode(), paint.GetPage());
    CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
    if (CMVPaint* made = placed ? placed->AsPaint() : nullptr) {
      (void)object.release();
      std::unique_ptr<CMVPaint> fresh(made);
      for (const auto& [cell, number] : fresh->ListCells()) {
        if (IsFreshSingle(number)) cells.own[static_cast<std::size_t>(number)] = FreshFormOf(*fresh, *cell);
      }
      AddUnmadeForms(*fresh, cells.own);
      fresh->SetTextBlock(CMVText::CreateForPaint(*fresh));
      if (CMVText* text = fresh->GetTextBlockIfAny()) {
        for (const auto& [cell, number] : text->ListCells()) {
          if (IsFreshSingle(number)) cells.text[static_cast<std::size_t>(number)] = FreshFormOf(*text, *cell);
        }
        AddUnmadeForms(*text, cells.text);
      }
      // The sample joined the document's dependency graph when it was made;
      // it leaves it before it goes, or the graph keeps cells of a deleted
      // object that a later cell at the same address would meet.
      if (CMVDependencyGraph* graph = fresh->GetDependencyGraph()) {
        if (CMVText* text = fresh->GetTextBlockIfAny()) graph->RemoveOwner(text, true, nullptr);
        graph->RemoveOwner(fresh.get(), true, nullptr);
      }
    }
    object.reset();
    m_document->GetObjectIdManager() = objectIds;
    if (page != nullptr) page->GetSubIdManager() = *subIds;
    return cells;
  }

  void WriteRevisions() {
    if (m_arch.m_writeNotes.empty()) return;
    Open("Revisions");
    for (const auto& [number, note] : m_arch.m_writeNotes) {
      m_out.WriteStartTag("Revision");
      m_out.WriteAttrInt("Version", number);
      m_out.WriteAttrText("VersionText", note.versionText);
      m_out.CloseStartTag();
      m_out.WriteTextString(note.notes);
      m_out.WriteEndTag("Revision");
    }
    m_out.WriteEndTag("Revisions");
  }

  // The document's, a page's or an object's own script, when it has one.
  void WriteScript(const CMVDocument& document) { WriteScriptText(document.GetScriptSource()); }
  void WriteScriptText(const std::u16string& script) {
    if (script.empty()) return;
    m_out.WriteStartTag("MVBasicScript");
    m_out.CloseStartTag();
    m_out.WriteTextString(script);
    m_out.WriteEndTag("MVBasicScript");
  }

  // Salted hashes only: the list never holds a password.
  void WriteAccessList(const CMVAccessList& list) {
    if (list.GetProtection() == 0 && list.GetCount() == 0) return;
    m_out.WriteStartTag("AccessList");
    m_out.WriteAttrInt("Protection", list.GetProtection());
    m_out.CloseStartTag();
    m_out.EndLine();
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
      const CMVAccessList::Entry& entry = list.GetEntry(i);
      m_out.WriteStartTag("User");
      m_out.WriteAttrText("Name", entry.user);
      m_out.WriteAttrInt("Length", entry.passwordLength);
      m_out.WriteAttrLong("Iterations", static_cast<long>(entry.iterations));
      m_out.WriteAttrConst("Salt", Base64Encode(entry.salt));
      m_out.WriteAttrConst("Hash", Base64Encode(entry.hash));
      m_out.CloseEmptyTag();
      m_out.EndLine();
    }
    m_out.WriteEndTag("AccessList");
  }

  void WriteFonts(const CIndexDecoder& tables) {
    Open("Fonts");
    for (int i = 0; i < tables.GetFontCount(); ++i) {
      m_out.WriteStartTag("FontEntry");
      m_out.WriteAttrInt("IX", i);
      m_out.CloseStartTag();
      m_out.WriteTextString(tables.GetFontFaceName(i));
      m_out.WriteEndTag("FontEntry");
    }
    m_out.WriteEndTag("Fonts");
  }

  // The palette entries that differ from the default palette.
  void WriteColors(const CIndexDecoder& tables) {
    MVPalette defaults;
    LoadDefaultPalette(defaults);
    const MV_COLOR_STORAGE* palette = tables.GetPalette();
    bool open = false;
    for (int i = 0; i < kPaletteSize; ++i) {
      if (palette[i].GetCode() == defaults[static_cast<std::size_t>(i)].GetCode()) continue;
      if (!open) Open("Colors");
      open = true;
      m_out.WriteStartTag("ColorEntry");
      m_out.WriteAttrInt("IX", i);
      m_out.CloseStartTag();
      m_out.WriteTextLong(static_cast<long>(palette[i].GetCode()));
      m_out.WriteEndTag("ColorEntry");
    }
    if (open) m_out.WriteEndTag("Colors");
  }

  void WriteHyperlinks(const CMVHyperlinkBook& book) {
    if (book.GetLinkCount() == 0) return;
    Open("HyperLinks");
    for (std::int32_t i = 0; i < book.GetLinkCount(); ++i) {
      const CMVHyperLink& link = *book.GetLinkAt(i);
      m_out.WriteStartTag("HyperlinkEntry");
      m_out.WriteAttrInt("IX", link.GetId());
      m_out.WriteAttrConst("LinkType", LinkKindName(link.GetKind()));
      if (link.IsLocalFile()) m_out.WriteAttrInt("Local", 1);
      if (link.GetKind() == CMVHyperLink::kFile || link.GetKind() == CMVHyperLink::kPage) {
        m_out.WriteAttrInt("Page", link.GetPageIdField());
        m_out.WriteAttrInt("Object", link.GetObjectIdField());
      }
      if (!link.GetDataBlock().empty()) m_out.WriteAttrConst("Data", Base64Encode(link.GetDataBlock()));
      m_out.CloseStartTag();
      if (const std::u16string* target = link.GetTargetString()) m_out.WriteTextString(*target);
      m_out.WriteEndTag("HyperlinkEntry");
    }
    m_out.WriteEndTag("HyperLinks");
  }

  // The textures the document's fills use: the pixel rows (4 bytes a pixel,
  // top row first) or the image file's bytes, base64.
  void WriteTextures(CMVDocument& document) {
    std::vector<CMVPaint*> paints;
    for (int p = 0; p < document.GetPageCount(); ++p) {
      CMVPage& page = *document.GetPageAt(p);
      for (int i = 0; i < page.GetPaintCount(); ++i) {
        for (CMVPaint* paint : PaintTree(*page.GetPaintAt(i))) paints.push_back(paint);
      }
    }
    const std::vector<const CMVTextureEntry*> used = UsedTextures(document, paints);
    if (used.empty()) return;
    Open("Textures");
    for (const CMVTextureEntry* texture : used) {
      m_out.WriteStartTag("Texture");
      m_out.WriteAttrInt("ID", texture->GetId());
      if (texture->GetScaleFlag()) m_out.WriteAttrInt("Scale", 1);
      if (!texture->GetEncoded().empty()) {
        const CMVTextureEntry::FormatCode& format = texture->GetEncodedFormat();
        m_out.WriteAttrConst("Format", Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(format.data()), 4)));
        m_out.CloseStartTag();
        m_out.WriteRaw(Base64Encode(texture->GetEncoded()));
      } else {
        m_out.WriteAttrInt("Width", texture->GetWidth());
        m_out.WriteAttrInt("Height", texture->GetHeight());
        m_out.CloseStartTag();
        m_out.WriteRaw(Base64Encode(std::span(texture->GetPixels(), texture->GetImageSize())));
      }
      m_out.WriteEndTag("Texture");
    }
    m_out.WriteEndTag("Textures");
  }

  // The document's own arrowheads are counted (their shapes are kept by no
  // format).
  void WriteArrowheads(const CIndexDecoder& tables) {
    if (tables.GetArrowList().empty()) return;
    m_out.WriteStartTag("Arrowheads");
    m_out.WriteAttrLong("Count", static_cast<long>(tables.GetArrowList().size()));
    m_out.CloseEmptyTag();
    m_out.EndLine();
  }

  // Each picture resource as base64 of its stored form (a table of one).
  void WriteResources(CMVResourceTable& table) {
    if (table.GetCount() == 0) return;
    m_out.WriteStartTag("Resources");
    m_out.WriteAttrInt("NextIndex", table.GetNextIndex());
    m_out.CloseStartTag();
    m_out.EndLine();
    for (std::size_t i = 0; i < table.GetCount(); ++i) {
      CMVResourceData& data = *table.GetEntry(i);
      const char* kind = ResourceKindName(data.GetKind());
      const std::vector<std::uint8_t> bytes = ResourceEntryBytes(data, table.GetNextIndex());
      if (kind == nullptr || bytes.empty()) {
        m_arch.ReportWarning("Resource " + std::to_string(data.GetIndex()) + " is not written to this format", -1);
        continue;
      }
      m_out.WriteStartTag("Resource");
      m_out.WriteAttrInt("ID", data.GetIndex());
      m_out.WriteAttrConst("Type", kind);
      m_out.CloseStartTag();
      m_out.WriteRaw(Base64Encode(bytes));
      m_out.WriteEndTag("Resource");
    }
    m_out.WriteEndTag("Resources");
  }

  void WriteDouble(const char* name, double value) {
    m_out.WriteStartTag(name);
    m_out.CloseStartTag();
    m_out.WriteTextNarrow(DoubleText(value));
    m_out.WriteEndTag(name);
  }

  void WriteName(const char* name, const char* value) {
    m_out.WriteStartTag(name);
    m_out.CloseStartTag();
    m_out.WriteTextNarrow(value);
    m_out.WriteEndTag(name);
  }

  // Values without a name are written as numbers.
  void WriteNamedOrInt(const char* name, const char* valueName, std::int32_t value) {
    if (valueName != nullptr) {
      WriteName(name, valueName);
    } else {
      WriteInt(name, value);
    }
  }

  void WritePrintSettings(const CMVDocProps& props) {
    Open("PrintSettings");
    WriteInt("UsePlacing", props.UsePlacing);
    // The direction's name does not tell right to left; the attribute does.
    m_out.WriteStartTag("PlacementMethod");
    if (props.PlacementMethod == 2 || props.PlacementMethod == 3) m_out.WriteAttrInt("RightToLeft", 1);
    m_out.CloseStartTag();
    if (const char* name = PlacementMethodName(props.PlacementMethod)) {
      m_out.WriteTextNarrow(name);
    } else {
      m_out.WriteTextInt(props.PlacementMethod);
    }
    m_out.WriteEndTag("PlacementMethod");
    WriteNamedOrInt("Type", PrintTypeName(props.Type), props.Type);
    WriteDouble("Zoom", props.Zoom);
    WriteInt("FitToPages", props.FitToPages);
    WriteNamedOrInt("Justification", JustificationName(props.Justification), props.Justification);
    WriteInt("PaperWidth", props.PaperWidth);
    WriteInt("PaperHeight", props.PaperHeight);
    WriteInt("PaperOrientation", props.PaperOrientation);
    WriteInt("PrintBackgroundSeparately", props.PrintBackgroundSeparately);
    m_out.WriteEndTag("PrintSettings");
  }

  void WriteExportSettings(const DocImageExportSettings& e) {
    Open("ExportSettings");
    WriteInt("Prompt", e.prompt);
    WriteInt("SizeMode", e.sizeMode);
    WriteInt("ColorType", e.colorType);
    WriteInt("ImageFormat", e.imageFormat);
    WriteInt("ObjectScope", e.objectScope);
    WriteDouble("Width", e.width);
    WriteDouble("Height", e.height);
    WriteInt("Quality", e.quality);
    m_out.WriteStartTag("Background");
    m_out.CloseStartTag();
    m_out.WriteTextLong(static_cast<long>(e.background.GetCode()));
    m_out.WriteEndTag("Background");
    WriteInt("ExportHyperlinks", e.exportHyperlinks);
    WriteInt("AddPrevNextLinks", e.addPrevNextLinks);
    WriteInt("ExportLinkedDocuments", e.exportLinkedDocuments);
    WriteInt("CreateFolder", e.createFolder);
    m_out.WriteEndTag("ExportSettings");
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
    WriteRouting(document.GetStoredRouting());
    Open("DocumentCells");
    WriteCells(document);
    m_out.WriteEndTag("DocumentCells");
    WritePrintSettings(props);
    WriteExportSettings(document.GetImageExportSettings());
    m_out.WriteEndTag("DocumentProperties");
    WritePreview(props);
  }

  void WriteRouting(const CMVDocument::StoredRouting& r) {
    Open("ConnectorSettings");
    WriteDouble("MinDistToShapes", r.minDistToShapes);
    WriteInt("MaxNumOfLegs", r.maxLegs);
    WriteInt("FlowAroundObjects", r.routeAroundDefault ? 1 : 0);
    WriteInt("PassThroughGroups", r.passThroughGroups ? 1 : 0);
    WriteDouble("LineJumpSize", r.lineJumpSize);
    WriteInt("LineJumpStyle", r.lineJumpStyle);
    WriteInt("LineJumpOrient", r.lineJumpDirection);
    m_out.WriteEndTag("ConnectorSettings");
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

  void WriteStyleCell(CMVProperty& cell, int number) {
    m_out.WriteStartTag("StyleCell");
    m_out.WriteAttrInt("N", number);
    if (cell.HasFormula()) m_out.WriteAttrText("F", cell.GetFormulaText());
    WriteDefaultMark(cell);
    m_out.CloseStartTag();
    m_line.clear();
    AppendValueText(m_line, cell);
    m_out.WriteRaw(m_line);
    m_out.WriteEndTag("StyleCell");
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
        if (CMVProperty* cell = style.GetCell(number)) WriteStyleCell(*cell, number);
      }
      style.SetIncludes(includes);
      // The paragraph's bullet cells, under the paragraph's own numbers.
      int number = mv::kParaBullet;
      for (CMVProperty* cell : style.paragraph.BulletCells()) WriteStyleCell(*cell, number++);
      m_out.WriteEndTag("Style");
    }
    m_out.WriteEndTag("Styles");
  }

  void WritePage(CMVPage& page) {
    m_out.WriteStartTag("Page");
    m_out.WriteAttrInt("ID", page.GetId());
    m_out.WriteAttrLong("LastSubID", static_cast<long>(page.GetSubIdManager().GetHighestId()));
    m_out.WriteAttrText("Name", page.GetName());
    if (page.GetBackgroundPageId() != 0) m_out.WriteAttrInt("BackgroundPage", page.GetBackgroundPageId());
    m_out.CloseStartTag();
    m_out.EndLine();
    WriteScriptText(page.GetScriptSource());
    WriteMembers(page);
    m_out.WriteEndTag("Page");
  }

  void WriteMembers(CMVMasterGroup& container) {
    Open("Shapes");
    for (int i = 0; i < container.GetPaintCount(); ++i) WriteShape(*container.GetPaintAt(i));
    m_out.WriteEndTag("Shapes");
    if (container.GetServiceCount() == 0) return;
    Open("Guides");
    for (int i = 0; i < container.GetServiceCount(); ++i) {
      if (CMVServiceObj* guide = container.GetServiceAt(i)->AsServiceObj()) WriteGuide(*guide);
    }
    m_out.WriteEndTag("Guides");
  }

  void WriteGuide(CMVServiceObj& guide) {
    const char* type = TypeNameOf(guide.GetTypeCode());
    if (type == nullptr) {
      m_arch.ReportWarning("Service object " + std::to_string(guide.GetObjectIdValue()) + " of type code " +
                               std::to_string(guide.GetTypeCode()) + " is not written to this format",
                           -1);
      return;
    }
    m_out.WriteStartTag("Guide");
    m_out.WriteAttrLong("ID", static_cast<long>(guide.GetObjectIdValue()));
    m_out.WriteAttrLong("SubID", static_cast<long>(guide.GetSubIdValue()));
    m_out.WriteAttrConst("Type", type);
    m_out.CloseStartTag();
    m_out.EndLine();
    WriteCells(guide);
    m_out.WriteEndTag("Guide");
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
    if (CMVMasterGroup* group = paint.AsMasterGroup()) {
      m_out.WriteAttrLong("LastSubID", static_cast<long>(group->GetSubIdManager().GetHighestId()));
    }
    m_out.CloseStartTag();
    m_out.EndLine();
    WriteScriptText(paint.GetScriptSource());
    const FreshCells& fresh = FreshOf(paint);
    const bool member = paint.GetContainer() != nullptr && paint.GetContainer()->AsPaint() != nullptr;
    WriteCells(paint, &fresh.own, member);
    if (CMVText* text = paint.GetTextBlockIfAny()) {
      Open("Text");
      WriteCells(*text, &fresh.text);
      m_out.WriteEndTag("Text");
    }
    if (auto* shape = dynamic_cast<CMVShape*>(&paint)) WriteGeometry(*shape);
    WritePictureParts(paint);
    if (auto* group = dynamic_cast<CMVGroup*>(&paint)) WriteMembers(*group);
    m_out.WriteEndTag("Shape");
  }

  // A picture names its resource; an embedded object carries its item (the
  // object's data and cached picture) as base64 of the item's stored form.
  void WritePictureParts(CMVPaint& paint) {
    if (auto* picture = dynamic_cast<CMVPicture*>(&paint)) {
      const CMVResourceData* data = picture->GetResourceData();
      WriteInt("Resource", data != nullptr ? data->GetIndex() : 0);
    }
    auto* ole = dynamic_cast<CMVOlePaint*>(&paint);
    if (ole == nullptr) return;
    LeWriter bytes;
    ObjectStream ar(bytes, kFormatVersionCurrent);
    if (!ole->WriteItemImage(ar).ok()) {
      m_arch.ReportWarning("The embedded object of object " + std::to_string(paint.GetObjectIdValue()) +
                               " is not written to this format",
                           -1);
      return;
    }
    if (bytes.Data().empty()) return;
    m_out.WriteStartTag("OleItem");
    m_out.CloseStartTag();
    m_out.WriteRaw(Base64Encode(bytes.Data()));
    m_out.WriteEndTag("OleItem");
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

  // Element names are formatted once per number and row: every shape
  // repeats the same few.
  const std::string& ElementName(int number, int row) {
    const std::int64_t key = (static_cast<std::int64_t>(number) << 32) | static_cast<std::uint32_t>(row);
    auto found = m_names.find(key);
    if (found == m_names.end()) found = m_names.emplace(key, CellElementName(number, row)).first;
    return found->second;
  }

  CNewXmlArch& m_out;
  CMVXmlArch& m_arch;
  CMVDocument* m_document = nullptr;  // the document written
  std::map<int, FreshCells> m_fresh;  // by type code
  CMVFormulaTextCache m_formulaTexts;
  std::unordered_map<std::int64_t, std::string> m_names;
  CellForm m_form;     // FormOf's
  std::string m_line;  // a style cell's value
  std::string m_formulaBytes;  // its formula, escaped
};

}  // namespace mv::nxml

namespace mv::nxml {
namespace {

// Hands each block the archive flushes to the caller's sink.
class SinkStream final : public SXStream {
 public:
  explicit SinkStream(const CMVXmlArch::Sink& sink) : m_sink(sink) {}
  bool IsOpen() const override { return true; }
  std::size_t Read(void*, std::size_t) override { return 0; }
  bool Write(const void* buffer, std::size_t count) override {
    return m_sink(std::string_view(static_cast<const char*>(buffer), count));
  }

 private:
  const CMVXmlArch::Sink& m_sink;
};

}  // namespace
}  // namespace mv::nxml

bool CMVXmlArch::WriteOpened(CNewXmlArch& archive, bool opened, CMVDocument& document) {
  m_error.clear();
  m_warnings.clear();
  m_capped = false;
  if (!opened) {
    m_error = "cannot open the output";
    return false;
  }
  mv::nxml::NativeXmlWriter(archive, *this).WriteDocument(document);
  if (!archive.Close()) {
    m_error = "cannot write the document";
    return false;
  }
  return true;
}

bool CMVXmlArch::WriteToString(CMVDocument& document, std::string& out) {
  // Room for the objects' elements, so that a large drawing's bytes are
  // not moved as they grow (a few kilobytes an object; only what is
  // written takes memory).
  std::size_t objects = 0;
  for (int p = 0; p < document.GetPageCount(); ++p) objects += static_cast<std::size_t>(document.GetPageAt(p)->GetPaintCount());
  CNewXmlArch archive;
  if (!WriteOpened(archive, archive.OpenMemoryOutput((std::size_t{1} << 16) + objects * 4096), document)) return false;
  out = archive.TakeMemoryOutput();
  return true;
}

bool CMVXmlArch::WriteToSink(CMVDocument& document, const Sink& sink) {
  CNewXmlArch archive;
  return WriteOpened(archive, archive.OpenStreamOutput(std::make_unique<mv::nxml::SinkStream>(sink)), document);
}

bool CMVXmlArch::Write(CMVDocument& document, const std::string& path) {
  m_error.clear();
  m_warnings.clear();
  m_capped = false;
  const bool wasModified = document.IsModified();
  document.SetModified(false);
  CNewXmlArch archive;
  bool written = archive.OpenFile(path);
  if (written) {
    mv::nxml::NativeXmlWriter(archive, *this).WriteDocument(document);
    written = archive.Close();
  }
  if (!written) {
    document.SetModified(wasModified);
    // The system's reason (no space, no permission...) on a line of its own.
    m_error = "Can not write file " + path + "!";
    if (!archive.GetWriteFailure().empty()) m_error += "\n" + archive.GetWriteFailure();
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
