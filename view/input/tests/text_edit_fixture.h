// The fixture of the editor's tests: the host editing its two-line text
// with the caret at the end, and the user's ways of pressing keys, typing
// and filling the clipboard.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/clipboard.h"
#include "view/input/tests/text_edit_host.h"

namespace mv::testing {

inline constexpr std::u16string_view kText = u"Hello world\nsecond line";  // line 0: 0-11 and the LF, line 1: 12-23

class TextEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetText(kText);
    ASSERT_EQ(host.text->Lines().GetCount(), 2) << "the fixture text must lay out on two lines";
    ASSERT_TRUE(host.BeginTextEdit(host.text, false, true, false));
    mv::PumpMessages();
  }
  void TearDown() override {
    mv::SetTextOverwrite(false);
    mv::SetTextAutoExtendMode(false);
    mv::SetCurrentInputLanguage(0);
  }

  // A key as the user presses it, with the modifiers held around it.
  void Press(UINT vk, bool shift = false, bool ctrl = false) {
    if (ctrl) input::KeyDown(VK_CONTROL);
    if (shift) input::KeyDown(VK_SHIFT);
    input::Key(vk);
    if (shift) input::KeyUp(VK_SHIFT);
    if (ctrl) input::KeyUp(VK_CONTROL);
    mv::PumpMessages();
  }
  void Type(std::u16string_view s) {
    input::Text(s);
    mv::PumpMessages();
  }
  void Caret(std::int32_t position) { tracker().SetSelection(position, position, true); }
  std::int32_t Start() { return tracker().GetSelectionStart().position; }
  std::int32_t End() { return tracker().GetSelectionEnd().position; }
  std::u16string Text() { return host.text->GetString(); }
  TextEditTracker& tracker() { return host.tracker; }
  // Replaces the clipboard's contents by the given formats.
  void PutOnClipboard(const std::vector<std::pair<UINT, std::vector<std::uint8_t>>>& formats) {
    ASSERT_TRUE(OpenClipboard(host.GetEditWindow()));
    EmptyClipboard();
    for (const auto& [format, bytes] : formats) ASSERT_TRUE(mv::SetClipboardBytes(format, bytes));
    CloseClipboard();
  }
  std::optional<std::vector<std::uint8_t>> ClipboardBytes(UINT format) {
    if (!OpenClipboard(host.GetEditWindow())) return std::nullopt;
    auto bytes = mv::GetClipboardBytes(format);
    CloseClipboard();
    return bytes;
  }
  CMVUndoManager& undo() { return host.document.GetUndoManager(); }

  TextEditHost host;
};

}  // namespace mv::testing
