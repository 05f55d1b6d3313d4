#include "model/text/installed_fonts.h"

#include <algorithm>

#include "core/dc/index_decoder.h"
#include "platform/gdi/font_substitute.h"

namespace {

std::u16string_view FaceOf(const WCHAR* chars, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && chars[n] != 0) ++n;
  return {reinterpret_cast<const char16_t*>(chars), n};
}

}  // namespace

// ---------------------------------------------------------------------------
// Face storage

const std::u16string* CFontFaceStorage::Intern(std::u16string_view name) {
  auto it = std::lower_bound(m_cells.begin(), m_cells.end(), name,
                             [](const auto& cell, std::u16string_view n) { return std::u16string_view(*cell) < n; });
  if (it != m_cells.end() && std::u16string_view(**it) == name) return it->get();
  it = m_cells.insert(it, std::make_unique<const std::u16string>(name));
  return it->get();
}

CFontFaceStorage& CFontFaceStorage::Instance() {
  static CFontFaceStorage storage;
  return storage;
}

// ---------------------------------------------------------------------------
// Installed fonts

bool InstalledFontEntry::HasCharset(std::uint8_t charset) const {
  return std::binary_search(charsets.begin(), charsets.end(), charset);
}

void InstalledFontEntry::AddCharset(std::uint8_t charset) {
  auto it = std::lower_bound(charsets.begin(), charsets.end(), charset);
  if (it == charsets.end() || *it != charset) charsets.insert(it, charset);
}

std::vector<std::unique_ptr<InstalledFontEntry>>::const_iterator InstalledFontList::LowerBound(
    std::u16string_view face) const {
  return std::lower_bound(m_entries.begin(), m_entries.end(), face,
                          [](const auto& e, std::u16string_view f) { return std::u16string_view(*e->face) < f; });
}

void InstalledFontList::AddFont(std::u16string_view face, std::uint8_t kind, std::uint8_t charset,
                                std::uint8_t style, std::uint8_t pitchAndFamily) {
  auto it = LowerBound(face);
  if (it != m_entries.end() && *(*it)->face == face) {
    (*it)->AddCharset(charset);
    return;
  }
  auto entry = std::make_unique<InstalledFontEntry>();
  entry->face = m_faces.Intern(face);
  entry->kind = kind;
  entry->style = style;
  entry->charsets.push_back(charset);
  entry->pitchAndFamily = pitchAndFamily;
  m_entries.insert(it, std::move(entry));
}

const InstalledFontEntry* InstalledFontList::FindFace(std::u16string_view face) const {
  auto it = LowerBound(face);
  return it != m_entries.end() && *(*it)->face == face ? it->get() : nullptr;
}

std::int32_t InstalledFontList::FindFaceWithCharset(std::uint8_t charset, std::uint8_t style,
                                                    std::int32_t start) const {
  for (std::int32_t i = std::max(start, 0); i < GetCount(); ++i) {
    const InstalledFontEntry& e = At(i);
    if (!e.HasCharset(charset)) continue;
    if (style == 0 && (e.style & InstalledFontEntry::kBold) != 0) continue;
    return i;
  }
  return -1;
}

std::shared_ptr<const MVInstalledFontList> InstalledFontList::ToDecoderList() const {
  std::vector<std::shared_ptr<const MVInstalledFont>> fonts;
  fonts.reserve(m_entries.size());
  for (const auto& e : m_entries) {
    auto font = std::make_shared<MVInstalledFont>();
    font->face = std::make_shared<const MVFaceRecord>(MVFaceRecord{*e->face});
    font->pitchAndFamily = e->pitchAndFamily;
    font->charsets = e->charsets;
    fonts.push_back(std::move(font));
  }
  return std::make_shared<const MVInstalledFontList>(
      std::move(fonts), [](const std::u16string& face) { return mv::SubstituteFontFace(face); });
}

namespace {

struct EnumState {
  InstalledFontList* list;
  CharsetScriptNames* scriptNames;
};

int AddEnumeratedFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM data) {
  auto& state = *reinterpret_cast<EnumState*>(data);
  if ((fontType & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)) == 0) return 1;  // raster fonts are not offered
  std::uint8_t kind = 0;
  if (fontType & TRUETYPE_FONTTYPE) kind |= InstalledFontEntry::kTrueType;
  if (fontType & DEVICE_FONTTYPE) kind |= InstalledFontEntry::kDevice;
  std::uint8_t style = 0;
  if (font->lfWeight == 700) style |= InstalledFontEntry::kBold;
  if (font->lfItalic) style |= InstalledFontEntry::kItalic;
  if (font->lfUnderline) style |= InstalledFontEntry::kUnderline;
  if (font->lfStrikeOut) style |= InstalledFontEntry::kStrikeOut;
  state.list->AddFont(FaceOf(font->lfFaceName, LF_FACESIZE), kind, font->lfCharSet, style, font->lfPitchAndFamily);
  if (state.scriptNames) {
    // The callback's font is the extended record, which names the script.
    const auto* extended = reinterpret_cast<const ENUMLOGFONTEXW*>(font);
    SetCharsetScriptName(*state.scriptNames, font->lfCharSet, FaceOf(extended->elfScript, LF_FACESIZE));
  }
  return 1;
}

}  // namespace

void InstalledFontList::Enumerate(HDC dc, CharsetScriptNames* scriptNames) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumState state{this, scriptNames};
  (void)EnumFontFamiliesExW(dc, &query, AddEnumeratedFace, reinterpret_cast<LPARAM>(&state), 0);
}

InstalledFontList& InstalledFontList::Instance() {
  static InstalledFontList list(CFontFaceStorage::Instance());
  return list;
}

void SetCharsetScriptName(CharsetScriptNames& table, std::uint8_t charset, std::u16string_view name) {
  std::u16string& entry = table[charset];
  if (entry.empty()) entry.assign(name);
}

std::shared_ptr<const MVInstalledFontList> MachineFontList() {
  static const std::shared_ptr<const MVInstalledFontList> fonts = [] {
    InstalledFontList list(CFontFaceStorage::Instance());
    const HDC screen = ::CreateCompatibleDC(nullptr);
    list.Enumerate(screen, nullptr);
    ::DeleteDC(screen);
    return list.ToDecoderList();
  }();
  return fonts;
}
