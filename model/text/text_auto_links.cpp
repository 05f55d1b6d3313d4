// Addresses typed into a text become hyperlinks of the document.
#include "core/hyperlink_book.h"
#include "core/util/units.h"
#include "model/shapes/paint_document.h"
#include "model/text/text_document.h"
#include "model/text/text_object.h"

namespace {

// Words are runs of characters above the space; shorter ones than this are
// never taken for an address, and a shorter text is not looked at.
constexpr std::int32_t kShortestAddress = 6;
constexpr std::int32_t kShortestText = 5;

bool IsWordCharacter(char16_t ch) { return ch > 32; }

}  // namespace

bool CMVText::AutoLinkUrls(std::int32_t start, std::int32_t end, CMVUndoManager* undo) {
  const mv::ITextDocument* doc = GetTextDocument();
  auto* paintDoc = dynamic_cast<mv::IPaintDocument*>(GetDocument());
  CMVHyperlinkBook* book = paintDoc ? paintDoc->GetHyperlinkBook() : nullptr;
  if (book == nullptr || (doc ? !doc->MarksTextLinks() : !mv::TextLinksMarked())) return false;
  const std::u16string& s = GetString();
  const auto n = static_cast<std::int32_t>(s.size());
  if (end < 0 || end > n) end = n;
  if (end < kShortestText) return false;
  if (start < 0 || start > end) start = end;
  std::int32_t pos = start;
  while (pos > 0 && IsWordCharacter(s[static_cast<std::size_t>(pos - 1)])) --pos;
  bool applied = false;
  for (;;) {
    while (pos < n && !IsWordCharacter(s[static_cast<std::size_t>(pos)])) ++pos;
    if (pos >= n) break;
    const std::int32_t wordStart = pos;
    while (pos < n && IsWordCharacter(s[static_cast<std::size_t>(pos)])) ++pos;
    const std::u16string word = s.substr(static_cast<std::size_t>(wordStart), static_cast<std::size_t>(pos - wordStart));
    if (pos - wordStart >= kShortestAddress && FindUrlScheme(word) != nullptr) {
      CMVHyperLink link;
      link.SetUrlTarget(word);
      CMVCharCommand command;
      command.type = CMVCharCommand::kHyperlink;
      command.first = wordStart;
      command.end = pos;
      command.undo = undo;
      command.value = book->AddLink(link);
      ApplyCharCommand(command);
      applied = true;
    }
    if (pos >= end) break;
  }
  return applied;
}
