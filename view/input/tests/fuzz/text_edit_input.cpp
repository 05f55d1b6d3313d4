// What reaches the in-place editor from outside: typed characters, keys,
// input-method strings, clipboard contents of other programs, mouse points,
// interleaved with undo and redo. The bytes are a script of such steps; after
// every step the selection must lie inside the text and the runs and
// paragraphs must cover exactly its characters.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/user/clipboard.h"
#include "tools/fuzz/fuzz_target.h"
#include "view/input/tests/text_edit_host.h"
#include "view/input/text_clipboard.h"

namespace {

class ScriptReader {
 public:
  ScriptReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_at < m_size; }
  std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  char16_t Char() {
    const std::uint8_t low = Byte();
    return static_cast<char16_t>(low | (Byte() << 8));
  }
  std::u16string Chars(std::size_t n) {
    std::u16string s;
    for (std::size_t i = 0; i < n && More(); ++i) s.push_back(Char());
    return s;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckInvariants(const TextEditTracker& tracker, const CMVText& text) {
  const std::int32_t length = text.GetLength();
  const TextEditPosition& start = tracker.GetSelectionStart();
  const TextEditPosition& end = tracker.GetSelectionEnd();
  Check(start.position >= 0 && start.position <= end.position && end.position <= length);
  if (text.GetCharacterCount() > 1) {
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < text.GetCharacterCount(); ++i) total += text.GetCharacter(i)->GetCount();
    Check(total == length);
  }
  if (text.GetParagraphCount() > 1) {
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < text.GetParagraphCount(); ++i) total += text.GetParagraph(i)->charCount.GetLong();
    Check(total == length);
  }
}

void PutOnClipboard(HWND window, UINT format, std::vector<std::uint8_t> bytes, bool withLocale) {
  if (!OpenClipboard(window)) return;
  EmptyClipboard();
  (void)mv::SetClipboardBytes(format, std::move(bytes));
  if (withLocale) (void)mv::SetClipboardBytes(CF_LOCALE, {0x19, 0x04, 0, 0});
  CloseClipboard();
}

constexpr int kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_BACK,
                         VK_DELETE, VK_INSERT, 'A', 'C', 'V', 'X'};

}  // namespace

MV_FUZZ_TARGET(text_edit_input) {
  mv::testing::TextEditHost host;
  host.SetText(u"Hello world\nsecond line");
  if (!host.BeginTextEdit(host.text, false, true, false)) std::abort();
  TextEditTracker& tracker = host.tracker;
  ScriptReader in(data, size);
  for (int steps = 0; in.More() && steps < 64; ++steps) {
    switch (in.Byte() % 9) {
      case 0:
        (void)tracker.TypeChar(in.Char());
        break;
      case 1: {
        TextEditKey key;
        key.virtualKey = kKeys[in.Byte() % std::size(kKeys)];
        const std::uint8_t modifiers = in.Byte();
        key.shift = modifiers & 1;
        key.ctrl = (modifiers >> 1) & 1;
        (void)tracker.HandleKey(key);
        break;
      }
      case 2: {
        const std::int32_t a = static_cast<std::int8_t>(in.Byte());
        tracker.SetSelection(a, in.Byte(), true);
        break;
      }
      case 3: {
        const std::u16string s = in.Chars(in.Byte() % 6);
        mv::input::Compose(s, in.Byte() % 8);
        mv::PumpMessages();
        break;
      }
      case 4:
        mv::input::CommitComposition(in.Chars(in.Byte() % 6));
        mv::PumpMessages();
        break;
      case 5:
        mv::input::CancelComposition();
        mv::PumpMessages();
        break;
      case 6: {
        const std::uint8_t kind = in.Byte() % 3;
        std::vector<std::uint8_t> bytes(in.Byte());
        for (std::uint8_t& b : bytes) b = in.Byte();
        const UINT format = kind == 0 ? mv::RtfClipboardFormat() : kind == 1 ? UINT{CF_UNICODETEXT} : UINT{CF_TEXT};
        PutOnClipboard(host.GetEditWindow(), format, std::move(bytes), kind == 2);
        (void)tracker.Paste();
        break;
      }
      case 7:
        (void)((in.Byte() & 1) ? host.document.Redo() : host.document.Undo());
        tracker.OnTextChanged();
        break;
      case 8: {
        const RECT box = host.TextBox();
        const POINT p{box.left + in.Byte() % (box.right - box.left + 20) - 10,
                      box.top + in.Byte() % (box.bottom - box.top + 20) - 10};
        const MVDPoint point = host.GetCoordinateMapper().DeviceToDoc(p, true);
        if (tracker.IsMouseSelecting()) {
          tracker.TrackMouse(point);
          tracker.EndMouseSelection();
        } else if (tracker.HitTest(point)) {
          tracker.BeginMouseSelection(point);
        } else {
          tracker.SelectWordAt(point);
        }
        break;
      }
    }
    CheckInvariants(tracker, *host.text);
  }
  host.EndTextEdit();
}
