// Characters typed in a script that the run's character set cannot show get
// a run of their own whose font can show them.
#include "core/dc/index_decoder.h"
#include "core/util/charset_coverage.h"
#include "model/text/text_document.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_object.h"

namespace {

// Tab and line feed belong to no script; and a character set without a
// coverage pattern cannot tell, so it never sends characters elsewhere.
bool NeedsOtherFont(char16_t ch, std::uint8_t charset) {
  if (ch < 0x20) return false;
  FONTSIGNATURE signature{};
  if (!GetCharsetSignature(charset, signature)) return false;
  return !CharsetCoversChar(ch, charset);
}

}  // namespace

void CMVText::GiveInsertedCharactersFonts(std::int32_t r, std::int32_t runStart, std::int32_t start,
                                          const char16_t* characters, std::int32_t count, CMVUndoManager* undo) {
  const mv::ITextDocument* doc = GetTextDocument();
  const CIndexDecoder* decoder = doc ? doc->GetTextIndexDecoder() : nullptr;
  if (decoder == nullptr || characters == nullptr) return;
  const std::int32_t insertEnd = start + count;
  for (std::int32_t i = 0; i < count; ++i) {
    CharFormatSet& current = *m_runs[static_cast<std::size_t>(r)];
    std::uint8_t charset = current.GetLanguage();
    if (!NeedsOtherFont(characters[i], charset)) continue;
    // -1 (no installed face) is kept too: it reads as the empty font.
    const int font = decoder->FindFontForChar(current.GetFont(), characters[i], &charset);
    const std::int32_t at = start + i;
    const std::int32_t runEnd = runStart + current.GetCount();
    if (at == runStart && runEnd == insertEnd) {
      // The run holds exactly these characters: it changes itself, recorded
      // so that undo gives its font back.
      (void)SetInt(&current.font, 85, font, undo, CMVCharCommand::kFont);
      (void)SetInt(&current.language, 91, charset, undo, CMVCharCommand::kLanguage);
      continue;
    }
    auto fresh = std::make_unique<CharFormatSet>();
    fresh->CopyFrom(current);
    fresh->SetCount(insertEnd - at);
    fresh->SetFont(font);
    fresh->SetLanguage(charset);
    if (at == runStart) {
      // The run keeps the characters after the insertion.
      SetRunCount(r, runEnd - insertEnd, undo);
      InsertCharacter(r, std::move(fresh), undo);
    } else {
      std::unique_ptr<CharFormatSet> tail;
      if (runEnd > insertEnd) {
        tail = std::make_unique<CharFormatSet>();
        tail->CopyFrom(current);
        tail->SetCount(runEnd - insertEnd);
      }
      SetRunCount(r, at - runStart, undo);
      InsertCharacter(r + 1, std::move(fresh), undo);
      if (tail) InsertCharacter(r + 2, std::move(tail), undo);
      ++r;
    }
    runStart = at;
  }
}
