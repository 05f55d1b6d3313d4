// The font-name, font-size and styles boxes of the toolbars: they show the
// selection's font, size and the document's current style, apply a choice
// to every selected shape as one undo step, refuse sizes that are no
// positive number, and follow the view whose update runs. The character-set
// routines of the font page are checked on a plain combo box.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "view_commands_fixture.h"
#include "command_view_window.h"
#include "core/dc/index_decoder.h"
#include "dialogs/app_message_box.h"
#include "dialogs/charset_combo.h"
#include "model/document/mv_layer.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"
#include "view/commands/format_boxes.h"
#include "view/commands/layer_box_commands.h"
#include "view/commands/text_format_commands.h"

namespace commandtests {
namespace {

std::u16string ItemText(HWND combo, int index) {
  const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  std::u16string text(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, u'\0');
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length < 0 ? 0 : length));
  return text;
}

std::vector<std::u16string> Items(HWND combo) {
  std::vector<std::u16string> items;
  const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) items.push_back(ItemText(combo, static_cast<int>(i)));
  return items;
}

int Selection(HWND combo) { return static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

std::u16string SelectedText(HWND combo) {
  const int selected = Selection(combo);
  return selected < 0 ? std::u16string() : ItemText(combo, selected);
}

class FormatBoxes : public CommandsFixture {
 protected:
  static void SetUpTestSuite() {
    CommandsFixture::SetUpTestSuite();
    RegisterFormatBoxCommands();
  }

  void SetUp() override {
    CommandsFixture::SetUp();
    InitCommonControls();
    ASSERT_TRUE(m_bar.Create(&m_host));
    m_bar.InsertButton(std::make_unique<CMVSToolbarButton>(mv::kCmdFontName, -1));
    m_bar.InsertButton(std::make_unique<CMVSToolbarButton>(mv::kCmdFontSize, -1));
    m_bar.InsertButton(std::make_unique<CMVSToolbarButton>(mv::kCmdStylesBox, -1));
    // The program's toolbars get their boxes this way.
    mv::AddFormatBoxes(m_bar);
    m_font = dynamic_cast<CFontNameComboBoxButton*>(m_bar.GetButton(0));
    m_size = dynamic_cast<CFontSizeComboBoxButton*>(m_bar.GetButton(1));
    m_styles = dynamic_cast<CStylesComboBoxButton*>(m_bar.GetButton(2));
    ASSERT_TRUE(m_font && m_size && m_styles);
    ASSERT_TRUE(m_font->control && m_size->control && m_styles->control);
    ::ShowWindow(m_bar.GetSafeHwnd(), SW_SHOW);
    for (HWND box : {m_font->control, m_size->control, m_styles->control}) ::ShowWindow(box, SW_SHOW);
  }

  void TearDown() override {
    m_bar.DestroyWindow();
    mv::SetMessageBoxAnswerer(nullptr);
    CommandsFixture::TearDown();
  }

  CharFormatSet& Run0(CMVShape& shape) { return *shape.GetTextBlockIfAny()->GetCharacter(0); }

  // What the box sends the view when its list closes on a choice (or Enter
  // is pressed in it).
  void Choose(CMVSToolbarComboBoxButton& box, int code = CBN_SELENDOK, CMavelView* view = nullptr) {
    ::SendMessageW((view ? view : m_view)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(box.command, code),
                   reinterpret_cast<LPARAM>(box.control));
  }

  // Both shapes carry text in one font and size.
  void TwoLabelledBoxes() {
    m_a = &Box(0, 0, 400, 200, u"One");
    m_b = &Box(600, 0, 1000, 200, u"Two");
    Select({m_a, m_b});
  }

  CMVSToolBar m_bar;
  CFontNameComboBoxButton* m_font = nullptr;
  CFontSizeComboBoxButton* m_size = nullptr;
  CStylesComboBoxButton* m_styles = nullptr;
  CMVShape* m_a = nullptr;
  CMVShape* m_b = nullptr;
};

TEST_F(FormatBoxes, FontNameBoxListsTheTableShowsTheFontAndAppliesAChoice) {
  CIndexDecoder& table = Model().GetIndexDecoder();
  auto installed = std::make_shared<MVInstalledFont>();
  installed->face = std::make_shared<MVFaceRecord>(MVFaceRecord{u"DejaVu Sans"});
  installed->charsets = {0};
  table.SetFontList({installed}, CIndexDecoder::DefaultFaceName());
  TwoLabelledBoxes();
  const int shown = Run0(*m_a).GetFont();
  const int missing = table.AddFont(u"Nowhere Grotesk");
  EXPECT_TRUE(Update(mv::kCmdFontName).enabled);

  const std::vector<std::u16string> items = Items(m_font->control);
  ASSERT_GE(static_cast<int>(items.size()), table.GetFontCount()) << "the table's faces, then the system's others";
  EXPECT_NE(std::find(items.begin(), items.end(), u"Nowhere Grotesk [Missed!]"), items.end())
      << "a face the system lacks is marked";
  EXPECT_EQ(mv::GetSelectedFontData(m_font->control), shown);
  EXPECT_EQ(SelectedText(m_font->control), table.GetFontFaceName(shown));

  const std::int32_t steps = Model().GetUndoManager().GetPosition();
  mv::SelectFontData(m_font->control, missing);
  Choose(*m_font);
  EXPECT_EQ(Run0(*m_a).GetFont(), missing);
  EXPECT_EQ(Run0(*m_b).GetFont(), missing);
  EXPECT_EQ(Model().GetUndoManager().GetPosition(), steps + 1) << "one undo step for both shapes";
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(Run0(*m_a).GetFont(), shown);
  EXPECT_EQ(Run0(*m_b).GetFont(), shown);

  // A face of the system the document has not used joins its table.
  const LRESULT serif = ::SendMessageW(m_font->control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(u"DejaVu Serif"));
  ASSERT_GE(serif, 0) << "the test machine has the DejaVu fonts";
  EXPECT_EQ(table.FindFont(u"DejaVu Serif"), -1);
  ::SendMessageW(m_font->control, CB_SETCURSEL, static_cast<WPARAM>(serif), 0);
  Choose(*m_font);
  const int added = table.FindFont(u"DejaVu Serif");
  ASSERT_GE(added, 0);
  EXPECT_EQ(Run0(*m_a).GetFont(), added);
  EXPECT_EQ(Run0(*m_b).GetFont(), added);
  (void)Update(mv::kCmdFontName);
  EXPECT_EQ(mv::GetSelectedFontData(m_font->control), added) << "now listed with the table's faces";
}

TEST_F(FormatBoxes, FontSizeBoxShowsTheSizeAppliesItAndRefusesBadText) {
  std::vector<std::u16string> messages;
  mv::SetMessageBoxAnswerer([&](const mv::MessageBoxRequest& request) {
    messages.push_back(request.text);
    return IDOK;
  });
  TwoLabelledBoxes();
  ASSERT_EQ(Items(m_size->control).size(), 17u) << "the standard sizes";
  (void)Update(mv::kCmdFontSize);
  EXPECT_EQ(SelectedText(m_size->control), u"36");

  // A size outside the list stands in the edit field.
  Run0(*m_a).SetSize(13);
  (void)Update(mv::kCmdFontSize);
  EXPECT_EQ(Selection(m_size->control), -1);
  EXPECT_EQ(ComboGetSelectedText(m_size->control), u"13");

  struct Case {
    std::u16string typed;
    int applied;  // 0: refused
    std::u16string message;
  };
  const Case cases[] = {
      {u"abc", 0, u"The number is not valid!"},
      {u"-3", 0, u"Font Size must be an integer positive number."},
      {u"18", 18, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    messages.clear();
    Run0(*m_a).SetSize(13);
    Run0(*m_b).SetSize(13);
    const std::int32_t steps = Model().GetUndoManager().GetPosition();
    ComboSelectOrSetText(m_size->control, c.typed);
    Choose(*m_size);
    const int expected = c.applied != 0 ? c.applied : 13;
    EXPECT_EQ(Run0(*m_a).GetSize(), expected);
    EXPECT_EQ(Run0(*m_b).GetSize(), expected);
    if (c.applied == 0) {
      EXPECT_EQ(messages, std::vector<std::u16string>{c.message});
      EXPECT_EQ(ComboGetSelectedText(m_size->control), c.typed) << "the box keeps what was typed";
      EXPECT_EQ(Model().GetUndoManager().GetPosition(), steps);
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(SelectedText(m_size->control), u"18");
      EXPECT_EQ(Model().GetUndoManager().GetPosition(), steps + 1);
    }
  }
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(Run0(*m_a).GetSize(), 13);
  EXPECT_EQ(Run0(*m_b).GetSize(), 13);
}

TEST_F(FormatBoxes, StylesBoxShowsTheCurrentStyleAndAppliesAChoice) {
  CMVStyle& accent = Model().AddStyle(std::make_unique<CMVStyle>(u"Accent", &Model()));
  accent.SetIncludes(CMVStyle::kLine);
  TwoLabelledBoxes();
  EXPECT_TRUE(Update(mv::kCmdStylesBox).enabled);
  const std::vector<std::u16string> items = Items(m_styles->control);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), u"No Style");
  EXPECT_EQ(items.back(), u"Accent");
  EXPECT_EQ(Selection(m_styles->control), Model().GetCurrentStyleIndex() + 1);

  Model().SetCurrentStyleIndex(-1);
  (void)Update(mv::kCmdStylesBox);
  EXPECT_EQ(SelectedText(m_styles->control), u"No Style");

  const std::int32_t steps = Model().GetUndoManager().GetPosition();
  const int accentEntry = static_cast<int>(items.size()) - 1;
  ::SendMessageW(m_styles->control, CB_SETCURSEL, static_cast<WPARAM>(accentEntry), 0);
  Choose(*m_styles);
  EXPECT_EQ(Model().GetCurrentStyleIndex(), accentEntry - 1);
  EXPECT_TRUE(m_a->LineGroup().lineWeight.HasFormula());
  EXPECT_TRUE(m_b->LineGroup().lineWeight.HasFormula());
  EXPECT_FALSE(m_a->FillGroup().pattern.HasFormula()) << "only the style's groups";
  EXPECT_EQ(Model().GetUndoManager().GetPosition(), steps + 1);

  // A list closed without a choice changes nothing and shows the style again.
  ::SendMessageW(m_styles->control, CB_SETCURSEL, 0, 0);
  Choose(*m_styles, CBN_SELENDCANCEL);
  EXPECT_EQ(Model().GetUndoManager().GetPosition(), steps + 1);
  EXPECT_EQ(SelectedText(m_styles->control), u"Accent");

  ASSERT_TRUE(m_doc->Undo());
  EXPECT_FALSE(m_a->LineGroup().lineWeight.HasFormula());
  EXPECT_FALSE(m_b->LineGroup().lineWeight.HasFormula());

  // A style added later reaches the box at the next update.
  Model().AddStyle(std::make_unique<CMVStyle>(u"Later", &Model()));
  (void)Update(mv::kCmdStylesBox);
  EXPECT_EQ(Items(m_styles->control).back(), u"Later");
}

TEST_F(FormatBoxes, BoxesFollowTheViewWhoseUpdateRuns) {
  TwoLabelledBoxes();
  Model().AddStyle(std::make_unique<CMVStyle>(u"First only", &Model()));
  (void)Update(mv::kCmdStylesBox);
  (void)Update(mv::kCmdFontName);

  CMavelDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  other.GetModel().AddStyle(std::make_unique<CMVStyle>(u"Second only", &other.GetModel()));
  const int face = other.GetModel().GetIndexDecoder().AddFont(u"Second Face");
  CWnd otherHost;
  CMavelView* second = OpenCommandView(other, otherHost, kClientWidth, kClientHeight);
  ASSERT_NE(second, nullptr);
  const auto update = [](CMavelView* view, UINT id) {
    UpdateState state;
    state.m_nID = id;
    state.DoUpdate(view, FALSE);
  };
  update(second, mv::kCmdStylesBox);
  update(second, mv::kCmdFontName);
  EXPECT_EQ(Items(m_styles->control).back(), u"Second only");
  EXPECT_GE(mv::FindFontData(m_font->control, face), 0);

  // A choice made through the second view changes its document only.
  ::SendMessageW(m_styles->control, CB_SETCURSEL, static_cast<WPARAM>(Items(m_styles->control).size() - 1), 0);
  Choose(*m_styles, CBN_SELENDOK, second);
  EXPECT_EQ(other.GetModel().GetCurrentStyleIndex(), other.GetModel().GetStyleCount() - 1);

  update(m_view, mv::kCmdStylesBox);
  update(m_view, mv::kCmdFontName);
  EXPECT_EQ(Items(m_styles->control).back(), u"First only");
  for (const std::u16string& item : Items(m_font->control))
    EXPECT_EQ(item.find(u"Second Face"), std::u16string::npos) << "the first document's faces only";
  EXPECT_EQ(mv::GetSelectedFontData(m_font->control), Run0(*m_a).GetFont());
  otherHost.DestroyWindow();
}

// True when some pixel of the window's rectangle on the screen is within
// `slack` of the colour on every channel.
bool WindowShows(const mv::ScreenSnapshot& screen, HWND window, COLORREF color, int slack) {
  RECT r{};
  ::GetWindowRect(window, &r);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF p = screen.Pixel(x, y);
      if (std::abs(GetRValue(p) - GetRValue(color)) <= slack && std::abs(GetGValue(p) - GetGValue(color)) <= slack &&
          std::abs(GetBValue(p) - GetBValue(color)) <= slack) {
        return true;
      }
    }
  }
  return false;
}

// The window's rectangle of the screen against the reference picture of
// the test data (at most 2 levels apart a channel); with
// MV_WRITE_REFERENCE_IMAGES set the reference is written instead.
void ExpectWindowAsBefore(HWND window, const std::string& name) {
  RECT r{};
  ASSERT_TRUE(::GetWindowRect(window, &r));
  cairo_surface_t* screen = mv::ComposeScreen();
  cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.right - r.left, r.bottom - r.top);
  cairo_t* cr = cairo_create(shown);
  cairo_set_source_surface(cr, screen, -r.left, -r.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(screen);
  cairo_surface_flush(shown);
  const std::string reference = std::string(MV_TEST_DATA_DIR) + "/" + name;
  if (std::getenv("MV_WRITE_REFERENCE_IMAGES") != nullptr) {
    EXPECT_EQ(cairo_surface_write_to_png(shown, reference.c_str()), CAIRO_STATUS_SUCCESS);
  }
  (void)cairo_surface_write_to_png(shown, (std::string(MV_TEST_BINARY_DIR) + "/" + name).c_str());
  cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
  EXPECT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference picture missing: " << reference;
  if (cairo_surface_status(want) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(shown), h = cairo_image_surface_get_height(shown);
    ASSERT_EQ(w, cairo_image_surface_get_width(want));
    ASSERT_EQ(h, cairo_image_surface_get_height(want));
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const auto* a = cairo_image_surface_get_data(shown) + y * cairo_image_surface_get_stride(shown) + 4 * x;
        const auto* b = cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want) + 4 * x;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
      }
    }
    EXPECT_LE(worst, 2) << name << " differs from its reference";
  }
  cairo_surface_destroy(want);
  cairo_surface_destroy(shown);
}

// The toolbar hands its boxes' owner-draw requests to the boxes: the font
// box marks a face the system lacks in red and writes it grey, the layer
// box shows a swatch of the layer's colour beside its name.
TEST_F(FormatBoxes, OwnerDrawnBoxesDrawTheirEntriesThroughTheToolbar) {
  CIndexDecoder& table = Model().GetIndexDecoder();
  auto installed = std::make_shared<MVInstalledFont>();
  installed->face = std::make_shared<MVFaceRecord>(MVFaceRecord{u"DejaVu Sans"});
  installed->charsets = {0};
  table.SetFontList({installed}, CIndexDecoder::DefaultFaceName());
  const int missing = table.AddFont(u"Nowhere Grotesk");
  CMVLayer* layer = Model().GetLayerAt(0);
  ASSERT_NE(layer, nullptr);
  layer->SetColor(MV_COLOR(kColorRgb | RGB(0, 160, 0)));
  // The layer painter finds the layers in the active document.
  struct ActiveModel : mv::DialogServices {
    CMVDocument* model = nullptr;
    std::u16string AppString(int) const override { return {}; }
    std::u16string HelpFolder() const override { return {}; }
    std::u16string SuiteHelpFolder() const override { return {}; }
    CMVDocument* ActiveDocument() const override { return model; }
  } services;
  services.model = &Model();
  mv::SetDialogServices(&services);
  m_bar.InsertButton(std::make_unique<CLayersComboBoxButton>(mv::cmd::kLayerBox, CLayersComboBoxButton::kWidth));
  auto* layers = dynamic_cast<CLayersComboBoxButton*>(m_bar.GetButton(m_bar.CommandToIndex(mv::cmd::kLayerBox)));
  ASSERT_TRUE(layers != nullptr && layers->control != nullptr);
  ::ShowWindow(layers->control, SW_SHOW);

  MEASUREITEMSTRUCT measure{ODT_COMBOBOX, mv::cmd::kLayerBox, 0, 0, 0, 0};
  ::SendMessageW(m_bar.GetSafeHwnd(), WM_MEASUREITEM, mv::cmd::kLayerBox, reinterpret_cast<LPARAM>(&measure));
  EXPECT_EQ(measure.itemHeight, CLayersComboBox::kItemHeight) << "the measure request reached the layer box";

  // A bar wide enough for its boxes side by side, clear of the view.
  ::ShowWindow(m_view->GetSafeHwnd(), SW_HIDE);
  const CSize size = m_bar.CalcFixedLayout(FALSE, TRUE);
  ::SetWindowPos(m_bar.GetSafeHwnd(), HWND_TOP, 0, 0, size.cx, size.cy, SWP_SHOWWINDOW);
  (void)Update(mv::kCmdFontName);
  UpdateLayersComboButtons(&Model());
  mv::SelectFontData(m_font->control, missing);
  ::RedrawWindow(m_bar.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  mv::PumpMessages();
  const mv::ScreenSnapshot screen;
  EXPECT_TRUE(WindowShows(screen, m_font->control, RGB(255, 0, 0), 0)) << "the missing face's mark";
  EXPECT_TRUE(WindowShows(screen, m_font->control, RGB(120, 120, 120), 8)) << "the missing face written grey";
  EXPECT_TRUE(WindowShows(screen, layers->control, RGB(0, 160, 0), 0)) << "the layer's swatch";
  ExpectWindowAsBefore(m_bar.GetSafeHwnd(), "owner_drawn_boxes.png");
  mv::SetDialogServices(nullptr);
}

TEST(CharsetCombo, FillsNamesOrNumbersAndFindsByCharset) {
  InitCommonControls();
  const HWND combo = ::CreateWindowExW(0, WC_COMBOBOXW, u"", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 120, 200, nullptr,
                                       nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  mv::CharsetNameTable names;
  names[0] = u"Western";
  names[204] = u"Cyrillic";
  const std::vector<std::uint8_t> charsets = {0, 204, 222};
  EXPECT_TRUE(mv::FillCharsetCombo(combo, &charsets, &names));
  EXPECT_EQ(Items(combo), (std::vector<std::u16string>{u"Western", u"Cyrillic", u"222"}))
      << "a set the table does not name shows its number";
  EXPECT_EQ(mv::FindCharsetItem(combo, 222), 2);
  EXPECT_EQ(mv::FindCharsetItem(combo, 161), -1);

  std::uint8_t chosen = 0;
  EXPECT_FALSE(mv::GetSelectedCharset(combo, &chosen)) << "nothing selected yet";
  EXPECT_EQ(mv::SelectCharsetItem(combo, 204), 1);
  EXPECT_TRUE(mv::GetSelectedCharset(combo, &chosen));
  EXPECT_EQ(chosen, 204);
  EXPECT_EQ(mv::SelectCharsetItem(combo, -1), -1);
  EXPECT_FALSE(mv::GetSelectedCharset(combo, nullptr));

  EXPECT_TRUE(mv::FillCharsetCombo(combo, &charsets, nullptr));
  EXPECT_EQ(Items(combo).front(), u"0") << "without a table every set shows its number";
  EXPECT_TRUE(mv::FillCharsetCombo(combo, nullptr, &names));
  EXPECT_TRUE(Items(combo).empty());
  ::DestroyWindow(combo);
}

}  // namespace
}  // namespace commandtests
