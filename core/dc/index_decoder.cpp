#include "core/dc/index_decoder.h"

#include "core/util/charset_coverage.h"

#include <algorithm>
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

// ASCII letters in lower case: face names differ in case between files.
std::u16string FoldedFace(const std::u16string& name) {
  std::u16string folded = name;
  for (char16_t& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return folded;
}

std::shared_ptr<const MVInstalledFontList>& InstalledFonts() {
  static std::shared_ptr<const MVInstalledFontList> list;
  return list;
}

std::vector<std::pair<std::uint8_t, std::u16string>>& CharsetFallbacks() {
  static std::vector<std::pair<std::uint8_t, std::u16string>> table;
  return table;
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
  if (e.installed) return e;
  // Faces that files and pastes bring in carry no installed record, yet a
  // face the machine has must draw as itself, not as the default face.
  const MVInstalledFontList* list = InstalledFonts().get();
  if (!e.face || list == nullptr) return DefaultFontEntry();
  if (list->FindFace(e.face->name) != nullptr) return e;
  // A face the machine lacks is measured and drawn in its stand-in, when
  // the machine has one, rather than in the default face.
  const MV_FONTREF* substitute = list->FindSubstitute(e.face->name);
  return substitute != nullptr ? *substitute : DefaultFontEntry();
}

std::u16string CIndexDecoder::GetFontFaceName(int index) const {
  if (index < 0 || index >= GetFontCount()) return {};
  return m_fonts[static_cast<std::size_t>(index)].FaceName();
}

int CIndexDecoder::FindFont(const std::u16string& face) const {
  const auto it = m_fontIndex.find(face);
  return it != m_fontIndex.end() ? it->second : -1;
}

int CIndexDecoder::AddFont(const std::u16string& face, bool) {
  const auto [it, added] = m_fontIndex.emplace(face, GetFontCount());
  if (!added) return it->second;
  MV_FONTREF e;
  e.SetFace(face);
  m_fonts.push_back(std::move(e));
  return it->second;
}

void CIndexDecoder::SetFontList(const std::vector<std::shared_ptr<const MVInstalledFont>>& installed,
                                const std::u16string& defaultFace) {
  DefaultFace() = defaultFace;
  m_fonts.clear();
  m_fontIndex.clear();
  m_fonts.reserve(installed.size());
  for (const auto& font : installed) {
    if (!font) continue;
    MV_FONTREF e;
    e.face = font->face;
    e.installed = font;
    m_fontIndex.emplace(e.FaceName(), GetFontCount());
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

// ---------------------------------------------------------------------------
// Installed fonts and substitution

bool MVInstalledFont::Covers(std::uint8_t charset) const {
  return std::find(charsets.begin(), charsets.end(), charset) != charsets.end();
}

MVInstalledFontList::MVInstalledFontList(std::vector<std::shared_ptr<const MVInstalledFont>> fonts,
                                         Substitution substitute)
    : m_fonts(std::move(fonts)), m_substitute(std::move(substitute)) {
  for (const auto& f : m_fonts) {
    if (!f) continue;
    m_byFace.emplace(f->FaceName(), f.get());
    m_byFoldedFace.emplace(FoldedFace(f->FaceName()), f.get());
  }
}

const MVInstalledFont* MVInstalledFontList::FindFace(const std::u16string& name) const {
  if (const auto it = m_byFace.find(name); it != m_byFace.end()) return it->second;
  const auto folded = m_byFoldedFace.find(FoldedFace(name));
  return folded != m_byFoldedFace.end() ? folded->second : nullptr;
}

const MV_FONTREF* MVInstalledFontList::FindSubstitute(const std::u16string& name) const {
  if (!m_substitute || name.empty()) return nullptr;
  const std::lock_guard<std::mutex> lock(m_substitutesLock);
  auto [it, added] = m_substitutes.try_emplace(FoldedFace(name));
  if (added) {
    // Only a stand-in the list holds: drawing and measuring look it up here.
    if (const MVInstalledFont* font = FindFace(m_substitute(name))) {
      it->second = std::make_unique<MV_FONTREF>();
      it->second->SetFace(font->FaceName());
    }
  }
  return it->second.get();
}

int MVInstalledFontList::NextMatch(std::uint8_t charset, std::uint8_t family, int start) const {
  for (int i = std::max(start, 0); i < static_cast<int>(m_fonts.size()); ++i) {
    const MVInstalledFont* f = m_fonts[static_cast<std::size_t>(i)].get();
    if (f != nullptr && f->Covers(charset) && (f->pitchAndFamily & 0xF0) == (family & 0xF0)) return i;
  }
  return -1;
}

void CIndexDecoder::SetInstalledFonts(std::shared_ptr<const MVInstalledFontList> list) {
  InstalledFonts() = std::move(list);
}

void CIndexDecoder::SetCharsetFallbacks(std::vector<std::pair<std::uint8_t, std::u16string>> table) {
  CharsetFallbacks() = std::move(table);
}

int CIndexDecoder::FindFontForCharset(int index, std::uint8_t charset) const {
  const MVInstalledFontList* list = InstalledFonts().get();
  const MV_FONTREF& entry = GetUsableFontEntry(index);
  const MVInstalledFont* font = list ? list->FindFace(entry.FaceName()) : nullptr;
  if (font == nullptr) return -1;
  if (font->Covers(charset)) return index;
  if (charset == 128) {
    const int def = FindFont(DefaultFaceName());
    if (def >= 0) return def;
  }
  for (int i = list->NextMatch(charset, font->pitchAndFamily, 0); i >= 0;
       i = list->NextMatch(charset, font->pitchAndFamily, i + 1)) {
    const std::u16string face = list->At(i).FaceName();
    // Faces starting with '@' are the vertical-writing variants.
    if (!face.empty() && face[0] == u'@') continue;
    return FindFont(face);
  }
  return FindFont(DefaultFontEntry().FaceName());
}

int CIndexDecoder::FindFontForChar(int index, char16_t ch, std::uint8_t* charset) const {
  const MVInstalledFontList* list = InstalledFonts().get();
  if (list == nullptr || list->FindFace(GetUsableFontEntry(index).FaceName()) == nullptr) return -1;
  if (charset != nullptr && CharsetCoversChar(ch, *charset)) return index;
  for (const auto& [fallbackSet, face] : CharsetFallbacks()) {
    if (!CharsetCoversChar(ch, fallbackSet)) continue;
    if (charset != nullptr) *charset = fallbackSet;
    const int found = FindFont(face);
    return found >= 0 ? found : FindFontForCharset(index, fallbackSet);
  }
  if (charset != nullptr) *charset = 1;
  return -1;
}

// ---------------------------------------------------------------------------
// Arrowheads

const CMVArrow& CIndexDecoder::GetBuiltInArrow(int index) {
  const std::vector<CMVArrow>& catalogue = ArrowCatalogue();
  if (index < 0 || index >= static_cast<int>(catalogue.size())) index = 0;
  return catalogue[static_cast<std::size_t>(index)];
}

const CMVArrow& CIndexDecoder::GetArrow(int index) const {
  if (index >= kFirstDocumentArrow) {
    const long long own = static_cast<long long>(index) - kFirstDocumentArrow;
    if (own < static_cast<long long>(m_arrows.size())) return m_arrows[static_cast<std::size_t>(own)];
    return GetBuiltInArrow(0);
  }
  return GetBuiltInArrow(index);
}

int CIndexDecoder::AddArrow(const CMVArrow& arrow) {
  m_arrows.push_back(arrow);
  return kFirstDocumentArrow + static_cast<int>(m_arrows.size()) - 1;
}
