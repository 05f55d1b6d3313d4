#include "exchange/powerpoint/ppt_import.h"

#include <ctime>

#include "core/progress_interface.h"
#include "core/util/units.h"
#include "exchange/powerpoint/record_types.h"
#include "exchange/powerpoint/shape_library.h"
#include "model/document/document_drawing.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

std::u16string Number(std::uint32_t n) { return mv::Utf8ToUtf16(std::to_string(n)); }

std::u16string Today(std::uint16_t formatId) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char date[16], time[16];
  std::strftime(date, sizeof(date), "%m/%d/%y", &parts);
  std::strftime(time, sizeof(time), "%H:%M:%S", &parts);
  if (formatId <= 6) return mv::Utf8ToUtf16(date);
  if (formatId <= 8) return mv::Utf8ToUtf16(std::string(date) + time);
  return mv::Utf8ToUtf16(time);
}

}  // namespace

CPptMavImport::CPptMavImport(std::string path, CMVDocument& document)
    : CPPTImporter(std::move(path)), m_doc(document), m_properties(&document, *this) {}

CPptMavImport::~CPptMavImport() = default;

bool CPptMavImport::Open() {
  if (!CPPTImporter::Open()) return false;
  if (m_progress != nullptr) {
    // Opening is one step, each slide and master one more; masters are
    // not counted ahead, the range stops the bar at its end.
    m_progress->BeginRange(static_cast<std::int32_t>(m_persist.GetList(1).size()) + 1);
    m_progress->SetRangePos(1);
  }
  return true;
}

bool CPptMavImport::Finish() {
  if (m_progress != nullptr) m_progress->EndRange();
  return true;
}

bool CPptMavImport::OpenStorage() {
  while (m_doc.GetLayerCount() < 3) (void)m_doc.AddLayer(nullptr);
  const std::int32_t n = m_doc.GetLayerCount();
  m_masterObjectsLayer = 1;
  m_backgroundLayer = n - 1;
  m_placeholderLayer = n;
  (void)m_doc.SetLayerVisible(nullptr, n, false);
  m_masterPages.clear();
  m_masterPlaceholders.clear();
  m_masterShapes.clear();
  m_pictureList.clear();
  m_shapeMap.clear();
  m_postProcess.clear();
  // Without the library the preset shapes are drawn from the built-in
  // outlines: the presentation opens all the same, and the user is told.
  m_shapeLibrary = mv::PresentationShapeLibrary();
  if (m_shapeLibrary == nullptr)
    m_warnings += "The shape library " + mv::Utf16ToUtf8(mv::PresentationLibraryPath()) +
                  " could not be opened: preset shapes are drawn from built-in outlines, some as plain frames.\n";
  return CPPTImporter::OpenStorage();
}

void CPptMavImport::OnDocumentAtom(const PptDocumentAtom& atom) {
  const double width = atom.slideWidth * ppt::kMasterToDoc, height = atom.slideHeight * ppt::kMasterToDoc;
  if (!(width > 0) || !(height > 0)) return;
  CMVDocProps& props = m_doc.GetDocProps();
  if (atom.slideSizeType == 1 || atom.slideSizeType == 2) {
    props.SetPaperKind(0);
    props.SetStandardPaperIndex(atom.slideSizeType == 1 ? 0 : 5);
    props.SetOrientation(atom.slideWidth <= atom.slideHeight ? 1 : 0);
  } else {
    props.SetPaperKind(CMVDocProps::kPaperCustom);
    char w[32], h[32];
    std::snprintf(w, sizeof(w), "%f in", atom.slideWidth * 0.001736111111111111);
    std::snprintf(h, sizeof(h), "%f in", atom.slideHeight * 0.001736111111111111);
    props.SetCustomSizeTexts(mv::Utf8ToUtf16(w), mv::Utf8ToUtf16(h));
  }
  // The page takes the slide's size whatever paper it is printed on.
  if (CMVProperty* cell = m_doc.GetCell(120, 0, 0)) cell->SetDouble(width);
  if (CMVProperty* cell = m_doc.GetCell(121, 0, 0)) cell->SetDouble(height);
}

void CPptMavImport::OnFontEntity(const std::array<std::uint8_t, 68>& atom) {
  std::u16string face;
  for (int i = 0; i < 32; ++i) {
    const char16_t c = static_cast<char16_t>(atom[2 * i] | (atom[2 * i + 1] << 8));
    if (c == 0) break;
    face.push_back(c);
  }
  // A nameless entry (seen in damaged files) stands for the default face:
  // a font table entry without a name is no font a file can name again.
  if (face.empty()) face = CIndexDecoder::DefaultFaceName();
  const int index = m_doc.GetIndexDecoder().AddFont(face);
  m_fontList.push_back(index);
  constexpr std::uint8_t kSymbolCharset = 2;  // lfCharSet, behind the face name
  if (atom[64] == kSymbolCharset) m_symbolFonts[index] = face;
}

void CPptMavImport::OnSlideHeadersFooters(std::uint64_t end) { ReadHeadersFooters(end, m_masterHeaders); }

void CPptMavImport::ImportSlides() {
  m_doc.BeginChange(false);
  m_batchOpen = true;
  const auto& slides = m_persist.GetList(1);
  m_slideCount = static_cast<std::uint32_t>(slides.size());
  while (m_doc.GetPageCount() < static_cast<int>(m_slideCount))
    (void)m_doc.AddPage(u"Slide " + Number(static_cast<std::uint32_t>(m_doc.GetPageCount() + 1)));
  ImportMasters();
  for (std::uint32_t i = 0; i < m_slideCount; ++i) {
    m_slideIndex = i;
    const PptSlideEntry& entry = *slides[i];
    const std::uint32_t offset = m_persist.GetOffset(entry.persist.persistIdRef);
    if (offset == 0 || offset >= m_documentSize) continue;
    m_document.ClearResult();
    m_document.SeekTo(offset);
    DffRecordHeader header;
    if (!ReadRecordHeader(m_document, header) || header.type != ppt::RT_Slide) continue;
    CMVPage* page = m_doc.GetPageAt(static_cast<int>(i));
    if (page == nullptr) continue;
    auto master = m_masterPages.find(entry.slide.masterIdRef);
    page->SetBackgroundPageId(master != m_masterPages.end() ? master->second->GetId() : 0);
    m_currentEntry = &entry;
    ImportSlide(std::min<std::uint64_t>(header.End(), m_documentSize), *page);
    m_currentEntry = nullptr;
  }
  (void)m_doc.EndChange(false);
  m_batchOpen = false;
  RunPostProcess();
}

void CPptMavImport::ImportMasters() {
  m_importingMasters = true;
  for (const auto& entry : m_persist.GetList(0)) {
    const std::uint32_t offset = m_persist.GetOffset(entry->persist.persistIdRef);
    if (offset == 0 || offset >= m_documentSize) continue;
    m_document.ClearResult();
    m_document.SeekTo(offset);
    DffRecordHeader header;
    if (!ReadRecordHeader(m_document, header)) continue;
    if (header.type != ppt::RT_Slide && header.type != ppt::RT_MainMaster) continue;
    CMVPage& page = m_doc.AddPage(u"Master " + Number(static_cast<std::uint32_t>(m_masterPages.size() + 1)));
    m_currentEntry = entry.get();
    ImportSlide(std::min<std::uint64_t>(header.End(), m_documentSize), page);
    m_masterPages[entry->persist.slideId] = &page;
    m_currentEntry = nullptr;
  }
  m_importingMasters = false;
}

void CPptMavImport::ImportSlide(std::uint64_t end, CMVPage& page) {
  m_shapeMap.clear();
  HeadersFooters own;
  bool hasOwn = false;
  m_slideAtom = PptSlideAtom{};
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    const std::uint64_t childEnd = std::min(child.End(), end);
    {
      SavedPosition saved(m_document);
      switch (child.type) {
        case ppt::RT_SlideAtom:
          m_document.SeekTo(child.position);
          if (ReadSlideAtom(m_document, m_slideAtom)) {
            if (m_slideAtom.slideFlags & PptSlideAtom::kMasterScheme) ReadColorScheme(m_slideAtom.masterIdRef, end);
            else ReadColorScheme(0, end);
          }
          break;
        case ppt::RT_Drawing: ReadDrawing(childEnd, page); break;
        case ppt::RT_HeadersFooters:
          ReadHeadersFooters(childEnd, own);
          hasOwn = true;
          break;
        case ppt::msofbtDgContainer: ReadDgContainer(childEnd, page); break;
        default: break;
      }
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }
  if (!m_importingMasters) PlaceHeadersFooters(hasOwn ? own : m_masterHeaders, page);
  if (m_progress != nullptr) (void)m_progress->StepRange();
}

void CPptMavImport::ReadHeadersFooters(std::uint64_t end, HeadersFooters& out) {
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::RT_CString && child.instance <= 3) {
      (void)ReadTextAtom(m_document, out.strings[child.instance], true);
    } else if (child.type == ppt::RT_HeadersFootersAtom) {
      m_document.ReadUInt16(out.formatId).ReadUInt16(out.flags);
      if (out.flags & 0x8) out.strings[1] = Number(m_slideCount);
      if (out.flags & 0x2) out.strings[0] += Today(out.formatId);
    }
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPptMavImport::PlaceHeadersFooters(const HeadersFooters& headers, CMVPage& page) {
  if (m_currentEntry == nullptr) return;
  std::array<std::u16string, 4> strings = headers.strings;
  if (!strings[1].empty()) strings[1] = Number(m_slideIndex + 1);
  static constexpr std::uint8_t kTypes[] = {7, 8, 9, 10};
  const std::uint16_t flags = headers.flags;
  for (int i = 0; i < 4; ++i) {
    const bool allowed = i == 0   ? (flags & 0x1) && (flags & 0x6)
                         : i == 1 ? (flags & 0x8) != 0
                         : i == 2 ? (flags & 0x20) != 0
                                  : (flags & 0x10) != 0;
    if (!allowed) continue;
    const MasterPlaceholder* found = nullptr;
    for (const auto& [spid, holder] : m_masterPlaceholders)
      if (holder.masterId == m_currentEntry->slide.masterIdRef && holder.placementId == kTypes[i]) {
        found = &holder;
        break;
      }
    if (found == nullptr || found->shape == nullptr) continue;
    CMVText* masterText = found->shape->GetTextBlockIfAny();
    if (strings[i].empty() && masterText && masterText->GetLength() == 1 && found->metaPosition == 0) continue;
    mv::DocumentDrawing drawing(page, m_doc);
    CMVPaint* copy = drawing.DropStamp(found->shape, {found->shape->GetPinX(), found->shape->GetPinY()}, false);
    if (copy == nullptr) continue;
    (void)copy->SetLayer(nullptr, m_masterObjectsLayer);
    CMVText& text = TextOf(*copy);
    std::u16string content = text.GetString();
    const std::int32_t p = found->metaPosition;
    if (p >= 0 && p < static_cast<std::int32_t>(content.size())) content.replace(static_cast<std::size_t>(p), 1, strings[i]);
    else content.insert(0, strings[i]);
    (void)text.SetText(content, nullptr);
  }
}
