#include "model/text/spell_checker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include <hunspell/hunspell.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "core/util/string_path.h"
#include "platform/base/locale_info.h"

namespace {

mv::SpellingHost* g_host = nullptr;

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
// The program's words: UTF-16 units in memory order.
constexpr const char* kWideEncoding = "UTF-16LE";
constexpr std::size_t kWordBytes = 100;        // converted word, without its terminator
constexpr std::size_t kSuggestionBytes = 200;  // converted suggestion (100 UTF-16 units)

bool FileExists(const std::u16string& path) {
  struct stat st {};
  return ::stat(mv::ToFileSystemPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Contains(const std::vector<std::u16string>& list, const std::u16string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool IsSpellLetter(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) != 0; }
bool IsSpellMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

}  // namespace

void mv::SetSpellingHost(SpellingHost* host) { g_host = host; }
mv::SpellingHost* mv::GetSpellingHost() { return g_host; }

mv::SpellWord mv::FindSpellWord(std::u16string_view text, std::size_t from) {
  const std::size_t size = text.size();
  std::size_t at = std::min(from, size);
  while (at < size) {
    std::size_t next = at;
    UChar32 c;
    U16_NEXT(text.data(), next, size, c);
    if (IsSpellLetter(c)) break;
    at = next;
  }
  std::size_t end = at;
  while (end < size) {
    std::size_t next = end;
    UChar32 c;
    U16_NEXT(text.data(), next, size, c);
    if (!IsSpellLetter(c) && !IsSpellMark(c)) break;
    end = next;
  }
  return {at, end - at};
}

// --- CMVSpellLanguage -------------------------------------------------------------

CMVSpellLanguage::CMVSpellLanguage(LCID lcid) : m_lcid(lcid) {
  if (auto info = mv::LocaleInfoForLcid(lcid)) {
    m_displayName = info->displayName;
    m_language = info->iso639;
    m_country = info->iso3166;
  }
  m_valid = !m_displayName.empty() && !m_language.empty() && !m_country.empty();
  if (!m_valid) {
    m_displayName.clear();
    m_language.clear();
    m_country.clear();
  }
}

bool CMVSpellLanguage::IsInstalled() const { return mv::LocaleInfoForLcid(m_lcid).has_value(); }

bool CMVSpellLanguage::SetEnabled(bool flag) {
  const bool previous = m_checked;
  m_checked = flag;
  return previous;
}

std::u16string CMVSpellLanguage::GetDictionaryName() const { return m_language + u"_" + m_country; }

bool CMVSpellLanguage::HasDictionary() const {
  const mv::SpellingHost* host = mv::GetSpellingHost();
  if (!host) return false;
  return HasDictionaryIn(host->programFolder + u"dicts/");
}

bool CMVSpellLanguage::HasDictionaryIn(const std::u16string& folder) const {
  if (!m_valid) return false;
  const std::u16string base = folder + GetDictionaryName();
  return FileExists(base + u".aff") && FileExists(base + u".dic");
}

// --- CMVSpellChecker ---------------------------------------------------------------

CMVSpellChecker::CMVSpellChecker(CMVSpellCheckerEngine* engine, const std::u16string& folder,
                                 const CMVSpellLanguage* language)
    : m_engine(engine), m_language(language) {
  const std::u16string base = folder + language->GetDictionaryName();
  const std::string aff = mv::ToFileSystemPath(base + u".aff");
  const std::string dic = mv::ToFileSystemPath(base + u".dic");
  m_hunspell = Hunspell_create(aff.c_str(), dic.c_str());
  if (!m_hunspell) return;
  const char* encoding = Hunspell_get_dic_encoding(m_hunspell);
  if (encoding && *encoding) {
    m_toDic = m_engine->m_iconvOpen(encoding, kWideEncoding);
    m_fromDic = m_engine->m_iconvOpen(kWideEncoding, encoding);
  }
  if (m_toDic == kNoConverter || m_fromDic == kNoConverter) {
    Hunspell_destroy(m_hunspell);
    m_hunspell = nullptr;
    if (m_toDic != kNoConverter) m_engine->m_iconvClose(m_toDic);
    if (m_fromDic != kNoConverter) m_engine->m_iconvClose(m_fromDic);
    m_toDic = m_fromDic = kNoConverter;
  }
}

CMVSpellChecker::~CMVSpellChecker() {
  if (m_hunspell) Hunspell_destroy(m_hunspell);
  if (m_toDic != kNoConverter) m_engine->m_iconvClose(m_toDic);
  if (m_fromDic != kNoConverter) m_engine->m_iconvClose(m_fromDic);
}

// The word in the dictionary's encoding, terminated, into `buffer` of
// `size` bytes (room for size - 1); false when it does not convert or fit.
bool CMVSpellChecker::ToDictionary(const std::u16string& word, char* buffer, std::size_t size) {
  std::memset(buffer, 0, size);
  if (word.empty()) return false;
  m_engine->m_iconv(m_toDic, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(word.data()));
  std::size_t inLeft = word.size() * sizeof(char16_t);
  char* out = buffer;
  std::size_t outLeft = size - 1;
  if (m_engine->m_iconv(m_toDic, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return false;
  if (m_engine->m_iconv(m_toDic, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return false;
  *out = 0;
  return true;
}

bool CMVSpellChecker::Check(const std::u16string& word) {
  if (!m_hunspell) return false;
  char buffer[kWordBytes + 1];
  if (!ToDictionary(word, buffer, sizeof buffer)) return false;
  return Hunspell_spell(m_hunspell, buffer) != 0;
}

void CMVSpellChecker::Suggest(const std::u16string& word, std::vector<std::u16string>& out) {
  if (!m_hunspell) return;
  char buffer[kWordBytes + 1];
  if (!ToDictionary(word, buffer, sizeof buffer)) return;
  char** list = nullptr;
  const int count = Hunspell_suggest(m_hunspell, &list, buffer);
  for (int i = 0; i < count; ++i) {
    char16_t wide[kSuggestionBytes / 2] = {};
    m_engine->m_iconv(m_fromDic, nullptr, nullptr, nullptr, nullptr);
    char* in = list[i];
    std::size_t inLeft = std::strlen(list[i]);
    char* o = reinterpret_cast<char*>(wide);
    std::size_t outLeft = sizeof wide;
    if (m_engine->m_iconv(m_fromDic, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
      continue;  // does not convert or does not fit
    out.emplace_back(wide, (sizeof wide - outLeft) / sizeof(char16_t));
  }
  if (list) Hunspell_free_list(m_hunspell, &list, count);
}

// --- CMVSpellCheckerEngine ----------------------------------------------------------

CMVSpellCheckerEngine::CMVSpellCheckerEngine() : m_iconvOpen(&iconv_open), m_iconvClose(&iconv_close), m_iconv(&iconv) {}

CMVSpellCheckerEngine::~CMVSpellCheckerEngine() {
  m_checkers.clear();
  m_ignoreAll.clear();
}

bool CMVSpellCheckerEngine::AddLanguage(const std::u16string& folder, const CMVSpellLanguage* language,
                                        std::u16string* error) {
  if (error) error->clear();
  if (!language || !language->IsInstalled() || !language->IsEnabled()) return false;
  const std::u16string name = language->GetDictionaryName();
  if (!language->HasDictionaryIn(folder)) {
    if (error)
      *error = u"No spelling dictionary for " + language->GetDisplayName() + u": " + folder + name + u".aff and " +
               name + u".dic are needed.";
    return false;
  }
  m_checkers.push_back(std::make_unique<CMVSpellChecker>(this, folder, language));
  if (error && !m_checkers.back()->IsLoaded())
    *error = u"The spelling dictionary " + folder + name + u" could not be loaded (unknown encoding).";
  return true;
}

bool CMVSpellCheckerEngine::IsCorrect(const std::u16string& word) {
  if (Contains(m_ignoreAll, word)) return true;
  if (const mv::SpellingHost* host = mv::GetSpellingHost(); host && Contains(host->userDictionary, word)) return true;
  for (const auto& checker : m_checkers)
    if (checker->Check(word)) return true;
  return false;
}

bool CMVSpellCheckerEngine::Suggest(const std::u16string& word, std::vector<std::u16string>& out) {
  out.clear();
  for (const auto& checker : m_checkers) checker->Suggest(word, out);
  return !out.empty();
}

void CMVSpellCheckerEngine::IgnoreAll(const std::u16string& word) {
  if (!Contains(m_ignoreAll, word)) m_ignoreAll.push_back(word);
}

void CMVSpellCheckerEngine::AddToUserDictionary(const std::u16string& word) {
  mv::SpellingHost* host = mv::GetSpellingHost();
  if (host && !Contains(host->userDictionary, word)) host->userDictionary.push_back(word);
}

bool CMVSpellCheckerEngine::RemoveFromUserDictionary(const std::u16string& word) {
  mv::SpellingHost* host = mv::GetSpellingHost();
  if (!host) return false;
  return std::erase(host->userDictionary, word) > 0;
}

void BuildSpellCheckers(CMVSpellCheckerEngine& engine, const std::vector<CMVSpellLanguage>& languages) {
  const mv::SpellingHost* host = mv::GetSpellingHost();
  if (!host) return;
  const std::u16string folder = host->programFolder + u"dicts/";
  for (const CMVSpellLanguage& language : languages) engine.AddLanguage(folder, &language);
}
