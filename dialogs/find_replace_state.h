// FindReplaceState: the search settings that the find and replace dialog
// sends with each request, and that the search engines (the drawing search
// and the script editor) copy into their own and search with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

// Where `text` holds `find` at or after `from` under the options; npos when
// nowhere. Without `matchCase` letters compare by their lower case. With
// `wholeWord` an occurrence counts only between non-word characters (word
// characters: letters, digits and the underscore of script names); an
// occurrence inside a word is passed over and the search goes on.
std::size_t FindInText(std::u16string_view text, std::u16string_view find, std::size_t from, bool matchCase,
                       bool wholeWord);

}  // namespace mv

struct FindReplaceState {
  enum Action : std::int32_t { kNoAction = 0, kFindNext = 1, kReplace = 2, kReplaceAll = 3 };

  std::u16string findText;
  std::u16string replaceText;
  std::u16string folder;  // searched when inFolder is on
  // Kept for the engines and copied with the settings; the dialog leaves them.
  std::int32_t firstValue = 0;
  std::int32_t secondValue = 0;
  bool wholeWord = false;
  bool matchCase = false;
  bool allPages = false;
  bool backward = false;
  bool linked = false;  // follow hyperlinks to further pages and documents
  bool inFolder = false;
  bool subfolders = false;
  std::int32_t action = kNoAction;

  void CopySettings(const FindReplaceState& other) { *this = other; }
  // The position of the find text in `text` at or after `start`, or -1.
  [[nodiscard]] std::int32_t FindIn(std::u16string_view text, std::int32_t start) const;
};
