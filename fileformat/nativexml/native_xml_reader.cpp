// Reading the native XML format (see mv_xml_arch.h). The file is read by
// the XML library's SAX parser (native_xml_stream.h) and the document is
// built element by element as the file goes by: a drawing's file is many
// times its model as a tree. Damage the reading can step over (unknown
// types, identifiers used twice, rows out of order, formulas that do not
// compile) is warned and the rest of the document is kept.

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <charconv>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dependency_graph.h"
#include "core/hyperlink_book.h"
#include "core/mv_formula.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/property_cells.h"
#include "core/remap_table.h"
#include "core/property_numbers.h"
#include "core/util/mime_code.h"
#include "core/util/pointer_map.h"
#include "core/segment_factory.h"
#include "core/si_owner.h"
#include "core/text_attribute_groups.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/native_body_internal.h"
#include "fileformat/binary/object_fragment.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/native_xml_cells.h"
#include "fileformat/nativexml/native_xml_stream.h"
#include "fileformat/nativexml/native_xml_tables.h"
#include "fileformat/nativexml/native_xml_vocabulary.h"
#include "fileformat/xml/sx_streams.h"
#include "formula/formula_code_cache.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/nearby_connectors.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture.h"
#include "model/pictures/resource_table.h"
#include "model/shapes/guide.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

// Files larger than this are refused before parsing: no drawing comes
// near it, and its model would cost a multiple of the file.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

// The font number cell of a style's character group.
constexpr long kStyleFontCell = 222;

using mv::nxml::XmlElement;
using mv::nxml::XmlSaxStream;

// Row elements of generated files and the prefix their short cell names take.
struct RowPrefix {
  const char* element;
  const char* prefix;
};
constexpr RowPrefix kRowPrefixes[] = {
    {"Character", "Char."},     {"Paragraph", "Para."}, {"Tab", "Tab."},         {"CustomProp", "CustomProp."},
    {"Connection", "Connect."}, {"Control", "Controls."}, {"Variable", "Variables."}, {"Action", "Actions."},
};

std::string_view Name(const XmlElement* node) { return node->name; }

std::optional<std::string_view> Attr(const XmlElement* node, std::string_view name) { return node->Attr(name); }

// A decimal number after leading blanks; -1 when missing or not a number.
long Number(std::optional<std::string_view> text) {
  if (!text) return -1;
  const char* p = text->data();
  const char* end = p + text->size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  long value = 0;
  const auto result = std::from_chars(p, end, value);
  return result.ec == std::errc() ? value : -1;
}

// The element's own character data (text and CDATA).
const std::string& Text(const XmlElement* node) { return node->text; }

int Line(const XmlElement* node) { return node->line; }

// Element text as UTF-16, with the private-use stand-ins of control
// characters (U+E000 to U+E01F) turned back.
std::u16string Wide(std::string_view text) {
  std::u16string wide = mv::Utf8ToUtf16(text);
  for (char16_t& c : wide) {
    if (c >= 0xE000 && c <= 0xE01F) c = static_cast<char16_t>(c - 0xE000);
  }
  return wide;
}

// The value of a text of 1 to 15 decimal digits after an optional '-', or
// none. Such an integer is below 2^53, so its digits give it exactly, as
// from_chars does ("-0" gives -0), in a few instructions a digit where
// from_chars takes about 170 for any number.
std::optional<double> ShortInteger(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  const auto magnitude = static_cast<double>(value);
  return negative ? -magnitude : magnitude;
}

// A cell's value from its element text. A plain decimal in a real-valued
// cell and a plain integer in an integer cell, most of a drawing's values,
// are converted straight from the file's bytes: from_chars rounds as the
// cell's own text parsing (strtod) does, and an integer of at most nine
// digits is the value its leading-integer parse gives, narrowed alike. Most
// values of a real cell are short integers (sizes and offsets in whole
// units, zeros), taken without from_chars.
void SetCellText(CMVProperty& cell, std::string_view text) {
  switch (cell.GetTypeCode()) {
    case CMVDoubleProp::kTypeCode:
    case CMVRefDoubleProp::kTypeCode:
    case CMVFloatProp::kTypeCode: {
      if (const std::optional<double> integer = ShortInteger(text)) {
        cell.SetDouble(*integer);
        return;
      }
      const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-';
      });
      double value = 0;
      if (plain && text[0] != '.' && text.find('-', 1) == std::string_view::npos) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
          cell.SetDouble(value);
          return;
        }
      }
      break;
    }
    case CMVByteProp::kTypeCode:
    case CMVShortProp::kTypeCode:
    case CMVIntProp::kTypeCode:
    case CMVLongProp::kTypeCode:
    case CMVRefShortProp::kTypeCode:
    case CMVRefIntProp::kTypeCode:
    case CMVRefLongProp::kTypeCode: {
      const std::size_t digits = text.size() - (text.starts_with('-') ? 1 : 0);
      std::int32_t value = 0;
      if (digits >= 1 && digits <= 9 && std::isdigit(static_cast<unsigned char>(text[text.size() - digits])) != 0) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
          cell.SetInt(value);
          return;
        }
      }
      break;
    }
    default: break;
  }
  cell.SetText(Wide(text));
}

}  // namespace

class NativeXmlReader : private XmlSaxStream::Handler {
 public:
  NativeXmlReader(CMVXmlArch& arch, CMVDocument& document, std::string folder)
      : m_arch(arch), m_doc(document), m_folder(std::move(folder)) {}

  bool Read(const char* data, std::size_t size) {
    if (size > kMaxFileBytes || size > static_cast<std::size_t>(INT32_MAX)) {
      m_arch.m_error = "The file is too large.";
      return false;
    }
    m_data = data;
    m_size = size;
    const bool wellFormed = m_stream.Parse(data, size, *this);
    if (!wellFormed || !m_rootSeen || m_refused) {
      if (m_changeBegun) (void)m_doc.EndChange(false);
      // A file that is not well-formed is reported as such first.
      if (!wellFormed) return ParseFailed();
      return Refused(m_rootSeen ? m_arch.m_error : std::string("The file is not a document of this program."));
    }
    MergeFonts();
    BindPendingResources();
    if (m_doc.GetPageCount() == 0) (void)m_doc.AddPage(u"Page-1");
    // Objects given identifiers of the document's own take them above every
    // identifier the file names, as does the counter a file without one
    // keeps.
    const bool lastIdGiven = m_lastObjectId > 0 && m_lastObjectId <= INT32_MAX;
    if (!m_renumber.empty() || !m_pendingGuides.empty() || !lastIdGiven) ClaimFileIds();
    // Every connector glued and settled looks for the connectors it crosses;
    // the indexes keep that search local instead of a walk of the page.
    std::vector<std::unique_ptr<mv::NearbyConnectorIndex>> indexes;
    for (int i = 0; i < m_doc.GetPageCount(); ++i)
      indexes.push_back(std::make_unique<mv::NearbyConnectorIndex>(*m_doc.GetPageAt(i)));
    Finish();
    // Objects made for reading drew identifiers of their own; the counter
    // is the file's unless identifiers in use pass it.
    if (lastIdGiven) {
      CMVIDManager& ids = m_doc.GetObjectIdManager();
      ids.SetHighestId(static_cast<std::uint32_t>(std::max(m_maxObjectId, m_lastObjectId)));
    }
    (void)m_doc.EndChange(false);
    // Every object read was listed as changed by the read's bracket.
    m_doc.GetDependencyGraph()->ReleasePendingRoom();
    ShareTextFormats();
    return true;
  }

 private:
  // Where the walk stands: the document level (every element but the known
  // ones is transparent), a page, or a page's Shapes or Guides list.
  enum class Level { kDocument, kPage, kShapes, kGuides };
  struct OpenElement {
    Level level;
    int depth;
    CMVPage* page = nullptr;
    long lastSubId = -1;  // a page's LastSubID
  };
  using Action = XmlSaxStream::Action;

  // The root: its attributes, and the template the file builds on, read
  // into the empty document first. Content follows inside a change bracket.
  void BeginRoot(const XmlElement* root) {
    m_rootSeen = true;
    m_arch.m_creatorVersion = static_cast<int>(std::max(0L, Number(Attr(root, "CreatorVersion"))));
    if (auto name = Attr(root, "CreatorName")) {
      m_arch.m_creatorName = mv::Utf8ToUtf16(*name);
      m_ownFile = *name == mv::nxml::kCreatorName;
    }
    if (auto name = Attr(root, "Template"); name && !LoadTemplate(std::string(*name), root)) {
      Stop();
      return;
    }
    m_warningsBeforeContent = m_arch.m_warnings.size();
    m_idsBeforeContent = m_doc.GetObjectIdManager().GetHighestId();
    m_lastObjectId = Number(Attr(root, "LastObjectID"));
    m_doc.BeginChange(false);
    m_changeBegun = true;
    m_open.assign(1, OpenElement{Level::kDocument, 0});
  }

  // Reading stops with the error set; the parse goes on to tell a file
  // that is not well-formed.
  void Stop() {
    m_refused = true;
    m_stream.StopEvents();
  }

  // The root's children in document order, each object made as its element
  // is read: a Shape or Guide of a page, or an element read whole (styles,
  // layers, settings), is collected alone and dropped once read, so the
  // file is never held as a tree.
  Action OnStart(const XmlElement& element, int depth) override {
    const XmlElement* node = &element;
    const std::string_view name = Name(node);
    if (depth == 0) {
      if (name != mv::nxml::kRoot) {
        m_stream.StopEvents();
        return Action::kSkip;
      }
      BeginRoot(node);
      return Action::kDescend;
    }
    const OpenElement at = m_open.back();
    switch (at.level) {
      case Level::kDocument:
        if (name == "Page") {
          const long lastSubId = Number(Attr(node, "LastSubID"));
          m_open.push_back({Level::kPage, depth, &BeginPage(node), lastSubId});
          return Action::kDescend;
        }
        if (IsReadWhole(name)) return Action::kCollect;
        if (name == "Shape" || name == "Guide") {
          Warn("Misplaced tag " + std::string(name) + " is ignored.", node);
          return Action::kSkip;
        }
        m_open.push_back({Level::kDocument, depth});
        return Action::kDescend;
      case Level::kPage:
        if (name == "Shapes" || name == "Guides") {
          m_open.push_back({name == "Shapes" ? Level::kShapes : Level::kGuides, depth, at.page});
          return Action::kDescend;
        }
        // The page's own script.
        return name == "MVBasicScript" ? Action::kCollect : Action::kSkip;
      case Level::kShapes:
        return name == "Shape" ? Action::kCollect : Action::kSkip;
      case Level::kGuides:
        return name == "Guide" ? Action::kCollect : Action::kSkip;
    }
    return Action::kSkip;
  }

  void OnCollected(const XmlElement& element, int depth) override {
    const OpenElement& at = m_open.back();
    switch (at.level) {
      case Level::kDocument:
        if (!ReadDocumentElement(&element, depth)) Stop();
        break;
      case Level::kPage: at.page->SetScriptSource(Wide(Text(&element))); break;
      case Level::kShapes: ReadShape(&element, *at.page, *at.page); break;
      case Level::kGuides: ReadGuide(&element, *at.page, *at.page); break;
    }
  }

  void OnEnd(int depth) override {
    if (depth == 0 || m_open.back().depth != depth) return;
    if (m_open.back().level == Level::kPage) KeepSubIdCounter(m_open.back().lastSubId, *m_open.back().page);
    m_open.pop_back();
  }

  // Document-level elements read from their own subtree.
  static bool IsReadWhole(std::string_view name) {
    static constexpr std::string_view kWhole[] = {
        "PageSettings", "PreviewPicture", "DocumentCells", "Layers",         "Styles",     "Revisions",
        "MVBasicScript", "Colors",        "Textures",      "Arrowheads",     "HyperLinks", "PrintSettings",
        "ExportSettings", "AccessList",   "Resources",     "Fonts",          "ConnectorSettings"};
    return std::find(std::begin(kWhole), std::end(kWhole), name) != std::end(kWhole);
  }

  // False, with the error set, when the document is not read further.
  bool ReadDocumentElement(const XmlElement* node, int depth) {
    const std::string_view name = Name(node);
    // The access list, resources and fonts are the root's own; deeper they
    // are passed over.
    if (name == "AccessList" || name == "Resources" || name == "Fonts") {
      if (depth != 1) return true;
      if (name == "AccessList") return ReadAccessList(node);
      if (name == "Fonts") {
        ReadFonts(node);
        // Fonts after content that names them join the table at once.
        if (m_fontsMerged) {
          MergeFonts();
          RenumberLateFonts();
        }
      } else if (m_basedOnTemplate) {
        // The template's pictures keep their resources.
        Warn("Resources of a file based on a template are not read.", node);
      } else {
        ReadResources(node);
        m_resourcesRead = true;
      }
      return true;
    }
    if (name == "PageSettings") {
      MergeFonts();
      ReadPageSettings(node);
    } else if (name == "PreviewPicture") {
      ReadPreview(node);
    } else if (name == "DocumentCells") {
      MergeFonts();
      ReadCells(m_doc, node, nullptr);
    } else if (name == "Layers") {
      ReadLayers(node);
    } else if (name == "Styles") {
      MergeFonts();
      ReadStyles(node);
    } else if (name == "Revisions") {
      ReadRevisions(node);
    } else if (name == "MVBasicScript") {
      m_doc.SetScriptSource(Wide(Text(node)));
    } else if (name == "Colors") {
      ReadColors(node);
    } else if (name == "Textures") {
      ReadTextures(node);
    } else if (name == "Arrowheads") {
      ReadArrowheads(node);
    } else if (name == "HyperLinks") {
      ReadHyperlinks(node);
    } else if (name == "PrintSettings") {
      ReadPrintSettings(node);
    } else if (name == "ExportSettings") {
      ReadExportSettings(node);
    } else if (name == "ConnectorSettings") {
      ReadRouting(node);
    }
    return true;
  }

  // A parse error: the library's message with its line. What was read
  // before it is not reported.
  bool ParseFailed() {
    m_arch.m_error = "Parsing error occures.";
    if (!m_stream.GetErrorMessage().empty()) {
      m_arch.m_error += " Line " + std::to_string(m_stream.GetErrorLine()) + ": " + m_stream.GetErrorMessage();
    }
    m_arch.m_warnings.clear();
    m_arch.m_capped = false;
    m_arch.m_creatorVersion = 0;
    m_arch.m_creatorName.clear();
    m_arch.m_notes.clear();
    return false;
  }

  // The document is refused with `error`. Warnings of the content read
  // before the refusal are dropped.
  bool Refused(std::string error) {
    m_arch.m_error = std::move(error);
    if (m_arch.m_warnings.size() > m_warningsBeforeContent) {
      m_arch.m_warnings.resize(m_warningsBeforeContent);
      m_arch.m_capped = false;
    }
    m_arch.m_notes.clear();
    return false;
  }

  // The highest "ID" of the file's Shape and Guide elements at any depth,
  // claimed in the document with the identifiers objects drew while being
  // made on top; found by a reading of its own, done once and only when
  // objects are copied in or renumbered.
  void ClaimFileIds() {
    if (m_fileIdsClaimed) return;
    m_fileIdsClaimed = true;
    // Every element is descended; only identifiers are looked at.
    struct HighestId : XmlSaxStream::Handler {
      long highest = 0;
      XmlSaxStream::Action OnStart(const XmlElement& element, int depth) override {
        if (depth > 0 && (element.name == "Shape" || element.name == "Guide")) {
          const long id = Number(element.Attr("ID"));
          if (id > highest && id <= INT32_MAX) highest = id;
        }
        return XmlSaxStream::Action::kDescend;
      }
      void OnCollected(const XmlElement&, int) override {}
      void OnEnd(int) override {}
    } ids;
    XmlSaxStream pass;
    (void)pass.Parse(m_data, m_size, ids);
    const std::uint32_t base = std::max(m_idsBeforeContent, static_cast<std::uint32_t>(ids.highest));
    m_doc.ClaimObjectId(base + m_drawnIds);
  }

  // A picture's resource index, with the line giving it.
  struct PendingResource {
    CMVPicture* picture;
    long index;
    int line;
  };

  // A formula to compile once every object exists. Its text, as the file
  // gives it, lies in m_formulaTexts: a large drawing has several hundred
  // thousand formulas, and a string of its own each doubled the memory
  // reading takes.
  struct PendingFormula {
    CMVSIOwner* owner;
    CMVProperty* cell;
    const char* text;  // UTF-8, commas between arguments
    std::uint32_t length;
    int number;
    int line;
    int flags;  // the kept formula flags the file gives, -1 none
  };

  // The formula's text in the program's syntax, valid until the next call.
  std::u16string_view TextOf(const PendingFormula& f) {
    const std::string_view text(f.text, f.length);
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      m_formulaText.assign(text.begin(), text.end());
    } else {
      m_formulaText = Wide(text);
    }
    std::replace(m_formulaText.begin(), m_formulaText.end(), u',', u';');
    return m_formulaText;
  }

  // Texts laid one after the other in large blocks that never move, so
  // that keeping them costs no reallocation and no copy of those before.
  // Shapes alike repeat their formulas cell for cell: a text met lately in
  // the block being filled is handed the copy kept there, so that a block
  // holds each of a drawing's few dozen texts about once. A block notes the
  // last formula whose text it holds, so that formulas set in the order
  // they were kept give their blocks back as they go.
  class TextBlocks {
   public:
    // `user` is the place of the text's formula in its list, rising from
    // one call to the next.
    const char* Keep(std::string_view text, std::size_t user) {
      Kept& recent = m_recent[SlotOf(text)];
      if (recent.text == nullptr || recent.block != m_blocks.size() ||
          std::string_view(recent.text, recent.length) != text) {
        if (text.size() > m_left || m_blocks.empty()) {
          const std::size_t size = std::max(kBlock, text.size());
          m_blocks.push_back({std::make_unique_for_overwrite<char[]>(size), 0});
          m_next = m_blocks.back().bytes.get();
          m_left = size;
        }
        std::copy(text.begin(), text.end(), m_next);
        recent = {m_next, text.size(), m_blocks.size()};
        m_next += text.size();
        m_left -= text.size();
      }
      m_blocks.back().lastUser = user;
      return recent.text;
    }

    // Frees the blocks whose texts only formulas before `user` hold; the
    // block being filled stays.
    void ReleaseBefore(std::size_t user) {
      while (m_released + 1 < m_blocks.size() && m_blocks[m_released].lastUser < user) {
        m_blocks[m_released++].bytes.reset();
      }
    }

   private:
    static constexpr std::size_t kBlock = 65536;
    static constexpr std::size_t kRecent = std::size_t{1} << 10;
    struct Block {
      std::unique_ptr<char[]> bytes;
      std::size_t lastUser;
    };
    struct Kept {
      const char* text = nullptr;
      std::size_t length = 0;
      std::size_t block = 0;  // the count of blocks when it was kept
    };
    // The slot of a text, from its length and the bytes at its ends: texts
    // of one pattern that differ inside (a connector's glue, naming its
    // shapes) share a slot and leave the others' to the repeated ones.
    static std::size_t SlotOf(std::string_view text) {
      std::uint64_t head = 0, tail = 0;
      if (text.size() >= 8) {
        std::memcpy(&head, text.data(), 8);
        std::memcpy(&tail, text.data() + text.size() - 8, 8);
      } else {
        for (const char c : text) head = head << 8 | static_cast<unsigned char>(c);
      }
      const std::uint64_t hash = head * 0x9E3779B97F4A7C15ull ^ (tail + text.size()) * 0xC2B2AE3D27D4EB4Full;
      return static_cast<std::size_t>(hash >> 54);  // the top bits: kRecent is 2^10
    }
    std::vector<Block> m_blocks;
    std::size_t m_released = 0;  // blocks before this are freed
    char* m_next = nullptr;
    std::size_t m_left = 0;
    std::array<Kept, kRecent> m_recent{};
  };

  // Keeps a formula the file gives for Finish.
  void AddFormula(std::deque<PendingFormula>& list, CMVSIOwner* owner, CMVProperty* cell, int number,
                  std::string_view text, int line, int flags) {
    list.push_back({owner, cell, m_formulaTexts.Keep(text, m_formulas.size()), static_cast<std::uint32_t>(text.size()),
                    number, line, flags});
  }

  // The binary document or template the root's "Template" names, read into
  // the document first (a plain file name beside the file only). Its
  // objects are then known by their identifiers. False, with the error set,
  // for a template that is damaged; one that is not there is warned.
  bool LoadTemplate(const std::string& name, const XmlElement* root) {
    if (m_folder.empty() || name.empty() || name.find_first_of("/\\:") != std::string::npos || name == "." ||
        name == "..") {
      Warn("Template \"" + name + "\" is not beside the file; the document is read without it.", root);
      return true;
    }
    const std::string path = m_folder + "/" + name;
    CMVBinArch ar;
    if (!ar.OpenFile(path, mv::kArchiveRead, &m_doc)) {
      Warn("Template \"" + name + "\" cannot be opened; the document is read without it.", root);
      return true;
    }
    try {
      CMVFileHeader header;
      const std::int32_t kind = header.Read(ar) ? header.GetNativeKind() : 0;
      if ((kind != mv::kKindTemplate && kind != mv::kKindDocument) || header.GetVersion() < mv::kFormatVersionStamped ||
          header.GetVersion() > mv::kFormatVersionNewer) {
        ar.Abort();
        Warn("Template \"" + name + "\" is not a document of this program; the document is read without it.", root);
        return true;
      }
      mv::ReadDocumentBody(ar, m_doc);
    } catch (const mv::ArchiveError& e) {
      ar.Abort();
      m_arch.m_error = "The template \"" + name + "\" is damaged: " + e.what();
      return false;
    }
    ar.Abort();
    m_basedOnTemplate = true;
    m_maxObjectId = std::max(m_maxObjectId, static_cast<long>(m_doc.GetObjectIdManager().GetHighestId()));
    for (int p = 0; p < m_doc.GetPageCount(); ++p) {
      CMVPage& page = *m_doc.GetPageAt(p);
      m_maxPageId = std::max(m_maxPageId, static_cast<long>(page.GetId()));
      for (int i = 0; i < page.GetPaintCount(); ++i) {
        for (CMVPaint* object : mv::PaintTree(*page.GetPaintAt(i))) {
          const long id = object->GetObjectIdValue();
          m_templateObjects.emplace(id, object);
          (void)m_ids.Insert(id);
          m_maxObjectId = std::max(m_maxObjectId, id);
        }
      }
    }
    return true;
  }

  void Warn(const std::string& text, const XmlElement* node) {
    m_arch.ReportWarning(text, node != nullptr ? Line(node) : -1);
  }

  // False, with the error set, for a damaged list of a protected document
  // or a login refused: the document is not read further.
  bool ReadAccessList(const XmlElement* node) {
    const long protection = Number(Attr(node, "Protection"));
    std::vector<mv::nxml::AccessUser> users;
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "User") continue;
      mv::nxml::AccessUser user;
      user.name = mv::Utf8ToUtf16(Attr(child, "Name").value_or(""));
      user.length = Number(Attr(child, "Length"));
      user.iterations = Number(Attr(child, "Iterations"));
      user.salt = mv::nxml::DecodeBase64(Attr(child, "Salt").value_or(""), 64, nullptr);
      user.hash = mv::nxml::DecodeBase64(Attr(child, "Hash").value_or(""), 64, nullptr);
      users.push_back(std::move(user));
    }
    if (protection < 0 || protection > 255 ||
        !mv::nxml::LoadAccessList(m_doc.GetAccessList(), static_cast<std::uint8_t>(protection), users)) {
      m_arch.m_error = "The access list is damaged.";
      return false;
    }
    if (m_doc.IsAccessProtected() && !m_doc.CheckAccess()) {
      m_arch.m_error = "The document is protected by an access list and no valid login was given.";
      return false;
    }
    return true;
  }

  // Each resource checked on its own: a damaged or oversized one is warned
  // and left out, the others are kept with their indexes.
  void ReadResources(const XmlElement* node) {
    std::vector<std::vector<std::uint8_t>> entries;
    std::set<long> ids;
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "Resource") continue;
      const long id = Number(Attr(child, "ID"));
      if (id <= 0) {
        Warn("Resource ID not specified", child);
        continue;
      }
      if (ids.contains(id)) {
        Warn("Duplicate ID found. Try to renumber.", child);
        continue;
      }
      const auto type = Attr(child, "Type");
      if (!type || mv::nxml::ResourceKindOf(*type) < 0) {
        Warn("Resource type not specified", child);
        continue;
      }
      bool tooLarge = false;
      auto bytes = mv::nxml::DecodeBase64(Text(child), m_arch.m_payloadCap, &tooLarge);
      std::int32_t index = 0, kind = 0;
      if (tooLarge) {
        Warn("Resource " + std::to_string(id) + " is larger than the limit of " + std::to_string(m_arch.m_payloadCap) +
                 " bytes and is left out",
             child);
        continue;
      }
      if (!bytes || !mv::nxml::CheckResourceEntry(*bytes, index, kind) || index != id ||
          kind != mv::nxml::ResourceKindOf(*type)) {
        Warn("Picture source is invalid", child);
        continue;
      }
      ids.insert(id);
      entries.push_back(std::move(*bytes));
    }
    const long next = Number(Attr(node, "NextIndex"));
    if (!mv::nxml::LoadResourceTable(*m_doc.GetResourceTable(), entries,
                                     static_cast<std::int32_t>(std::clamp(next, 1L, long{INT32_MAX})))) {
      Warn("Picture source is invalid", node);
    }
  }

  void ReadRevisions(const XmlElement* node) {
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "Revision") continue;
      const long version = Number(Attr(child, "Version"));
      if (version < 0 || version > INT32_MAX) {
        Warn("Invalid item index.", child);
        continue;
      }
      RevisionNote note;
      note.versionText = mv::Utf8ToUtf16(Attr(child, "VersionText").value_or(""));
      note.notes = Wide(Text(child));
      m_arch.m_notes[static_cast<std::int32_t>(version)] = std::move(note);
    }
  }

  // The file's font numbers; merged into the document's table, and the
  // runs and styles renumbered, once every object is read.
  void ReadFonts(const XmlElement* node) {
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "FontEntry") continue;
      const long index = Number(Attr(child, "IX"));
      const std::u16string face = Wide(Text(child));
      if (index < 0 || index > INT32_MAX || face.empty() || m_fonts.contains(static_cast<std::int32_t>(index))) {
        Warn("Invalid item index.", child);
        continue;
      }
      m_fonts.insert(static_cast<std::int32_t>(index));
      m_newFonts[static_cast<std::int32_t>(index)].SetFace(face);
    }
  }

  // The file's fonts read so far join the document's table, before the
  // first content that may name them; the font numbers the file's cells
  // give are translated as they are read.
  void MergeFonts() {
    m_fontsMerged = true;
    if (m_newFonts.empty()) return;
    CIndexDecoder& tables = m_doc.GetIndexDecoder();
    tables.CreateRemapTable();
    tables.RemapFonts(m_newFonts, tables.GetRemapTable());
    for (const auto& [from, to] : tables.GetRemapTable()->fontPairs) m_fontMap.emplace(from, to);
    tables.DeleteRemapTable();
    m_newFonts.clear();
  }

  // A colour cell's texture, given by its code beside the text; false when
  // the element gives none (or a code that is no texture's).
  static bool SetTexture(CMVProperty& cell, const XmlElement* node) {
    const long code = Number(Attr(node, "Texture"));
    if (code < 0 || code > UINT32_MAX || dynamic_cast<CMVColorProp*>(&cell) == nullptr) return false;
    const MV_COLOR color(static_cast<std::uint32_t>(code));
    if (!color.IsTexture()) return false;
    cell.SetColor(color);
    return true;
  }

  // A font number of the file as the document numbers that face.
  std::u16string DocumentFont(const std::u16string& value) const {
    const long number = Number(mv::Utf16ToUtf8(value));
    const auto found = m_fontMap.find(static_cast<std::int32_t>(number));
    if (number < 0 || found == m_fontMap.end()) return value;
    const std::string text = std::to_string(found->second);
    return std::u16string(text.begin(), text.end());
  }

  // A font number cell in the document's numbering. A number the file has
  // not named yet is looked at again when a later Fonts element names it.
  void SetFontCell(CMVProperty& cell, const std::u16string& value) {
    cell.SetText(DocumentFont(value));
    const long number = Number(mv::Utf16ToUtf8(value));
    if (number >= 0 && number <= INT32_MAX && !m_fonts.contains(static_cast<std::int32_t>(number))) {
      m_unnamedFontCells.emplace_back(&cell, value);
    }
  }

  // Cells read before the Fonts element naming their font take its number
  // in the document.
  void RenumberLateFonts() {
    std::erase_if(m_unnamedFontCells, [this](const std::pair<CMVProperty*, std::u16string>& entry) {
      if (!m_fonts.contains(static_cast<std::int32_t>(Number(mv::Utf16ToUtf8(entry.second))))) return false;
      entry.first->SetText(DocumentFont(entry.second));
      return true;
    });
  }

  // A texture keeps its identifier; one whose data is damaged is left out.
  void ReadTextures(const XmlElement* node) {
    CIndexDecoder& tables = m_doc.GetIndexDecoder();
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "Texture") continue;
      const long id = Number(Attr(child, "ID"));
      const bool scale = Number(Attr(child, "Scale")) == 1;
      bool tooLarge = false;
      auto bytes = mv::nxml::DecodeBase64(Text(child), m_arch.m_payloadCap, &tooLarge);
      if (id < 0 || id > 0xFFFFFFF || tables.FindTexture(static_cast<std::int32_t>(id)) != nullptr) {
        Warn("Invalid or duplicate texture ID; the texture is ignored.", child);
        continue;
      }
      if (!bytes) {
        Warn(tooLarge ? "Texture " + std::to_string(id) + " is larger than the limit of " +
                            std::to_string(m_arch.m_payloadCap) + " bytes and is left out"
                      : std::string("Picture source is invalid"),
             child);
        continue;
      }
      if (auto format = Attr(child, "Format")) {
        const auto code = mv::nxml::DecodeBase64(*format, 4, nullptr);
        if (!code || code->size() != 4) {
          Warn("Picture source is invalid", child);
          continue;
        }
        auto texture = std::make_unique<CMVTextureEntry>();
        texture->SetId(static_cast<std::int32_t>(id));
        texture->SetScaleFlag(scale);
        CMVTextureEntry::FormatCode formatCode{};
        std::copy(code->begin(), code->end(), formatCode.begin());
        texture->SetEncoded(std::move(*bytes), formatCode);
        (void)texture->DecodeImage();
        (void)tables.AddTexture(std::move(texture));
        continue;
      }
      const long width = Number(Attr(child, "Width"));
      const long height = Number(Attr(child, "Height"));
      if (width <= 0 || height <= 0 || width > 65536 || height > 65536 ||
          bytes->size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Warn("Picture source is invalid", child);
        continue;
      }
      std::vector<std::uint32_t> pixels(bytes->size() / 4);
      std::memcpy(pixels.data(), bytes->data(), bytes->size());
      if (auto texture = CMVTextureEntry::Make(static_cast<std::int32_t>(id), static_cast<int>(width),
                                               static_cast<int>(height), std::move(pixels), scale)) {
        (void)tables.AddTexture(std::move(texture));
      }
    }
  }

  void ReadArrowheads(const XmlElement* node) {
    // More heads than any drawing names is damage, not a reason for memory.
    constexpr long kMostArrowheads = 65536;
    const long count = Number(Attr(node, "Count"));
    if (count < 0 || count > kMostArrowheads) {
      Warn("Invalid item index.", node);
      return;
    }
    for (long i = 0; i < count; ++i) (void)m_doc.GetIndexDecoder().AddArrow(CMVArrow());
  }

  void ReadColors(const XmlElement* node) {
    MVPalette& palette = m_doc.GetIndexDecoder().Palette();
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "ColorEntry") continue;
      const long index = Number(Attr(child, "IX"));
      const long code = Number(Text(child));
      if (index < 0 || index >= kPaletteSize || code < 0 || code > UINT32_MAX) {
        Warn("Invalid item index.", child);
        continue;
      }
      palette[static_cast<std::size_t>(index)].SetCode(static_cast<std::uint32_t>(code));
    }
  }

  void ReadHyperlinks(const XmlElement* node) {
    CMVHyperlinkBook& book = *m_doc.GetHyperlinkBook();
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "HyperlinkEntry") continue;
      const long id = Number(Attr(child, "IX"));
      const std::string_view kind = Attr(child, "LinkType").value_or("");
      const long page = Number(Attr(child, "Page"));
      const long object = Number(Attr(child, "Object"));
      CMVHyperLink link;
      if (kind == "LinkToURL") {
        link.SetUrlTarget(Wide(Text(child)));
      } else if (kind == "LinkToFile") {
        link.SetFileTarget(Wide(Text(child)), Number(Attr(child, "Local")) == 1, static_cast<std::int32_t>(page),
                           static_cast<std::int32_t>(object));
      } else if (kind == "LinkToPageObj") {
        link.SetPageTarget(static_cast<std::int32_t>(page), static_cast<std::int32_t>(object));
      } else if (kind != "None") {
        Warn("Unknown hyperlink type \"" + std::string(kind) + "\"; the link is ignored.", child);
        continue;
      }
      if (auto data = Attr(child, "Data")) {
        auto block = mv::nxml::DecodeBase64(*data, m_arch.m_payloadCap, nullptr);
        if (!block) {
          Warn("Invalid hyperlink data; the link keeps none.", child);
        } else {
          link.SetDataBlock(std::move(*block));
        }
      }
      if (id <= 0 || id > INT32_MAX || !book.AddLinkWithId(static_cast<std::int32_t>(id), link)) {
        Warn("Duplicate ID found. Try to renumber.", child);
      }
    }
  }

  // A value by name or, failing that, as a number in range; -1 otherwise.
  template <typename Parse>
  long NamedValue(const XmlElement* node, Parse parse, long highest) {
    const std::string text = Text(node);
    const std::int32_t named = parse(text);
    if (named >= 0) return named;
    const long number = Number(text);
    if (number >= 0 && number <= highest) return number;
    Warn("Invalid value \"" + text + "\" of " + std::string(Name(node)) + " is ignored.", node);
    return -1;
  }

  void ReadPrintSettings(const XmlElement* node) {
    CMVDocProps& props = m_doc.GetDocProps();
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      const std::string_view name = Name(child);
      const long number = Number(Text(child));
      const auto int32 = [&](long low) { return static_cast<std::int32_t>(std::clamp(number, low, long{INT32_MAX})); };
      if (name == "UsePlacing") {
        props.UsePlacing = number == 1 ? 1 : 0;
      } else if (name == "PlacementMethod") {
        const long method = NamedValue(child, mv::nxml::PlacementMethodOf, 3);
        if (method >= 0) props.PlacementMethod = static_cast<std::int32_t>(method % 2 + (Number(Attr(child, "RightToLeft")) == 1 ? 2 : 0));
      } else if (name == "Type") {
        const long type = NamedValue(child, mv::nxml::PrintTypeOf, 2);
        if (type >= 0) props.Type = static_cast<std::int32_t>(type);
      } else if (name == "Zoom") {
        const double zoom = std::strtod(Text(child).c_str(), nullptr);
        if (zoom > 0 && zoom <= 100000) props.Zoom = zoom;
      } else if (name == "FitToPages") {
        props.FitToPages = int32(1);
      } else if (name == "Justification") {
        const long justification = NamedValue(child, mv::nxml::JustificationOf, 8);
        if (justification >= 0) props.Justification = static_cast<std::int32_t>(justification);
      } else if (name == "PaperWidth") {
        props.PaperWidth = int32(1);
      } else if (name == "PaperHeight") {
        props.PaperHeight = int32(1);
      } else if (name == "PaperOrientation") {
        props.PaperOrientation = number == 0 ? 0 : 1;
      } else if (name == "PrintBackgroundSeparately") {
        props.PrintBackgroundSeparately = number == 1 ? 1 : 0;
      }
    }
  }

  void ReadExportSettings(const XmlElement* node) {
    DocImageExportSettings& e = m_doc.GetImageExportSettings();
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      const std::string_view name = Name(child);
      const long number = Number(Text(child));
      const auto int32 = [&] { return static_cast<std::int32_t>(std::clamp(number, 0L, long{INT32_MAX})); };
      const auto flag = [&] { return static_cast<std::uint8_t>(number == 1 ? 1 : 0); };
      const double real = std::strtod(Text(child).c_str(), nullptr);
      if (name == "Prompt") {
        e.prompt = flag();
      } else if (name == "SizeMode") {
        e.sizeMode = int32();
      } else if (name == "ColorType") {
        e.colorType = int32();
      } else if (name == "ImageFormat") {
        e.imageFormat = int32();
      } else if (name == "ObjectScope") {
        e.objectScope = int32();
      } else if (name == "Width" && real > 0 && real < 1e6) {
        e.width = real;
      } else if (name == "Height" && real > 0 && real < 1e6) {
        e.height = real;
      } else if (name == "Quality") {
        e.quality = static_cast<std::int16_t>(std::clamp(number, 0L, 100L));
      } else if (name == "Background" && number >= 0 && number <= UINT32_MAX) {
        e.background.SetCode(static_cast<std::uint32_t>(number));
      } else if (name == "ExportHyperlinks") {
        e.exportHyperlinks = flag();
      } else if (name == "AddPrevNextLinks") {
        e.addPrevNextLinks = flag();
      } else if (name == "ExportLinkedDocuments") {
        e.exportLinkedDocuments = flag();
      } else if (name == "CreateFolder") {
        e.createFolder = flag();
      }
    }
  }

  // The routing and line-jump settings; values missing or unreadable keep
  // the document's.
  void ReadRouting(const XmlElement* node) {
    CMVDocument::StoredRouting r = m_doc.GetStoredRouting();
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      const std::string_view name = Name(child);
      const std::string text = Text(child);
      const long number = Number(text);
      const auto count = [number](std::int32_t& field) {
        if (number >= 0 && number <= INT32_MAX) field = static_cast<std::int32_t>(number);
      };
      if (name == "MinDistToShapes") {
        r.minDistToShapes = std::strtod(text.c_str(), nullptr);
      } else if (name == "MaxNumOfLegs") {
        count(r.maxLegs);
      } else if (name == "FlowAroundObjects") {
        r.routeAroundDefault = number == 1;
      } else if (name == "PassThroughGroups") {
        r.passThroughGroups = number == 1;
      } else if (name == "LineJumpSize") {
        r.lineJumpSize = std::strtod(text.c_str(), nullptr);
      } else if (name == "LineJumpStyle") {
        count(r.lineJumpStyle);
      } else if (name == "LineJumpOrient") {
        count(r.lineJumpDirection);
      }
    }
    m_doc.SetStoredRouting(r);
  }

  void ReadPageSettings(const XmlElement* node) {
    CMVDocProps& props = m_doc.GetDocProps();
    std::u16string paperWidth, paperHeight, pageScale, drawingScale;
    long scaleKind = 0, scaleFamily = 0, scaleIndex = 0;
    bool scaleGiven = false;
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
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
  void ReadPreview(const XmlElement* node) {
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

  void ReadLayers(const XmlElement* node) {
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "Layer") continue;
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

  void ReadStyles(const XmlElement* node) {
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) != "Style") continue;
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
      for (const XmlElement* c = child->children; c != nullptr; c = c->next) {
        if (Name(c) != "StyleCell") continue;
        const long number = Number(Attr(c, "N"));
        CMVProperty* cell = number >= 210 && number <= 248 ? style->GetCell(static_cast<int>(number)) : nullptr;
        // The paragraph's bullet cells go under the paragraph's own numbers.
        if (number >= mv::kParaBullet && number <= mv::kParaBulletColor)
          cell = style->paragraph.BulletCells()[static_cast<std::size_t>(number - mv::kParaBullet)];
        if (cell == nullptr) {
          Warn("Inherited property does not exists", c);
          continue;
        }
        if (SetTexture(*cell, c)) {
          // A texture colour keeps its code.
        } else if (number == kStyleFontCell || number == mv::kParaBulletFont) {
          SetFontCell(*cell, Wide(Text(c)));
        } else {
          cell->SetText(Wide(Text(c)));
        }
        if (auto f = Attr(c, "F")) {
          AddFormula(m_styleFormulas, nullptr, cell, static_cast<int>(number), *f, Line(c), FormulaFlagsOf(c));
        }
      }
      const long includes = Number(Attr(child, "Includes"));
      style->SetIncludes(static_cast<std::uint8_t>(includes < 0 ? CMVStyle::kNewIncludes : includes));
      m_doc.AddStyle(std::move(style));
    }
  }

  // The page a Page element names: a page of the template, which its
  // elements edit and add to, or a new one. Its objects follow.
  CMVPage& BeginPage(const XmlElement* node) {
    MergeFonts();
    long id = Number(Attr(node, "ID"));
    if (m_basedOnTemplate && id > 0 && id <= INT32_MAX) {
      if (CMVPage* page = m_doc.FindPageById(static_cast<std::int32_t>(id))) return *page;
    }
    if (id <= 0 || id > INT32_MAX || m_doc.FindPageById(static_cast<std::int32_t>(id)) != nullptr) {
      Warn("Duplicate ID found. Try to renumber.", node);
      id = m_doc.NewPageId();
    }
    auto made = std::make_unique<CMVPage>(static_cast<std::int32_t>(id), &m_doc);
    if (auto name = Attr(node, "Name")) made->SetName(mv::Utf8ToUtf16(*name));
    const long background = Number(Attr(node, "BackgroundPage"));
    if (background > 0) made->SetBackgroundPageId(static_cast<std::int32_t>(background));
    m_maxPageId = std::max(m_maxPageId, id);
    return m_doc.InsertPage(std::move(made));
  }

  // The Shape elements under `node`'s Shapes children into `container`, the
  // Guide elements under its Guides children (a group's members).
  void ReadMembers(const XmlElement* node, CMVMasterGroup& container, CMVSIOwner& owner) {
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) == "Shapes") {
        for (const XmlElement* s = child->children; s != nullptr; s = s->next) {
          if (Name(s) == "Shape") ReadShape(s, container, owner);
        }
      } else if (Name(child) == "Guides") {
        for (const XmlElement* g = child->children; g != nullptr; g = g->next) {
          if (Name(g) == "Guide") ReadGuide(g, container, owner);
        }
      }
    }
  }

  // The object a "Shape" element with a master name stands for: a member
  // of the group instance being read named by its sub-identifier, or a new
  // copy of the library master placed in `container`; null when neither.
  CMVPaint* GetMasterInstance(std::string_view masterName, std::string_view libraryName, long id, long subId,
                              long masterId, CMVMasterGroup& container, const XmlElement* node) {
    if (id == -1 && subId != -1 && dynamic_cast<CMVGroup*>(&container) != nullptr) {
      if (CMVPaint* member = FindBySubId(container, subId)) return member;
    }
    if (id != -1 && m_basedOnTemplate) {
      const auto found = m_templateObjects.find(id);
      if (found != m_templateObjects.end()) {
        Warn("Object with ID " + std::to_string(id) + " already exists. Perform editing previous instance of one.",
             node);
        return found->second;
      }
    }
    if (!libraryName.empty()) m_library = FindLibrary(std::string(libraryName));
    if (m_library == nullptr) return nullptr;
    CMVMasterObject* master = masterId > 0 ? m_library->FindMasterById(static_cast<std::int32_t>(masterId)) : nullptr;
    if (master == nullptr) {
      if (masterName.empty()) return nullptr;
      master = m_library->FindMasterByName(mv::Utf8ToUtf16(masterName));
    }
    if (master == nullptr || master->GetShape() == nullptr) return nullptr;
    const long fileId = id > 0 ? ClaimFileId(node) : 0;
    ClaimFileIds();
    CMVPaint* copy = CopyMasterShape(*master->GetShape(), container, fileId, subId);
    if (copy != nullptr) m_instances.push_back(copy);
    return copy;
  }

  // The first object of the container with that sub-identifier.
  static CMVPaint* FindBySubId(CMVMasterGroup& container, long subId) {
    if (subId == -1) return nullptr;
    for (int i = 0; i < container.GetPaintCount(); ++i) {
      if (container.GetPaintAt(i)->GetSubIdValue() == static_cast<std::uint32_t>(subId)) return container.GetPaintAt(i);
    }
    return nullptr;
  }

  // An open library of that name, else a library file of that name beside
  // the file being read (a plain file name only: a file never reaches into
  // other folders), else the one the library finder names; null when none
  // is found.
  CMVLibrary* FindLibrary(const std::string& name) {
    const std::u16string wide = mv::Utf8ToUtf16(name);
    if (CMVLibrary* open = CMVLibList::GetOpenLibraries().FindByName(wide)) return open;
    for (const auto& [opened, library] : m_openedLibraries) {
      if (opened == name) return library.get();
    }
    std::string file = name;
    std::string extension = file.size() >= 4 ? file.substr(file.size() - 4) : std::string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".mvl") file += ".mvl";
    const bool plain = name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
    mv::Result<std::unique_ptr<CMVLibrary>> opened = mv::Error{"not beside the file"};
    if (plain && !m_folder.empty()) opened = mv::OpenLibraryFile(m_folder + "/" + file);
    if (!opened.ok() && m_arch.m_libraryFinder) {
      const std::string found = m_arch.m_libraryFinder(file);
      if (!found.empty()) opened = mv::OpenLibraryFile(found);
    }
    if (!opened.ok()) return nullptr;
    m_openedLibraries.emplace_back(name, std::move(opened.value()));
    return m_openedLibraries.back().second.get();
  }

  // A copy of the master's drawing through an object fragment, as a paste
  // brings it: its fonts, links, textures, styles and pictures merged into
  // the document's tables, its identifiers the document's own. The file's
  // identifier and sub-identifier, when given, become the copy's.
  CMVPaint* CopyMasterShape(CMVPaint& shape, CMVMasterGroup& container, long id, long subId) {
    CMVMasterDoc* source = m_library;
    std::vector<std::uint8_t> bytes;
    try {
      CMVPaint* const objects[] = {&shape};
      bytes = mv::WriteObjectFragment(*source, objects);
    } catch (const mv::ArchiveError&) {
      return nullptr;
    }
    auto pasted = mv::PasteObjectFragment(bytes, m_doc, container);
    if (!pasted.ok() || pasted.value().empty()) return nullptr;
    CMVPaint* copy = pasted.value().front();
    // The counter kept at the end of reading must pass the copies' own.
    for (CMVPaint* made : mv::PaintTree(*copy)) {
      m_maxObjectId = std::max(m_maxObjectId, static_cast<long>(made->GetObjectIdValue()));
    }
    if (id > 0) {
      m_doc.UnregisterObject(static_cast<std::int32_t>(copy->GetObjectIdValue()));
      copy->AsIdObj()->SetId(static_cast<std::uint32_t>(id));
      m_doc.RegisterShape(static_cast<std::int32_t>(id), copy);
    }
    if (subId > 0) copy->SetSubIdValue(static_cast<std::uint32_t>(subId));
    return copy;
  }

  // The object identifiers the file gave (and a template's objects hold).
  // A file of this program numbers its objects upwards: while they ascend,
  // each is new by a comparison with the last, and they are kept in order
  // (eight bytes each); the first that does not ascend moves them into a
  // set, where a set from the start took a node and a search of a growing
  // tree for every object.
  class FileIds {
   public:
    // False when `id` is there already.
    bool Insert(long id) {
      if (m_unordered.empty()) {
        if (m_ascending.empty() || id > m_ascending.back()) {
          m_ascending.push_back(id);
          return true;
        }
        m_unordered.insert(m_ascending.begin(), m_ascending.end());
        std::vector<long>().swap(m_ascending);
      }
      return m_unordered.insert(id).second;
    }

   private:
    std::vector<long> m_ascending;  // every identifier, while they ascend
    std::set<long> m_unordered;     // every identifier, once one did not
  };

  // An object identifier of the file, or 0 (warned when given) for one
  // that is missing, out of range or used before.
  long ClaimFileId(const XmlElement* node) {
    long id = Number(Attr(node, "ID"));
    if (id <= 0 || id > INT32_MAX || !m_ids.Insert(id)) {
      if (id > 0) Warn("Duplicate ID found. Try to renumber.", node);
      return 0;
    }
    m_maxObjectId = std::max(m_maxObjectId, id);
    return id;
  }

  // An object of the type code in `owner`. A new object draws an identifier
  // of the document's own, replaced by the file's or a later one; the draws
  // are counted so that the identifiers handed out once the file's are
  // claimed stand where they would had the file's been claimed first.
  std::unique_ptr<CMVObject> MakeObject(int code, CMVSIOwner& owner) {
    const std::uint32_t before = m_doc.GetObjectIdManager().GetHighestId();
    std::unique_ptr<CMVObject> object = CreateObjectByTypeCode(code, &owner);
    m_drawnIds += m_doc.GetObjectIdManager().GetHighestId() - before;
    return object;
  }

  void ReadGuide(const XmlElement* node, CMVMasterGroup& container, CMVSIOwner& owner) {
    const int code = mv::nxml::TypeCodeOf(Attr(node, "Type").value_or("Guide"));
    std::unique_ptr<CMVObject> object = mv::nxml::IsServiceType(code) ? MakeObject(code, owner) : nullptr;
    CMVServiceObj* made = object ? object->AsServiceObj() : nullptr;
    if (made == nullptr) {
      Warn("Unknown service object type!", node);
      return;
    }
    (void)object.release();
    std::unique_ptr<CMVServiceObj> guide(made);
    const long subId = Number(Attr(node, "SubID"));
    if (subId > 0) guide->SetSubIdValue(static_cast<std::uint32_t>(subId));
    ReadCells(*guide, node, nullptr);
    const long id = ClaimFileId(node);
    if (id == 0) {
      // Given an identifier once the file's are all known.
      m_pendingGuides.push_back({std::move(guide), &container});
      return;
    }
    guide->SetId(static_cast<std::uint32_t>(id));
    (void)m_doc.AddServiceObject(std::move(guide), container, -1);
  }

  // The picture's resource, bound once the table is read; an embedded
  // object's item from its stored form.
  void ReadPictureParts(const XmlElement* node, CMVPaint& paint) {
    // The kind is asked first: a cast across the model's bases costs some
    // hundreds of instructions, and most objects are neither.
    auto* picture = paint.IsKindOf(CMVPicture::kTypeCode) ? dynamic_cast<CMVPicture*>(&paint) : nullptr;
    auto* ole = paint.IsKindOf(CMVOlePaint::kTypeCode) ? dynamic_cast<CMVOlePaint*>(&paint) : nullptr;
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (picture != nullptr && Name(child) == "Resource") {
        const PendingResource resource{picture, Number(Text(child)), Line(child)};
        // A picture read before the file's resources is bound to them once
        // every element is read.
        if (m_resourcesRead || m_basedOnTemplate) {
          BindResource(resource);
        } else {
          m_pendingResources.push_back(resource);
        }
      } else if (ole != nullptr && Name(child) == "OleItem") {
        bool tooLarge = false;
        const auto bytes = mv::nxml::DecodeBase64(Text(child), m_arch.m_payloadCap, &tooLarge);
        if (!bytes) {
          Warn(tooLarge ? "The embedded object is larger than the limit of " + std::to_string(m_arch.m_payloadCap) +
                              " bytes and is left out"
                        : std::string("Picture source is invalid"),
               child);
          continue;
        }
        // An item this reader cannot follow is kept for writing back.
        const std::string warning = ole->ReadItemImage(*bytes, mv::kFormatVersionCurrent, false);
        if (!warning.empty()) Warn(warning, child);
      }
    }
  }

  void BindResource(const PendingResource& resource) {
    const long index = resource.index;
    if (index <= 0 || index > INT32_MAX ||
        m_doc.GetResourceTable()->FindByIndex(static_cast<std::int32_t>(index)) == nullptr) {
      m_arch.ReportWarning("Picture source is invalid", resource.line);
      return;
    }
    if (CMVResInterface* ifc = resource.picture->GetInterface()) {
      (void)ifc->AttachByIndex(static_cast<std::int32_t>(index));
      (void)resource.picture->AfterLoad();
    }
  }

  void BindPendingResources() {
    for (const PendingResource& resource : m_pendingResources) BindResource(resource);
    m_pendingResources.clear();
  }

  // An object's own script: its element's MVBasicScript child.
  void ReadScript(const XmlElement* node, CMVScriptLevel& level) {
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      if (Name(child) == "MVBasicScript") level.SetScriptSource(Wide(Text(child)));
    }
  }

  void ReadShape(const XmlElement* node, CMVMasterGroup& container, CMVSIOwner& owner) {
    const auto type = Attr(node, "Type");
    if (auto masterName = Attr(node, "MasterName")) {
      CMVPaint* instance = GetMasterInstance(*masterName, Attr(node, "MasterLibrary").value_or(""),
                                             Number(Attr(node, "ID")), Number(Attr(node, "SubID")),
                                             Number(Attr(node, "MasterID")), container, node);
      if (instance == nullptr) {
        Warn("Can not find object or library", node);
        return;
      }
      // The element's cells edit the instance (or the member it names); a
      // group instance's nested shapes are looked for among its members.
      m_given.reset();
      m_sectionsGiven = false;
      m_editingInstance = true;
      ReadCells(*instance, node, instance);
      m_editingInstance = false;
      if (auto* group = dynamic_cast<CMVGroup*>(instance)) ReadMembers(node, *group, *group);
      return;
    }
    if (!type) {
      Warn("Shape type does not specified. This shape will ignored.", node);
      return;
    }
    const int code = mv::nxml::TypeCodeOf(*type);
    std::unique_ptr<CMVObject> object =
        code != 0 && !mv::nxml::IsServiceType(code) ? MakeObject(code, owner) : nullptr;
    CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
    CMVPaint* made = placed ? placed->AsPaint() : nullptr;
    if (made == nullptr) {
      Warn("Unrecognized shape type", node);
      return;
    }
    (void)object.release();
    std::unique_ptr<CMVPaint> paint(made);
    const long id = ClaimFileId(node);
    if (id != 0) {
      paint->AsIdObj()->SetId(static_cast<std::uint32_t>(id));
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
    m_given.reset();
    m_sectionsGiven = false;
    ReadScript(node, added);
    ReadCells(added, node, &added);
    ApplyPinDefaults(added);
    if (CMVShape* shape = added.AsShape(); shape != nullptr && !m_ownFile && !m_sectionsGiven) {
      MakeBox(*shape);
    }
    if (CMVText* text = added.GetTextBlockIfAny()) text->NormaliseFormatCounts(nullptr);
    ReadPictureParts(node, added);
    if (auto* group = added.IsKindOf(CMVGroup::kTypeCode) ? dynamic_cast<CMVGroup*>(&added) : nullptr) {
      ReadMembers(node, *group, *group);
      KeepSubIdCounter(Number(Attr(node, "LastSubID")), *group);
    }
  }

  // The container's sub-identifier counter: the file's (`stored`, -1 for
  // none), unless members passed it.
  static void KeepSubIdCounter(long stored, CMVMasterGroup& container) {
    const std::uint32_t highest = mv::HighestSubId(0, container);
    container.GetSubIdManager().SetHighestId(
        std::max(highest, stored > 0 && stored <= INT32_MAX ? static_cast<std::uint32_t>(stored) : highest));
  }

  // What an element name stands for among an object's elements.
  struct NameMeaning {
    std::string_view name;  // the cache is keyed by the address; the name confirms it
    enum class Kind : std::uint8_t { kNotCell, kText, kGeometries, kGeom, kRow, kCell, kGroup } kind = Kind::kNotCell;
    const char* rowPrefix = nullptr;  // kRow: the prefix of its cells' names
    mv::nxml::CellName cell;          // kCell
  };

  // Worked out once per name and row prefix: the parser hands every
  // occurrence of a name as the same string, and a drawing repeats a few
  // dozen names for every object.
  const NameMeaning& MeaningOf(std::string_view name, const char* prefix) {
    std::size_t which = 0;
    // Most elements are no row's: their table is told without a search.
    for (std::size_t i = 0; prefix != nullptr && i < std::size(kRowPrefixes); ++i) {
      if (prefix == kRowPrefixes[i].prefix) which = i + 1;
    }
    NameMeaning& meaning = m_meanings[which][name.data()];
    if (meaning.name.data() == name.data() && meaning.name.size() == name.size()) return meaning;
    meaning = NameMeaning();
    meaning.name = name;
    using Kind = NameMeaning::Kind;
    if (name == "Shapes" || name == "Shape" || name == "Guides" || name == "Guide" || name == "Resource" ||
        name == "OleItem" || name == "MVBasicScript") {
      return meaning;
    }
    if (name == "Geometries" || name == "Geom") {
      meaning.kind = name == "Geom" ? Kind::kGeom : Kind::kGeometries;
      return meaning;
    }
    for (const RowPrefix& r : kRowPrefixes) {
      if (name == r.element) meaning.rowPrefix = r.prefix;
    }
    if (meaning.rowPrefix != nullptr) {
      meaning.kind = Kind::kRow;
      return meaning;
    }
    std::optional<mv::nxml::CellName> cell;
    if (prefix != nullptr) cell = mv::nxml::ParseCellElement(std::string(prefix) + std::string(name));
    if (!cell) cell = mv::nxml::ParseCellElement(name);
    if (cell) {
      meaning.kind = Kind::kCell;
      meaning.cell = *cell;
    } else {
      // A text's own element when it is an object's; else a group.
      meaning.kind = name == "Text" ? Kind::kText : Kind::kGroup;
    }
    return meaning;
  }

  // The cell elements at any depth under `node` into `owner` (`paint` when
  // it is a paint object). Shapes (members) and geometry are not cells.
  void ReadCells(CMVSIOwner& owner, const XmlElement* node, CMVPaint* paint, const char* prefix = nullptr,
                 int rowOfParent = 0) {
    using Kind = NameMeaning::Kind;
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
      const NameMeaning& meaning = MeaningOf(Name(child), prefix);
      if (meaning.kind == Kind::kNotCell) continue;
      if (meaning.kind == Kind::kText && paint != nullptr && &owner == paint) {
        if (CMVText* text = EnsureText(*paint)) {
          ReadCells(*text, child, paint);
        } else {
          Warn("Setting text to the shape that can not has one!", child);
        }
        continue;
      }
      if (meaning.kind == Kind::kGeometries || meaning.kind == Kind::kGeom) {
        if (paint == nullptr) continue;
        CMVShape* shape = paint->AsShape();
        // A connector routes itself between the shapes it joins: the bends
        // a file gives it (as the wizards' diagrams do) are passed over.
        if (shape == nullptr && paint->IsKindOf(CMVConnector::kTypeCode)) continue;
        if (shape == nullptr) {
          Warn("\"CMVXmlArch::AddGeomSegment\" : Can not add segments to non shape object", child);
          continue;
        }
        if (!m_sectionsGiven) {
          // The file's sections replace those of the new object.
          m_sectionsGiven = true;
          while (shape->GetSectionCount() > 0) (void)shape->TakeSectionOut(shape->GetSectionCount() - 1);
        }
        if (meaning.kind == Kind::kGeom) {
          ReadGeometry(*shape, child);
        } else {
          ReadCells(owner, child, paint);
        }
        continue;
      }
      if (meaning.kind == Kind::kRow) {
        const long row = Number(Attr(child, "IX"));
        if (row <= 0 || row > 1000000) {
          Warn("Invalid item index.", child);
          continue;
        }
        if (auto count = Attr(child, "CharCount"); count && paint != nullptr) {
          SetCell(owner, paint, mv::nxml::CellName{89, static_cast<int>(row)}, *count, std::nullopt, child);
        }
        ReadCells(owner, child, paint, meaning.rowPrefix, static_cast<int>(row));
        continue;
      }
      if (meaning.kind != Kind::kCell) {
        // Grouping elements (Transform, Text, TextBlock, ...) hold cells. A
        // text's Transform places the text block in its shape.
        const bool textTransform = m_textTransform;
        if (Name(child) == "Transform" && paint != nullptr && &owner != static_cast<CMVSIOwner*>(paint)) {
          m_textTransform = true;
        }
        ReadCells(owner, child, paint, prefix, rowOfParent);
        m_textTransform = textTransform;
        continue;
      }
      mv::nxml::CellName cell = meaning.cell;
      if (m_textTransform) cell.number = TextPlacementNumber(cell.number);
      if (mv::GetPropertyInfo(cell.number).index == mv::CellIndex::kRow && cell.row == 0) {
        cell.row = rowOfParent > 0 ? rowOfParent : static_cast<int>(Number(Attr(child, "IX")));
        if (cell.row <= 0) {
          Warn("Invalid item index.", child);
          continue;
        }
      }
      SetCell(owner, paint, cell, Text(child), Attr(child, "F"), child);
    }
  }

  // The text block's counterpart of a placement cell.
  static int TextPlacementNumber(int number) {
    switch (number) {
      case MVPT_WIDTH: return MVPT_TEXTWIDTH;
      case MVPT_HEIGHT: return MVPT_TEXTHEIGHT;
      case MVPT_ANGLE: return MVPT_TEXTANGLE;
      case MVPT_GPINX: return MVPT_TEXTGPINX;
      case MVPT_GPINY: return MVPT_TEXTGPINY;
      case MVPT_LPINX: return MVPT_TEXTPINX;
      case MVPT_LPINY: return MVPT_TEXTPINY;
      default: return number;
    }
  }

  // Makes rows up to `row` (1-based) of the number's family: the next row
  // at most, so that a file cannot make memory out of a large index.
  bool EnsureRow(CMVSIOwner& owner, CMVPaint* paint, int number, int row, const XmlElement* node) {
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
      } else if ((number >= 94 && number <= 101) || (number >= mv::kParaBullet && number <= mv::kParaBulletColor)) {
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
      if (cell != nullptr && !m_given.test(static_cast<std::size_t>(pin))) cell->SetDouble(paint.GetCell(size, 0, 0)->GetDouble() * 0.5);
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

  // `value` is the element's text as the file gives it (UTF-8).
  void SetCell(CMVSIOwner& owner, CMVPaint* paint, const mv::nxml::CellName& name, std::string_view value,
               std::optional<std::string_view> formula, const XmlElement* node) {
    const bool rowCell = mv::GetPropertyInfo(name.number).index == mv::CellIndex::kRow;
    const bool ownCell = paint == nullptr || &owner == static_cast<CMVSIOwner*>(paint);
    if (!ownCell && EnsureText(*paint) == nullptr) {
      Warn("Setting text to the shape that can not has one!", node);
      return;
    }
    // Files of earlier versions wrote a text block's cells that are its
    // shape's again under the text, with formulas seen from the text block:
    // the shape's own element holds them.
    const int at = rowCell ? name.row - 1 : 0;
    CMVProperty* cell = owner.GetCell(name.number, at, 0);
    if (!ownCell && cell != nullptr && cell == paint->GetCell(name.number, at, 0)) return;
    if (cell == nullptr && rowCell) {
      if (!EnsureRow(owner, paint, name.number, name.row, node)) return;
      cell = owner.GetCell(name.number, at, 0);
    }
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
      const std::u16string text = Wide(value);
      EnsureText(*paint)->SetTextString(text.data(), static_cast<std::int32_t>(text.size()));
    } else if (name.number == MVPT_CHAR_FONT || name.number == mv::kParaBulletFont) {
      SetFontCell(*cell, Wide(value));
    } else if (!SetTexture(*cell, node)) {
      SetCellText(*cell, value);
    }
    DropFormulaUnless(cell, formula.has_value());
    if (ownCell && name.number > 0 && name.number < mv::kNumberLimit) m_given.set(static_cast<std::size_t>(name.number));
    if (m_editingInstance) m_instanceEdits.push_back({&owner, cell});
    if (formula) {
      AddFormula(m_formulas, &owner, cell, name.number, *formula, Line(node), FormulaFlagsOf(node));
    }
  }

  // A cell the file gives without a formula has none, whatever default
  // the model made it with.
  static void DropFormulaUnless(CMVProperty* cell, bool keep) {
    if (keep || !cell->HasFormula()) return;
    if (auto* link = dynamic_cast<CMVLinkProperty*>(cell)) link->ReleaseLink();
  }

  // The formula's kept flags as the file gives them; without them, a file
  // of this program holds the formulas' results, which are current.
  void MarkFormula(const PendingFormula& f) const {
    if (!f.cell->HasFormula()) return;
    const std::uint8_t flags = f.cell->GetFormulaFlags();
    if (f.flags >= 0) {
      const auto kept = static_cast<std::uint8_t>(f.flags & mv::nxml::kKeptFormulaFlags);
      f.cell->SetFormulaFlags(static_cast<std::uint8_t>((flags & ~mv::nxml::kKeptFormulaFlags) | kept));
    } else if (m_ownFile) {
      f.cell->SetFormulaFlags(static_cast<std::uint8_t>(flags | CMVFormula::kValid));
    }
  }

  // A formula the file keeps out of the graph (a text block's frame, which
  // its shape re-decides) is not entered, as the binary reader has it.
  static bool EntersGraph(const PendingFormula& f) {
    return f.flags < 0 || (f.flags & CMVFormula::kNoDependencies) == 0;
  }

  static int FormulaFlagsOf(const XmlElement* node) {
    const long flags = Number(Attr(node, "FormulaFlags"));
    return flags >= 0 && flags <= 255 ? static_cast<int>(flags) : -1;
  }

  // A generated file's shape without geometry is a box of its size: one
  // section whose corners follow Width and Height.
  void MakeBox(CMVShape& shape) {
    while (shape.GetSectionCount() > 0) (void)shape.TakeSectionOut(shape.GetSectionCount() - 1);
    shape.InsertGeometrySection(shape.AddGeometrySection(0, 0), 0);
    CMVGeometrySection& section = *shape.GetSection(0);
    static constexpr std::pair<const char*, const char*> kCorners[] = {
        {"Width*1", "Height*0"}, {"Width*1", "Height*1"}, {"Width*0", "Height*1"}, {"Width*0", "Height*0"}};
    for (const auto& [x, y] : kCorners) {
      std::unique_ptr<CMVObject> made = CreateSegmentOfKind(2);
      auto* segment = dynamic_cast<CMVSegment*>(made.get());
      if (segment == nullptr) return;
      (void)made.release();
      section.AppendSegment(std::unique_ptr<CMVSegment>(segment));
      const int row = section.GetSegmentCount() - 1;
      for (const auto& [number, text] : {std::pair{MVPT_GEOMETRY_X, x}, std::pair{MVPT_GEOMETRY_Y, y}}) {
        if (CMVProperty* cell = shape.GetCell(number, row, 0)) AddFormula(m_formulas, &shape, cell, number, text, -1, -1);
      }
    }
  }

  void ReadGeometry(CMVShape& shape, const XmlElement* node) {
    long index = Number(Attr(node, "IX"));
    if (index < 0) index = shape.GetSectionCount() + 1;
    const int s = static_cast<int>(index) - 1;
    if (s < 0 || s > shape.GetSectionCount()) {
      Warn("Invalid item index.", node);
      return;
    }
    if (s == shape.GetSectionCount()) shape.InsertGeometrySection(shape.AddGeometrySection(0, 0), s);
    CMVGeometrySection& section = *shape.GetSection(s);
    for (const XmlElement* child = node->children; child != nullptr; child = child->next) {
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
      // A section begins with a start or a spline start; a spline start may
      // also follow other rows (a spline after a start or a line).
      if (r < 0 || r > section.GetSegmentCount() || (r == 0 && kind != 1 && kind != 32) || (r != 0 && kind == 1)) {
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
      for (const XmlElement* c = child->children; c != nullptr; c = c->next) {
        static constexpr std::string_view kCellNames[] = {"X", "Y", "A", "B", "C", "D"};
        const auto at = std::find(std::begin(kCellNames), std::end(kCellNames), Name(c));
        if (at == std::end(kCellNames)) continue;
        const int number = MVPT_GEOMETRY_X + static_cast<int>(at - std::begin(kCellNames));
        SetGeometryCell(shape, shape.GetCell(number, r, s), number, c);
      }
    }
  }

  void SetGeometryCell(CMVShape& shape, CMVProperty* cell, int number, const XmlElement* node) {
    if (cell == nullptr) {
      Warn("Inherited property does not exists", node);
      return;
    }
    SetCellText(*cell, Text(node));
    const auto f = Attr(node, "F");
    DropFormulaUnless(cell, f.has_value());
    if (f) {
      AddFormula(m_formulas, &shape, cell, number, *f, Line(node), FormulaFlagsOf(node));
    }
  }

  // Texts alike hold one run and paragraph record (format_slot.h). Only
  // once the read is over: until then pending formulas and late font
  // numbers point at the records' cells.
  void ShareTextFormats() {
    for (CMVPaint* paint : m_paints) {
      if (CMVText* text = paint->GetTextBlockIfAny()) text->ShareFormats();
    }
  }

  // Identifiers claimed, formulas compiled once every object exists, glue
  // recorded.
  void Finish() {
    m_doc.ClaimObjectId(static_cast<std::uint32_t>(m_maxObjectId));
    for (CMVPaint* paint : m_renumber) {
      // The identifier the object drew while being made is given up.
      const auto drawn = static_cast<std::int32_t>(paint->GetObjectIdValue());
      if (m_doc.FindShapeById(drawn) == paint) m_doc.UnregisterObject(drawn);
      const std::uint32_t id = m_doc.NewObjectId();
      m_maxObjectId = std::max(m_maxObjectId, static_cast<long>(id));
      paint->AsIdObj()->SetId(id);
      m_doc.RegisterShape(static_cast<std::int32_t>(id), paint);
    }
    for (CMVPaint* paint : m_paints) m_doc.RegisterShape(static_cast<std::int32_t>(paint->GetObjectIdValue()), paint);
    for (auto& [guide, container] : m_pendingGuides) {
      const std::uint32_t id = m_doc.NewObjectId();
      m_maxObjectId = std::max(m_maxObjectId, static_cast<long>(id));
      guide->SetId(id);
      (void)m_doc.AddServiceObject(std::move(guide), *container, -1);
    }
    m_pendingGuides.clear();
    m_doc.GetDependencyGraph()->Reserve(m_formulas.size() + m_styleFormulas.size());
    for (const PendingFormula& f : m_styleFormulas) {
      if (!m_doc.SetFormula(nullptr, f.cell, f.number, TextOf(f), EntersGraph(f), false)) {
        m_arch.ReportWarning("Formula \"" + mv::Utf16ToUtf8(TextOf(f)) + "\" does not compile", f.line);
      } else {
        MarkFormula(f);
      }
    }
    // Shapes alike share most of their formula texts: each text is parsed
    // a couple of times, its code then bound for the other cells.
    CMVFormulaCodeCache codes;
    const auto set = [&](const PendingFormula& f) {
      const std::string_view key(f.text, f.length);
      const bool graph = EntersGraph(f);
      if (codes.Set(key, *f.owner, f.cell, f.number, graph)) {
        MarkFormula(f);
      } else if (!f.owner->SetFormula(nullptr, f.cell, f.number, TextOf(f), graph, false)) {
        m_arch.ReportWarning("Formula \"" + mv::Utf16ToUtf8(TextOf(f)) + "\" does not compile", f.line);
      } else {
        codes.Compiled(key, *f.owner, *f.cell);
        MarkFormula(f);
      }
    };
    // Each formula of a file of this program leaves the list once set, so
    // that the list's memory (a hundred megabytes at 100,000 shapes) holds
    // the code and links made next instead of pages the process has not
    // touched yet, each of which costs a page fault. A generated file's
    // list is walked again below.
    if (m_ownFile) {
      for (std::size_t done = 0; !m_formulas.empty(); m_formulas.pop_front()) {
        set(m_formulas.front());
        // The cache keeps copies of its keys: a text set is not needed again.
        m_formulaTexts.ReleaseBefore(++done);
      }
    } else {
      for (const PendingFormula& f : m_formulas) set(f);
    }
    // Constant formulas took no room in the graph: its reserve was more
    // than the cells that read or are read.
    m_doc.GetDependencyGraph()->FitToSize();
    for (CMVPaint* paint : m_paints) paint->AttachIds(0, nullptr);
    // Cells the file changed in a copy of a master reach the copy's
    // formulas that read them (its pin follows its width).
    for (const auto& [owner, cell] : m_instanceEdits) {
      if (auto* object = dynamic_cast<CMVCommonObj*>(owner)) object->PropagateCellChange(cell);
    }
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

  struct PendingGuide {
    std::unique_ptr<CMVServiceObj> guide;
    CMVMasterGroup* container;
  };

  const char* m_data = nullptr;  // the file's bytes
  std::size_t m_size = 0;
  XmlSaxStream m_stream;
  // Element names' meanings, by the name's address: without a row prefix,
  // then one table a prefix.
  std::array<mv::PointerMap<const char*, NameMeaning>, std::size(kRowPrefixes) + 1> m_meanings;
  std::vector<OpenElement> m_open;  // the elements the walk stands in
  bool m_rootSeen = false;
  bool m_changeBegun = false;
  bool m_refused = false;  // reading stopped with the error set
  long m_lastObjectId = -1;  // the root's LastObjectID
  std::size_t m_warningsBeforeContent = std::string::npos;
  bool m_fileIdsClaimed = false;
  std::uint32_t m_idsBeforeContent = 0;  // the document's identifier counter once the template is read
  std::uint32_t m_drawnIds = 0;  // identifiers objects drew while being made
  bool m_resourcesRead = false;
  std::vector<PendingResource> m_pendingResources;

  CMVXmlArch& m_arch;
  CMVDocument& m_doc;
  std::string m_folder;  // of the file read, empty for memory
  CMVLibrary* m_library = nullptr;  // the last library a master instance named
  // Libraries opened for this read, by the name the file gave.
  std::vector<std::pair<std::string, std::unique_ptr<CMVLibrary>>> m_openedLibraries;
  std::vector<CMVPaint*> m_instances;  // master instances, in creation order
  bool m_basedOnTemplate = false;  // a binary template was read first
  std::map<long, CMVPaint*> m_templateObjects;  // the template's objects by identifier
  std::set<std::int32_t> m_fonts;  // the file's font numbers
  std::map<std::int32_t, MV_FONTREF> m_newFonts;  // the file's fonts not yet in the document's table
  bool m_fontsMerged = false;
  std::vector<std::pair<CMVProperty*, std::u16string>> m_unnamedFontCells;  // font cells naming no font of the file yet
  std::map<std::int32_t, std::int32_t> m_fontMap;  // file font number to the document's, where they differ
  std::vector<PendingGuide> m_pendingGuides;  // guides whose identifier was missing or taken
  std::deque<PendingFormula> m_formulas;
  std::deque<PendingFormula> m_styleFormulas;
  TextBlocks m_formulaTexts;
  std::u16string m_formulaText;  // scratch of TextOf
  std::vector<CMVPaint*> m_paints;
  std::vector<CMVPaint*> m_renumber;  // objects whose identifier was missing or taken
  FileIds m_ids;
  long m_maxObjectId = 0;
  long m_maxPageId = 0;
  bool m_ownFile = false;  // written by this program: results kept as read
  std::bitset<mv::kNumberLimit> m_given;  // numbers of the current object's own cells the file gave
  bool m_sectionsGiven = false;  // the current object's sections came from the file
  bool m_textTransform = false;  // reading a text's Transform
  bool m_editingInstance = false;  // reading the cells of a master instance
  std::vector<std::pair<CMVSIOwner*, CMVProperty*>> m_instanceEdits;  // cells the file changed in master instances
};

bool CMVXmlArch::ReadMemory(CMVDocument& document, const char* data, std::size_t size) {
  m_error.clear();
  m_warnings.clear();
  m_capped = false;
  m_creatorVersion = 0;
  m_creatorName.clear();
  m_notes.clear();
  const bool ok = NativeXmlReader(*this, document, m_readFolder).Read(data, size);
  m_readFolder.clear();
  if (ok) document.SetModified(false);
  return ok;
}

bool CMVXmlArch::Read(CMVDocument& document, const std::string& path) {
  const CSXMappedFile file(path);
  if (!file.IsOpen()) {
    m_error = "Can't open file.";
    return false;
  }
  if (file.GetSize() > kMaxFileBytes) {
    m_error = "The file is too large.";
    return false;
  }
  // Libraries named by master instances are looked for beside the file.
  const auto slash = path.find_last_of('/');
  m_readFolder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  if (!ReadMemory(document, file.GetData(), file.GetSize())) return false;
  document.SetPathName(mv::Utf8ToUtf16(path));
  return true;
}
