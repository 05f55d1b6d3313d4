// The spelling dialogs' surroundings in tests: a program folder of our own
// whose "dicts" folder is the system's Hunspell folder, installed as the
// application's spelling services with an empty user dictionary.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/text/spell_checker.h"
#include "platform/base/utf16.h"

namespace mvtest {

inline constexpr const char* kSystemDictionaries = "/usr/share/hunspell";

class SpellingHostForTests {
 public:
  SpellingHostForTests() {
    namespace fs = std::filesystem;
    m_root = fs::path(MV_TEST_BINARY_DIR) / ("spelling_" + std::to_string(::getpid()));
    std::error_code error;
    fs::remove_all(m_root, error);
    fs::create_directories(m_root, error);
    fs::create_directory_symlink(kSystemDictionaries, m_root / "dicts", error);
    host.programFolder = mv::Utf8ToUtf16(m_root.string() + "/");
    mv::SetSpellingHost(&host);
    languages.emplace_back(0x0409);
  }
  ~SpellingHostForTests() {
    mv::SetSpellingHost(nullptr);
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }
  SpellingHostForTests(const SpellingHostForTests&) = delete;
  SpellingHostForTests& operator=(const SpellingHostForTests&) = delete;

  // The English dictionary of the system, which the tests need.
  static bool HasEnglish() {
    return std::filesystem::exists(std::string(kSystemDictionaries) + "/en_US.aff") &&
           std::filesystem::exists(std::string(kSystemDictionaries) + "/en_US.dic");
  }

  mv::SpellingHost host;
  std::vector<CMVSpellLanguage> languages;

 private:
  std::filesystem::path m_root;
};

}  // namespace mvtest
