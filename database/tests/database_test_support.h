// Shared fixture of the database tests: a private ODBC configuration and a
// temporary SQLite database file in the build folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "platform/base/utf16.h"
#include "script/basic_error.h"

#ifdef MV_SQLITE_ODBC_DRIVER
#define MV_SQLITE_ODBC_DRIVER_OR_EMPTY MV_SQLITE_ODBC_DRIVER
#else
#define MV_SQLITE_ODBC_DRIVER_OR_EMPTY ""
#endif

namespace mv::dbtest {

inline std::filesystem::path TestDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::path(MV_TEST_BINARY_DIR) / "odbc_test";
    std::filesystem::create_directories(d);
    // The driver manager reads its driver list from here, not from /etc.
    std::ofstream(d / "odbcinst.ini") << "[MVSQLite3]\nDriver=" MV_SQLITE_ODBC_DRIVER_OR_EMPTY "\n";
    setenv("ODBCSYSINI", d.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (d / "odbc.ini").c_str(), 1);
    // One data source for every test; each test starts with a fresh file.
    std::ofstream(d / "odbc.ini") << "[mvtest]\nDriver=MVSQLite3\nDatabase=" << (d / "mvtest.db").string() << "\n";
    // The driver manager's configuration library caches what it read of
    // odbc.ini in its own globals and is unloaded between connections; keep
    // it mapped so that the leak checker still sees those caches as reachable.
    (void)dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    return d;
  }();
  return dir;
}

// The text of the script error a call raised; empty when it raised none.
template <typename F>
std::u16string RaisedText(F&& f) {
  try {
    f();
  } catch (const CBException& e) {
    EXPECT_EQ(e.Code(), 90);
    return e.Text();
  }
  return {};
}

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MV_SQLITE_ODBC_DRIVER
    GTEST_FAIL() << "the SQLite ODBC driver (package libsqliteodbc) is not installed";
#endif
    m_file = TestDir() / "mvtest.db";
    std::filesystem::remove(m_file);
  }
  void TearDown() override { std::filesystem::remove(m_file); }

  static std::u16string ConnectString() { return u"DSN=mvtest"; }
  CMVBDatabase& Open(CMVBEngine& engine) {
    CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"", u"");
    CMVBDatabase* db = ws->OpenDatabase(u"db", false, false, ConnectString());
    EXPECT_NE(db, nullptr);
    return *db;
  }

  std::filesystem::path m_file;
};

}  // namespace mv::dbtest
