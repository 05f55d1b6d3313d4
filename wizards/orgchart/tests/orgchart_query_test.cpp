#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/mvb_recordset.h"
#include "database/tests/database_test_support.h"
#include "wizards/orgchart/orgchart_source.h"
#include "wizards/orgchart/orgchart_state.h"
#include "wizards/orgchart/tests/orgchart_test_source.h"
#include "wizards/orgchart/text_columns.h"

namespace mv::wizards {

namespace test {
std::u16string MakeStaffSource() {
  mv::dbtest::TestDir();
  std::filesystem::remove(mv::dbtest::TestDir() / "mvtest.db");
  CMVBEngine engine;
  CMVBDatabase* db = engine.CreateWorkspace(u"setup", u"", u"")->OpenDatabase(u"db", false, false, u"DSN=mvtest");
  EXPECT_NE(db, nullptr);
  db->Execute(u"CREATE TABLE Staff (Name TEXT, Post TEXT, Boss TEXT, Phone TEXT)");
  db->Execute(u"INSERT INTO Staff VALUES ('Ann', 'Chief', '', '100'), ('Bob', 'Clerk', 'Ann', '101'), "
              u"('Cid', 'Clerk', 'Ann', '102')");
  return u"DSN=mvtest";
}
}  // namespace test

namespace {

TEST(OrgChartState, ChangingAChoiceEmptiesWhatDependsOnIt) {
  auto filled = [] {
    OrgChartWizardState s;
    s.source = u"DSN=a";
    s.table = u"T";
    s.nameColumn = u"N";
    s.titleColumn = u"Ti";
    s.reportsToColumn = u"R";
    s.mailColumn = u"M";
    s.customColumns = u"X, Y";
    return s;
  };
  OrgChartWizardState s = filled();
  EXPECT_FALSE(s.SetSource(u"DSN=a"));
  EXPECT_EQ(s.table, u"T");
  EXPECT_TRUE(s.SetTable(u"t"));  // case counts
  EXPECT_EQ(s.source, u"DSN=a");
  EXPECT_TRUE(s.nameColumn.empty() && s.reportsToColumn.empty() && s.customColumns.empty());

  s = filled();
  EXPECT_FALSE(s.SetMainColumns(u"N", u"Ti", u"R", u"M"));
  EXPECT_EQ(s.customColumns, u"X, Y");
  EXPECT_TRUE(s.SetMainColumns(u"N", u"", u"R", u"M"));
  EXPECT_TRUE(s.customColumns.empty());
  EXPECT_EQ(s.table, u"T");

  s = filled();
  EXPECT_TRUE(s.SetSource(u"DSN=b"));
  EXPECT_TRUE(s.table.empty() && s.nameColumn.empty() && s.titleColumn.empty() && s.mailColumn.empty());
}

class TextColumns : public ::testing::Test {
 protected:
  std::u16string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(MV_TEST_BINARY_DIR) / name;
    std::ofstream(path, std::ios::binary) << text;
    return Utf8ToUtf16(path.string());
  }
};

TEST_F(TextColumns, FirstNonBlankLineSplitAtTheFilesSeparator) {
  struct Case {
    const char* file;
    const char* text;
    std::vector<std::u16string> columns;
  };
  const Case cases[] = {
      {"staff.txt", "Name\tTitle\tBoss\r\nAnn\tChief\t\r\n", {u"Name", u"Title", u"Boss"}},
      {"staff.CSV", "Name,Title,Boss\n", {u"Name", u"Title", u"Boss"}},
      {"commas.txt", "Name,Title\n", {u"Name,Title"}},
      {"empty-pieces.csv", "Name,,Title,\n", {u"Name", u"Title"}},
      {"blank-first.txt", "\n\t\t\r\n\tName\tBoss\t\r\n", {u"Name", u"Boss"}},
      {"quotes.csv", "\"Name\",\"Boss\"\n", {u"\"Name\"", u"\"Boss\""}},
      {"ansi.txt", "Na\xEFve\tCo\xF6rdinate\n", {u"Na\u00EFve", u"Co\u00F6rdinate"}},
      {"none.txt", "\n\r\n\t\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTextFileColumns(Write(c.file, c.text)), c.columns) << c.file;
  }
  EXPECT_TRUE(ReadTextFileColumns(u"/nonexistent/staff.txt").empty());
}

TEST_F(TextColumns, TextFileBecomesTheWizardTable) {
  OrgChartWizardState state;
  state.odbcSource = false;
  OrgChartSource source;
  EXPECT_FALSE(source.ColumnNames(state).has_value());
  source.DefineTextTable(Write("org.csv", "Employee Name,Job Title,ReportsTo,EMail\n"));
  EXPECT_EQ(source.ColumnNames(state), (std::vector<std::u16string>{u"Employee Name", u"Job Title", u"ReportsTo",
                                                                    u"EMail"}));
  // A second file replaces the first one's columns.
  source.DefineTextTable(Write("other.txt", "A\tB\n"));
  EXPECT_EQ(source.ColumnNames(state), (std::vector<std::u16string>{u"A", u"B"}));
  source.DefineTextTable(u"/nonexistent/file.txt");
  EXPECT_EQ(source.ColumnNames(state), std::vector<std::u16string>{});
}

class OrgChartOdbc : public mv::dbtest::DatabaseTest {};

TEST_F(OrgChartOdbc, ListsTablesAndColumnsAndComposesTheQuery) {
  OrgChartWizardState state;
  state.source = test::MakeStaffSource();
  OrgChartSource source;
  ASSERT_TRUE(source.OpenOdbc(state.source));
  EXPECT_TRUE(source.OpenOdbc(state.source));  // already open on it
  EXPECT_EQ(source.TableNames(), std::vector<std::u16string>{u"Staff"});
  state.table = u"Staff";
  EXPECT_EQ(source.ColumnNames(state),
            (std::vector<std::u16string>{u"Name", u"Post", u"Boss", u"Phone"}));

  state.nameColumn = u"Name";
  state.titleColumn = u"Post";
  state.reportsToColumn = u"Boss";
  state.customColumns = u"Phone, Name";
  EXPECT_EQ(source.ComposeQuery(state), u"SELECT \"Boss\", \"Name\", \"Post\", \"Phone\" FROM \"Staff\"");

  // Incomplete choices give no query.
  for (auto clear : {&OrgChartWizardState::table, &OrgChartWizardState::nameColumn,
                     &OrgChartWizardState::reportsToColumn, &OrgChartWizardState::source}) {
    OrgChartWizardState partial = state;
    partial.*clear = u"";
    EXPECT_EQ(source.ComposeQuery(partial), u"");
  }
  OrgChartWizardState unknown = state;
  unknown.table = u"Nobody";
  EXPECT_EQ(source.ComposeQuery(unknown), u"");
  EXPECT_FALSE(source.OpenOdbc(u"DSN=no-such-source"));
}

// Column names come from the user's source: quoted, they stay names.
TEST_F(OrgChartOdbc, HostileNamesStayNames) {
  test::MakeStaffSource();
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  const std::u16string hostile = u"Boss\" FROM Staff; DROP TABLE Staff; --";
  db.Execute(u"CREATE TABLE \"Odd \"\"Table\" (\"" + std::u16string(u"Boss\"\" FROM Staff; DROP TABLE Staff; --") +
             u"\" TEXT, Name TEXT)");
  db.Execute(u"INSERT INTO \"Odd \"\"Table\" VALUES ('Ann', 'Bob')");

  OrgChartWizardState state;
  state.source = u"DSN=mvtest";
  state.table = u"Odd \"Table";
  state.nameColumn = u"Name";
  state.reportsToColumn = hostile;
  state.customColumns = u"x\"; DELETE FROM Staff; --, " + hostile;
  OrgChartSource source;
  ASSERT_TRUE(source.OpenOdbc(state.source));
  const std::u16string query = source.ComposeQuery(state);
  EXPECT_EQ(query, u"SELECT \"Boss\"\" FROM Staff; DROP TABLE Staff; --\", \"Name\", "
                   u"\"x\"\"; DELETE FROM Staff; --\" FROM \"Odd \"\"Table\"");

  // The statement reads (and fails on the unknown column x"...) but never
  // touches Staff.
  OrgChartWizardState readable = state;
  readable.customColumns.clear();
  CMVBRecordset* rows = db.OpenRecordset(source.ComposeQuery(readable), 0);
  ASSERT_NE(rows, nullptr);
  EXPECT_FALSE(rows->IsEOF());
  EXPECT_EQ(db.Execute(u"DELETE FROM Staff WHERE Name = 'Nobody'"), 0);  // Staff is still there
}

}  // namespace
}  // namespace mv::wizards
