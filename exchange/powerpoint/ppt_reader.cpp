#include "exchange/powerpoint/ppt_reader.h"

#include <cstdio>

#include "exchange/powerpoint/escher_properties.h"
#include "exchange/powerpoint/property_set.h"
#include "exchange/powerpoint/record_types.h"
#include "platform/base/utf16.h"

namespace {

constexpr char16_t kSummaryName[] = u"\x05" u"DocumentSummaryInformation";
// Drawing groups nest only a level or two; a deeper nesting is damage.
constexpr int kMaxDrawingGroupDepth = 8;

}  // namespace

CPPTImporter::CPPTImporter(std::string path) : m_path(std::move(path)) {}

CPPTImporter::~CPPTImporter() { CloseStorage(); }

bool CPPTImporter::Import() {
  m_slideIndex = m_slideCount = 0;
  if (!Open()) return false;
  if (!ParseDocument()) return false;
  return Finish();
}

bool CPPTImporter::Open() { return OpenStorage(); }

bool CPPTImporter::GetShapeColor(std::uint16_t id, std::uint32_t& value) {
  auto it = m_shapeColors.find(id);
  if (it == m_shapeColors.end()) return false;
  value = it->second;
  return true;
}

void CPPTImporter::LoadShapeColors(const EscherPropertyReader& properties) {
  m_shapeColors.clear();
  static constexpr std::pair<std::uint16_t, std::uint32_t> kDefaults[] = {
      {0x0181, 0xFFFFFF}, {0x01C0, 0x000000}, {0x0201, 0x808080}, {0x0183, 0xFFFFFF}, {0x01C2, 0xFFFFFF}};
  for (const auto& [id, fallback] : kDefaults) {
    std::uint32_t value = fallback;
    (void)properties.GetProperty(id, value);
    m_shapeColors[id] = value;
  }
}

bool CPPTImporter::OpenStorage() {
  if (m_given.document) {
    m_streams = std::move(m_given);
  } else {
    const HRESULT hr = mv::OpenStorageFile(m_path, STGM_READ | STGM_SHARE_DENY_WRITE, m_streams.storage.Put());
    if (FAILED(hr)) {
      std::fprintf(stderr, "Error (%d) opening docfile: %s\n", static_cast<int>(hr), m_path.c_str());
      const std::string& why = mv::LastComError();
      return Fail(why.empty() ? "the file is not a compound file" : why);
    }
    auto open = [this](const char16_t* name, mv::ComPtr<IStream>& stream) {
      return m_streams.storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put());
    };
    if (HRESULT r = open(u"PowerPoint Document", m_streams.document); FAILED(r)) {
      std::fprintf(stderr, "Error (%d) opening PowerPoint Document Stream.\n", static_cast<int>(r));
      return Fail("the file has no \"PowerPoint Document\" stream");
    }
    if (HRESULT r = open(u"Current User", m_streams.currentUser); FAILED(r)) {
      std::fprintf(stderr, "Error (%d) opening Current User Stream.\n", static_cast<int>(r));
      return Fail("the file has no \"Current User\" stream");
    }
    if (HRESULT r = open(kSummaryName, m_streams.summary); FAILED(r)) {
      std::fprintf(stderr, "Error (%d) opening PowerPoint Document Summary Info.\n", static_cast<int>(r));
      return Fail("the file has no document summary information stream");
    }
    (void)open(u"Pictures", m_streams.pictures);
  }
  m_document.SetStream(m_streams.document.Get());
  m_currentUser.SetStream(m_streams.currentUser.Get());
  m_pictures.SetStream(m_streams.pictures.Get());
  m_summary.SetStream(m_streams.summary.Get());
  m_documentSize = m_document.GetSize();
  // A directory that cannot be built is damage: without it no slide can be
  // found, and what it would name may lie anywhere.
  if (!m_persist.Load(m_document, m_topLevel, m_documentRecords)) {
    std::fprintf(stderr, "Persist directory: %s\n", m_persist.GetError().c_str());
    return Fail(m_persist.GetError());
  }
  m_document.ClearResult();
  if (!FindMainMaster()) return Fail("the presentation has no main master");
  ReadHyperlinkProperties();
  return true;
}

bool CPPTImporter::FindMainMaster() { return m_topLevel.Find(ppt::RT_MainMaster, 0) != nullptr; }

void CPPTImporter::ReadHyperlinkProperties() {
  if (!m_summary.IsOpen()) return;
  m_summary.SeekTo(0);
  PropertySetStream set(m_summary);
  set.Read();
  const PropertySection* section = set.FindSection(kUserDefinedPropertiesId);
  if (section == nullptr) return;
  PropertyDictionary dictionary;
  if (!section->GetDictionary(dictionary)) return;
  PropertyEntry entry;
  const std::uint32_t id = dictionary.FindId(u"_PID_HLINKS");
  if (id == 0 || !section->GetProperty(id, entry)) return;
  SavedPosition saved(m_summary);
  m_summary.SeekTo(entry.offset);
  std::uint32_t type = 0, blobSize = 0, count = 0;
  m_summary.ReadUInt32(type);
  if (type != 65) return;
  m_summary.ReadUInt32(blobSize).ReadUInt32(count);
  if (!m_summary.Good() || count % 6 != 0 || count / 6 > blobSize / 8) return;
  for (std::uint32_t i = 0; i < count / 6; ++i) {
    bool typed = true;
    for (int k = 0; k < 4 && typed; ++k) {
      std::uint32_t t = 0, value = 0;
      m_summary.ReadUInt32(t).ReadUInt32(value);
      typed = m_summary.Good() && t == 3;
    }
    if (!typed) break;
    PptHyperlinkEntry link;
    if (!ReadTypedString(m_summary, link.target, 0, true)) break;
    (void)ReadTypedString(m_summary, link.location, 0, true);
    m_hyperlinks.push_back(std::move(link));
  }
}

void CPPTImporter::CloseStorage() {
  m_document.SetStream(nullptr);
  m_currentUser.SetStream(nullptr);
  m_pictures.SetStream(nullptr);
  m_summary.SetStream(nullptr);
  m_masterStyles.reset();
  m_streams = PptStreams{};
  m_textIndex.clear();
  m_hyperlinks.clear();
}

bool CPPTImporter::ParseDocument() {
  const std::uint32_t size = m_documentSize;
  // The document container may well stand at offset 0.
  if (const std::uint32_t offset = m_persist.GetDocumentOffset(); offset < size) {
    m_document.SeekTo(offset);
    DffRecordHeader header;
    if (ReadRecordHeader(m_document, header) && header.type == ppt::RT_Document)
      ReadDocumentContainer(std::min<std::uint64_t>(header.End(), size));
  }
  bool slidesDone = false, masterDone = false;
  for (std::size_t i = 0; i < m_topLevel.GetCount(); ++i) {
    const DffRecordHeader header = *m_topLevel.At(i);
    m_document.ClearResult();
    if (header.type == ppt::RT_Slide && !slidesDone) {
      slidesDone = true;
      ImportSlides();
    } else if (header.type == ppt::RT_MainMaster && !masterDone) {
      masterDone = true;
      const std::uint64_t end = std::min<std::uint64_t>(header.End(), size);
      m_document.SeekTo(header.BodyStart());
      ReadColorScheme(0, end);
      m_resolver.SetBaseScheme(m_resolver.GetCurrentScheme());
      m_masterStyles = std::make_unique<PptMasterTextStyles>();
      m_document.SeekTo(header.BodyStart());
      m_masterStyles->Read(m_document, end, m_documentRecords);
    }
  }
  return true;
}

void CPPTImporter::ReadDocumentContainer(std::uint64_t end) {
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    const std::uint64_t childEnd = std::min(child.End(), end);
    {
      SavedPosition saved(m_document);
      switch (child.type) {
        case ppt::RT_DocumentAtom: {
          m_document.SeekTo(child.position);
          PptDocumentAtom atom;
          if (ReadDocumentAtom(m_document, atom)) OnDocumentAtom(atom);
          break;
        }
        case ppt::RT_Environment: ReadEnvironment(childEnd); break;
        case ppt::RT_ExternalObjectList: ReadExternalObjects(childEnd); break;
        case ppt::RT_DrawingGroup: ReadDrawingGroup(childEnd, 0); break;
        case ppt::RT_HeadersFooters:
          if (child.instance == 3) OnSlideHeadersFooters(childEnd);
          break;
        case ppt::RT_SlideListWithText:
          if (child.length > 28) IndexSlideListText(childEnd);
          break;
        default: break;
      }
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPPTImporter::ReadEnvironment(std::uint64_t end) {
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::RT_FontCollection) {
      SavedPosition saved(m_document);
      ReadFontCollection(std::min(child.End(), end));
    }
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPPTImporter::ReadFontCollection(std::uint64_t end) {
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::RT_FontEntityAtom) {
      std::array<std::uint8_t, 68> atom{};
      if (m_document.ReadBytes(atom.data(), 68) == NOERROR) OnFontEntity(atom);
    }
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPPTImporter::IndexSlideListText(std::uint64_t end) {
  std::uint32_t key = 0;
  std::uint32_t* openEnd = nullptr;
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::RT_SlidePersistAtom) {
      key = (key / 100) * 100 + 100;
    } else if (child.type == ppt::RT_TextHeaderAtom) {
      if (openEnd) *openEnd = child.position;
      auto& entry = m_textIndex[key];
      entry = {child.position, static_cast<std::uint32_t>(end)};
      openEnd = &entry.second;
      ++key;
    }
    if (!SkipRecord(m_document, child)) break;
  }
  if (openEnd) *openEnd = static_cast<std::uint32_t>(end);
}

void CPPTImporter::ReadExternalObjects(std::uint64_t end) {
  for (PptHyperlinkEntry& link : m_hyperlinks) {
    DffRecordHeader header;
    if (!FindRecord(m_document, ppt::RT_ExternalHyperlink, end, &header)) break;
    m_document.SeekTo(header.BodyStart());
    if (!FindRecord(m_document, ppt::RT_ExternalHyperlinkAtom, end, &header)) break;
    m_document.SeekTo(header.BodyStart());
    m_document.ReadUInt32(link.exHyperlinkId);
    if (!SkipRecord(m_document, header)) break;
  }
}

void CPPTImporter::ReadDrawingGroup(std::uint64_t end, int depth) {
  if (depth > kMaxDrawingGroupDepth) return;
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    const std::uint64_t childEnd = std::min(child.End(), end);
    if (child.type == ppt::msofbtDggContainer) {
      SavedPosition saved(m_document);
      ReadDrawingGroup(childEnd, depth + 1);
    } else if (child.type == ppt::msofbtBstoreContainer) {
      SavedPosition saved(m_document);
      ReadBlipStore(childEnd);
    }
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPPTImporter::ReadBlipStore(std::uint64_t end) {
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::msofbtBSE) {
      std::array<std::uint8_t, 36> fbse{};
      if (m_document.ReadBytes(fbse.data(), 36) == NOERROR) OnBlipEntry(fbse);
      m_document.ClearResult();
    }
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPPTImporter::ReadColorScheme(std::uint32_t masterId, std::uint64_t end) {
  if (masterId != 0) {
    if (const PptSlideEntry* entry = m_persist.FindEntry(0, masterId)) m_resolver.SetCurrentScheme(entry->colorScheme);
    return;
  }
  SavedPosition saved(m_document);
  DffRecordHeader header;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, header)) {
    if (header.type == ppt::RT_ColorSchemeAtom && header.instance == 1) {
      m_document.SeekTo(header.position);
      PptColorScheme scheme{};
      if (ReadColorSchemeAtom(m_document, scheme)) m_resolver.SetCurrentScheme(scheme);
      break;
    }
    if (!SkipRecord(m_document, header)) break;
  }
  m_document.ClearResult();
}
