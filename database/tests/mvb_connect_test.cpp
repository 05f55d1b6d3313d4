#include "database/mvb_connect.h"

#include <gtest/gtest.h>

#include "database/mvb_engine.h"
#include "database/mvb_recordset.h"
#include "database/mvb_tabledef.h"
#include "database/odbc_api.h"
#include "database_test_support.h"

using mv::dbtest::DatabaseTest;
using mv::dbtest::RaisedText;

TEST(MVBConnectString, KeysValuesAndBraces) {
  MVBConnectString s(u"DSN=books; uid = ann ;PWD={a;b}}c};novalue;Database=/tmp/x.db");
  EXPECT_EQ(s.Get(u"dsn"), u"books");
  EXPECT_EQ(s.Get(u"UID"), u"ann");
  EXPECT_EQ(s.Get(u"PWD"), u"a;b}c");
  EXPECT_EQ(s.Get(u"DATABASE"), u"/tmp/x.db");
  EXPECT_FALSE(s.Get(u"novalue").has_value());
  EXPECT_FALSE(s.Get(u"SERVER").has_value());
}

TEST(MVBOpen, MissingDriverManagerFailsCleanly) {
  CMVBEngine engine;
  engine.SetDriverManager(u"/nonexistent/libodbc.so.2");
  CMVBWorkspace& ws = engine.CreateWorkspace(u"ws", u"", u"");
  EXPECT_EQ(RaisedText([&] { (void)ws.OpenDatabase(u"db", false, false, u"DSN=x"); }),
            u"Can't initialize driver library");
  EXPECT_EQ(ws.GetDatabaseCount(), 0);
  EXPECT_EQ(engine.GetOdbcApi(), nullptr);
}

TEST(MVBOpen, FrontBaseClientIsNotAvailable) {
  CMVBEngine engine;
  engine.SetDriverType(1);
  CMVBWorkspace& ws = engine.CreateWorkspace(u"ws", u"", u"");
  EXPECT_EQ(RaisedText([&] { (void)ws.OpenConnection(u"c", false, false, u"SERVER=h;DATABASE=d"); }),
            u"Can't initialize driver library");
}

// A library without any ODBC name loads; every operation then fails without a record.
TEST(MVBOdbcApi, LibraryWithoutOdbcExports) {
  CMVBEngine engine;
  engine.SetDriverManager(u"libm.so.6");
  ASSERT_EQ(engine.BindClientLibrary(), 0);
  CMVBOdbcApi* api = engine.GetOdbcApi();
  ASSERT_NE(api, nullptr);
  EXPECT_TRUE(api->IsLoaded());
  EXPECT_FALSE(engine.GetUnicodeSupport());  // no wide name at all
  SQLHENV env = nullptr;
  EXPECT_EQ(api->AllocEnv(&env), SQL_ERROR);
  EXPECT_EQ(api->AllocHandle(7, &env), SQL_ERROR);
  EXPECT_EQ(api->Transact(SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(api->ExtendedFetch(nullptr, SQL_FETCH_FIRST, 1, nullptr, nullptr), SQL_ERROR);
  EXPECT_EQ(engine.GetErrorCount(), 0);
  EXPECT_EQ(api->Load(), 0);  // a second load changes nothing
  CMVBWorkspace& ws = engine.CreateWorkspace(u"ws", u"", u"");
  EXPECT_EQ(RaisedText([&] { (void)ws.OpenDatabase(u"db", false, false, u"DSN=x"); }), u"ODBC error");
}

TEST(MVBOdbcApi, BindingTableHas103Names) {
  int count = 0;
  const char* const* names = OdbcEntryPointNames(&count);
  ASSERT_EQ(count, 103);
  EXPECT_STREQ(names[0], "SQLAllocHandle");
  EXPECT_STREQ(names[52], "SQLMoreResults");
  EXPECT_STREQ(names[53], "SQLGetDiagRecA");
  EXPECT_STREQ(names[54], "SQLGetDiagRecW");
  EXPECT_STREQ(names[102], "SQLGetCursorNameW");
}

TEST_F(DatabaseTest, MissingDriverLeavesADiagnostic) {
  CMVBEngine engine;
  CMVBWorkspace& ws = engine.CreateWorkspace(u"ws", u"", u"");
  EXPECT_EQ(RaisedText([&] {
              (void)ws.OpenDatabase(u"db", false, false, u"DRIVER=/nonexistent/libnodriver.so;DATABASE=x");
            }),
            u"Can't establish connection to database");
  EXPECT_EQ(ws.GetDatabaseCount(), 0);
  // An empty string leaves the choice to the driver manager, which has no
  // default source here and no dialog to ask with.
  EXPECT_EQ(RaisedText([&] { (void)ws.OpenDatabase(u"db", false, false, u""); }),
            u"Can't establish connection to database");
  ASSERT_GE(engine.GetErrorCount(), 1);
  const CMVBError* error = engine.GetError(0);
  EXPECT_EQ(error->Level(), -2);
  EXPECT_EQ(error->State().size(), 5u);
  EXPECT_FALSE(error->Message().empty());
}

TEST_F(DatabaseTest, DataSourceNameFromPrivateConfiguration) {
  std::ofstream(mv::dbtest::TestDir() / "odbc.ini")
      << "[mvtest]\nDriver=MVSQLite3\nDatabase=" << m_file.string() << "\n";
  CMVBEngine engine;
  CMVBWorkspace& ws = engine.CreateWorkspace(u"ws", u"", u"");
  CMVBDatabase* db = ws.OpenDatabase(u"db", false, false, u"DSN=mvtest");
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(db->IsConnected(false));
  EXPECT_EQ(db->GetConnect(), u"DSN=mvtest");
  EXPECT_EQ(RaisedText([&] { (void)ws.OpenDatabase(u"db2", false, false, u"DSN=nosuchsource"); }),
            u"Can't establish connection to database");
  EXPECT_EQ(ws.GetDatabaseCount(), 1);
}

// The main roads run with wide entry points and again with plain narrow ones.
class DatabaseRoadTest : public DatabaseTest, public ::testing::WithParamInterface<bool> {
 protected:
  CMVBDatabase& OpenWithMode(CMVBEngine& engine) {
    engine.SetUnicodeSupport(GetParam());
    return Open(engine);
  }
};

INSTANTIATE_TEST_SUITE_P(Unicode, DatabaseRoadTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

namespace {

void MakePeople(CMVBDatabase& db) {
  db.Execute(u"CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER, score REAL)");
  const struct {
    int id;
    const char16_t* name;
    int age;
    double score;
  } kRows[] = {{1, u"Ann", 31, 1.5}, {2, u"Bob", 42, 2.5}, {3, u"O'Neil", 27, 3.25}};
  for (const auto& r : kRows) {
    EXPECT_EQ(db.Execute(u"INSERT INTO people (id, name, age, score) VALUES (?, ?, ?, ?)",
                         {CMVBValue::Long(r.id), CMVBValue::Text(r.name), CMVBValue::Long(r.age),
                          CMVBValue::Double(r.score)}),
              1);
  }
}

std::vector<std::u16string> Names(CMVBDatabase& db) {
  CMVBRecordset* rs = db.OpenRecordset(u"SELECT name FROM people ORDER BY id", mvdbCursorForwardOnly);
  std::vector<std::u16string> names;
  while (!rs->IsEOF()) {
    names.push_back(rs->GetField(0)->GetValue().ToText());
    rs->MoveNext();
  }
  db.RemoveRecordset(rs);
  return names;
}

}  // namespace

TEST_P(DatabaseRoadTest, RecordsetNavigation) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenWithMode(engine);
  MakePeople(db);
  CMVBRecordset* rs = db.OpenRecordset(u"SELECT id, name, age, score FROM people ORDER BY id", mvdbCursorStatic);
  ASSERT_EQ(rs->GetFieldCount(), 4);
  EXPECT_EQ(rs->GetField(1)->GetName(), u"name");
  EXPECT_EQ(rs->FindField(u"AGE"), rs->GetField(2));
  EXPECT_FALSE(rs->IsBOF());
  EXPECT_EQ(rs->GetField(0)->GetValue().ToLong(), 1);
  EXPECT_EQ(rs->GetField(1)->GetValue().ToText(), u"Ann");
  EXPECT_DOUBLE_EQ(rs->GetField(3)->GetValue().ToDouble(), 1.5);

  EXPECT_TRUE(rs->MoveLast());
  EXPECT_EQ(rs->GetField(1)->GetValue().ToText(), u"O'Neil");
  EXPECT_FALSE(rs->MoveNext());
  EXPECT_TRUE(rs->IsEOF());
  EXPECT_TRUE(rs->MovePrevious());
  EXPECT_EQ(rs->GetField(1)->GetValue().ToText(), u"O'Neil");
  EXPECT_TRUE(rs->MovePrevious());
  EXPECT_TRUE(rs->MovePrevious());
  EXPECT_EQ(rs->GetField(0)->GetValue().ToLong(), 1);
  EXPECT_FALSE(rs->MovePrevious());
  EXPECT_TRUE(rs->IsBOF());
  EXPECT_TRUE(rs->MoveFirst());
  EXPECT_FALSE(rs->IsBOF());
  EXPECT_EQ(rs->GetField(1)->GetValue().ToText(), u"Ann");
  EXPECT_TRUE(rs->Move(1, 1));  // absolute row 2
  EXPECT_EQ(rs->GetField(1)->GetValue().ToText(), u"Bob");
  EXPECT_FALSE(rs->Move(-1, -1));

  // A forward-only recordset goes one way.
  CMVBRecordset* forward = db.OpenRecordset(u"SELECT id FROM people ORDER BY id", mvdbCursorForwardOnly);
  EXPECT_FALSE(forward->MoveFirst());
  EXPECT_TRUE(forward->MoveNext());
  EXPECT_EQ(forward->GetField(0)->GetValue().ToLong(), 2);

  // No rows: both ends at once.
  CMVBRecordset* empty = db.OpenRecordset(u"SELECT id FROM people WHERE id > 100", mvdbCursorStatic);
  EXPECT_TRUE(empty->IsEOF());
  EXPECT_TRUE(empty->GetField(0)->GetValue().IsEmpty());
  EXPECT_EQ(db.GetRecordsetCount(), 3);
}

TEST_P(DatabaseRoadTest, EditingThroughRecordsets) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenWithMode(engine);
  MakePeople(db);
  ASSERT_EQ(db.GetTableDefCount(), 1);
  CMVBRecordset* rs = db.OpenRecordset(u"SELECT * FROM people ORDER BY id", mvdbCursorStatic);
  ASSERT_FALSE(rs->IsReadOnly());

  // UPDATE with nothing written runs nothing.
  EXPECT_FALSE(rs->Update());
  // Values that look like SQL stay values.
  const std::u16string hostile = u"x'); DROP TABLE people; --";
  ASSERT_TRUE(rs->FindField(u"name")->SetValue(CMVBValue::Text(hostile)));
  EXPECT_TRUE(rs->Update());
  EXPECT_EQ(rs->GetRowsAffected(), 1);

  // A move writes a pending change first.
  EXPECT_TRUE(rs->MoveNext());
  ASSERT_TRUE(rs->FindField(u"age")->SetValue(CMVBValue::Long(43)));
  EXPECT_TRUE(rs->MoveNext());

  EXPECT_TRUE(rs->AddNew());
  EXPECT_TRUE(rs->FindField(u"id")->GetValue().IsEmpty());
  rs->FindField(u"id")->SetValue(CMVBValue::Long(4));
  rs->FindField(u"name")->SetValue(CMVBValue::Text(u"Dee \"the\" 'quoted'"));
  EXPECT_TRUE(rs->Update());

  EXPECT_EQ(Names(db), (std::vector<std::u16string>{hostile, u"Bob", u"O'Neil", u"Dee \"the\" 'quoted'"}));
  CMVBRecordset* check = db.OpenRecordset(u"SELECT age, score FROM people WHERE id = 2", mvdbCursorStatic);
  EXPECT_EQ(check->GetField(0)->GetValue().ToLong(), 43);
  CMVBRecordset* added = db.OpenRecordset(u"SELECT age FROM people WHERE id = 4", mvdbCursorStatic);
  EXPECT_TRUE(added->GetField(0)->GetValue().IsEmpty());  // never written: NULL

  // DELETE of the row the recordset stands on (O'Neil) moves on.
  CMVBRecordset* del = db.OpenRecordset(u"SELECT * FROM people WHERE id >= 3 ORDER BY id", mvdbCursorStatic);
  EXPECT_EQ(del->FindField(u"name")->GetValue().ToText(), u"O'Neil");
  EXPECT_TRUE(del->Delete());
  EXPECT_EQ(del->FindField(u"id")->GetValue().ToLong(), 4);
  EXPECT_EQ(Names(db), (std::vector<std::u16string>{hostile, u"Bob", u"Dee \"the\" 'quoted'"}));
}

TEST_P(DatabaseRoadTest, EditingNeedsOneTable) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenWithMode(engine);
  MakePeople(db);
  db.Execute(u"CREATE TABLE pets (pid INTEGER PRIMARY KEY, owner INTEGER)");
  ASSERT_EQ(db.GetTableDefCount(), 2);
  struct Case {
    const char16_t* source;
    std::optional<std::u16string> table;
  };
  const Case kCases[] = {
      {u"people", u"people"},
      {u"SELECT * FROM people;", u"people"},
      {u"SELECT * from people WHERE id = 1", u"people"},
      {u"SELECT * FROM \"people\" WHERE id = 1", u"people"},
      {u"SELECT * FROM people, pets", std::nullopt},
      {u"SELECT * FROM people , pets", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(mv::Utf16ToUtf8(c.source));
    CMVBRecordset* rs = nullptr;
    EXPECT_EQ(RaisedText([&] { rs = db.OpenRecordset(c.source, mvdbCursorStatic); }), u"");
    if (!rs) continue;
    EXPECT_EQ(rs->GetFromTable(), c.table);
    if (!c.table) {
      rs->GetField(1)->SetValue(CMVBValue::Text(u"changed"));
      EXPECT_FALSE(rs->Update());
      EXPECT_FALSE(rs->Delete());
      EXPECT_FALSE(rs->AddNew());
    }
  }
  EXPECT_EQ(Names(db), (std::vector<std::u16string>{u"Ann", u"Bob", u"O'Neil"}));

  // A read-only database gives read-only recordsets.
  CMVBDatabase* readOnly = db.GetWorkspace()->OpenDatabase(u"ro", false, true, ConnectString());
  CMVBRecordset* rs = readOnly->OpenRecordset(u"people", mvdbCursorStatic);
  EXPECT_TRUE(rs->IsReadOnly());
  EXPECT_FALSE(rs->GetField(1)->SetValue(CMVBValue::Text(u"x")));
  EXPECT_FALSE(rs->AddNew());
}

TEST_P(DatabaseRoadTest, TransactionsCommitAndRollBack) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenWithMode(engine);
  MakePeople(db);
  EXPECT_NE(db.DriverInfo().transactions, 0);
  EXPECT_TRUE(db.CommitTrans());  // nothing open: nothing to do
  EXPECT_FALSE(db.IsInTransaction());

  ASSERT_TRUE(db.BeginTrans(0));
  EXPECT_TRUE(db.IsInTransaction());
  db.Execute(u"DELETE FROM people WHERE id = 1");
  EXPECT_TRUE(db.RollbackTrans());
  EXPECT_FALSE(db.IsInTransaction());
  EXPECT_EQ(Names(db).size(), 3u);

  ASSERT_TRUE(db.BeginTrans(0));
  db.Execute(u"DELETE FROM people WHERE id = 1");
  EXPECT_TRUE(db.CommitTrans());
  EXPECT_EQ(Names(db).size(), 2u);

  // The workspace ends the transactions of all its databases.
  CMVBWorkspace& ws = *db.GetWorkspace();
  ws.BeginTrans();
  db.Execute(u"DELETE FROM people");
  ws.RollbackTrans();
  EXPECT_EQ(Names(db).size(), 2u);
  ws.BeginTrans();
  db.Execute(u"DELETE FROM people WHERE id = 2");
  ws.CommitTrans();
  EXPECT_EQ(Names(db), std::vector<std::u16string>{u"O'Neil"});

  // Closing commits an open transaction.
  ASSERT_TRUE(db.BeginTrans(0));
  db.Execute(u"DELETE FROM people");
  ws.Close();
  CMVBEngine engine2;
  EXPECT_TRUE(Names(Open(engine2)).empty());
}

TEST_P(DatabaseRoadTest, CatalogueDescribesTables) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenWithMode(engine);
  MakePeople(db);
  db.Execute(u"CREATE TABLE \"pet \"\"list\"\"\" (pid INTEGER PRIMARY KEY, owner INTEGER REFERENCES people(id), "
             u"tag TEXT UNIQUE)");
  EXPECT_EQ(db.QuoteIdentifier(u"pet \"list\""), u"\"pet \"\"list\"\"\"");
  std::vector<std::u16string> tables = db.TableNames();
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (std::vector<std::u16string>{u"people", u"pet \"list\""}));

  ASSERT_EQ(db.GetTableDefCount(), 2);
  CMVBTableDef* pets = db.FindTableDef(u"PET \"LIST\"");
  ASSERT_NE(pets, nullptr);
  ASSERT_EQ(pets->Fields().size(), 3u);
  EXPECT_EQ(pets->Fields()[1].name, u"owner");
  EXPECT_EQ(pets->Fields()[2].typeName, u"TEXT");
  const MVBIndexInfo* key = pets->FindUniqueIndex();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->primary);
  EXPECT_EQ(key->columns, std::vector<std::u16string>{u"pid"});
  ASSERT_EQ(pets->ForeignKeys().size(), 1u);
  EXPECT_EQ(pets->ForeignKeys()[0].primaryTable, u"people");
  EXPECT_EQ(pets->ForeignKeys()[0].foreignColumns, std::vector<std::u16string>{u"owner"});

  // A table name opens the whole table, quoted as the driver wants.
  CMVBRecordset* rs = db.OpenRecordset(u"pet \"list\"", mvdbCursorStatic);
  EXPECT_EQ(rs->GetFieldCount(), 3);
  EXPECT_TRUE(rs->IsEOF());
}

TEST_P(DatabaseRoadTest, BadSqlLeavesAnErrorRecord) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenWithMode(engine);
  const int before = engine.GetErrorCount();
  EXPECT_EQ(RaisedText([&] { db.Execute(u"SELEC nothing"); }), u"ODBC error");
  ASSERT_EQ(engine.GetErrorCount(), before + 1);
  const CMVBError* error = engine.GetError(before);
  EXPECT_EQ(error->Level(), -2);
  EXPECT_EQ(error->State().size(), 5u);
  EXPECT_NE(mv::Utf16ToUtf8(error->Message()).find("syntax error"), std::string::npos);
  EXPECT_EQ(RaisedText([&] { (void)db.OpenRecordset(u"SELECT * FROM missing", 0); }), u"ODBC error");
  EXPECT_EQ(db.GetRecordsetCount(), 0);
  EXPECT_EQ(RaisedText([&] { db.Execute(u""); }), u"The SQL statement is empty");
  // A statement without rows ends its fetch loop at once and records nothing.
  const int count = engine.GetErrorCount();
  std::vector<std::vector<CMVBValue>> rows;
  std::u16string type = u"VIEW";
  EXPECT_EQ(db.ReadCatalog(
                [&](CMVBOdbcApi& api, SQLHSTMT s) {
                  return api.Tables(s, nullptr, 0, nullptr, 0, nullptr, 0, reinterpret_cast<SQLWCHAR*>(type.data()),
                                    SQL_NTS);
                },
                rows),
            0);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(engine.GetErrorCount(), count);
}

TEST_P(DatabaseRoadTest, TableDefinitionsCreateAndDropTables) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenWithMode(engine);
  EXPECT_FALSE(db.GetTypeName(SQL_INTEGER, 10, 0).empty());
  EXPECT_EQ(db.GetTypeName(12345, 10, 0), u"");

  std::unique_ptr<CMVBTableDef> def = db.CreateTableDef(u"order \"items\"");
  EXPECT_EQ(RaisedText([&] { (void)db.AppendTableDef(db.CreateTableDef(u"empty")); }),
            u"The object contains no fields");
  def->CreateField(u"id", mvdbLong);
  def->CreateField(u"label", mvdbText, 40);
  def->CreateField(u"price", mvdbDouble);
  def->SetPrimaryKey({u"id"});
  CMVBTableDef& created = db.AppendTableDef(std::move(def));
  ASSERT_EQ(created.Fields().size(), 3u);
  EXPECT_EQ(created.Fields()[1].name, u"label");
  ASSERT_NE(created.FindUniqueIndex(), nullptr);
  EXPECT_EQ(created.FindUniqueIndex()->columns, std::vector<std::u16string>{u"id"});

  CMVBRecordset* rs = db.OpenRecordset(u"order \"items\"", mvdbCursorStatic);
  EXPECT_TRUE(rs->AddNew());
  rs->FindField(u"id")->SetValue(CMVBValue::Long(1));
  rs->FindField(u"label")->SetValue(CMVBValue::Text(u"pen"));
  EXPECT_TRUE(rs->Update());
  db.RemoveRecordset(rs);

  auto unsupported = db.CreateTableDef(u"odd");
  unsupported->CreateField(u"x", 99);
  EXPECT_EQ(RaisedText([&] { (void)db.AppendTableDef(std::move(unsupported)); }),
            u"The type 99 does not supported by data source");

  EXPECT_EQ(db.GetTableDefCount(), 1);
  db.DeleteTableDef(u"ORDER \"ITEMS\"");
  EXPECT_EQ(db.GetTableDefCount(), 0);
  EXPECT_TRUE(db.TableNames().empty());
  EXPECT_EQ(RaisedText([&] { db.DeleteTableDef(u"nothing"); }),
            u"The item \"nothing\" is not found in the collection");
}
