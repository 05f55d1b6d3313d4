#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/tests/controls_test_support.h"
#include "platform/gdi/dib32.h"
#include "platform/user/headless.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;

class FileDialogTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    m_folder = fs::path(MV_TEST_BINARY_DIR) / "file_dialog";
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "sub");
    for (const char* name : {"alpha.mvd", "beta.mvd", "notes.txt", "sub/gamma.mvd", ".hidden.mvd"})
      std::ofstream(m_folder / name) << "x";
    m_folder16 = Utf8ToUtf16(m_folder.string());
    m_ofn = OPENFILENAMEW{};
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = m_parent;
    m_ofn.lpstrFilter = u"Drawings\0*.mvd;*.mvx\0Text\0*.txt\0All files\0*.*\0";
    m_ofn.nFilterIndex = 1;
    m_buffer.assign(512, u'\0');
    m_ofn.lpstrFile = m_buffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_buffer.size());
    m_ofn.lpstrInitialDir = m_folder16.c_str();
  }
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    ControlTest::TearDown();
    fs::remove_all(m_folder);
  }
  std::u16string In(const char* name) const { return Utf8ToUtf16((m_folder / name).lexically_normal().string()); }
  static HWND Dialog() { return FindWindowW(WC_DIALOG, nullptr); }
  // Runs `probe` once the dialog's own loop runs.
  void WhenShown(std::function<void(HWND)> probe) {
    OnParent() = [probe](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_APP) return std::nullopt;
      if (HWND d = Dialog()) probe(d);
      return 0;
    };
    PostMessageW(m_parent, WM_APP, 0, 0);
  }
  static std::vector<std::u16string> ListItems(HWND dialog) {
    HWND list = GetDlgItem(dialog, kFileList);
    std::vector<std::u16string> out;
    for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
      char16_t text[260] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // Clicks the list item with `text` (optionally with a key held).
  static void ClickItem(HWND dialog, const char16_t* text, UINT modifier = 0) {
    HWND list = GetDlgItem(dialog, kFileList);
    const LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(index, 0);
    RECT r;
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    if (modifier) input::KeyDown(modifier);
    input::Click(p.x, p.y);
    if (modifier) input::KeyUp(modifier);
  }

  fs::path m_folder;
  std::u16string m_folder16;
  std::vector<char16_t> m_buffer;
  OPENFILENAMEW m_ofn{};
};

TEST_F(FileDialogTest, OpenByTypingANameOrAPath) {
  input::Text(u"beta.mvd");
  input::Key(VK_RETURN);
  ASSERT_TRUE(GetOpenFileNameW(&m_ofn));
  EXPECT_EQ(std::u16string(m_buffer.data()), In("beta.mvd"));
  EXPECT_EQ(m_ofn.nFileOffset, m_folder16.size() + 1);
  EXPECT_EQ(std::u16string(m_buffer.data() + m_ofn.nFileExtension), u"mvd");
  EXPECT_EQ(Dialog(), nullptr);

  // A folder name enters the folder; the next name is taken there.
  input::Text(u"sub");
  input::Key(VK_RETURN);
  input::Text(u"gamma.mvd");
  input::Key(VK_RETURN);
  ASSERT_TRUE(GetOpenFileNameW(&m_ofn));
  EXPECT_EQ(std::u16string(m_buffer.data()), In("sub/gamma.mvd"));
}

TEST_F(FileDialogTest, OpenByClickingAndListingFollowsTheFilter) {
  std::vector<std::u16string> drawings, text;
  WhenShown([&](HWND dialog) {
    drawings = ListItems(dialog);
  });
  input::Key(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileNameW(&m_ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(drawings, (std::vector<std::u16string>{u"[..]", u"[sub]", u"alpha.mvd", u"beta.mvd"}));

  WhenShown([&](HWND dialog) {
    ClickItem(dialog, u"alpha.mvd");
    PumpMessages();
    const POINT ok = Centre(GetDlgItem(dialog, IDOK));
    input::Click(ok.x, ok.y);
  });
  ASSERT_TRUE(GetOpenFileNameW(&m_ofn));
  EXPECT_EQ(std::u16string(m_buffer.data()), In("alpha.mvd"));

  // Another type, chosen with the keyboard, changes the listing.
  WhenShown([&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, kFileType));
    SendMessageW(GetDlgItem(dialog, kFileType), WM_KEYDOWN, VK_DOWN, 0);
    text = ListItems(dialog);
    ClickItem(dialog, u"notes.txt");
    PumpMessages();
    input::Key(VK_RETURN);
  });
  ASSERT_TRUE(GetOpenFileNameW(&m_ofn));
  EXPECT_EQ(text, (std::vector<std::u16string>{u"[..]", u"[sub]", u"notes.txt"}));
  EXPECT_EQ(std::u16string(m_buffer.data()), In("notes.txt"));
  EXPECT_EQ(m_ofn.nFilterIndex, 2u);
}

TEST_F(FileDialogTest, MultipleSelectionListsFolderThenNames) {
  m_ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST;
  WhenShown([&](HWND dialog) {
    ClickItem(dialog, u"alpha.mvd");
    ClickItem(dialog, u"beta.mvd", VK_CONTROL);
    PumpMessages();
    const POINT ok = Centre(GetDlgItem(dialog, IDOK));
    input::Click(ok.x, ok.y);
  });
  ASSERT_TRUE(GetOpenFileNameW(&m_ofn));
  const std::u16string folder(m_buffer.data());
  EXPECT_EQ(folder, m_folder16);
  EXPECT_EQ(m_ofn.nFileOffset, folder.size() + 1);
  EXPECT_EQ(std::u16string(m_buffer.data() + m_ofn.nFileOffset), u"alpha.mvd");
  EXPECT_EQ(std::u16string(m_buffer.data() + m_ofn.nFileOffset + 10), u"beta.mvd");
  EXPECT_EQ(m_buffer[m_ofn.nFileOffset + 19], u'\0');

  // Typed quoted names work the same; a missing one is refused with a message.
  std::vector<std::u16string> messages;
  SetMessageBoxAnswerer([&](const MessageBoxRequest& r) {
    messages.push_back(r.text);
    return IDOK;
  });
  input::Text(u"\"beta.mvd\" \"nothere.mvd\"");
  input::Key(VK_RETURN);
  input::Key(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileNameW(&m_ofn));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(u"File not found."), std::u16string::npos);
}

TEST_F(FileDialogTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  m_ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  m_ofn.lpstrDefExt = u"mvd";
  input::Text(u"report");
  input::Key(VK_RETURN);
  ASSERT_TRUE(GetSaveFileNameW(&m_ofn));
  EXPECT_EQ(std::u16string(m_buffer.data()), In("report.mvd"));
  EXPECT_FALSE(m_ofn.Flags & OFN_EXTENSIONDIFFERENT);

  std::vector<std::u16string> asked;
  int answer = IDNO;
  SetMessageBoxAnswerer([&](const MessageBoxRequest& r) {
    asked.push_back(r.text);
    return answer;
  });
  // "alpha" exists as alpha.mvd: No keeps the dialog open, the next name is taken.
  input::Text(u"alpha");
  input::Key(VK_RETURN);
  input::KeyDown(VK_CONTROL);
  input::Key('A');
  input::KeyUp(VK_CONTROL);
  input::Text(u"fresh");
  input::Key(VK_RETURN);
  ASSERT_TRUE(GetSaveFileNameW(&m_ofn));
  EXPECT_EQ(std::u16string(m_buffer.data()), In("fresh.mvd"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], u"alpha.mvd already exists.\nDo you want to replace it?");
  answer = IDYES;
  input::Text(u"alpha");
  input::Key(VK_RETURN);
  ASSERT_TRUE(GetSaveFileNameW(&m_ofn));
  EXPECT_EQ(std::u16string(m_buffer.data()), In("alpha.mvd"));
  EXPECT_EQ(asked.size(), 2u);

  // The chosen type's extension wins over the default one.
  m_ofn.nFilterIndex = 2;
  input::Text(u"memo");
  input::Key(VK_RETURN);
  ASSERT_TRUE(GetSaveFileNameW(&m_ofn));
  EXPECT_EQ(std::u16string(m_buffer.data()), In("memo.txt"));
  EXPECT_TRUE(m_ofn.Flags & OFN_EXTENSIONDIFFERENT);

  // A buffer too small for the path fails and says how much is needed.
  m_ofn.nMaxFile = 5;
  input::Text(u"x");
  input::Key(VK_RETURN);
  EXPECT_FALSE(GetSaveFileNameW(&m_ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  EXPECT_EQ(m_buffer[0], static_cast<char16_t>(In("x.txt").size() + 1));
  m_ofn.lStructSize = 12;
  EXPECT_FALSE(GetSaveFileNameW(&m_ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

// Another type chosen in a Save dialog renames the typed name's extension
// when it belongs to the type left; the replace question then names the
// file returned.
TEST_F(FileDialogTest, SaveTypeChangeRenamesTheExtension) {
  m_ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  m_ofn.lpstrDefExt = u"mvd";
  std::vector<std::u16string> asked;
  SetMessageBoxAnswerer([&](const MessageBoxRequest& r) {
    asked.push_back(r.text);
    return IDYES;
  });
  struct Case {
    const char16_t* typed;
    const char* want;  // the path returned and the name shown before it
    const char16_t* shown;
  };
  const Case kCases[] = {
      {u"notes.mvd", "notes.txt", u"notes.txt"},       // the drawing extension goes
      {u"notes.mvx", "notes.txt", u"notes.txt"},       // any of the old type's
      {u"notes.TXT", "notes.TXT", u"notes.TXT"},       // already the new type's
      {u"notes.v2.draft", "notes.v2.draft", u"notes.v2.draft"},  // not a type's: kept
  };
  for (const Case& c : kCases) {
    asked.clear();
    m_ofn.nFilterIndex = 1;
    std::u16string shown;
    WhenShown([&](HWND dialog) {
      SetDlgItemTextW(dialog, kFileName, c.typed);
      SetFocus(GetDlgItem(dialog, kFileType));
      SendMessageW(GetDlgItem(dialog, kFileType), WM_KEYDOWN, VK_DOWN, 0);
      char16_t text[260] = {};
      GetDlgItemTextW(dialog, kFileName, text, 260);
      shown = text;
      input::Key(VK_RETURN);
    });
    ASSERT_TRUE(GetSaveFileNameW(&m_ofn)) << Utf16ToUtf8(c.typed);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(std::u16string(m_buffer.data()), In(c.want));
    EXPECT_EQ(m_ofn.nFilterIndex, 2u);
    const bool exists = fs::exists(m_folder / c.want);
    EXPECT_EQ(asked, exists ? std::vector<std::u16string>{std::u16string(In(c.want).substr(m_folder16.size() + 1)) +
                                                          u" already exists.\nDo you want to replace it?"}
                            : std::vector<std::u16string>{});
  }
}

// A one-colour picture of the given size, as a preview loader makes one.
HBITMAP Solid(int width, int height, COLORREF colour) {
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = CreateTopDownDib32(width, height, &bits);
  for (int i = 0; i < width * height; ++i) {
    bits[i * 4] = GetBValue(colour);
    bits[i * 4 + 1] = GetGValue(colour);
    bits[i * 4 + 2] = GetRValue(colour);
    bits[i * 4 + 3] = 0;
  }
  return bitmap;
}

TEST_F(FileDialogTest, PreviewPaneShowsTheSelectedFilesPictureFittedAndTheBoxTurnsItOff) {
  std::vector<std::u16string> asked;
  OpenFilePreview preview;
  preview.load = [&](const std::u16string& path) -> HBITMAP {
    asked.push_back(path);
    if (path == In("alpha.mvd")) return Solid(600, 100, RGB(255, 0, 0));  // wider than the pane
    if (path == In("beta.mvd")) return Solid(10, 10, RGB(0, 0, 255));
    return nullptr;
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Seen {
    bool boxOn = false;
    COLORREF wideCentre = 0, wideInside = 0, wideLeftEdge = 0, wideAbove = 0, smallCentre = 0, smallBeside = 0, offPixel = 0;
    bool pictureAfterOff = true;
  } seen;
  WhenShown([&](HWND dialog) {
    HWND pane = GetDlgItem(dialog, kFilePreview);
    seen.boxOn = IsDlgButtonChecked(dialog, kFilePreviewCheck) == BST_CHECKED;
    RECT client;
    GetClientRect(pane, &client);
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(pane, &centre);
    POINT corner{0, 0};
    ClientToScreen(pane, &corner);
    ClickItem(dialog, u"alpha.mvd");
    PumpMessages();
    seen.wideCentre = ScreenPixel(centre.x, centre.y);
    seen.wideLeftEdge = ScreenPixel(corner.x + 3, centre.y);
    // Scaled to the pane's width less the margins, 600 x 100 becomes a band
    // a sixth of that high; drawn at its own size it would be 100 high.
    const int band = (client.right - 4) * 100 / 600;
    seen.wideInside = ScreenPixel(centre.x, centre.y + band / 2 - 3);
    seen.wideAbove = ScreenPixel(centre.x, centre.y - band / 2 - 4);
    ClickItem(dialog, u"beta.mvd");
    PumpMessages();
    seen.smallCentre = ScreenPixel(centre.x, centre.y);
    seen.smallBeside = ScreenPixel(centre.x + 8, centre.y);
    ClickOn(GetDlgItem(dialog, kFilePreviewCheck));
    PumpMessages();
    seen.pictureAfterOff = SendMessageW(pane, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
    seen.offPixel = ScreenPixel(centre.x, corner.y + 4);
    ClickItem(dialog, u"alpha.mvd");  // nothing is loaded while the box is off
    PumpMessages();
    input::Key(VK_ESCAPE);
  });
  EXPECT_FALSE(GetOpenFileNameWithPreview(&m_ofn, &preview));
  EXPECT_TRUE(seen.boxOn);
  EXPECT_EQ(seen.wideCentre, RGB(255, 0, 0));
  EXPECT_EQ(seen.wideLeftEdge, RGB(255, 0, 0)) << "scaled down to the pane's width";
  EXPECT_EQ(seen.wideInside, RGB(255, 0, 0));
  EXPECT_EQ(seen.wideAbove, face) << "its proportions kept, centred";
  EXPECT_EQ(seen.smallCentre, RGB(0, 0, 255));
  EXPECT_EQ(seen.smallBeside, face) << "a small picture keeps its own size";
  EXPECT_FALSE(seen.pictureAfterOff);
  EXPECT_EQ(seen.offPixel, face);
  EXPECT_EQ(asked, (std::vector<std::u16string>{In("alpha.mvd"), In("beta.mvd")}));
  EXPECT_FALSE(preview.on) << "the box's state comes back, also when cancelled";

  // Started off, the box stays off and nothing is asked for.
  asked.clear();
  WhenShown([&](HWND dialog) {
    seen.boxOn = IsDlgButtonChecked(dialog, kFilePreviewCheck) == BST_CHECKED;
    ClickItem(dialog, u"beta.mvd");
    PumpMessages();
    input::Key(VK_RETURN);
  });
  ASSERT_TRUE(GetOpenFileNameWithPreview(&m_ofn, &preview));
  EXPECT_FALSE(seen.boxOn);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(std::u16string(m_buffer.data()), In("beta.mvd"));
}

}  // namespace
}  // namespace mv::testing
