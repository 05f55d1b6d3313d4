// The wizard as a script of the program runs it: through the library's
// exports, in the loading program's window system, with a timer of that
// window system playing the user inside the wizard's modal loop.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_property_sheet.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "wizards/orgchart/orgchart_wizard.h"
#include "wizards/orgchart/tests/orgchart_test_source.h"
#include "wizards/tests/dialog_script.h"

namespace mv::wizards {
namespace {

using mv::wizards::test::DialogScript;
using mv::wizards::test::Step;

HWND Sheet() { return ::GetActiveWindow(); }
HWND Item(int id) { return mv::wizards::test::VisibleItem(id); }

// Step builders.
Step WhenShown(int id, std::function<void()> act) {
  return [id, act] {
    if (Item(id) == nullptr) return false;
    act();
    return true;
  };
}
void Click(int id) {
  HWND button = Item(id);
  ASSERT_NE(button, nullptr) << id;
  ::SendMessageW(button, BM_CLICK, 0, 0);
}
void SetText(int id, const std::u16string& text) { ::SetWindowTextW(Item(id), text.c_str()); }
void SelectRow(int id, const std::u16string& text) {
  HWND control = Item(id);
  const bool combo = id >= kOrgNameList && id <= kOrgMailList;
  const LRESULT row = ::SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text.c_str()));
  ASSERT_GE(row, 0) << "no row " << std::string(text.begin(), text.end());
  ::SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}
std::u16string TextOf(int id) {
  HWND control = Item(id);
  char16_t buffer[256] = {};
  if (control != nullptr) ::GetWindowTextW(control, buffer, 256);
  return buffer;
}
std::vector<std::u16string> Rows(int id) {
  HWND control = Item(id);
  const bool combo = id >= kOrgNameList && id <= kOrgMailList;
  std::vector<std::u16string> rows;
  const LRESULT count = ::SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char16_t buffer[256] = {};
    ::SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(buffer));
    rows.emplace_back(buffer);
  }
  return rows;
}
void Press(UINT command) { ::SendMessageW(Sheet(), WM_COMMAND, command, 0); }

int MaxDifference(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 256;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    const unsigned char* p = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
    const unsigned char* q = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
    for (int x = 0; x < 4 * w; ++x) worst = std::max(worst, std::abs(int(p[x]) - int(q[x])));
  }
  return worst;
}

// The screen against the reference picture `name` (written anew with
// MV_WRITE_REFERENCE_IMAGES set after a deliberate change).
void ExpectScreenAsBefore(const std::string& name) {
  mv::PumpMessages();
  const std::string reference = std::string(MV_TEST_DATA_DIR) + "/" + name;
  if (std::getenv("MV_WRITE_REFERENCE_IMAGES") != nullptr) {
    ASSERT_TRUE(mv::SaveScreenPng(reference).ok());
  }
  std::filesystem::create_directories(MV_TEST_OUTPUT_DIR);
  const std::string out = std::string(MV_TEST_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(mv::SaveScreenPng(out).ok());
  cairo_surface_t* shown = cairo_image_surface_create_from_png(out.c_str());
  cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
  EXPECT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing: " << reference;
  if (cairo_surface_status(shown) == CAIRO_STATUS_SUCCESS && cairo_surface_status(want) == CAIRO_STATUS_SUCCESS) {
    EXPECT_LE(MaxDifference(shown, want), 2) << "compare " << out << " with " << reference;
  }
  cairo_surface_destroy(shown);
  cairo_surface_destroy(want);
}

class OrgChartWizard : public mv::wizards::test::WizardsLibraryTest {
 protected:
  OrgChartWizard() : WizardsLibraryTest(560, 360) {}

  int Flag(const char* name) { return Export<int()>(name)(); }
  std::u16string Text(const char* name) { return Export<const char16_t*()>(name)(); }

  // Runs the wizard with `steps` played; DBRunOrgChartWizard's result.
  int Run(std::vector<Step> steps) {
    DialogScript::Current().Start(std::move(steps));
    const int result = Flag("DBRunOrgChartWizard");
    EXPECT_TRUE(DialogScript::Current().Stop()) << "the script stopped early";
    return result;
  }
};

TEST_F(OrgChartWizard, TextFileSourceThroughItsPages) {
  EXPECT_EQ(Flag("DBIsODBCSource"), 1);  // before any run
  EXPECT_EQ(Flag("DBGetMultiPageSupport"), 0);
  const std::filesystem::path folder = "/tmp/mv-orgchart";
  std::filesystem::create_directories(folder);
  const std::u16string path = u"/tmp/mv-orgchart/staff.CSV";
  std::ofstream(folder / "staff.CSV") << "\n\nEmployee Name,Job Title,ReportsTo,EMail,Phone\nAnn,Chief,,ann@x,100\n";

  std::vector<std::u16string> names, titles, reports, mails;
  std::u16string picked[4];
  const int result = Run({
      WhenShown(kOrgSourceEdit,
                [&] {
                  Click(kOrgFileRadio);
                  SetText(kOrgSourceEdit, path);
                  ExpectScreenAsBefore("orgchart_source.png");
                  Press(ID_WIZNEXT);
                }),
      WhenShown(kOrgNameList,
                [&] {
                  names = Rows(kOrgNameList);
                  titles = Rows(kOrgTitleList);
                  reports = Rows(kOrgReportsToList);
                  mails = Rows(kOrgMailList);
                  for (int i = 0; i < 4; ++i) picked[i] = TextOf(kOrgNameList + i);
                  ExpectScreenAsBefore("orgchart_fields.png");
                  Press(ID_WIZNEXT);
                }),
      WhenShown(kOrgAvailableList,
                [&] {
                  for (const char16_t* column : {u"Phone", u"Job Title", u"Phone"}) {
                    SelectRow(kOrgAvailableList, column);
                    Click(kOrgAddButton);
                  }
                  SelectRow(kOrgChosenList, u"Job Title");
                  Click(kOrgDownButton);  // the last one: stays
                  Click(kOrgUpButton);
                  ExpectScreenAsBefore("orgchart_custom.png");
                  Press(ID_WIZNEXT);
                }),
      WhenShown(kOrgFewPagesRadio,
                [&] {
                  Click(kOrgFewPagesRadio);
                  ExpectScreenAsBefore("orgchart_pages.png");
                  Press(ID_WIZFINISH);
                }),
  });
  EXPECT_EQ(result, 1);
  // The first non-blank line, split at commas for a name ending in CSV;
  // the optional lists start with an empty entry.
  const std::vector<std::u16string> columns = {u"Employee Name", u"Job Title", u"ReportsTo", u"EMail", u"Phone"};
  EXPECT_EQ(names, columns);
  EXPECT_EQ(reports, columns);
  std::vector<std::u16string> optional = {u""};
  optional.insert(optional.end(), columns.begin(), columns.end());
  EXPECT_EQ(titles, optional);
  EXPECT_EQ(mails, optional);
  // Each role picked its column by key word.
  EXPECT_EQ(picked[0], u"Employee Name");
  EXPECT_EQ(picked[1], u"Job Title");
  EXPECT_EQ(picked[2], u"ReportsTo");
  EXPECT_EQ(picked[3], u"EMail");

  EXPECT_EQ(Flag("DBIsODBCSource"), 0);
  EXPECT_EQ(Flag("DBGetMultiPageSupport"), 1);
  EXPECT_EQ(Text("DBGetSource"), path);
  EXPECT_EQ(Text("DBGetQuery"), u"");
  EXPECT_EQ(Text("DBGetNameField"), u"Employee Name");
  EXPECT_EQ(Text("DBGetTitleField"), u"Job Title");
  EXPECT_EQ(Text("DBGetOrderField"), u"ReportsTo");
  EXPECT_EQ(Text("DBGetMailField"), u"EMail");
  EXPECT_EQ(Text("DBGetCustomFields"), u"Job Title, Phone");
  EXPECT_TRUE(m_boxes.empty());
  std::filesystem::remove_all(folder);
}

// A file that cannot be read: no columns, only Back; Back returns to the
// source page, past the table page a text file does not have.
TEST_F(OrgChartWizard, UnreadableFileOffersOnlyBack) {
  bool nextEnabled = true, backEnabled = false;
  std::vector<std::u16string> names;
  bool backAtSource = false;
  const int result = Run({
      WhenShown(kOrgSourceEdit,
                [&] {
                  Click(kOrgFileRadio);
                  SetText(kOrgSourceEdit, u"/nonexistent/people.txt");
                  Press(ID_WIZNEXT);
                }),
      WhenShown(kOrgNameList,
                [&] {
                  names = Rows(kOrgNameList);
                  nextEnabled = ::IsWindowEnabled(::GetDlgItem(Sheet(), ID_WIZNEXT)) != FALSE;
                  backEnabled = ::IsWindowEnabled(::GetDlgItem(Sheet(), ID_WIZBACK)) != FALSE;
                  Press(ID_WIZBACK);
                }),
      WhenShown(kOrgSourceEdit,
                [&] {
                  backAtSource = true;
                  Press(IDCANCEL);
                }),
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(nextEnabled);
  EXPECT_TRUE(backEnabled);
  EXPECT_TRUE(backAtSource);
  EXPECT_EQ(Flag("DBIsODBCSource"), 0);
  EXPECT_EQ(Text("DBGetSource"), u"/nonexistent/people.txt");
}

TEST_F(OrgChartWizard, OdbcSourceComposesTheQueryAndCancelKeepsTheChoices) {
  const std::u16string connect = test::MakeStaffSource();
  bool stayed = false;
  int result = Run({
      WhenShown(kOrgSourceEdit,
                [&] {
                  SetText(kOrgSourceEdit, connect);
                  Press(ID_WIZNEXT);
                }),
      WhenShown(kOrgTableList,
                [&] {
                  EXPECT_EQ(Rows(kOrgTableList), std::vector<std::u16string>{u"Staff"});
                  SelectRow(kOrgTableList, u"Staff");
                  ExpectScreenAsBefore("orgchart_table.png");
                  Press(ID_WIZNEXT);
                }),
      WhenShown(kOrgNameList,
                [&] {
                  // Name and reports-to on one column are refused.
                  EXPECT_EQ(TextOf(kOrgNameList), u"Name");
                  SelectRow(kOrgReportsToList, u"Name");
                  Press(ID_WIZNEXT);
                  stayed = Item(kOrgNameList) != nullptr;
                  EXPECT_EQ(TextOf(kOrgFieldsHelp), u"Some field are equvivalent.");
                  SelectRow(kOrgReportsToList, u"Boss");
                  SelectRow(kOrgTitleList, u"Post");
                  Press(ID_WIZNEXT);
                }),
      WhenShown(kOrgAvailableList,
                [&] {
                  for (const char16_t* column : {u"Phone", u"Name"}) {
                    SelectRow(kOrgAvailableList, column);
                    Click(kOrgAddButton);
                  }
                  Press(ID_WIZNEXT);
                }),
      WhenShown(kOrgOnePageRadio, [&] { Press(ID_WIZFINISH); }),
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(m_boxes, std::vector<std::u16string>{u"Some field are equvivalent."});
  EXPECT_EQ(Flag("DBIsODBCSource"), 1);
  EXPECT_EQ(Flag("DBGetMultiPageSupport"), 0);
  EXPECT_EQ(Text("DBGetSource"), connect);
  EXPECT_EQ(Text("DBGetQuery"), u"SELECT \"Boss\", \"Name\", \"Post\", \"Phone\" FROM \"Staff\"");
  EXPECT_EQ(Text("DBGetCustomFields"), u"Phone, Name");

  // A second run offers the kept choices and is cancelled: the query goes,
  // the choices stay.
  std::u16string shownSource, shownTable;
  std::vector<std::u16string> nameRows;
  std::u16string shownReportsTo;
  result = Run({WhenShown(kOrgSourceEdit,
                          [&] {
                            shownSource = TextOf(kOrgSourceEdit);
                            Press(ID_WIZNEXT);
                          }),
                WhenShown(kOrgTableList,
                          [&] {
                            const LRESULT row = ::SendMessageW(Item(kOrgTableList), LB_GETCURSEL, 0, 0);
                            if (row == 0) shownTable = Rows(kOrgTableList)[0];
                            Press(ID_WIZNEXT);
                          }),
                WhenShown(kOrgNameList, [&] {
                  nameRows = Rows(kOrgNameList);
                  shownReportsTo = TextOf(kOrgReportsToList);
                  Press(IDCANCEL);
                })});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shownSource, connect);
  EXPECT_EQ(shownTable, u"Staff");
  EXPECT_EQ(nameRows, std::vector<std::u16string>{u"Name"});  // the stored column as the only entry
  EXPECT_EQ(shownReportsTo, u"Boss");
  EXPECT_EQ(Text("DBGetQuery"), u"");
  EXPECT_EQ(Text("DBGetSource"), connect);
  EXPECT_EQ(Text("DBGetNameField"), u"Name");
  EXPECT_EQ(Text("DBGetOrderField"), u"Boss");
  EXPECT_EQ(Text("DBGetCustomFields"), u"Phone, Name");
}

// The wizard on a real X server (display_shot.sh), opened by the library in
// the test program's display connection: the pages leave screenshots for a
// look. Skipped without one.
class OrgChartWizardOnDisplay : public OrgChartWizard {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || std::getenv("MV_SHOT_DIR") == nullptr) {
      GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    }
    OrgChartWizard::SetUp();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    mv::StopDisplay();
    OrgChartWizard::TearDown();
  }
  // Lets the server draw for a few ticks, then takes the screen.
  static std::vector<Step> Shot(const std::string& name) {
    auto waited = std::make_shared<int>(0);
    return {[waited] { return ++*waited > 30; },
            [name] {
              const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
              EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
              return true;
            }};
  }
};

TEST_F(OrgChartWizardOnDisplay, PagesOfATextFileSource) {
  const std::filesystem::path file = std::filesystem::path(MV_TEST_OUTPUT_DIR) / "people.txt";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "Name\tTitle\tReportsTo\tMail\n";
  std::vector<Step> steps = {WhenShown(kOrgSourceEdit, [&] {
    Click(kOrgFileRadio);
    SetText(kOrgSourceEdit, mv::Utf8ToUtf16(file.string()));
  })};
  for (Step& step : Shot("orgchart_source_x11.png")) steps.push_back(std::move(step));
  steps.push_back([] {
    Press(ID_WIZNEXT);
    return true;
  });
  steps.push_back(WhenShown(kOrgNameList, [] {}));
  for (Step& step : Shot("orgchart_fields_x11.png")) steps.push_back(std::move(step));
  steps.push_back([] {
    Press(IDCANCEL);
    return true;
  });
  EXPECT_EQ(Run(std::move(steps)), 0);
  EXPECT_EQ(Text("DBGetNameField"), u"");  // cancelled before the fields were taken
}

}  // namespace
}  // namespace mv::wizards
