#include "model/text/spell_checker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/utf16.h"

namespace fs = std::filesystem;

namespace {

constexpr LCID kEnglishUS = 0x0409;
constexpr LCID kEnglishUK = 0x0809;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A program folder of our own with a "dicts" folder beside it, and the
// application's spelling services pointing at it.
class SpellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = fs::path(MV_TEST_BINARY_DIR) / ("spell_" + std::to_string(::getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "dicts");
    m_host.programFolder = mv::Utf8ToUtf16(m_root.string() + "/");
    mv::SetSpellingHost(&m_host);
  }
  void TearDown() override {
    mv::SetSpellingHost(nullptr);
    fs::remove_all(m_root);
  }
  std::u16string Folder() const { return m_host.programFolder + u"dicts/"; }
  // A tiny dictionary; `encoding` is declared in the affix file and the
  // word bytes are given already in it.
  void WriteDictionary(const std::string& name, const std::string& encoding, const std::vector<std::string>& words) {
    WriteFile(m_root / "dicts" / (name + ".aff"), "SET " + encoding + "\nTRY esianrtolcdugmphbyfvkwzx\n");
    std::string dic = std::to_string(words.size()) + "\n";
    for (const std::string& w : words) dic += w + "\n";
    WriteFile(m_root / "dicts" / (name + ".dic"), dic);
  }

  fs::path m_root;
  mv::SpellingHost m_host;
};

TEST_F(SpellTest, LanguageEntryFindsItsDictionary) {
  CMVSpellLanguage us(kEnglishUS);
  ASSERT_TRUE(us.IsValid());
  EXPECT_TRUE(us.IsInstalled());
  EXPECT_EQ(us.GetLanguageCode(), u"en");
  EXPECT_EQ(us.GetCountryCode(), u"US");
  EXPECT_EQ(us.GetDictionaryName(), u"en_US");
  EXPECT_TRUE(us.IsEnabled());
  EXPECT_TRUE(us.SetEnabled(false));
  EXPECT_FALSE(us.SetEnabled(true));

  EXPECT_FALSE(us.HasDictionary());
  WriteDictionary("en_US", "UTF-8", {"hello"});
  EXPECT_TRUE(us.HasDictionary());
  fs::remove(m_root / "dicts" / "en_US.dic");
  EXPECT_FALSE(us.HasDictionary());  // both files are needed

  mv::SetSpellingHost(nullptr);
  WriteDictionary("en_US", "UTF-8", {"hello"});
  EXPECT_FALSE(us.HasDictionary());  // no application, no program folder

  EXPECT_FALSE(CMVSpellLanguage(0x7FFF0000).IsValid());
}

TEST_F(SpellTest, TwoLanguagesAndEncodings) {
  WriteDictionary("en_US", "UTF-8", {"hello", "world", "zebra"});
  // Latin-1 bytes: "café"
  WriteDictionary("en_GB", "ISO8859-1", {"colour", "caf\xe9", "zebras"});
  const CMVSpellLanguage us(kEnglishUS), uk(kEnglishUK);
  CMVSpellCheckerEngine engine;
  std::u16string error;
  EXPECT_TRUE(engine.AddLanguage(Folder(), &us, &error));
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(engine.AddLanguage(Folder(), &uk));

  struct Case {
    std::u16string word;
    bool correct;
  };
  const Case kCases[] = {
      {u"hello", true}, {u"colour", true}, {u"caf\u00e9", true}, {u"cafe", false}, {u"helo", false},
      {u"", false},     {std::u16string(120, u'a'), false},  // does not fit the word buffer
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(mv::Utf16ToUtf8(c.word));
    EXPECT_EQ(engine.IsCorrect(c.word), c.correct);
  }

  std::vector<std::u16string> suggestions{u"stale"};
  ASSERT_TRUE(engine.Suggest(u"zebre", suggestions));
  // The first language's suggestions come first.
  ASSERT_GE(suggestions.size(), 2u);
  EXPECT_EQ(suggestions.front(), u"zebra");
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"zebras"), suggestions.end());
  EXPECT_EQ(std::find(suggestions.begin(), suggestions.end(), u"stale"), suggestions.end());
  ASSERT_TRUE(engine.Suggest(u"caff", suggestions));
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"caf\u00e9"), suggestions.end());
}

TEST_F(SpellTest, IgnoreAllAndUserDictionary) {
  WriteDictionary("en_US", "UTF-8", {"hello"});
  const CMVSpellLanguage us(kEnglishUS);
  CMVSpellCheckerEngine engine;
  ASSERT_TRUE(engine.AddLanguage(Folder(), &us));

  EXPECT_FALSE(engine.IsCorrect(u"Mavelin"));
  engine.AddToUserDictionary(u"Mavelin");
  engine.AddToUserDictionary(u"Mavelin");
  EXPECT_EQ(m_host.userDictionary, std::vector<std::u16string>{u"Mavelin"});
  EXPECT_TRUE(engine.IsCorrect(u"Mavelin"));
  EXPECT_FALSE(engine.IsCorrect(u"mavelin"));  // exact, case-sensitive
  EXPECT_TRUE(engine.RemoveFromUserDictionary(u"Mavelin"));
  EXPECT_FALSE(engine.RemoveFromUserDictionary(u"Mavelin"));
  EXPECT_FALSE(engine.IsCorrect(u"Mavelin"));

  engine.IgnoreAll(u"xyzzy");
  engine.IgnoreAll(u"xyzzy");
  EXPECT_TRUE(engine.IsCorrect(u"xyzzy"));
  // A new opening of the dialog forgets the ignored words.
  CMVSpellCheckerEngine next;
  EXPECT_FALSE(next.IsCorrect(u"xyzzy"));
}

TEST_F(SpellTest, MissingOrUnreadableDictionary) {
  const CMVSpellLanguage us(kEnglishUS);
  CMVSpellCheckerEngine engine;
  std::u16string error;
  EXPECT_FALSE(engine.AddLanguage(Folder(), &us, &error));
  EXPECT_NE(error.find(u"en_US.aff"), std::u16string::npos) << mv::Utf16ToUtf8(error);
  EXPECT_EQ(engine.GetCheckerCount(), 0u);
  std::vector<std::u16string> suggestions;
  EXPECT_FALSE(engine.IsCorrect(u"hello"));
  EXPECT_FALSE(engine.Suggest(u"hello", suggestions));
  EXPECT_TRUE(suggestions.empty());

  CMVSpellLanguage unchecked(kEnglishUS);
  unchecked.SetEnabled(false);
  WriteDictionary("en_US", "UTF-8", {"hello"});
  EXPECT_FALSE(engine.AddLanguage(Folder(), &unchecked, &error));
  EXPECT_TRUE(error.empty());

  WriteDictionary("en_US", "NO-SUCH-ENCODING-42", {"hello"});
  EXPECT_TRUE(engine.AddLanguage(Folder(), &us, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine.IsCorrect(u"hello"));
  EXPECT_FALSE(engine.Suggest(u"helo", suggestions));
}

// What the hunspell command says of each word: verdict and suggestions.
struct Verdict {
  bool correct = false;
  std::vector<std::string> suggestions;
};

std::vector<Verdict> AskHunspellCommand(const fs::path& dictionaryBase, const std::vector<std::string>& words,
                                        const fs::path& scratch) {
  const fs::path input = scratch / "words.txt";
  std::string text;
  for (const std::string& w : words) text += "^" + w + "\n";  // "^": the line is text, never a command
  WriteFile(input, text);
  const std::string command =
      "hunspell -a -i UTF-8 -d '" + dictionaryBase.string() + "' < '" + input.string() + "' 2>/dev/null";
  std::vector<Verdict> out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::string all;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) all.append(buffer, n);
  ::pclose(pipe);
  std::istringstream lines(all);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '@') continue;
    Verdict v;
    v.correct = line[0] == '*' || line[0] == '+' || line[0] == '-';
    if (line[0] == '&') {
      std::string list = line.substr(line.find(": ") + 2);
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = list.find(", ", start);
        v.suggestions.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 2;
      }
    }
    out.push_back(v);
  }
  return out;
}

TEST_F(SpellTest, AgreesWithTheHunspellCommand) {
  const fs::path installed = "/usr/share/hunspell";
  if (!fs::exists(installed / "en_US.aff") || !fs::exists(installed / "en_US.dic"))
    GTEST_SKIP() << "the en_US dictionary is not installed";
  if (std::system("command -v hunspell > /dev/null 2>&1") != 0) GTEST_SKIP() << "the hunspell command is missing";
  fs::copy_file(installed / "en_US.aff", m_root / "dicts" / "en_US.aff");
  fs::copy_file(installed / "en_US.dic", m_root / "dicts" / "en_US.dic");

  const std::vector<std::string> words = {
      "hello",   "wrold",  "receive", "recieve", "definately", "color",  "colour", "Paris",    "paris",
      "running", "runing", "accommodate", "acommodate", "it's", "teh", "NASA", "unbelievable", "xqzvk",
      "caf\xc3\xa9", "naïve", "Supercalifragilistic", "dog's", "mispelled", "1st",
  };
  const std::vector<Verdict> want = AskHunspellCommand(m_root / "dicts" / "en_US", words, m_root);
  ASSERT_EQ(want.size(), words.size()) << "unexpected output of the hunspell command";

  const CMVSpellLanguage us(kEnglishUS);
  CMVSpellCheckerEngine engine;
  ASSERT_TRUE(engine.AddLanguage(Folder(), &us));
  for (std::size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(words[i]);
    const std::u16string word = mv::Utf8ToUtf16(words[i]);
    EXPECT_EQ(engine.IsCorrect(word), want[i].correct);
    if (want[i].correct) continue;
    std::vector<std::u16string> got;
    engine.Suggest(word, got);
    std::vector<std::string> gotUtf8;
    for (const std::u16string& s : got) gotUtf8.push_back(mv::Utf16ToUtf8(s));
    EXPECT_EQ(gotUtf8, want[i].suggestions);
  }
}

}  // namespace

// The words the spelling check looks at, in the C locale: letters of every
// script by their Unicode properties, marks combining with them, surrogate
// pairs whole.
TEST(SpellWords, LettersAreToldByTheirPropertiesAndPairsStayWhole) {
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> words;
  } const cases[] = {
      {"accented letters", u"café naïve", {u"café", u"naïve"}},
      {"combining mark", u"cafe\u0301 x", {u"cafe\u0301", u"x"}},
      {"a mark alone is no word", u"\u0301 ab", {u"ab"}},
      {"letters outside the basic plane", u"\U00010437\U00010449x 1", {u"\U00010437\U00010449x"}},
      {"digits, punctuation and a lone surrogate separate", u"ab1cd'ef\xD801gh\xDC37", {u"ab", u"cd", u"ef", u"gh"}},
      {"other scripts", u"Привет, 世界!", {u"Привет", u"世界"}},
      {"nothing", u"12 -- 34", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> words;
    for (mv::SpellWord word = mv::FindSpellWord(c.text, 0); word.length > 0;
         word = mv::FindSpellWord(c.text, word.start + word.length))
      words.push_back(c.text.substr(word.start, word.length));
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(mv::FindSpellWord(c.text, c.text.size() + 5).length, 0u) << "past the end";
  }
  std::setlocale(LC_ALL, locale.c_str());
}
