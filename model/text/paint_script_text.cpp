#include "model/text/paint_script_text.h"

#include "core/hyperlink_book.h"
#include "core/mv_color.h"
#include "core/text_attribute_groups.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/paint_row_accessors.h"
#include "model/text/char_format_set.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_object.h"

namespace mv {

namespace {

// Moves record n's count (1-based) to its neighbour, then removes it.
template <typename Record, typename GetCount, typename SetCount, typename Remove>
int RemoveRecord(int n, int count, Record record, GetCount getCount, SetCount setCount, Remove remove) {
  if (n <= 0 || n > count || count == 1) return 0;
  auto* removed = record(n - 1);
  auto* neighbour = record(n == 1 ? 1 : n - 2);
  const std::int32_t sum = getCount(*neighbour) + getCount(*removed);
  remove(n - 1);
  setCount(*neighbour, sum);
  return count - 1;
}

}  // namespace

CMVText* ScriptShapeText::Text() {
  CMVPlaceObject* block = m_paint.EnsureTextBlock();
  return block ? block->AsText() : nullptr;
}

CMVText* ScriptShapeText::TextAt(int pos) {
  CMVText* text = Text();
  return text && pos >= 1 && pos <= text->GetLength() ? text : nullptr;
}

int ScriptShapeText::ParagraphCount() {
  CMVText* text = Text();
  return text ? text->GetParagraphCount() : 0;
}

int ScriptShapeText::CharacterCount() {
  CMVText* text = Text();
  return text ? text->GetCharacterCount() : 0;
}

int ScriptShapeText::RemoveParagraph(int n) {
  CMVText* text = Text();
  if (text == nullptr) return 0;
  return RemoveRecord(
      n, text->GetParagraphCount(), [&](int i) { return text->GetParagraph(i); },
      [](CMVParaProps& p) { return p.charCount.GetLong(); }, [](CMVParaProps& p, std::int32_t v) { p.charCount.SetLong(v); },
      [&](int i) { text->RemoveParagraph(i, nullptr); });
}

int ScriptShapeText::RemoveCharacter(int n) {
  CMVText* text = Text();
  if (text == nullptr) return 0;
  return RemoveRecord(
      n, text->GetCharacterCount(), [&](int i) { return text->GetCharacter(i); },
      [](CharFormatSet& r) { return r.GetCount(); }, [](CharFormatSet& r, std::int32_t v) { r.SetCount(v); },
      [&](int i) { text->RemoveCharacter(i, nullptr); });
}

int ScriptShapeText::GetParagraphIndex(int pos) {
  CMVText* text = TextAt(pos);
  return text ? text->GetParagraphIndex(pos - 1) + 1 : 0;
}

int ScriptShapeText::GetCharacterIndex(int pos) {
  CMVText* text = TextAt(pos);
  return text ? text->GetCharacterIndex(pos - 1) + 1 : 0;
}

bool ScriptShapeText::SetParaFormat(int code, int pos, int second, double value) {
  CMVText* text = TextAt(pos);
  if (text == nullptr) return false;
  CMVParaCommand command;
  command.type = code;
  command.first = pos - 1;
  command.undo = second ? RecordingUndoOf(&m_paint) : nullptr;
  if (code == CMVParaCommand::kAlign) {
    command.value = static_cast<std::uint8_t>(static_cast<std::int32_t>(value));
  } else {
    command.real = value;
  }
  text->ApplyParaFormat(command);
  return true;
}

bool ScriptShapeText::SetCharFormat(int code, int pos, int second, double value) {
  CMVText* text = TextAt(pos);
  if (text == nullptr) return false;
  const auto integer = static_cast<std::int32_t>(value);
  CMVCharCommand command;
  command.type = code;
  command.first = pos - 1;
  command.undo = second ? RecordingUndoOf(&m_paint) : nullptr;
  switch (code) {
    case CMVCharCommand::kStyleBits: command.value = ((integer & 0xFF) << 16) | 0xFF; break;
    case CMVCharCommand::kLanguage:
    case CMVCharCommand::kPos: command.value = integer & 0xFF; break;
    case CMVCharCommand::kSize: command.value = static_cast<std::int16_t>(integer); break;
    case CMVCharCommand::kSpacing: command.real = value; break;
    default: command.value = integer; break;
  }
  text->ApplyCharFormat(command);
  return true;
}

MV_COLOR ScriptShapeText::ScriptColor(int a, int b, int c, int d, bool none) {
  MV_COLOR color;
  const auto percent = [](int v) { return v >= 0 && v <= 100; };
  if (a >= 0) {
    if (b >= 0 && percent(a) && percent(b) && percent(c) && percent(d)) {
      color.SetCMYK(a, b, c, d);
    } else if (b < 0 || c < 0) {
      color.SetFromIndex(static_cast<std::int16_t>(a));
    } else {
      color.SetRGB(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), static_cast<std::int16_t>(c));
    }
  }
  color.SetNone(none);
  return color;
}

bool ScriptShapeText::SetCharColor(int pos, int second, int a, int b, int c, int d, bool none) {
  CMVText* text = TextAt(pos);
  if (text == nullptr) return false;
  const MV_COLOR color = ScriptColor(a, b, c, d, none);
  CMVCharCommand command;
  command.type = CMVCharCommand::kColor;
  command.first = pos - 1;
  command.undo = second ? RecordingUndoOf(&m_paint) : nullptr;
  command.color = &color;
  text->ApplyCharFormat(command);
  return true;
}

bool ScriptShapeText::SetCharHyperlink(int pos, int second, std::int32_t id) {
  if (id != 0) {
    IPaintDocument* document = m_paint.GetPaintDocument();
    CMVHyperlinkBook* book = document ? document->GetHyperlinkBook() : nullptr;
    if (book == nullptr || book->FindLink(id) == nullptr) return false;
  }
  return SetCharFormat(CMVCharCommand::kHyperlink, pos, second, id);
}

}  // namespace mv
