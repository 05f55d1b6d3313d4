// The presentation's compound file and the skeleton of its document
// stream: the current-user stream, the document container with the slide
// list, the main master, the lists inserted after the document atom once
// every slide is written, the persist directory and the document summary.
#include "exchange/powerpoint/ppt_writer.h"

#include <cmath>
#include <cstdio>

#include "core/dc/index_decoder.h"
#include "exchange/powerpoint/property_set.h"
#include "exchange/powerpoint/record_types.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/base/utf16.h"
#include "platform/com/com_storage.h"

namespace {

// Master units (576 per inch) per 0.1 mm, and EMU per master unit.
constexpr double kDocToMaster = 2.267716535;
constexpr double kEmuPerMaster = 1587.5;
// The constant rectangle of every background fill, in master units.
constexpr std::int32_t kBackgroundWidth = 2800, kBackgroundHeight = 2100;

// Persist-table keys of the writer (bit 31 is added by the drawing writer).
constexpr std::uint32_t kKeyInsertion = 0x00080000, kKeyEnd = 0x01000000, kKeySlidePersist = 0x00030000,
                        kKeyMasterPersist = 0x00010000, kKeyMaster = 0x00100000, kKeySlide = 0x00400000,
                        kKeyVbaInfo = 0x04000000, kKeyExObjList = 0x08000000;

// {64818D10-4F9B-11CF-86EA-00AA00B929E8}
constexpr CLSID kPresentationClass = {0x64818D10, 0x4F9B, 0x11CF, {0x86, 0xEA, 0x00, 0xAA, 0x00, 0xB9, 0x29, 0xE8}};
// {D5CDD502-2E9C-101B-9397-08002B2CF9AE}
constexpr PropertyFormatId kDocSummaryId = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                            0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

constexpr std::uint32_t kSchemes[7][8] = {
    {0xFFFFFF, 0x000000, 0x808080, 0x000000, 0x99CC00, 0xCC3333, 0xFFCCCC, 0xB2B2B2},
    {0xFF0000, 0xFFFFFF, 0x000000, 0x00FFFF, 0x0099FF, 0xFFFF00, 0x0000FF, 0x969696},
    {0xCCFFFF, 0x000000, 0x336666, 0x008080, 0x339933, 0x000080, 0xCC3300, 0x66CCFF},
    {0xFFFFFF, 0x000000, 0x333333, 0x000000, 0xDDDDDD, 0x808080, 0x4D4D4D, 0xEAEAEA},
    {0xFFFFFF, 0x000000, 0x808080, 0x000000, 0x66CCFF, 0xFF0000, 0xCC00CC, 0xC0C0C0},
    {0xFFFFFF, 0x000000, 0x808080, 0x000000, 0xC0C0C0, 0xFF6600, 0x0000FF, 0x009900},
    {0xFFFFFF, 0x000000, 0x808080, 0x000000, 0xFF9933, 0xCCFF99, 0xCC00CC, 0xB2B2B2},
};

// The standard slide sizes (0.1 mm) and their size types; anything else is custom.
std::uint16_t SlideSizeType(double width, double height) {
  struct Size {
    double w, h;
    std::uint16_t type;
  };
  static constexpr Size kSizes[] = {{2540, 1905, 0}, {2032, 254, 5}, {2857.5, 1905, 3}, {2751.666, 1905, 2}};
  for (const Size& s : kSizes)
    if (std::abs(width - s.w) < 1.0 && std::abs(height - s.h) < 1.0) return s.type;
  return 6;
}

void WriteU16String(StorageStreamAccessor& out, const std::u16string& text) {
  for (char16_t c : text) out.WriteUInt16(c);
}

}  // namespace

PPTWriter::PPTWriter() = default;

PPTWriter::~PPTWriter() {
  m_escher.reset();
  CloseStorage();
}

bool PPTWriter::Export(CMVDocument* document, const std::u16string& path) {
  m_document = document;
  m_path = path;
  if (document == nullptr || !Prepare()) return false;
  return WriteAll();
}

bool PPTWriter::Prepare() {
  m_fonts.assign(1, 0);  // the document's default font is font 0 of its table
  m_pageCount = m_document->GetPageCount();
  m_scale = m_document->GetScaleFactor() > 0 ? m_document->GetScaleFactor() : 1.0;
  if (!CreateStorage()) return false;
  m_escher = std::make_unique<PptEscherEx>(m_out, static_cast<std::uint32_t>(m_pageCount + 1));
  return true;
}

bool PPTWriter::CreateStorage() {
  CloseStorage();
  char text[160];
  HRESULT hr = StgCreateDocfile(m_path.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &m_storage);
  if (hr < 0) {
    m_storage = nullptr;
    std::snprintf(text, sizeof text, "Error (%d) opening docfile: ", static_cast<int>(hr));
    m_error = text + mv::Utf16ToUtf8(m_path);
    std::fprintf(stderr, "%s\n", m_error.c_str());
    return false;
  }
  (void)m_storage->SetClass(kPresentationClass);
  struct StreamSpec {
    const char16_t* name;
    IStream** stream;
    StorageStreamAccessor* accessor;
    const char* what;
  };
  const StreamSpec specs[] = {
      {u"PowerPoint Document", &m_documentStream, &m_out, "PowerPoint Document Stream"},
      {u"Current User", &m_currentUserStream, &m_currentUser, "Current User Stream"},
      {u"\x0005"
       u"DocumentSummaryInformation",
       &m_summaryStream, &m_summary, "PowerPoint Document Summary Info"},
      {u"Pictures", &m_picturesStream, &m_pictures, "Picture Stream"},
  };
  for (const StreamSpec& spec : specs) {
    hr = m_storage->CreateStream(spec.name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, spec.stream);
    if (hr < 0) {
      *spec.stream = nullptr;
      std::snprintf(text, sizeof text, "Error (%d) opening %s.", static_cast<int>(hr), spec.what);
      m_error = text;
      std::fprintf(stderr, "%s\n", text);
      return false;
    }
    spec.accessor->SetStream(*spec.stream);
  }
  return true;
}

void PPTWriter::CloseStorage() {
  for (StorageStreamAccessor* accessor : {&m_out, &m_pictures, &m_currentUser, &m_summary}) accessor->SetStream(nullptr);
  for (IStream** stream : {&m_documentStream, &m_picturesStream, &m_currentUserStream, &m_summaryStream}) {
    if (*stream) (*stream)->Release();
    *stream = nullptr;
  }
  if (m_storage) m_storage->Release();
  m_storage = nullptr;
}

bool PPTWriter::WriteAll() {
  WriteCurrentUser();
  WriteDocument();
  WriteMainMaster();
  for (int i = 0; i < m_pageCount; ++i)
    if (!WriteSlide(i)) {
      m_error = "page " + std::to_string(i + 1) + " is missing";
      return false;
    }
  if (!InsertDocumentLists()) {
    m_error = "the document records could not be placed";
    return false;
  }
  WritePersistDirectory();
  WriteDocumentSummary();
  for (StorageStreamAccessor* accessor : {&m_out, &m_pictures, &m_currentUser, &m_summary})
    if (!accessor->Good()) {
      m_error = "the presentation could not be written";
      return false;
    }
  if (m_storage->Commit(0) < 0) {
    m_error = "the presentation file could not be written";
    return false;
  }
  return true;
}

void PPTWriter::WriteCurrentUser() {
  static constexpr char kUser[] = "Current User";
  constexpr std::uint32_t n = sizeof kUser - 1;
  StorageStreamAccessor& out = m_currentUser;
  out.WriteUInt16(0).WriteUInt16(0x0FF6).WriteUInt32(((n + 4) & ~3u) + 20);
  out.WriteUInt32(20).WriteUInt32(0xE391C05F);
  const std::uint32_t editAt = out.Tell();
  out.WriteUInt32(0);
  out.WriteUInt16(n).WriteUInt16(0x03F4).WriteUInt8(3).WriteUInt8(0).WriteUInt16(0);
  out.WriteBytes(kUser, n);
  out.WriteUInt8(8).WriteUInt8(0).WriteUInt16(0);
  // WritePersistDirectory fills in the offset of the user edit atom.
  out.SeekTo(editAt);
}

void PPTWriter::WriteDocument() {
  PptEscherEx& x = *m_escher;
  const double width = m_document->GetPageWidth(), height = m_document->GetPageHeight();
  const std::uint16_t sizeType = SlideSizeType(width, height);
  x.BeginContainer(ppt::RT_Document);
  x.WriteAtomHeader(40, ppt::RT_DocumentAtom, 1, 0);
  const auto w = static_cast<std::int32_t>(width * kDocToMaster), h = static_cast<std::int32_t>(height * kDocToMaster);
  for (std::int32_t v : {w, h, w, h, 1, 2, 0, 0}) m_out.WriteUInt32(static_cast<std::uint32_t>(v));
  m_out.WriteUInt16(1).WriteUInt16(sizeType).WriteUInt8(0).WriteUInt8(0).WriteUInt8(0).WriteUInt8(1);
  x.AddOwnOffset(kKeyInsertion, m_out.Tell());
  x.BeginContainer(ppt::RT_SlideListWithText);
  for (int i = 0; i < m_pageCount; ++i) {
    if (m_document->GetPageAt(i) == nullptr) continue;
    x.WriteAtomHeader(20, ppt::RT_SlidePersistAtom, 0, 0);
    x.AddOwnOffset(kKeySlidePersist + static_cast<std::uint32_t>(i), m_out.Tell());
    m_out.WriteUInt32(0).WriteUInt32(0).WriteUInt32(0).WriteUInt32(static_cast<std::uint32_t>(i) + 256).WriteUInt32(0);
  }
  x.EndContainer();
  // Slide-show settings: pen colour, no restart, no named show.
  x.WriteAtomHeader(80, 0x0401, 1, 0);
  m_out.WriteUInt32(0x01000000).WriteUInt32(0x7FFFFFFF).WriteUInt16(0).WriteUInt16(0);
  for (int i = 0; i < 32; ++i) m_out.WriteUInt16(0);
  m_out.WriteUInt32(0);
  x.WriteAtomHeader(0, ppt::RT_EndDocumentAtom, 0, 0);
  x.EndContainer();
}

void PPTWriter::WriteColorScheme(std::uint16_t instance, const std::uint32_t (&colours)[8]) {
  m_escher->WriteAtomHeader(32, ppt::RT_ColorSchemeAtom, 0, instance);
  for (std::uint32_t c : colours) m_out.WriteUInt32(c);  // red in the low byte
}

void PPTWriter::WriteBackgroundShape(bool master) {
  PptEscherEx& x = *m_escher;
  x.BeginContainer(ppt::msofbtSpContainer);
  x.WriteShapeRecord(1, 0xC00, 0);
  EscherPropertyTable table;
  if (master) table.AddProperty(0x0180, 0);  // solid
  table.AddProperty(0x01BF, 0x120012);
  table.AddProperty(0x0181, 0xFFFFFF);
  table.AddProperty(0x0183, 0);
  table.AddProperty(0x0193, static_cast<std::uint32_t>(static_cast<std::int32_t>(kBackgroundWidth * kEmuPerMaster)));
  table.AddProperty(0x0194, static_cast<std::uint32_t>(static_cast<std::int32_t>(kBackgroundHeight * kEmuPerMaster)));
  table.AddProperty(0x01FF, 0x80000);
  table.AddProperty(0x0304, 9);
  table.AddProperty(0x033F, 0x10001);
  table.WriteProperties(m_out);
  x.EndContainer();
}

void PPTWriter::WriteMainMaster() {
  PptEscherEx& x = *m_escher;
  x.SetOffset(kKeyMaster | PptEscherEx::kOwnKeyBit, m_out.Tell());
  x.BeginContainer(ppt::RT_MainMaster);
  x.WriteAtomHeader(24, ppt::RT_SlideAtom, 2, 0);
  m_out.WriteUInt32(1).WriteUInt8(1).WriteUInt8(2);
  for (int i = 0; i < 6; ++i) m_out.WriteUInt8(0);
  m_out.WriteUInt32(0).WriteUInt32(0).WriteUInt16(0).WriteUInt16(0);
  for (const auto& scheme : kSchemes) WriteColorScheme(6, scheme);
  m_textStyles.Write(m_out, x);
  EscherSolverContainer rules;
  x.BeginContainer(ppt::RT_Drawing);
  x.BeginContainer(ppt::msofbtDgContainer);
  (void)x.OpenGroup(nullptr, 0, {}, nullptr, false, false);
  x.CloseGroup();
  WriteBackgroundShape(true);
  rules.WriteSolverContainer(m_out);
  x.EndContainer();
  x.EndContainer();
  WriteColorScheme(1, kSchemes[0]);
  x.EndContainer();
}

bool PPTWriter::InsertDocumentLists() {
  PptEscherEx& x = *m_escher;
  const std::uint32_t insertion = kKeyInsertion | PptEscherEx::kOwnKeyBit;
  if (!x.HasKey(insertion)) return false;
  x.AddOwnOffset(kKeyEnd, m_out.Tell());
  m_out.SeekTo(x.FindOffset(insertion));
  m_externalObjects.Flush();
  const std::uint32_t c = m_externalObjects.Seek(CGStream::kEnd);
  const std::uint32_t size = WriteEnvironment(true) + (c > 0 ? c + 20 : 0) + x.DrawingGroupRecordSize() +
                             WriteMasterList(true) + WriteDocInfoList(true);
  x.InsertGap(size, true);
  if (c > 0) {
    x.WriteAtomHeader(c + 12, ppt::RT_ExternalObjectList, 15, 0);
    x.WriteAtomHeader(4, 0x040A, 0, 0);
    m_out.WriteUInt32(0);  // exObjIdSeed
    x.AddOwnOffset(kKeyExObjList, m_out.Tell());
    m_out.WriteBytes(m_externalObjects.GetData(), c);
  }
  (void)WriteEnvironment(false);
  x.WriteDrawingGroupRecord(m_out);
  (void)WriteMasterList(false);
  (void)WriteDocInfoList(false);
  if (!x.SeekToOwnKey(kKeyEnd)) return false;
  return true;
}

std::uint32_t PPTWriter::WriteEnvironment(bool measure) {
  const auto fonts = static_cast<std::uint32_t>(m_fonts.size());
  if (measure) return fonts * 76 + 172;
  PptEscherEx& x = *m_escher;
  x.WriteAtomHeader(fonts * 76 + 164, ppt::RT_Environment, 15, 0);
  x.WriteAtomHeader(12, 0x0FC8, 15, 2);
  x.WriteAtomHeader(4, 0x0FD2, 0, 3);
  m_out.WriteUInt32(0);
  x.WriteAtomHeader(fonts * 76, ppt::RT_FontCollection, 15, 0);
  const CIndexDecoder& tables = m_document->GetIndexDecoder();
  for (std::int32_t number : m_fonts) {
    std::u16string face = number >= 0 && number < tables.GetFontCount() ? tables.GetFontFaceName(number) : u"";
    if (face.empty()) face = u"Arial";
    if (face.size() > 31) face.resize(31);
    face.resize(32, u'\0');
    x.WriteAtomHeader(68, ppt::RT_FontEntityAtom, 0, 0);
    WriteU16String(m_out, face);
    m_out.WriteUInt8(0).WriteUInt8(0).WriteUInt8(6).WriteUInt8(0x10);
  }
  x.WriteAtomHeader(10, 0x0FA9, 0, 0);
  m_out.WriteUInt32(7).WriteUInt16(2).WriteUInt16(0x0809).WriteUInt16(0);
  // The text master style of other text: level 1 in full, levels 2 to 5
  // with their margins only.
  x.WriteAtomHeader(110, ppt::RT_TextMasterStyleAtom, 0, 4);
  m_out.WriteUInt16(5);
  m_out.WriteUInt32(0x003FFDFF).WriteUInt16(0).WriteUInt16(0x2022).WriteUInt16(0).WriteUInt16(100).WriteUInt32(0);
  for (std::uint16_t v : {0, 100, 0, 0, 0, 0, 576, 0, 0, 2, 0}) m_out.WriteUInt16(v);
  m_out.WriteUInt32(0x00EFFFFF).WriteUInt16(0).WriteUInt16(0);
  m_out.WriteUInt16(0xFFFF).WriteUInt16(0xFFFF).WriteUInt16(0xFFFF).WriteUInt16(24);
  m_out.WriteUInt32(0x01000000).WriteUInt16(0);
  for (std::uint16_t margin : {288, 576, 864, 1152}) {
    m_out.WriteUInt32(0x0500).WriteUInt16(margin).WriteUInt16(margin);
    m_out.WriteUInt32(0);
  }
  return 0;
}

std::uint32_t PPTWriter::WriteMasterList(bool measure) {
  if (measure) return 8 + 28;
  PptEscherEx& x = *m_escher;
  x.WriteAtomHeader(28, ppt::RT_SlideListWithText, 15, 1);
  x.WriteAtomHeader(20, ppt::RT_SlidePersistAtom, 0, 0);
  x.AddOwnOffset(kKeyMasterPersist, m_out.Tell());
  m_out.WriteUInt32(0).WriteUInt32(0).WriteUInt32(0).WriteUInt32(0x80000000).WriteUInt32(0);
  return 0;
}

void PPTWriter::WriteViewInfo(int view) {
  PptEscherEx& x = *m_escher;
  x.WriteAtomHeader(103, 0x03FA, 15, static_cast<std::uint16_t>(view));
  x.WriteAtomHeader(3, 0x03FE, 0, 0);
  m_out.WriteUInt8(static_cast<std::uint8_t>(view)).WriteUInt8(1).WriteUInt8(0);
  x.WriteAtomHeader(52, 0x03FD, 0, 0);
  const std::int32_t scale = view == 0 ? 85 : 59;
  for (std::int32_t v : {scale, 100, scale, 100, scale, 100, scale, 100, 6060, view == 0 ? 3546 : 3852,
                         view == 0 ? -780 : -1752, view == 0 ? -84 : -72})
    m_out.WriteUInt32(static_cast<std::uint32_t>(v));
  m_out.WriteUInt8(1).WriteUInt8(0).WriteUInt16(0);
  for (int guide = 0; guide < 2; ++guide) {
    x.WriteAtomHeader(8, 0x03FB, 0, 7);
    const bool first = guide == 0;
    m_out.WriteUInt32(first ? 0 : 1).WriteUInt32(view == 0 ? (first ? 2160 : 2880) : (first ? 2880 : 2160));
  }
}

std::uint32_t PPTWriter::WriteDocInfoList(bool measure) {
  // VBA info 28, two slide view infos of 111, the outline view info 68.
  if (measure) return 8 + 28 + 111 + 68 + 111;
  PptEscherEx& x = *m_escher;
  const std::uint32_t start = m_out.Tell();
  x.WriteAtomHeader(0, 0x07D0, 15, 0);
  x.WriteAtomHeader(20, 0x03FF, 15, 1);
  x.WriteAtomHeader(12, 0x0400, 2, 0);
  x.AddOwnOffset(kKeyVbaInfo, m_out.Tell());
  m_out.WriteUInt32(0).WriteUInt32(0).WriteUInt32(1);
  WriteViewInfo(0);
  x.WriteAtomHeader(60, 0x0407, 15, 0);
  x.WriteAtomHeader(52, 0x03FD, 0, 0);
  for (std::int32_t v : {170, 200, 170, 200, 170, 200, 170, 200, 6060, 3546, -780, -84})
    m_out.WriteUInt32(static_cast<std::uint32_t>(v));
  m_out.WriteUInt8(1).WriteUInt8(0).WriteUInt16(0);
  WriteViewInfo(1);
  PatchLength(start + 4);
  return 0;
}

void PPTWriter::PatchLength(std::uint32_t lengthAt) {
  const std::uint32_t end = m_out.Tell();
  m_out.SeekTo(lengthAt);
  m_out.WriteUInt32(end - lengthAt - 4);
  m_out.SeekTo(end);
}

void PPTWriter::WritePersistDirectory() {
  PptEscherEx& x = *m_escher;
  const std::uint32_t directory = m_out.Tell();
  m_out.WriteUInt32(0).WriteUInt32(0).WriteUInt32(0).WriteUInt32(0);  // headers, then the document at 0
  std::uint32_t k = 1;
  auto entry = [&](std::uint32_t containerKey, std::uint32_t persistKey) {
    containerKey |= PptEscherEx::kOwnKeyBit;
    if (!x.HasKey(containerKey)) return;
    m_out.WriteUInt32(x.FindOffset(containerKey));
    ++k;
    (void)x.PatchAtKey(persistKey, k);
  };
  entry(kKeyMaster, kKeyMasterPersist);
  for (int i = 0; i < m_pageCount; ++i)
    entry(kKeySlide + static_cast<std::uint32_t>(i), kKeySlidePersist + static_cast<std::uint32_t>(i));
  const std::uint32_t end = m_out.Tell();
  m_out.SeekTo(directory);
  x.WriteAtomHeader(4 * k + 4, ppt::RT_PersistDirectoryAtom, 0, 0);
  m_out.WriteUInt32((k << 20) | 1);
  m_out.SeekTo(end);
  m_currentUser.WriteUInt32(end);
  x.WriteAtomHeader(28, ppt::RT_UserEditAtom, 0, 0);
  m_out.WriteUInt32(256).WriteUInt32(0x03000DBC).WriteUInt32(0).WriteUInt32(directory).WriteUInt32(1).WriteUInt32(k);
  m_out.WriteUInt16(1).WriteUInt16(18);
}

std::vector<std::uint8_t> PPTWriter::HyperlinkBlob() const {
  std::vector<std::uint8_t> blob;
  auto put32 = [&blob](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) blob.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto putString = [&](const std::u16string& text) {
    put32(0x1F);
    put32(static_cast<std::uint32_t>(text.size()) + 1);
    const std::size_t start = blob.size();
    for (char16_t c : text) {
      blob.push_back(static_cast<std::uint8_t>(c));
      blob.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    blob.push_back(0);
    blob.push_back(0);
    while ((blob.size() - start) % 4 != 0) blob.push_back(0);
  };
  put32(0x41);
  put32(0);  // blob size
  put32(0);  // element count
  for (const PptHyperlinkRecord& link : m_hyperlinks) {
    for (std::uint32_t v : {7u, 6u, 0u, 7u}) {
      put32(3);
      put32(v);
    }
    const bool slide = (link.kind & 0xFF) == 1;
    putString(slide ? std::u16string() : link.target);
    putString(slide ? link.target : std::u16string());
  }
  const auto size = static_cast<std::uint32_t>(blob.size() - 8);
  const auto count = static_cast<std::uint32_t>(m_hyperlinks.size() * 6);
  for (int i = 0; i < 4; ++i) {
    blob[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    blob[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
  }
  return blob;
}

void PPTWriter::WriteDocumentSummary() {
  PropertySetStream set(m_summary);
  set.AddSection(PropertySection(kDocSummaryId, nullptr, false));
  PropertySection user(kUserDefinedPropertiesId, nullptr, false);
  static constexpr std::uint8_t kCodePage[] = {0x02, 0x00, 0x00, 0x00, 0xE4, 0x04, 0x00, 0x00};
  user.AddProperty(1, kCodePage, sizeof kCodePage);
  std::vector<std::uint8_t> guid = {0x41, 0, 0, 0, 78, 0, 0, 0};
  for (char16_t c : std::u16string(u"{DB1AC964-E39C-11D2-A1EF-006097DA5689}")) {
    guid.push_back(static_cast<std::uint8_t>(c));
    guid.push_back(0);
  }
  guid.push_back(0);
  guid.push_back(0);
  user.AddProperty(2, guid.data(), static_cast<std::uint32_t>(guid.size()));
  PropertyDictionary names;
  names.Add(2, u"_PID_GUID");
  if (!m_hyperlinks.empty()) {
    const std::vector<std::uint8_t> blob = HyperlinkBlob();
    user.AddProperty(3, blob.data(), static_cast<std::uint32_t>(blob.size()));
    names.Add(3, u"_PID_HLINKS");
  }
  user.AddDictionary(names);
  set.AddSection(user);
  set.Write();
}
