#include "core/dc/index_decoder.h"

#include <unordered_map>

namespace {

// Shared face records by name, as the text engine's face storage hands them out.
std::shared_ptr<const MVFaceRecord> FaceRecord(const std::u16string& name) {
  static std::unordered_map<std::u16string, std::shared_ptr<const MVFaceRecord>> faces;
  auto& slot = faces[name];
  if (!slot) slot = std::make_shared<const MVFaceRecord>(MVFaceRecord{name});
  return slot;
}

std::u16string& DefaultFace() {
  static std::u16string face = u"Arial";
  return face;
}

}  // namespace

void MV_FONTREF::SetFace(const std::u16string& name) { face = FaceRecord(name); }

MV_FONTREF& CIndexDecoder::DefaultFontEntry() {
  static MV_FONTREF entry = [] {
    MV_FONTREF e;
    e.SetFace(u"Arial");
    return e;
  }();
  return entry;
}

const std::u16string& CIndexDecoder::DefaultFaceName() { return DefaultFace(); }

const MV_FONTREF& CIndexDecoder::GetFontEntry(int index) const {
  if (index < 0 || index >= GetFontCount()) return DefaultFontEntry();
  return m_fonts[static_cast<std::size_t>(index)];
}

const MV_FONTREF& CIndexDecoder::GetUsableFontEntry(int index) const {
  const MV_FONTREF& e = GetFontEntry(index);
  return e.installed ? e : DefaultFontEntry();
}

std::u16string CIndexDecoder::GetFontFaceName(int index) const {
  if (index < 0 || index >= GetFontCount()) return {};
  return m_fonts[static_cast<std::size_t>(index)].FaceName();
}

int CIndexDecoder::FindFont(const std::u16string& face) const {
  for (int i = 0; i < GetFontCount(); ++i)
    if (m_fonts[static_cast<std::size_t>(i)].FaceName() == face) return i;
  return -1;
}

int CIndexDecoder::AddFont(const std::u16string& face, bool) {
  const int found = FindFont(face);
  if (found >= 0) return found;
  MV_FONTREF e;
  e.SetFace(face);
  m_fonts.push_back(std::move(e));
  return GetFontCount() - 1;
}

void CIndexDecoder::SetFontList(const std::vector<std::shared_ptr<const MVInstalledFont>>& installed,
                                const std::u16string& defaultFace) {
  DefaultFace() = defaultFace;
  m_fonts.clear();
  m_fonts.reserve(installed.size());
  for (const auto& font : installed) {
    if (!font) continue;
    MV_FONTREF e;
    e.face = font->face;
    e.installed = font;
    m_fonts.push_back(std::move(e));
  }
}

void CIndexDecoder::ClearFontUse() {
  for (MV_FONTREF& e : m_fonts) e.inUse = 0;
  DefaultFontEntry().inUse = 0;
}

void CIndexDecoder::CreateRemapTable() {
  if (!m_remap) m_remap = std::make_unique<MVRemapTable>();
  *m_remap = MVRemapTable();
}

void CIndexDecoder::RemapFonts(const std::map<std::int32_t, MV_FONTREF>& fragmentFonts, MVRemapTable* remap) {
  for (const auto& [stored, entry] : fragmentFonts) {
    const int now = AddFont(entry.FaceName());
    if (now != stored && remap != nullptr) {
      remap->flags |= 1;
      remap->fontPairs.emplace_back(stored, now);
    }
  }
}

const MV_FONTREF& CPackedIndexDecoder::GetFontEntry(int storedIndex) const {
  const auto it = m_stored.find(storedIndex);
  return it != m_stored.end() ? it->second : DefaultFontEntry();
}

void CPackedIndexDecoder::AddStoredFont(int storedIndex, const std::u16string& face) {
  if (m_stored.count(storedIndex) != 0) return;
  MV_FONTREF e;
  e.SetFace(face);
  m_stored.emplace(storedIndex, std::move(e));
}
