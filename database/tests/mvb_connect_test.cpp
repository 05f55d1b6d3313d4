// Opening and closing data sources through unixODBC with the SQLite driver,
// the driver's metadata, transactions and the diagnostics of failed calls.
#include "database/mvb_connect.h"

#include <gtest/gtest.h>

#include "database/mvb_engine.h"
#include "database/mvb_querydef.h"
#include "database/mvb_recordset.h"
#include "database/mvb_tabledef.h"
#include "database/odbc_api.h"
#include "database_test_support.h"

using mv::dbtest::DatabaseTest;
using mv::dbtest::RaisedText;

TEST(MVBOpen, MissingDriverManagerFailsCleanly) {
  CMVBEngine engine;
  engine.SetDriverManager(u"/nonexistent/libodbc.so.2");
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"", u"");
  EXPECT_EQ(RaisedText([&] { (void)ws->OpenDatabase(u"db", false, false, u"DSN=x"); }),
            u"Can't initialize driver library");
  EXPECT_EQ(ws->Databases().GetCount(), 0);
  EXPECT_EQ(engine.GetOdbcApi(), nullptr);
  // The binding was dropped: a corrected setting is tried at the next open.
  engine.SetDriverManager(u"libodbc.so.2");
  EXPECT_EQ(engine.BindClient(), 0);
}

// A library without any ODBC name loads; every operation then fails without a record.
TEST(MVBOdbcApi, LibraryWithoutOdbcExports) {
  CMVBEngine engine;
  engine.SetDriverManager(u"libm.so.6");
  ASSERT_EQ(engine.BindClient(), 0);
  CMVBOdbcApi* api = engine.GetOdbcApi();
  ASSERT_NE(api, nullptr);
  EXPECT_FALSE(engine.GetUnicodeSupport());  // no wide name at all
  SQLHENV env = nullptr;
  EXPECT_EQ(api->AllocEnv(&env), SQL_ERROR);
  EXPECT_EQ(api->Transact(SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(engine.GetErrorCount(), 0);
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"", u"");
  EXPECT_EQ(RaisedText([&] { (void)ws->OpenDatabase(u"db", false, false, u"DSN=x"); }), u"ODBC error");
}

TEST(MVBOdbcApi, BindingTableHas103Names) {
  int count = 0;
  const char* const* names = OdbcEntryPointNames(&count);
  ASSERT_EQ(count, 103);
  EXPECT_STREQ(names[0], "SQLAllocHandle");
  EXPECT_STREQ(names[102], "SQLGetCursorNameW");
}

TEST_F(DatabaseTest, ConnectStringsThatCannotConnect) {
  CMVBEngine engine;
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"", u"");
  const char16_t* const kRefused[] = {
      u"DATABASE=x.db",                         // no DSN=
      u"dsn=mvtest",                            // keys are upper case
      u"DSN=nosuchsource",
  };
  for (const char16_t* connect : kRefused) {
    SCOPED_TRACE(mv::Utf16ToUtf8(connect));
    EXPECT_EQ(RaisedText([&] { (void)ws->OpenDatabase(u"db", false, false, connect); }),
              u"Can't establish connection to database");
  }
  EXPECT_EQ(ws->Databases().GetCount(), 0);
  // Keys in any order, blanks before a value.
  EXPECT_NE(ws->OpenDatabase(u"db", false, false, u"UID=ann; PWD=x;DSN= mvtest"), nullptr);
  // A value beyond the layer's limit refuses the open instead of being cut.
  EXPECT_EQ(RaisedText([&] {
              (void)ws->OpenConnection(u"c", false, false, u"DSN=mvtest;PWD=" + std::u16string(300, u'x'));
            }),
            u"Can't establish connection to database");
  // An empty string leaves the choice to the driver manager, which has no
  // dialog to ask with here.
  EXPECT_EQ(RaisedText([&] { (void)ws->OpenDatabase(u"db", false, false, u""); }),
            u"Can't establish connection to database");
  ASSERT_GE(engine.GetErrorCount(), 1);
  const CMVBError* error = engine.GetError(0);
  EXPECT_EQ(error->Level(), -2);
  EXPECT_EQ(error->State().size(), 5u);
}

TEST_F(DatabaseTest, DriverMetadataAndNames) {
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  EXPECT_TRUE(db.IsConnected(false));
  EXPECT_EQ(db.GetConnect(), u"DSN=mvtest");
  EXPECT_GE(db.GetDriverVersion(), 3.0);
  EXPECT_TRUE(db.GetTransactions());
  EXPECT_NE(db.GetCursorTypes() & mvdbCursorStatic, 0);
  EXPECT_NE(db.GetIsolationLevels(), 0);
  EXPECT_EQ(db.GetDriverKind(), 3);
  EXPECT_EQ(RaisedText([&] { db.FindProperty(u"DriverVersion")->SetFromScript(CMVBValue::Double(1)); }),
            u"The property is read only");
  // Names are quoted with the driver's character, which a name cannot end.
  EXPECT_EQ(db.QuoteIdentifier(u"Order Details"), u"\"Order Details\"");
  EXPECT_EQ(db.QuoteIdentifier(u"a\"b"), u"\"a\"\"b\"");
  EXPECT_EQ(db.QuoteIdentifier(u""), u"");
  EXPECT_EQ(db.QualifyTableName(u"orders", u"", u"main"), u"\"main\".\"orders\"");
  EXPECT_EQ(db.QualifyTableName(u"orders", u"", u""), u"\"orders\"");
  EXPECT_FALSE(db.GetTypeName(SQL_INTEGER, 10, 0).empty());
  EXPECT_EQ(db.GetTypeName(12345, 10, 0), u"");
}

TEST_F(DatabaseTest, CloseKeepsTheObjectAndDropsItsChildren) {
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  db.Execute(u"CREATE TABLE t (a INTEGER)");
  CMVBRecordset* first = db.OpenRecordset(u"SELECT a FROM t", mvdbCursorForwardOnly);
  CMVBRecordset* second = db.OpenRecordset(u"SELECT a FROM t", mvdbCursorForwardOnly);
  EXPECT_EQ(first->GetName(), u"Recordset_0");
  EXPECT_EQ(second->GetName(), u"Recordset_1");
  // CLOSE moves a recordset out of RECORDSETS, so numbers repeat.
  first->CloseFromScript();
  EXPECT_EQ(RaisedText([&] { first->CloseFromScript(); }), u"An attempt to use unopened record set");
  EXPECT_EQ(db.OpenRecordset(u"SELECT a FROM t", 0)->GetName(), u"Recordset_1");
  (void)db.CreateQueryDef(u"q", u"SELECT 1");
  db.Close();
  EXPECT_FALSE(db.IsConnected(false));
  EXPECT_EQ(db.Recordsets().Count(), 0);
  EXPECT_EQ(engine.Workspaces().GetAt(0)->GetKind(), CMVBCollection::kWorkspace);
  CMVBWorkspace* ws = static_cast<CMVBWorkspace*>(engine.Workspaces().GetAt(0));
  EXPECT_EQ(ws->Databases().GetCount(), 1);
  // Deleting it from its collection closes and deletes it.
  ws->Databases().DeleteAt(0);
  EXPECT_EQ(ws->Databases().GetCount(), 0);

  // CLOSE of a workspace with databases takes it out of WORKSPACES; it stays usable.
  CMVBWorkspace* other = engine.CreateWorkspace(u"other", u"", u"");
  other->Close();
  EXPECT_EQ(engine.Workspaces().Count(), 2);
  ASSERT_NE(other->OpenConnection(u"c", false, false, ConnectString()), nullptr);
  other->Close();
  EXPECT_EQ(engine.Workspaces().Count(), 1);
  EXPECT_NE(other->OpenConnection(u"c", false, false, ConnectString()), nullptr);
}

TEST_F(DatabaseTest, TransactionsCommitAndRollBack) {
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  db.Execute(u"CREATE TABLE t (a INTEGER)");
  auto count = [&] {
    CMVBRecordset* rs = db.OpenRecordset(u"SELECT COUNT(*) FROM t", 0);
    int n = rs->GetField(0)->GetAsLong();
    db.Recordsets().DeleteAt(db.Recordsets().IndexOfItem(rs));
    return n;
  };
  ASSERT_TRUE(db.BeginTrans(0));
  db.Execute(u"INSERT INTO t VALUES (1)");
  EXPECT_TRUE(db.RollbackTrans());
  EXPECT_EQ(count(), 0);
  CMVBWorkspace& ws = *db.GetWorkspace();
  ws.BeginTrans();
  db.Execute(u"INSERT INTO t VALUES (1)");
  ws.CommitTrans();
  EXPECT_EQ(count(), 1);
  // Closing commits an open transaction.
  ASSERT_TRUE(db.BeginTrans(0));
  db.Execute(u"INSERT INTO t VALUES (2)");
  ws.Close();
  CMVBEngine engine2;
  CMVBDatabase& again = Open(engine2);
  CMVBRecordset* rs = again.OpenRecordset(u"SELECT COUNT(*) FROM t", 0);
  EXPECT_EQ(rs->GetField(0)->GetAsLong(), 2);
}

TEST_F(DatabaseTest, BadSqlLeavesAnErrorRecord) {
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  const int before = engine.GetErrorCount();
  EXPECT_EQ(RaisedText([&] { db.Execute(u"SELEC nothing"); }), u"ODBC error");
  ASSERT_EQ(engine.GetErrorCount(), before + 1);
  EXPECT_NE(mv::Utf16ToUtf8(engine.GetError(before)->Message()).find("syntax error"), std::string::npos);
  EXPECT_EQ(RaisedText([&] { (void)db.OpenRecordset(u"SELECT * FROM missing", 0); }), u"ODBC error");
  EXPECT_EQ(db.Recordsets().GetCount(), 0);
  EXPECT_EQ(RaisedText([&] { db.Execute(u""); }), u"The SQL statement is empty");
}
