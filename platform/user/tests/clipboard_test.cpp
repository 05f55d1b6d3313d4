#include "platform/user/clipboard.h"

#include "platform/user/drag_drop.h"
#include "platform/user/tests/user_test_support.h"

namespace mv::testing {
namespace {

std::vector<std::uint8_t> Wide(std::u16string_view s) {
  std::vector<std::uint8_t> out;
  for (char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

using Clipboard = UserTest;

TEST_F(Clipboard, RoundTripOwnershipAndConversions) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(0, 0, 10, 10);
  const UINT shapes = RegisterClipboardFormatW(u"Mavelin Shapes");
  ASSERT_GE(shapes, 0xC000u);

  EXPECT_FALSE(SetClipboardBytes(CF_UNICODETEXT, Wide(u"x")));  // not open
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));  // one opener at a time
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_TRUE(SetClipboardBytes(CF_UNICODETEXT, Wide(u"caf\u00e9 \u4e2d")));
  EXPECT_TRUE(SetClipboardBytes(shapes, {1, 2, 3}));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), a);

  EXPECT_TRUE(IsClipboardFormatAvailable(shapes));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // offered in 8-bit form too
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardBytes(shapes), std::nullopt);  // must be open
  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_EQ(GetClipboardBytes(shapes), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(GetClipboardBytes(CF_UNICODETEXT), Wide(u"caf\u00e9 \u4e2d"));
  EXPECT_EQ(GetClipboardBytes(CF_TEXT), (std::vector<std::uint8_t>{'c', 'a', 'f', 0xE9, ' ', '?', 0}));
  std::vector<UINT> formats;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  EXPECT_EQ(formats, (std::vector<UINT>{CF_UNICODETEXT, shapes, CF_TEXT, CF_OEMTEXT}));
  EXPECT_EQ(CountClipboardFormats(), 4);

  Log().clear();
  EXPECT_TRUE(EmptyClipboard());  // the old owner hears of it
  EXPECT_EQ(Count(WM_DESTROYCLIPBOARD, a), 1);
  EXPECT_EQ(GetClipboardOwner(), b);
  EXPECT_FALSE(IsClipboardFormatAvailable(shapes));
  CloseClipboard();
}

TEST_F(Clipboard, DelayedRendering) {
  HWND owner = Top(0, 0, 10, 10);
  OnMessage() = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_RENDERFORMAT) SetClipboardBytes(static_cast<UINT>(w), {9, 9});
    return std::nullopt;
  };
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  EXPECT_TRUE(SetClipboardDelayed(CF_DIB));
  CloseClipboard();
  EXPECT_EQ(Count(WM_RENDERFORMAT), 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardBytes(CF_DIB), (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(GetClipboardBytes(CF_DIB), (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(Count(WM_RENDERFORMAT), 1);  // rendered once
  CloseClipboard();
}

struct RecordingTarget : DropTarget {
  std::vector<std::string> calls;
  DWORD answer = DROPEFFECT_COPY;
  DWORD dropKeys = 0;
  POINT dropAt{};
  HRESULT DragEnter(const DragData& data, DWORD, POINT, DWORD* effect) override {
    calls.push_back(data.Has(CF_UNICODETEXT) ? "enter" : "enter-nodata");
    *effect &= answer;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINT, DWORD* effect) override {
    if (calls.empty() || calls.back() != "over") calls.push_back("over");
    *effect &= answer;
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(const DragData&, DWORD keys, POINT pt, DWORD* effect) override {
    calls.push_back("drop");
    dropKeys = keys;
    dropAt = pt;
    *effect &= answer;
    return S_OK;
  }
};

using DragDrop = UserTest;

TEST_F(DragDrop, DragsFromOneWindowToAnotherOnceThePointerLeavesTheStartRectangle) {
  HWND source = Top(0, 0, 200, 200);
  HWND target = Top(300, 0, 200, 200);
  HWND targetChild = Child(target, 10, 10, 50, 50);
  PumpMessages();
  RecordingTarget recorder;
  ASSERT_TRUE(RegisterDropTarget(target, &recorder));
  EXPECT_FALSE(RegisterDropTarget(target, &recorder));
  DragData data;
  data.formats[CF_UNICODETEXT] = Wide(u"shape");
  const RECT start{90, 90, 110, 110};

  // Released inside the start rectangle: no drag at all.
  input::MoveTo(100, 100);
  input::Press();
  PumpMessages();
  input::MoveTo(105, 104);
  input::Release();
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(data, nullptr, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect, &start), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_TRUE(recorder.calls.empty());

  // Out of the rectangle, over the target's child, dropped with Ctrl held.
  input::MoveTo(100, 100);
  input::Press();
  PumpMessages();
  input::MoveTo(108, 100);
  input::MoveTo(150, 100);
  input::MoveTo(330, 30);
  input::MoveTo(340, 40);
  input::KeyDown(VK_CONTROL);
  input::Release();
  input::KeyUp(VK_CONTROL);
  EXPECT_EQ(DoDragDrop(data, nullptr, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect, &start), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_TRUE(recorder.dropKeys & MK_CONTROL);
  EXPECT_EQ(recorder.dropAt.x, 340);
  EXPECT_EQ(GetCapture(), nullptr);
  (void)targetChild;

  // Escape over the target cancels with a leave; a refusing target gives no effect.
  recorder.calls.clear();
  input::MoveTo(100, 100);
  input::Press();
  PumpMessages();
  input::MoveTo(350, 50);
  input::Key(VK_ESCAPE);
  EXPECT_EQ(DoDragDrop(data, nullptr, DROPEFFECT_COPY, &effect, &start), DRAGDROP_S_CANCEL);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"enter", "leave"}));
  input::Release();
  PumpMessages();

  recorder.calls.clear();
  recorder.answer = DROPEFFECT_NONE;
  input::MoveTo(100, 100);
  input::Press();
  PumpMessages();
  input::MoveTo(350, 50);
  input::Release();
  EXPECT_EQ(DoDragDrop(data, nullptr, DROPEFFECT_COPY, &effect, &start), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_TRUE(RevokeDropTarget(target));
  (void)source;
}

}  // namespace
}  // namespace mv::testing
