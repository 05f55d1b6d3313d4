// The define styles dialog driven through its controls, with the style name
// dialog answered by scripted keys: styles are added (on a base), renamed,
// changed and deleted as pending edits that reach the document as one undo
// step on OK or Apply, and shapes that follow a style follow each step.
#include "dialogs/define_styles_dialog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "dialogs/tests/dialog_test_support.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/shapes/draw_paint.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/message_box.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"

namespace {

namespace style_ids = mv::styles_ids;

class DefineStyles : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    m_services.document = &m_document;
    CMVPage& page = m_document.AddPage(u"Page-1");
    auto box = std::make_unique<CMVDrawPaint>(&page, m_document.NewObjectId(), MVDPoint{500, 300}, 200, 100);
    box->Init();
    m_box = &static_cast<CMVDrawPaint&>(m_document.AddObject(std::move(box), page, -1, nullptr));
    m_normal = &m_document.AddStyle(std::make_unique<CMVStyle>(u"Normal", nullptr));
    m_accent = &m_document.AddStyle(std::make_unique<CMVStyle>(u"Accent", nullptr));
    m_accent->SetIncludes(CMVStyle::kLine | CMVStyle::kFill);
    m_accent->GetCell(212)->SetColor(MV_COLOR(0x1000FF00));
    m_accent->GetCell(218)->SetColor(MV_COLOR(0x10FF0000));
  }
  void TearDown() override {
    if (m_dialog.GetSafeHwnd() != nullptr) m_dialog.DestroyWindow();
    mvtest::DialogTest::TearDown();
  }

  void Open() { ASSERT_TRUE(m_dialog.Create(kDefineStylesTemplateId)); }
  HWND Item(int id) const { return ::GetDlgItem(m_dialog.GetSafeHwnd(), id); }
  void Notify(int id, WORD code) {
    ::SendMessageW(m_dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
  }
  void Click(int id) { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }
  // Selects the entry of that text in a list as the user would.
  void Choose(int list, const char16_t* text) {
    const LRESULT index = ::SendMessageW(Item(list), CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_NE(index, CB_ERR) << "no entry " << std::string(text, text + std::char_traits<char16_t>::length(text));
    ::SendMessageW(Item(list), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Notify(list, CBN_SELCHANGE);
  }
  std::vector<std::u16string> Entries(int list) const {
    std::vector<std::u16string> texts;
    const auto count = static_cast<int>(::SendMessageW(Item(list), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char16_t buffer[300] = {};
      ::SendMessageW(Item(list), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      texts.emplace_back(buffer);
    }
    return texts;
  }
  // The name dialog that the next button opens answers `name` and OK.
  static void AnswerName(std::u16string_view name) {
    mv::input::Text(name);
    mv::input::Key(VK_RETURN);
  }
  bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (int i = 0; i < m_document.GetStyleCount(); ++i) names.push_back(m_document.GetStyleAt(i)->GetName());
    return names;
  }
  // The box follows the style's line and fill colours.
  void Follow(const char16_t* name) {
    mv::AppliedStyle style;
    ASSERT_TRUE(m_document.FindAppliedStyle(name, style));
    m_document.BeginChange(false);
    (void)m_box->ApplyStyle(&style, nullptr);
    (void)m_document.EndChange(false);
  }

  // LineColor, number 45.
  CMVProperty& LineColorCell() const { return *static_cast<CMVSIOwner*>(m_box)->GetCell(45, 0, 0); }

  CMVDocument m_document;
  CMVDrawPaint* m_box = nullptr;
  CMVStyle* m_normal = nullptr;
  CMVStyle* m_accent = nullptr;
  CMVDefineStylesDlg m_dialog{m_document, nullptr, nullptr};
};

TEST_F(DefineStyles, OpensOnTheNewStyleEntryWithTheDocumentsStyles) {
  Open();
  EXPECT_EQ(Entries(style_ids::kStyle), (std::vector<std::u16string>{u"<New Style>", u"Accent", u"Normal"}));
  EXPECT_EQ(Entries(style_ids::kBasedOn), (std::vector<std::u16string>{u"Accent", u"No Style", u"Normal"}));
  EXPECT_EQ(m_dialog.GetShownKey(), -1);
  EXPECT_TRUE(Enabled(style_ids::kAddChange));
  EXPECT_FALSE(Enabled(style_ids::kDelete));
  EXPECT_FALSE(Enabled(style_ids::kRename));
  EXPECT_FALSE(Enabled(style_ids::kApply));
  // No shape chosen: the text groups start unticked, the others ticked.
  for (int id = style_ids::kFirstInclude; id <= style_ids::kLastInclude; ++id) {
    const bool text = id >= style_ids::kFirstInclude + 4;
    EXPECT_EQ(::SendMessageW(Item(id), BM_GETCHECK, 0, 0), text ? BST_UNCHECKED : BST_CHECKED) << id;
  }
  EXPECT_FALSE(Enabled(style_ids::kChangeText));
  EXPECT_TRUE(Enabled(style_ids::kChangeLine));
}

TEST_F(DefineStyles, TwoNewStylesOnABaseOneDeletedBeforeOkIsOneUndoStep) {
  Open();
  Choose(style_ids::kBasedOn, u"Accent");
  AnswerName(u"Bright");
  Click(style_ids::kAddChange);
  Choose(style_ids::kStyle, u"<New Style>");
  AnswerName(u"Spare");
  Click(style_ids::kAddChange);
  EXPECT_EQ(Entries(style_ids::kStyle), (std::vector<std::u16string>{u"<New Style>", u"Accent", u"Bright", u"Normal", u"Spare"}));
  EXPECT_EQ(m_document.GetStyleCount(), 2) << "nothing reaches the document before OK";
  EXPECT_TRUE(Enabled(style_ids::kApply));
  Choose(style_ids::kStyle, u"Spare");
  Click(style_ids::kDelete);
  EXPECT_EQ(Entries(style_ids::kStyle), (std::vector<std::u16string>{u"<New Style>", u"Accent", u"Bright", u"Normal"}));
  Click(IDOK);

  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Normal", u"Accent", u"Bright"}));
  const CMVStyle& bright = *m_document.GetStyleAt(2);
  EXPECT_EQ(bright.GetDocument(), &m_document);
  EXPECT_EQ(bright.GetIncludes() & CMVStyle::kAll, CMVStyle::kLine | CMVStyle::kFill) << "the base's groups";
  EXPECT_EQ(bright.GetCell(212)->GetColor().GetCode(), 0x1000FF00u) << "the base's line colour";
  EXPECT_EQ(m_document.GetUndoManager().GetGroupCount(), 1);
  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Normal", u"Accent"}));
}

TEST_F(DefineStyles, NamesTakenInAnyCaseOrEmptyAreRefusedAndTheNameDialogAsksAgain) {
  Open();
  mv::input::Text(u"ACCENT");
  mv::input::Key(VK_RETURN);  // refused: asked again with the typed name
  for (int i = 0; i < 6; ++i) mv::input::Key(VK_BACK);
  mv::input::Key(VK_RETURN);   // refused: empty
  mv::input::Key(VK_ESCAPE);  // gives up
  Click(style_ids::kAddChange);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0].text, u"Style with name \"ACCENT\" already exist.");
  EXPECT_EQ(m_boxes[1].text, u"Please enter style name.");
  EXPECT_EQ(Entries(style_ids::kStyle).size(), 3u);
  EXPECT_FALSE(Enabled(style_ids::kApply)) << "nothing pending";
  Click(IDOK);
  EXPECT_EQ(m_document.GetUndoManager().GetGroupCount(), 0) << "an empty commit records no step";
}

TEST_F(DefineStyles, RenameAndChangeOfAFollowedStyleIsOneStepThatUndoRestoresBoth) {
  Follow(u"Accent");
  ASSERT_EQ(m_box->GetLineColor()->GetCode(), 0x1000FF00u);
  Open();
  Choose(style_ids::kStyle, u"Accent");
  EXPECT_FALSE(Enabled(style_ids::kAddChange)) << "Change waits for a change";
  EXPECT_FALSE(Enabled(style_ids::kBasedOn));
  AnswerName(u"accent");  // only the case differs: taken
  mv::input::Key(VK_ESCAPE);
  Click(style_ids::kRename);
  ASSERT_EQ(m_boxes.size(), 1u);
  AnswerName(u"Loud");
  Click(style_ids::kRename);
  EXPECT_EQ(Entries(style_ids::kStyle), (std::vector<std::u16string>{u"<New Style>", u"Loud", u"Normal"}));
  // Shadow ticked and stored with Change; fill unticked is merged away.
  Click(style_ids::kFirstInclude + 3);
  Click(style_ids::kFirstInclude + 2);
  EXPECT_TRUE(m_dialog.IsModified());
  EXPECT_TRUE(Enabled(style_ids::kAddChange));
  Click(style_ids::kAddChange);
  Click(IDOK);

  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Normal", u"Loud"}));
  EXPECT_EQ(m_accent->GetIncludes(), CMVStyle::kLine | CMVStyle::kFill | CMVStyle::kShadow);
  EXPECT_NE(LineColorCell().GetFormulaText().find(u"Loud"), std::u16string::npos);
  EXPECT_EQ(m_document.GetUndoManager().GetGroupCount(), 1);
  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Normal", u"Accent"}));
  EXPECT_EQ(m_accent->GetIncludes(), CMVStyle::kLine | CMVStyle::kFill);
  EXPECT_NE(LineColorCell().GetFormulaText().find(u"Accent"), std::u16string::npos);
}

TEST_F(DefineStyles, DeletingAFollowedStyleLeavesTheShapeItsValuesUntilUndo) {
  Follow(u"Accent");
  Open();
  Choose(style_ids::kStyle, u"Accent");
  Click(style_ids::kDelete);
  EXPECT_EQ(m_dialog.GetShownKey(), -1) << "the new-style entry is loaded";
  Click(style_ids::kApply);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Normal"}));
  EXPECT_EQ(Entries(style_ids::kStyle), (std::vector<std::u16string>{u"<New Style>", u"Normal"}));
  EXPECT_FALSE(Enabled(style_ids::kApply));
  EXPECT_FALSE(LineColorCell().HasFormula());
  EXPECT_EQ(m_box->GetLineColor()->GetCode(), 0x1000FF00u);
  EXPECT_EQ(m_box->GetFillColor()->GetCode(), 0x10FF0000u);
  Click(IDCANCEL);

  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Normal", u"Accent"}));
  EXPECT_TRUE(LineColorCell().HasFormula()) << "the shape follows the style again";
}

TEST_F(DefineStyles, LeavingAModifiedStyleAsksWhetherToKeepTheChanges) {
  Open();
  Choose(style_ids::kStyle, u"Accent");
  Click(style_ids::kFirstInclude + 3);  // shadow ticked

  m_boxAnswer = IDCANCEL;  // stays on Accent with the edit
  Choose(style_ids::kStyle, u"Normal");
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"Apply current changes?");
  EXPECT_EQ(Entries(style_ids::kStyle)[static_cast<std::size_t>(::SendMessageW(Item(style_ids::kStyle), CB_GETCURSEL, 0, 0))],
            u"Accent");
  EXPECT_TRUE(m_dialog.GetWorkingStyle().GetIncludes() & CMVStyle::kShadow);
  EXPECT_TRUE(m_dialog.IsModified());

  m_boxAnswer = IDNO;  // the edit is dropped
  Choose(style_ids::kStyle, u"Normal");
  EXPECT_FALSE(Enabled(style_ids::kApply));
  m_boxAnswer = IDYES;
  Choose(style_ids::kStyle, u"Accent");
  Click(style_ids::kFirstInclude + 3);
  Choose(style_ids::kStyle, u"Normal");  // kept as Accent's pending copy
  EXPECT_TRUE(Enabled(style_ids::kApply));
  Click(IDOK);
  EXPECT_EQ(m_accent->GetIncludes(), CMVStyle::kLine | CMVStyle::kFill | CMVStyle::kShadow);
}

TEST_F(DefineStyles, TheFillPageEditsTheWorkingStyleNotTheDocument) {
  m_accent->GetCell(218)->SetColor(MV_COLOR(3));  // a palette entry the list offers
  Open();
  Choose(style_ids::kStyle, u"Accent");
  const std::uint32_t before = m_dialog.GetWorkingStyle().GetCell(218)->GetColor().GetCode();
  mv::input::Key(VK_DOWN);  // the fill colour list: the next colour
  mv::input::Key(VK_RETURN);
  Click(style_ids::kChangeFill);
  const std::uint32_t edited = m_dialog.GetWorkingStyle().GetCell(218)->GetColor().GetCode();
  EXPECT_EQ(edited, 4u);
  EXPECT_TRUE(m_dialog.IsModified());
  EXPECT_EQ(m_accent->GetCell(218)->GetColor().GetCode(), before) << "the document waits for Change and OK";

  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_ESCAPE);  // a cancelled sheet changes nothing
  Click(style_ids::kChangeFill);
  EXPECT_EQ(m_dialog.GetWorkingStyle().GetCell(218)->GetColor().GetCode(), edited);

  Click(style_ids::kAddChange);
  Click(IDOK);
  EXPECT_EQ(m_accent->GetCell(218)->GetColor().GetCode(), edited);
}

TEST_F(DefineStyles, TheParagraphPageEditsTheWorkingStylesParagraphGroup) {
  m_normal->paragraph.horizontalAlign.SetByte(0);
  m_normal->paragraph.leftIndent.SetDouble(12.5);
  m_normal->paragraph.spaceBefore.SetDouble(6);
  Open();
  Choose(style_ids::kStyle, u"Normal");
  mv::input::Key(VK_DOWN);  // the alignment buttons: left to centre
  mv::input::Key(VK_RETURN);
  Click(style_ids::kChangeParagraph);
  EXPECT_EQ(m_dialog.GetWorkingStyle().paragraph.horizontalAlign.GetByte(), 1);
  EXPECT_TRUE(m_dialog.IsModified());
  Click(style_ids::kAddChange);
  Click(IDOK);
  EXPECT_EQ(m_normal->paragraph.horizontalAlign.GetByte(), 1);
  EXPECT_FLOAT_EQ(m_normal->paragraph.leftIndent.GetFloat(), 12.5f) << "untouched values come back unchanged";
  EXPECT_FLOAT_EQ(m_normal->paragraph.spaceBefore.GetFloat(), 6.0f);
}

TEST_F(DefineStyles, ANewStyleWithoutBaseTakesTheSelectedShapesLook) {
  m_box->SetLineColor(nullptr, MV_COLOR(0x10345678));
  m_box->SetLineWeight(nullptr, 9);
  CMVDefineStylesDlg dialog(m_document, nullptr, m_box);
  ASSERT_TRUE(dialog.Create(kDefineStylesTemplateId));
  AnswerName(u"Boxy");
  ::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), style_ids::kAddChange), BM_CLICK, 0, 0);
  ::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), IDOK), BM_CLICK, 0, 0);
  const CMVStyle* boxy = m_document.FindStyle(u"Boxy");
  ASSERT_NE(boxy, nullptr);
  EXPECT_EQ(boxy->GetCell(212)->GetColor().GetCode(), 0x10345678u);
  EXPECT_EQ(boxy->GetCell(211)->GetLong(), 9);
  if (dialog.GetSafeHwnd() != nullptr) dialog.DestroyWindow();
}

// On a real X display: the dialog over Accent, shot for a look.
TEST_F(DefineStyles, OnDisplay) {
  const char* display = std::getenv("DISPLAY");
  const char* folder = std::getenv("MV_SHOT_DIR");
  if (display == nullptr || folder == nullptr) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
  mv::ResetWindowSystem();
  ASSERT_TRUE(mv::StartX11Display(display));
  InitCommonControls();
  m_accent->SetIncludes(CMVStyle::kLine | CMVStyle::kLineEnds | CMVStyle::kFill | CMVStyle::kShadow);
  m_accent->GetCell(211)->SetLong(12);
  m_accent->GetCell(214)->SetLong(4);
  constexpr UINT kRunScript = WM_APP + 12;
  // The real display takes no scripted keys: the dialog posts itself its script.
  class SelfShooting : public CMVDefineStylesDlg {
   public:
    using CMVDefineStylesDlg::CMVDefineStylesDlg;
    BOOL OnInitDialog() override {
      const BOOL result = CMVDefineStylesDlg::OnInitDialog();
      PostMessage(kRunScript, 0, 0);
      return result;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
      if (message != kRunScript) return CMVDefineStylesDlg::OnWndMsg(message, wParam, lParam, result);
      HWND list = ::GetDlgItem(m_hWnd, mv::styles_ids::kStyle);
      ::SendMessageW(list, CB_SETCURSEL, 1, 0);
      ::SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(mv::styles_ids::kStyle, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
      for (int i = 0; i < 20; ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageW(&msg);
        }
        ::usleep(25000);
      }
      const std::string shot = folder + "/define_styles.png";
      if (std::system(("import -window root '" + shot + "'").c_str()) == 0) ++shots;
      EndDialog(IDCANCEL);
      *result = 0;
      return TRUE;
    }
    std::string folder;
    int shots = 0;
  };
  SelfShooting dialog(m_document, nullptr, nullptr);
  dialog.folder = folder;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.shots, 1);
}

}  // namespace
