// The database classes from scripts: a program opens an SQLite database
// through unixODBC, creates a table, fills and reads it and draws one
// shape per row; references outlive neither their objects nor the switch
// that lets scripts load client libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "script/objmodel/tests/objmodel_test_support.h"

#ifndef MV_SQLITE_ODBC_DRIVER
#define MV_SQLITE_ODBC_DRIVER ""
#endif

namespace mv::test {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(MV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DatabaseScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The driver manager reads its driver list from a private folder.
    const std::filesystem::path dir = std::filesystem::path(MV_TEST_BINARY_DIR) / "odbc_script_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "odbcinst.ini") << "[MVSQLite3]\nDriver=" MV_SQLITE_ODBC_DRIVER "\n";
    // One data source; each test starts with a fresh file.
    std::ofstream(dir / "odbc.ini") << "[mvscript]\nDriver=MVSQLite3\nDatabase=" << (dir / "script.db").string() << "\n";
    ::setenv("ODBCSYSINI", dir.c_str(), 1);
    ::setenv("ODBCINSTINI", "odbcinst.ini", 1);
    ::setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
    // Keeps the configuration library's caches reachable for the leak checker.
    (void)dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
  }
  void SetUp() override {
    if (std::string(MV_SQLITE_ODBC_DRIVER).empty()) GTEST_FAIL() << "the SQLite ODBC driver (libsqliteodbc) is missing";
    std::filesystem::remove(std::filesystem::path(MV_TEST_BINARY_DIR) / "odbc_script_test" / "script.db");
  }
  ObjectModelFixture fx;
};

TEST_F(DatabaseScriptTest, RowsOfATableBecomeShapes) {
  const std::string out = fx.Run(Fixture("database_rows.mvb"));
  EXPECT_EQ(out,
            "tables1\n"
            "addedTRUE\nupdatedTRUE\naddedTRUE\nupdatedTRUE\naddedTRUE\nupdatedTRUE\n"
            "shapes3 Room 1 'north' Room 3 'north'600\n"
            "closed\n");
  ASSERT_EQ(fx.app.documents.size(), 1u);
}

TEST_F(DatabaseScriptTest, FailuresAndStaleReferences) {
  struct Case {
    const char* name;
    const char* source;
    const char* want;
  };
  const Case cases[] = {
      {"a database error is error 90",
       "Dim e As DBENGINE, w As WORKSPACE, d As DATABASE, r As RECORDSET\nSet e = New DBENGINE\n"
       "Set w = e.CREATEWORKSPACE(\"w\", \"\", \"\")\n"
       "Set d = w.OPENDATABASE(\"x\", False, False, \"DSN=mvscript\")\n"
       "Set r = d.OPENRECORDSET(\"SELECT * FROM missing\", 1)\n",
       "Runtime error 90: Database error: ODBC error , line 5\nModule : Test\n"},
      {"a closed database is no longer reachable",
       "Dim e As DBENGINE, w As WORKSPACE, d As DATABASE\nSet e = New DBENGINE\n"
       "Set w = e.CREATEWORKSPACE(\"w\", \"\", \"\")\n"
       "Set d = w.OPENDATABASE(\"x\", False, False, \"DSN=mvscript\")\n"
       "w.CLOSE\nPrint d.NAME\n",
       "Runtime error 45: Invalid object reference , line 6\nModule : Test\n"},
      {"the engine lives while its workspace is referenced",
       "Dim e As DBENGINE, w As WORKSPACE\nSet e = New DBENGINE\nSet w = e.CREATEWORKSPACE(\"kept\", \"\", \"\")\n"
       "Set e = Nothing\nPrint w.NAME\n",
       "kept\n"},
      {"RECORDSETS has no APPEND", "Dim d As DATABASE\nCall d.RECORDSETS.APPEND(Nothing)\n",
       "Test : Compile error 37: Undefined method or property 'APPEND' , line 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectModelFixture f;
    EXPECT_EQ(f.Run(c.source), c.want);
  }
}

TEST_F(DatabaseScriptTest, NoClientLibraryLoadsWhileExternalFilesAreOff) {
  struct OffHost : CaptureHost {
    bool ExternalFilesEnabled() const override { return false; }
  };
  OffHost off;
  CBScriptHost::Install(&off);
  fx.Run("Dim e As DBENGINE, w As WORKSPACE, d As DATABASE\nSet e = New DBENGINE\n"
         "e.DRIVERMANAGER = TEMPDIR & \"stand-in.so\"\n"
         "Set w = e.CREATEWORKSPACE(\"w\", \"\", \"\")\n"
         "Set d = w.OPENDATABASE(\"x\", False, False, \"DSN=mvscript\")\nPrint \"no\"\n");
  CBScriptHost::Install(&fx.host);
  EXPECT_EQ(off.errors, "Runtime error 70: Permission denied , line 5\nModule : Test\n");
}


TEST_F(DatabaseScriptTest, AParameterisedQueryDefinitionAndARelationSQLiteDoesNotStore) {
  // The relation is not claimed: it stays out of the collection, and the
  // data source's own list of foreign keys holds none.
  EXPECT_EQ(fx.Run(Fixture("query_parameters.mvb")),
            "query 1 SELECT name FROM rooms WHERE width > ? ORDER BY id11\n"
            "Room 3;Room 4;\n"
            "then Room 4350\n"
            "relation rooms rooms1\n"
            "appended0\n"
            "stored0\n");
}

}  // namespace
}  // namespace mv::test
