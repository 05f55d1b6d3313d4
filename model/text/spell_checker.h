// Spell checking of shape text: one Hunspell instance per checked language,
// with converters between the program's UTF-16 words and each dictionary's
// own encoding. The spelling dialog builds one engine per opening; the
// user dictionary outlives it in the application.
//
// Dictionaries: for language code ll and country code CC, "ll_CC.aff" and
// "ll_CC.dic" in the folder "dicts" beside the program.
#pragma once

#include <cstdint>
#include <iconv.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/scalar_types.h"

struct Hunhandle;

namespace mv {

// What the application object lends the spelling code: the program folder
// (ending with a separator) and the user dictionary it keeps and saves.
struct SpellingHost {
  std::u16string programFolder;
  std::vector<std::u16string> userDictionary;
};
// The application installs itself at start-up; null when there is none.
void SetSpellingHost(SpellingHost* host);
SpellingHost* GetSpellingHost();

// A word the spelling check looks at, in UTF-16 units of its text.
struct SpellWord {
  std::size_t start = 0;
  std::size_t length = 0;  // 0: no word
};
// The first word at or after `from`: a run of letters of any script, with
// the marks that combine with them ("cafe" and a combining acute is one
// word). Letters are told by their Unicode properties, never by the
// process locale, and a surrogate pair is never split. Without a word the
// start is the end of the text.
SpellWord FindSpellWord(std::u16string_view text, std::size_t from);

}  // namespace mv

class CMVSpellLanguage {
 public:
  // Reads the locale's display name and ISO codes; `IsValid` is false (and
  // the texts empty) when any of them is missing.
  explicit CMVSpellLanguage(LCID lcid);

  LCID GetLcid() const { return m_lcid; }
  const std::u16string& GetDisplayName() const { return m_displayName; }
  const std::u16string& GetLanguageCode() const { return m_language; }
  const std::u16string& GetCountryCode() const { return m_country; }
  bool IsValid() const { return m_valid; }
  bool IsEnabled() const { return m_checked; }

  bool IsInstalled() const;
  // Returns the previous flag.
  bool SetEnabled(bool flag);
  // "en_US".
  std::u16string GetDictionaryName() const;
  // Both dictionary files in the "dicts" folder of the application's program
  // folder; false without an application.
  bool HasDictionary() const;
  // The same for a dictionaries folder given with its trailing separator.
  bool HasDictionaryIn(const std::u16string& folder) const;

 private:
  LCID m_lcid;
  std::u16string m_displayName;
  std::u16string m_language;
  std::u16string m_country;
  bool m_valid = false;
  bool m_checked = true;
};

class CMVSpellCheckerEngine;

class CMVSpellChecker {
 public:
  // `folder` is the dictionaries folder with its trailing separator. A
  // dictionary whose encoding cannot be converted leaves a checker that
  // accepts nothing and proposes nothing.
  CMVSpellChecker(CMVSpellCheckerEngine* engine, const std::u16string& folder, const CMVSpellLanguage* language);
  ~CMVSpellChecker();
  CMVSpellChecker(const CMVSpellChecker&) = delete;
  CMVSpellChecker& operator=(const CMVSpellChecker&) = delete;

  bool IsLoaded() const { return m_hunspell != nullptr; }
  const CMVSpellLanguage* GetLanguage() const { return m_language; }
  // False also when the word's converted form exceeds 100 bytes.
  bool Check(const std::u16string& word);
  // Appends this language's suggestions to `out`.
  void Suggest(const std::u16string& word, std::vector<std::u16string>& out);

 private:
  bool ToDictionary(const std::u16string& word, char* buffer, std::size_t size);

  CMVSpellCheckerEngine* m_engine;
  const CMVSpellLanguage* m_language;
  Hunhandle* m_hunspell = nullptr;
  iconv_t m_toDic = reinterpret_cast<iconv_t>(-1);
  iconv_t m_fromDic = reinterpret_cast<iconv_t>(-1);
};

class CMVSpellCheckerEngine {
 public:
  CMVSpellCheckerEngine();
  ~CMVSpellCheckerEngine();
  CMVSpellCheckerEngine(const CMVSpellCheckerEngine&) = delete;
  CMVSpellCheckerEngine& operator=(const CMVSpellCheckerEngine&) = delete;

  // Adds a checker when the language is installed, checked and has both
  // dictionary files in `folder`; otherwise nothing. True when added.
  // `error` (optional) receives why an installed, checked language got no
  // working checker; it is emptied otherwise.
  bool AddLanguage(const std::u16string& folder, const CMVSpellLanguage* language, std::u16string* error = nullptr);
  // Ignore-all list, then the user dictionary, then each checker in order.
  bool IsCorrect(const std::u16string& word);
  // The suggestions of every checker in order (duplicates kept); true when any.
  bool Suggest(const std::u16string& word, std::vector<std::u16string>& out);
  void IgnoreAll(const std::u16string& word);
  // Appends to the application's user dictionary (nothing without one).
  void AddToUserDictionary(const std::u16string& word);
  // Removes the word from the user dictionary; false when it was not there.
  bool RemoveFromUserDictionary(const std::u16string& word);

  std::size_t GetCheckerCount() const { return m_checkers.size(); }

 private:
  friend class CMVSpellChecker;
  // The converter functions the checkers call.
  iconv_t (*m_iconvOpen)(const char*, const char*);
  int (*m_iconvClose)(iconv_t);
  std::size_t (*m_iconv)(iconv_t, char**, std::size_t*, char**, std::size_t*);
  std::vector<std::unique_ptr<CMVSpellChecker>> m_checkers;
  std::vector<std::u16string> m_ignoreAll;
};

// Builds the checkers of every checked language of `languages` from the
// "dicts" folder of the application's program folder.
void BuildSpellCheckers(CMVSpellCheckerEngine& engine, const std::vector<CMVSpellLanguage>& languages);
