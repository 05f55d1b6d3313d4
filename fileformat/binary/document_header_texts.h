// The five texts at the start of a native file's master-document chunk
// (title, three information texts, description), read without loading the
// document: the template gallery and the file information panes show them.
#pragma once

#include <string>
#include <string_view>

// True when the file's header reads, its version is 200 to 1999 and it holds
// chunk 3 (nested chunks searched too) with five whole texts at its start;
// each given output then receives its text. False otherwise, outputs
// untouched.
bool ReadDocumentHeaderTexts(std::u16string_view path, std::u16string* text1 = nullptr,
                             std::u16string* text2 = nullptr, std::u16string* text3 = nullptr,
                             std::u16string* text4 = nullptr, std::u16string* text5 = nullptr);
// The same operation under the name the document dialogs use.
inline bool ReadDocumentInfoTexts(std::u16string_view path, std::u16string* title = nullptr,
                                  std::u16string* text2 = nullptr, std::u16string* text3 = nullptr,
                                  std::u16string* text4 = nullptr, std::u16string* description = nullptr) {
  return ReadDocumentHeaderTexts(path, title, text2, text3, text4, description);
}
