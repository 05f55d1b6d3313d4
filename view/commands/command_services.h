// What the view's commands need of the program around them, set by the
// program at start (tests install their own): the dynamic-help topic, the
// status bar's panes, the opening of a linked document and the memory of
// Paste Special. Unset, each does nothing (the opener answers that it did
// not open the file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gdi/gdi_types.h"

class CMavelDoc;

namespace mv {

using HelpTopicSink = void (*)(int topic);
void SetCommandHelpTopicSink(HelpTopicSink sink);
// Tells the dynamic-help panel which command just finished.
void SetDynamicHelpTopic(int topic);

// The status-bar texts of one pointer update; a pane without a value keeps
// its text. `swatch` shows a colour, or hides the swatch when empty.
struct StatusTexts {
  std::optional<std::u16string> selection;   // pane 2
  std::optional<std::u16string> pointer;     // pane 3
  std::optional<std::u16string> identifier;  // pane 4
  std::optional<COLORREF> swatch;
};
using StatusTextSink = void (*)(const StatusTexts& texts);
void SetStatusTextSink(StatusTextSink sink);
void SetStatusTexts(const StatusTexts& texts);

// Opens a file as a document of the program when its type is one the
// program reads; answers the opened document when it is a drawing, or
// null when it was not opened (then the desktop gets a chance) or opened as
// another kind of document. `opened` tells which.
using DocumentOpener = CMavelDoc* (*)(const std::u16string& path, bool& opened);
void SetDocumentOpener(DocumentOpener opener);
CMavelDoc* OpenLinkedDocument(const std::u16string& path, bool& opened);

// The last Paste Special choices (clipboard format numbers, -1 none): a
// text format in the text slot, any other in the object slot. The program
// points them at its stored settings; unset, the process keeps its own.
void SetPasteFormatMemory(std::int32_t* objectFormat, std::int32_t* textFormat);
std::int32_t& RememberedPasteObjectFormat();
std::int32_t& RememberedPasteTextFormat();

}  // namespace mv
