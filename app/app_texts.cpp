#include "app/app_texts.h"

#include "app/app_texts_internal.h"
#include "app/mavelin_app.h"

namespace mv {
namespace {
// Fetched on the user-interface thread by the first lookup of a language
// text (the start-up asks for unit names before any other thread exists).
LanguageTextTable g_languageTable = nullptr;
bool g_languageFetched = false;
}  // namespace

LanguageTextTable EnglishTextTable() { return kEnglishTexts; }

}  // namespace mv

const char16_t* GetAppString(int number) {
  using namespace mv;
  if (number >= 1 && number <= 171) return kBuiltinTexts[number];
  if (!g_languageFetched) {
    g_languageFetched = true;
    const CMavelinApp* app = GetMavelinApp();
    g_languageTable = app ? app->GetTextTable() : EnglishTextTable();
  }
  if (number >= 174 && number <= 975 && g_languageTable) {
    const char16_t* text = g_languageTable[number - 173];
    return text ? text : kBuiltinTexts[0];
  }
  return kBuiltinTexts[0];
}
