// Preferences as a user meets them: stored by an earlier run (or confirmed
// in the preferences sheet), then seen where they act in the running
// program, each switched both ways. Keys and mouse go through the
// program's loop and the drawing window's accelerators.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "app/app_script_host_editor.h"
#include "core/dc/pens.h"
#include "docwindows/doc_classes.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "library/library_bar.h"
#include "panels/drag_dlg.h"
#include "panels/grid_view.h"
#include "panels/table_cells.h"
#include "panels/panel_framework.h"
#include "platform/afx/afx_dock_context.h"
#include "library/library_layout.h"
#include "library/library_menus.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/doc_props.h"
#include "model/document/mv_page.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "script/editor/basic_out_bar.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/zoom_commands.h"
#include "view/core/view_types.h"
#include "view/input/balloon_tip.h"

namespace {

namespace fs = std::filesystem;

// The box every drawing here holds, with the text "Note".
constexpr double kNoteLeft = 1000, kNoteTop = 800, kNoteRight = 3000, kNoteBottom = 1800;

class PreferenceEffects : public mv::apptest::ProgramWindow {
 protected:
  // A preference as an earlier run stored it; read when the program starts.
  static void Store(const char16_t* group, const char16_t* name, DWORD value) {
    HKEY key = OpenGroup(group);
    ASSERT_NE(key, nullptr);
    ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
  }
  static void Store(const char16_t* group, const char16_t* name, const std::u16string& text) {
    HKEY key = OpenGroup(group);
    ASSERT_NE(key, nullptr);
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    ::RegCloseKey(key);
  }
  static HKEY OpenGroup(const char16_t* group) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    const std::u16string path = std::u16string(u"Software\\Halvard\\Mavelin Prime 8\\") + group;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
      return nullptr;
    return key;
  }

  // A one-page drawing with the note box, its text of `points` points.
  static void FillDrawing(CMVDocument& doc, int points) {
    CMVPage& page = doc.AddPage(u"First");
    doc.BeginChange(false);
    CMVShape& box = apptest::Box(doc, page, kNoteLeft, kNoteTop, kNoteRight, kNoteBottom, RGB(250, 220, 150));
    auto block = CMVText::CreateForPaint(box);
    block->SetTextString(u"Note", 4);
    block->NormaliseFormatCounts(nullptr);
    block->GetCharacter(0)->SetSize(static_cast<std::int16_t>(points));
    box.SetTextBlock(std::move(block));
    (void)doc.EndChange(false);
  }
  std::string WriteDrawing(int points) {
    CMVDocument doc;
    FillDrawing(doc, points);
    const std::string path = (m_dir / "drawing.mvd").string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  void Start(std::vector<std::string> arguments) {
    StartProgram(std::move(arguments));
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
  }

  POINT NoteCentre() { return ScreenAt((kNoteLeft + kNoteRight) / 2, (kNoteTop + kNoteBottom) / 2); }
  CMVText* NoteText() {
    const std::vector<CMVPaint*> members = m_doc->GetModel().GetPageAt(0)->GetMembers();
    return members.empty() ? nullptr : members[0]->GetTextBlockIfAny();
  }
  // Letters, spaces and full stops typed on the keyboard.
  void TypeKeys(std::u16string_view text) {
    for (char16_t c : text) {
      const UINT key = c == u' '   ? VK_SPACE
                       : c == u'.' ? VK_OEM_PERIOD
                                   : static_cast<UINT>(std::toupper(static_cast<int>(c)));
      mv::input::Key(key);
    }
    RunLoop();
  }
};

// Addresses typed into a text become links (blue, underlined) while the
// preference marks them; otherwise they stay plain text.
class TextLinkMarking : public PreferenceEffects, public ::testing::WithParamInterface<bool> {};

TEST_P(TextLinkMarking, ATypedAddressBecomesALinkOnlyWhenMarked) {
  const bool marked = GetParam();
  Store(u"AppPrefsView", u"MarkTextLinks", marked ? 1 : 0);
  Start({WriteDrawing(12)});
  ASSERT_FALSE(HasFatalFailure());
  Click(NoteCentre());
  Press({VK_F2});
  TypeKeys(u" see www.example.org and more");
  CMVText* text = NoteText();
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->GetString(), u"Note see www.example.org and more");
  const auto linkAt = [&](int position) { return text->GetCharacter(text->GetCharacterIndex(position))->GetHyperlink(); };
  const int address = 9;  // "www.example.org", 15 characters
  if (marked) {
    EXPECT_NE(linkAt(address), 0);
    EXPECT_EQ(linkAt(address + 14), linkAt(address)) << "one link over the whole word";
    const CharFormatSet* run = text->GetCharacter(text->GetCharacterIndex(address));
    EXPECT_EQ(run->GetColor().GetRGB(), RGB(0, 0, 255));
    EXPECT_NE(run->GetStyle() & 4, 0) << "underlined";
  } else {
    EXPECT_EQ(linkAt(address), 0);
  }
  EXPECT_EQ(linkAt(address + 15), 0) << "the space after the address";
  EXPECT_EQ(linkAt(5), 0) << "\"see\" is no address";
  // Ending the editing and one undo take back the typing and the link together.
  Press({VK_ESCAPE});
  Press({VK_CONTROL, 'Z'});
  EXPECT_EQ(NoteText()->GetString(), u"Note");
}

INSTANTIATE_TEST_SUITE_P(BothWays, TextLinkMarking, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Marked" : "NotMarked"; });

// A text too small to read at the window's zoom is edited at 100 %, and
// the zoom goes back when the editing ends with Esc.
struct AutoZoomCase {
  const char* name;
  DWORD on;
  DWORD points;      // AutoZoomPoints
  double whileEditing;  // the zoom while the 8-point note is edited at 50 %
};

class TextAutoZoom : public PreferenceEffects, public ::testing::WithParamInterface<AutoZoomCase> {};

TEST_P(TextAutoZoom, SmallTextIsEditedAtFullSize) {
  const AutoZoomCase& c = GetParam();
  Store(u"AppPrefsView", u"UseAutoZoom", c.on);
  Store(u"AppPrefsView", u"AutoZoomPoints", c.points);
  Start({WriteDrawing(8)});
  ASSERT_FALSE(HasFatalFailure());
  ChooseMenuCommand(mv::kCmdZoom50);
  ASSERT_DOUBLE_EQ(m_view->GetZoom(), 0.5);
  Click(NoteCentre());
  Press({VK_F2});
  ASSERT_NE(NoteText(), nullptr);
  ASSERT_TRUE(NoteText()->IsBeingEdited());
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), c.whileEditing);
  Press({VK_ESCAPE});
  EXPECT_FALSE(NoteText()->IsBeingEdited());
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 0.5) << "the zoom is given back";
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAutoZoom,
                         ::testing::Values(AutoZoomCase{"FourPointsOnScreenUnderEight", 1, 8, 1.0},
                                           AutoZoomCase{"SwitchedOff", 0, 8, 0.5},
                                           AutoZoomCase{"FourPointsOnScreenAreEnough", 1, 4, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// With smart tool switching a drawn rectangle hands the window back to the
// pointer; without it the rectangle tool stays for the next one.
class SmartToolReturn : public PreferenceEffects, public ::testing::WithParamInterface<bool> {};

TEST_P(SmartToolReturn, ADrawnShapeReturnsToThePointer) {
  const bool smart = GetParam();
  Store(u"AppPrefsView", u"SmartToolSwitching", smart ? 1 : 0);
  Start({WriteDrawing(12)});
  ASSERT_FALSE(HasFatalFailure());
  ChooseMenuCommand(mv::cmd::kToolRectangle);
  ASSERT_EQ(m_view->GetToolMode(), kToolRectangle);
  Drag(ScreenAt(1000, 2200), ScreenAt(2600, 2800));
  EXPECT_EQ(m_doc->GetModel().GetPageAt(0)->GetMembers().size(), 2u) << "the rectangle is drawn";
  EXPECT_EQ(m_view->GetToolMode(), smart ? kToolSelect : kToolRectangle);
}

INSTANTIATE_TEST_SUITE_P(BothWays, SmartToolReturn, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// The warnings of opening an XML drawing go to the log file the user
// named, or to the program's own log, or nowhere when logging is off.
struct LogCase {
  const char* name;
  DWORD on;
  bool named;  // LogFileName set
};

class WarningLog : public PreferenceEffects, public ::testing::WithParamInterface<LogCase> {};

TEST_P(WarningLog, OpeningWarningsAreLogged) {
  const LogCase& c = GetParam();
  // A native XML drawing with one element its reader steps over.
  std::string xml;
  {
    CMVDocument doc;
    FillDrawing(doc, 12);
    CMVXmlArch arch;
    ASSERT_TRUE(arch.WriteToString(doc, xml));
  }
  const std::size_t pages = xml.find("<Pages");
  ASSERT_NE(pages, std::string::npos);
  xml.insert(pages, "<Shape ID=\"99\"/>");
  const fs::path drawing = m_dir / "warned.mvx";
  std::ofstream(drawing, std::ios::binary) << xml;

  const fs::path named = m_dir / "warnings.log";
  const fs::path own = m_dir / "data" / "Halvard" / "Mavelin" / "Mavelin.log";
  Store(u"AppPrefsSave", u"XMLOpenWarn", 0);  // no dialog to answer
  Store(u"AppPrefsSave", u"UseLogFile", c.on);
  Store(u"AppPrefsSave", u"LogFileName", c.named ? mv::Utf8ToUtf16(named.string()) : u"");
  Start({drawing.string()});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(NoteText(), nullptr) << "the drawing opened";

  const fs::path expected = c.named ? named : own;
  const fs::path other = c.named ? own : named;
  EXPECT_FALSE(fs::exists(other));
  if (!c.on) {
    EXPECT_FALSE(fs::exists(expected));
    return;
  }
  std::ifstream in(expected);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Opening " + drawing.string() + ":\n"), std::string::npos) << log;
  EXPECT_GT(log.size(), ("Opening " + drawing.string() + ":\n").size()) << "with the warning itself";
}

INSTANTIATE_TEST_SUITE_P(Cases, WarningLog,
                         ::testing::Values(LogCase{"NamedFile", 1, true}, LogCase{"ProgramsOwnLog", 1, false},
                                           LogCase{"Off", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The library window's background and names take the user's colours; the
// names come up as tips only while the preference asks for them.
class LibraryLook : public PreferenceEffects, public ::testing::WithParamInterface<bool> {};

TEST_P(LibraryLook, ColoursAndTipsOfTheLibraryWindow) {
  const bool tips = GetParam();
  constexpr COLORREF kBack = RGB(0, 90, 0);
  constexpr COLORREF kText = RGB(200, 0, 0);
  Store(u"AppPrefsView", u"ColorLibBack", kBack);
  Store(u"AppPrefsView", u"ColorLibText", kText);
  Store(u"AppPrefsView", u"UseLibTips", tips ? 1 : 0);
  // A library of one master, named so that its name shows.
  const std::string libraryPath = (m_dir / "valves.mvl").string();
  {
    CMVDocument source;
    CMVPage& page = source.AddPage(u"Source");
    source.BeginChange(false);
    CMVShape& box = apptest::Box(source, page, 0, 0, 300, 100, RGB(200, 220, 255));
    (void)source.EndChange(false);
    CMVLibrary library;
    CMVMasterObject& master = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
    master.SetName(u"Gate valve");
    master.SetShape(box.CopyIntoMaster(master));
    ASSERT_TRUE(mv::SaveLibraryFile(library, libraryPath).ok());
  }
  StartProgram({libraryPath});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(WriteDrawing(12)).c_str())), nullptr);
  RunLoop();
  TakeDrawingWindow();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(m_app->LibraryBars().empty()) << (m_messages.empty() ? "" : mv::Utf16ToUtf8(m_messages[0]));
  CLibraryBar& bar = *m_app->LibraryBars().front();
  ChooseMenuCommand(mv::library::kCmdShowNames);
  ASSERT_EQ(bar.ContentWindow().GetViewMode(), mv::library::kNames);
  HWND content = bar.ContentWindow().GetSafeHwnd();
  RECT area{};
  ::GetClientRect(content, &area);
  ASSERT_GT(area.bottom, 20);
  POINT bottom{area.right / 2, area.bottom - 1};
  ::ClientToScreen(content, &bottom);
  EXPECT_EQ(mv::ScreenPixel(bottom.x, bottom.y), kBack) << "the gradient runs down to the background colour";
  // The name's line: some pixel of it has the text colour.
  bool nameInTextColour = false;
  for (int y = 0; y < 20 && !nameInTextColour; ++y)
    for (int x = 0; x < area.right && !nameInTextColour; ++x) {
      POINT at{x, y};
      ::ClientToScreen(content, &at);
      nameInTextColour = mv::ScreenPixel(at.x, at.y) == kText;
    }
  EXPECT_TRUE(nameInTextColour);

  // The pointer rests on the name: its tip comes up, or not.
  mv::FakeClock clock;
  mv::ScopedClock useClock(clock);
  POINT name{20, 8};
  ::ClientToScreen(content, &name);
  mv::input::MoveTo(name.x, name.y);
  RunLoop();
  clock.Advance(CBaloonTipWnd::kDelayMs + 10);
  RunLoop();
  const POINT onTip{name.x + CBaloonTipWnd::kOffset + 3, name.y + CBaloonTipWnd::kOffset + 3};
  EXPECT_EQ(::WindowFromPoint(onTip) != content, tips);
}

INSTANTIATE_TEST_SUITE_P(BothWays, LibraryLook, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithTips" : "WithoutTips"; });

}  // namespace

namespace {

// A drawing saved with Ctrl+S carries an automatic preview of its first
// page, 128 pixels a side, which file managers and the file dialogs show.
class SavedPreview : public PreferenceEffects {};

TEST_F(SavedPreview, CtrlSWritesThePictureOfTheFirstPage) {
  Start({WriteDrawing(12)});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(m_doc->GetModel().GetDocProps().GetPreviewMode(), CMVDocProps::kPreviewAutomatic);
  // An edit to save: the note box turns red.
  Click(NoteCentre());
  auto* box = dynamic_cast<CMVShape*>(m_doc->GetModel().GetPageAt(0)->GetMembers()[0]);
  ASSERT_NE(box, nullptr);
  box->SetFillRGB(nullptr, RGB(255, 0, 0));
  m_doc->SetModifiedFlag(TRUE);
  Press({VK_CONTROL, 'S'});

  CMVDocument read;
  ASSERT_TRUE(mv::LoadDocumentFile(read, (m_dir / "drawing.mvd").string()).ok());
  const MVPreviewBitmap* picture = read.GetDocProps().GetPreviewPicture();
  ASSERT_NE(picture, nullptr) << "the saved file has a preview";
  ASSERT_EQ(picture->width, 128);
  ASSERT_EQ(picture->height, 128);
  ASSERT_EQ(picture->pixels.size(), 4u * 128 * 128);
  // The box's middle, where the page (210 x 297 mm, centred) puts it.
  const double pageWidth = read.GetPageWidth(), pageHeight = read.GetPageHeight();
  const double fit = 128.0 / std::max(pageWidth, pageHeight);
  const int x = static_cast<int>((128 - pageWidth * fit) / 2 + (kNoteLeft + kNoteRight) / 2 * fit);
  const int y = static_cast<int>((128 - pageHeight * fit) / 2 + (kNoteTop + kNoteBottom) / 2 * fit);
  const std::uint8_t* pixel = &picture->pixels[(static_cast<std::size_t>(y) * 128 + x) * 4];
  EXPECT_EQ(pixel[2], 255) << "red";
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[0], 0);
}

}  // namespace

namespace {

// File New (Ctrl+N) starts from the template the defaults page names, found
// in the templates folder; a file there that is no template opens nothing;
// a missing one is reported, the preferences are shown to fix it, and a
// blank drawing with the preferences' defaults opens when they are left.
// With the preference off, a blank drawing opens without a word.
struct FileNewCase {
  const char* name;
  int usingTemplate;         // UsingTempl
  const char* templateName;  // TemplFileName
  int pages;                 // of the new drawing; 0: none opens
  bool asksForPreferences;   // the message, then the preferences sheet
};

class FileNewTemplate : public PreferenceEffects, public ::testing::WithParamInterface<FileNewCase> {};

// The preferences sheet the missing template brings up, cancelled by the
// next timer tick, as a user would.
bool g_sheetSeen = false;
void CancelTheSheet(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND sheet = ::GetActiveWindow();
  if (sheet == nullptr || ::GetDlgItem(sheet, IDCANCEL) == nullptr) return;
  ::KillTimer(nullptr, timer);
  g_sheetSeen = true;
  ::SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(sheet, IDCANCEL)));
}

TEST_P(FileNewTemplate, CtrlNStartsFromTheDefaultTemplate) {
  const FileNewCase& c = GetParam();
  // The templates folder: an office template with a cover page and one
  // box, and a drawing that is no template.
  const fs::path folder = m_dir / "templates";
  fs::create_directories(folder);
  {
    CMVDocument office;
    FillDrawing(office, 12);
    (void)office.AddPage(u"Cover");
    const std::string path = (folder / "Office.mvt").string();
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite, &office));
    ASSERT_TRUE(mv::WriteTemplateBody(ar, office, path).ok());
    ASSERT_TRUE(ar.Close().ok());
    CMVDocument drawing;
    FillDrawing(drawing, 12);
    ASSERT_TRUE(mv::SaveDocumentFile(drawing, (folder / "Plain.mvd").string()).ok());
  }
  Store(u"AppPrefsDefault", u"UsingTempl", c.usingTemplate);
  Store(u"AppPrefsDefault", u"TemplFileName", mv::Utf8ToUtf16(c.templateName));
  // A blank drawing takes the default settings: inches (unit 0), not the default millimetres.
  Store(u"AppPrefsDefault", u"MeasureUnit", 0);
  Store(u"AppPrefsPath", u"PathTempls", mv::Utf8ToUtf16(folder.string()));
  StartProgram({"-Embedding"});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(m_app->Documents().empty());

  g_sheetSeen = false;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &CancelTheSheet);
  Press({VK_CONTROL, 'N'});
  ::KillTimer(nullptr, timer);
  EXPECT_EQ(g_sheetSeen, c.asksForPreferences);
  EXPECT_EQ(!m_messages.empty() && m_messages.back().find(u"template") != std::u16string::npos, c.asksForPreferences);
  ASSERT_EQ(m_app->Documents().size(), c.pages > 0 ? 1u : 0u);
  if (c.pages == 0) return;
  CMavelDoc* doc = m_app->Documents()[0];
  CMVDocument& model = doc->GetModel();
  ASSERT_EQ(model.GetPageCount(), c.pages);
  EXPECT_TRUE(doc->GetPathName().IsEmpty()) << "a new untitled drawing, not the template itself";
  if (c.pages == 2) {
    EXPECT_EQ(model.GetPageAt(1)->GetName(), u"Cover");
    EXPECT_EQ(model.GetPageAt(0)->GetMembers().size(), 1u) << "the template's box";
  } else {
    EXPECT_TRUE(model.GetPageAt(0)->GetMembers().empty());
    EXPECT_EQ(model.GetMeasurementUnit(), 0) << "the preferences' defaults";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNewTemplate,
                         ::testing::Values(FileNewCase{"TemplateFound", 1, "Office.mvt", 2, false},
                                           FileNewCase{"DocumentIsNoTemplate", 1, "Plain.mvd", 0, false},
                                           FileNewCase{"TemplateMissingGivesABlankDrawing", 1, "Gone.mvt", 1, true},
                                           FileNewCase{"TemplatesOff", 0, "Office.mvt", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A floating panel dragged onto the main window's right edge docks there
// while UseWndDock is on; with it off the panel floats where it is dropped,
// and a double click on its caption does not dock it either.
class PanelDocking : public PreferenceEffects, public ::testing::WithParamInterface<bool> {};

TEST_P(PanelDocking, ADraggedPanelDocksOnlyWhenAllowed) {
  const bool allowed = GetParam();
  Store(u"AppPrefsView", u"UseWndDock", allowed ? 1 : 0);
  Start({WriteDrawing(12)});
  ASSERT_FALSE(HasFatalFailure());
  CDragDlg* bar = mv::panels::HelpBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(bar->IsFloating()) << "the program docks its help bar itself";
  ASSERT_NE(bar->m_pDockContext, nullptr);
  bar->m_pDockContext->ToggleDocking();
  RunLoop();
  ASSERT_TRUE(bar->IsFloating());

  // The floating frame's caption, found as the window system finds it.
  CFrameWnd* floating = bar->GetDockingFrame();
  ASSERT_NE(floating, nullptr);
  RECT frame{};
  ::GetWindowRect(floating->GetSafeHwnd(), &frame);
  POINT caption{(frame.left + frame.right) / 2, -1};
  for (int y = frame.top; y < frame.top + 40 && caption.y < 0; ++y)
    if (::SendMessageW(floating->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(caption.x, y)) == HTCAPTION) caption.y = y;
  ASSERT_GE(caption.y, 0) << "the floating panel has a caption";
  RECT main{};
  ::GetWindowRect(m_app->m_pMainWnd->GetSafeHwnd(), &main);
  Drag(caption, POINT{main.right - 10, (main.top + main.bottom) / 2}, 8);
  EXPECT_EQ(!bar->IsFloating(), allowed);

  if (bar->IsFloating()) {
    bar->m_pDockContext->ToggleDocking();
    RunLoop();
    EXPECT_TRUE(bar->IsFloating()) << "not docked by a double click either";
  }
}

INSTANTIATE_TEST_SUITE_P(BothWays, PanelDocking, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Allowed" : "Refused"; });

}  // namespace

namespace {

// The script output window stands beside the drawing from the start when
// the preference says so, and not otherwise.
class ScriptOutputWindow : public PreferenceEffects, public ::testing::WithParamInterface<bool> {};

TEST_P(ScriptOutputWindow, ShownFromTheStartOnlyWhenAsked) {
  const bool shown = GetParam();
  Store(u"AppPrefsAdvanced", u"BasicOutWnd", shown ? 1 : 0);
  Start({WriteDrawing(12)});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(m_app->ScriptEditor(), nullptr);
  CBasicOutBar* bar = m_app->ScriptEditor()->OutputBar();
  const bool visible = bar && bar->GetSafeHwnd() && ::IsWindowVisible(bar->GetSafeHwnd());
  EXPECT_EQ(visible, shown);
}

INSTANTIATE_TEST_SUITE_P(BothWays, ScriptOutputWindow, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Shown" : "Hidden"; });

// Text of a vector picture too small to read at the window's zoom is drawn
// as a bar in the text's colour while greeking is asked for; otherwise its
// letters are drawn.
class GreekedText : public PreferenceEffects, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr COLORREF kTextColour = RGB(0, 90, 200);

  // A drawing holding a picture whose only content is a line of 4-point text.
  std::string WritePictureDrawing() {
    CMVDocument doc;
    CMVPage& page = doc.AddPage(u"First");
    doc.BeginChange(false);
    auto data = std::make_unique<CMVResDataVF>();
    CMVVectorFormat& format = data->EnsureVectorFormat();
    format.SetSize(2000, 600);
    format.BeginBuild();
    VF_FONT font;
    font.m_faceName = u"Liberation Sans";
    font.m_size = 4;
    font.m_color = MV_COLOR(mv::RgbColorCode(kTextColour));
    format.DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{100, 100}, u"MMMMMMMMMMMM"));
    format.EndBuild();
    auto picture = std::make_unique<CMVVFPicture>(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
    (void)doc.GetResourceTable()->AddAndAttach(std::move(data), *picture->GetVFInterface());
    picture->SetSizeFromResource({2000, 600});
    picture->Init();
    picture->SetShadowPattern(nullptr, 0);
    picture->MoveTo(kNoteLeft, kNoteTop + 500, nullptr);  // where the window at 100 % shows it
    (void)doc.AddObject(std::move(picture), page, -1, nullptr);
    (void)doc.EndChange(false);
    const std::string path = (m_dir / "picture.mvd").string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  // Pixels of exactly the text's colour, and pixels tinted blue by it
  // (anti-aliased letters; nothing else on the page is blue).
  static std::pair<int, int> TextPixels() {
    const mv::ScreenSnapshot screen;
    const SIZE size = mv::GetScreenSize();
    int exact = 0, tinted = 0;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        const COLORREF pixel = screen.Pixel(x, y);
        exact += pixel == kTextColour ? 1 : 0;
        tinted += GetBValue(pixel) > GetRValue(pixel) + 40 ? 1 : 0;
      }
    return {exact, tinted};
  }
};

TEST_P(GreekedText, SmallTextOfAPictureIsABar) {
  const bool greeked = GetParam();
  Store(u"AppPrefsView", u"GreekPoints", greeked ? 20 : 0);
  Start({WritePictureDrawing()});
  ASSERT_FALSE(HasFatalFailure());
  ChooseMenuCommand(mv::kCmdZoom100);
  m_view->RedrawWhole();
  RunLoop();
  // Twelve letters of about five pixels: a bar of some 300 pixels of the
  // one colour, while the letters are drawn in shades of it.
  const auto [exact, tinted] = TextPixels();
  if (greeked) EXPECT_GT(exact, 150);
  else EXPECT_LT(exact, 50);
  EXPECT_GT(tinted, 50) << "the text is drawn either way";
}

INSTANTIATE_TEST_SUITE_P(BothWays, GreekedText, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Greeked" : "Letters"; });

// A drawing saved while the preference keeps its windows opens again with
// them: both windows, the first where it stood and at its zoom, the second
// on the page it showed. Without it the drawing opens in one window.
class WindowsSavedWithTheDrawing : public PreferenceEffects, public ::testing::WithParamInterface<bool> {
 protected:
  void Stop() {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    m_doc = nullptr;
    m_view = nullptr;
    CWnd::DeleteTempMap();
    // The quit message of the closed frame ends no loop of the next start.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  static RECT NormalPosition(CWnd& frame) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    EXPECT_TRUE(::GetWindowPlacement(frame.GetSafeHwnd(), &placement));
    return placement.rcNormalPosition;
  }
};

TEST_P(WindowsSavedWithTheDrawing, ReopenedAsLeft) {
  const bool kept = GetParam();
  Store(u"AppPrefsSave", u"SaveWorkspaceWithDoc", kept ? 1 : 0);
  const std::string path = WriteDrawing(12);
  {
    CMVDocument doc;
    ASSERT_TRUE(mv::LoadDocumentFile(doc, path).ok());
    doc.AddPage(u"Second");
    ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());
  }
  Start({path});
  ASSERT_FALSE(HasFatalFailure());
  CFrameWnd* first = m_view->GetParentFrame();
  first->ShowWindow(SW_RESTORE);
  first->MoveWindow(20, 30, 500, 400);
  RunLoop();
  ChooseMenuCommand(mv::kCmdZoom200);
  ASSERT_DOUBLE_EQ(m_view->GetZoom(), 2.0);
  ChooseMenuCommand(ID_WINDOW_NEW);
  ASSERT_EQ(m_doc->GetDrawingViews().size(), 2u);
  CBaseView* second = m_doc->GetDrawingViews()[1];
  m_doc->ShowPageInView(*second, *m_doc->GetModel().GetPageAt(1));
  second->GetParentFrame()->ShowWindow(SW_RESTORE);
  second->GetParentFrame()->MoveWindow(540, 60, 400, 300);
  RunLoop();
  m_doc->SetModifiedFlag(TRUE);
  Press({VK_CONTROL, 'S'});
  ASSERT_FALSE(m_doc->IsModified()) << "saved";
  Stop();

  Start({path});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(m_app->Documents().size(), 1u);
  m_doc = m_app->Documents()[0];
  const std::vector<CBaseView*> views = m_doc->GetDrawingViews();
  ASSERT_EQ(views.size(), kept ? 2u : 1u);
  auto* firstView = dynamic_cast<CMavelView*>(views[0]);
  ASSERT_NE(firstView, nullptr);
  if (!kept) {
    EXPECT_NE(firstView->GetZoom(), 2.0) << "the zoom a drawing opens at";
    return;
  }
  const RECT place = NormalPosition(*views[0]->GetParentFrame());
  EXPECT_EQ(place.left, 20);
  EXPECT_EQ(place.top, 30);
  EXPECT_EQ(place.right, 520);
  EXPECT_EQ(place.bottom, 430);
  EXPECT_DOUBLE_EQ(firstView->GetZoom(), 2.0);
  EXPECT_EQ(views[1]->GetShownPageId(), m_doc->GetModel().GetPageAt(1)->GetId());
  EXPECT_EQ(NormalPosition(*views[1]->GetParentFrame()).left, 540);
  EXPECT_TRUE(m_messages.empty());
}

// A table window comes back with the sections it showed and in formulas
// mode, while the preference keeps the windows.
TEST_P(WindowsSavedWithTheDrawing, ATableWindowKeepsItsSections) {
  const bool kept = GetParam();
  Store(u"AppPrefsSave", u"SaveWorkspaceWithDoc", kept ? 1 : 0);
  const std::string path = WriteDrawing(12);
  Start({path});
  ASSERT_FALSE(HasFatalFailure());
  CMVPaint* object = m_doc->GetModel().GetPageAt(0)->GetPaintAt(0);
  ASSERT_NE(object, nullptr);
  std::int32_t objectId = 0;
  ASSERT_TRUE(object->GetObjectId(objectId));
  auto* table = dynamic_cast<CGridView*>(m_doc->OpenTableWindow(*object));
  ASSERT_NE(table, nullptr);
  const std::uint32_t opened = table->GetVisibleSectionsMask();
  table->SetVisibleSectionsMask(mv::table_kind::kTransform | CGridView::kFormulasBit);
  const std::uint32_t shown = table->GetVisibleSectionsMask();
  ASSERT_NE(shown, opened);
  ASSERT_NE(shown & CGridView::kFormulasBit, 0u);
  m_app->GetMainFrame()->MDIActivate(m_view->GetParentFrame());
  RunLoop();
  m_doc->SetModifiedFlag(TRUE);
  Press({VK_CONTROL, 'S'});
  ASSERT_FALSE(m_doc->IsModified()) << "saved";
  Stop();

  // The table window may be the active one now.
  StartProgram({path});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(m_app->Documents().size(), 1u);
  m_doc = m_app->Documents()[0];
  CGridView* reopened = nullptr;
  for (CView* view : m_doc->Views())
    if (auto* grid = dynamic_cast<CGridView*>(view)) reopened = grid;
  if (!kept) {
    EXPECT_EQ(reopened, nullptr);
    return;
  }
  ASSERT_NE(reopened, nullptr);
  std::int32_t shownId = 0;
  ASSERT_NE(reopened->GetTableObject(), nullptr);
  EXPECT_TRUE(reopened->GetTableObject()->GetObjectId(shownId));
  EXPECT_EQ(shownId, objectId);
  EXPECT_EQ(reopened->GetVisibleSectionsMask(), shown);
}

INSTANTIATE_TEST_SUITE_P(BothWays, WindowsSavedWithTheDrawing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Kept" : "NotKept"; });

}  // namespace
