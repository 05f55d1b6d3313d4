// Hyperlinks on runs, with the link look the document's preference asks for.
#include <atomic>

#include "model/text/char_format_set.h"
#include "model/text/text_document.h"
#include "model/text/text_hyperlinks.h"
#include "model/text/text_object.h"

namespace {
std::atomic<bool> g_textLinksMarked{true};
}  // namespace

void mv::SetTextLinksMarked(bool on) { g_textLinksMarked = on; }
bool mv::TextLinksMarked() { return g_textLinksMarked; }

void mv::SetRunHyperlink(CMVText& text, CharFormatSet& run, std::int32_t id, CMVUndoManager* undo) {
  const mv::ITextDocument* doc = text.GetTextDocument();
  const bool marks = doc != nullptr ? doc->MarksTextLinks() : mv::TextLinksMarked();
  if (marks && id != 0) {
    (void)text.SetColor(&run.color, 87, MV_COLOR(kTextLinkColor), undo, 159);
    (void)text.SetByte(&run.style, 88, static_cast<std::uint8_t>(run.GetStyle() | CharFormatSet::kUnderline), undo, 153);
  } else if (marks && run.GetHyperlink() != 0) {
    if (run.color.GetValue().GetCode() == kTextLinkColor) {
      const CharFormatSet* defaults = doc ? doc->GetDefaultCharFormat() : nullptr;
      const MV_COLOR plain = defaults ? defaults->GetColor() : CharFormatSet().GetColor();
      (void)text.SetColor(&run.color, 87, plain, undo, 159);
    }
    (void)text.SetByte(&run.style, 88, static_cast<std::uint8_t>(run.GetStyle() & ~CharFormatSet::kUnderline), undo, 153);
  }
  (void)text.SetInt(&run.hyperlink, 93, id, undo, 163);
}
