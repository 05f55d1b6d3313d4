// Schema objects against SQLite: the object tree walked from the engine, a
// schema made by scripted table definitions, indexes and relations, filled
// and edited through recordsets and queried through a query definition; and
// the FrontBase binding against a stand-in client library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "database/fb_api.h"
#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_field.h"
#include "database/mvb_index.h"
#include "database/mvb_querydef.h"
#include "database/mvb_recordset.h"
#include "database/mvb_tabledef.h"
#include "database_test_support.h"

using mv::dbtest::DatabaseTest;
using mv::dbtest::RaisedText;

namespace {

// Every object reachable from the engine through the script collections,
// one line each, indented by depth.
void Walk(CMVBCollection& collection, int depth, std::string& out) {
  for (int i = 0; i < collection.Count(); ++i) {
    CMVBBase* object = collection.GetByNumber(i);
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(object->GetKind()) + " " +
           mv::Utf16ToUtf8(object->GetName()) + "\n";
    std::vector<CMVBCollection*> children;
    switch (object->GetKind()) {
      case CMVBCollection::kWorkspace: {
        auto* ws = static_cast<CMVBWorkspace*>(object);
        children = {&ws->Databases(), &ws->Connections()};
        break;
      }
      case CMVBCollection::kDatabase: {
        auto* db = static_cast<CMVBDatabase*>(object);
        children = {&db->TableDefs(), &db->Relations(), &db->QueryDefs(), &db->Recordsets()};
        break;
      }
      case CMVBCollection::kTableDef: {
        auto* table = static_cast<CMVBTableDef*>(object);
        children = {&table->Fields(), &table->Indexes()};
        break;
      }
      case CMVBCollection::kIndex: children = {&static_cast<CMVBIndex*>(object)->Fields()}; break;
      case CMVBCollection::kRelation: children = {&static_cast<CMVBRelation*>(object)->Fields()}; break;
      case CMVBCollection::kRecordset: children = {&static_cast<CMVBRecordset*>(object)->Fields()}; break;
      case CMVBCollection::kQueryDef: children = {&static_cast<CMVBQueryDef*>(object)->Parameters()}; break;
      default: break;
    }
    for (CMVBCollection* child : children) Walk(*child, depth + 1, out);
  }
}

}  // namespace

TEST_F(DatabaseTest, TheObjectTreeFromTheCatalogue) {
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  db.Execute(u"CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)");
  db.Execute(u"CREATE TABLE orders (no INTEGER PRIMARY KEY, owner INTEGER, CONSTRAINT fk_owner FOREIGN KEY "
             u"(owner) REFERENCES people (id))");
  db.Execute(u"CREATE INDEX ix_owner ON orders (owner)");
  (void)db.OpenRecordset(u"SELECT name FROM people", mvdbCursorForwardOnly);
  std::string tree;
  Walk(engine.Workspaces(), 0, tree);
  // Kinds: 3 workspace, 5 database, 9 table, 15 index, 17 field, 19 relation, 13 recordset.
  EXPECT_NE(tree.find("3 ws\n  5 db\n"), std::string::npos) << tree;
  EXPECT_NE(tree.find("    9 people\n      17 id\n      17 name\n"), std::string::npos) << tree;
  EXPECT_NE(tree.find("    9 orders\n      17 no\n      17 owner\n"), std::string::npos) << tree;
  EXPECT_NE(tree.find("      15 ix_owner\n        17 owner\n"), std::string::npos) << tree;
  EXPECT_NE(tree.find("    13 Recordset_0\n      17 name\n"), std::string::npos) << tree;

  auto* people = static_cast<CMVBTableDef*>(db.TableDefs().GetByNameFromScript(u"PEOPLE"));
  ASSERT_NE(people, nullptr);
  auto* name = static_cast<CMVBField*>(people->Fields().GetByNameFromScript(u"name"));
  EXPECT_TRUE(name->IsRequired());
  EXPECT_EQ(name->GetSourceField(), u"\"people\".\"name\"");
  CMVBIndex* key = people->FindUniqueIndex();
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->Fields().Count(), 1);
  auto* orders = static_cast<CMVBTableDef*>(db.TableDefs().GetByNameFromScript(u"orders"));
  bool foreign = false;
  for (int i = 0; i < orders->Indexes().Count(); ++i) {
    foreign = foreign || static_cast<CMVBIndex*>(orders->Indexes().GetAt(i))->IsForeign();
  }
  EXPECT_TRUE(foreign);
  // The relation pairs the referenced column with the referencing one.
  ASSERT_EQ(db.Relations().Count(), 1) << tree;
  auto* relation = static_cast<CMVBRelation*>(db.Relations().GetAt(0));
  EXPECT_EQ(relation->GetTable(), u"people");
  EXPECT_EQ(relation->GetForeignTable(), u"orders");
  ASSERT_EQ(relation->Fields().Count(), 1);
  EXPECT_EQ(relation->Fields().GetAt(0)->GetName(), u"id");
  EXPECT_EQ(static_cast<CMVBField*>(relation->Fields().GetAt(0))->GetForeignName(), u"owner");
}

TEST_F(DatabaseTest, ScriptedSchemaFilledEditedAndQueried) {
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  const int before = db.TableDefs().Count();
  EXPECT_EQ(before, 0);

  // people (id key, name unique), orders (no key, owner referring to people.id).
  CMVBTableDef* people = db.CreateTableDef(u"people");
  people->Fields().AppendFromScript(people->CreateField(u"id", mvdbLong));
  CMVBField* name = people->CreateField(u"name", mvdbText, 40);
  name->SetProperty(u"Required", CMVBValue::Boolean(true));
  people->Fields().AppendFromScript(name);
  people->Fields().AppendFromScript(people->CreateField(u"age", mvdbLong));
  CMVBIndex* key = people->CreateIndex(u"pk_people");
  key->SetPrimary(true);
  key->Fields().AppendFromScript(key->CreateField(u"id"));
  people->Indexes().AppendFromScript(key);
  CMVBIndex* unique = people->CreateIndex(u"ix_name");
  unique->SetUnique(true);
  unique->Fields().AppendFromScript(unique->CreateField(u"name"));
  people->Indexes().AppendFromScript(unique);
  db.TableDefs().AppendFromScript(people);
  ASSERT_EQ(db.TableDefs().Count(), 1);

  CMVBTableDef* orders = db.CreateTableDef(u"orders");
  orders->Fields().AppendFromScript(orders->CreateField(u"no", mvdbLong));
  orders->Fields().AppendFromScript(orders->CreateField(u"owner", mvdbLong));
  CMVBRelation* relation = db.CreateRelation(u"fk_owner", u"people", u"orders");
  CMVBField* pair = relation->CreateField(u"id");
  pair->SetProperty(u"ForeignName", CMVBValue::Text(u"owner"));
  relation->Fields().AppendFromScript(pair);
  db.Relations().AppendFromScript(relation);
  db.TableDefs().AppendFromScript(orders);
  ASSERT_EQ(db.TableDefs().Count(), 2);

  // A failing CREATE TABLE sends the definition back to pending, quietly.
  CMVBTableDef* again = db.CreateTableDef(u"people");
  again->Fields().AppendFromScript(again->CreateField(u"x", mvdbLong));
  EXPECT_EQ(RaisedText([&] { db.TableDefs().AppendFromScript(again); }), u"");
  EXPECT_EQ(db.TableDefs().Count(), 2);
  // A type without a name in the data source stops with error 12.
  CMVBTableDef* odd = db.CreateTableDef(u"odd");
  odd->Fields().AppendFromScript(odd->CreateField(u"x", 99));
  EXPECT_EQ(RaisedText([&] { db.TableDefs().AppendFromScript(odd); }),
            u"The type 99 does not supported by data source");
  EXPECT_EQ(db.TableDefs().Count(), 2);

  // Fill through a recordset opened on the table definition.
  CMVBRecordset* rs = people->OpenRecordset(mvdbCursorStatic);
  ASSERT_NE(rs, nullptr);
  const struct {
    int id;
    const char16_t* name;
    int age;
  } kRows[] = {{1, u"Ann", 31}, {2, u"Bob", 42}, {3, u"Cy", 27}};
  for (const auto& row : kRows) {
    ASSERT_TRUE(rs->AddNew());
    rs->FindField(u"id")->SetAsLong(row.id);
    rs->FindField(u"name")->SetAsString(row.name);
    rs->FindField(u"age")->SetAsLong(row.age);
    ASSERT_TRUE(rs->Update());
  }
  db.Execute(u"INSERT INTO orders VALUES (10, 2)");
  // The key holds: a second Ann, or an order of nobody, is refused.
  EXPECT_EQ(RaisedText([&] { db.Execute(u"INSERT INTO people VALUES (9, 'Ann', 1)"); }), u"ODBC error");
  db.Execute(u"PRAGMA foreign_keys = ON");
  EXPECT_EQ(RaisedText([&] { db.Execute(u"INSERT INTO orders VALUES (11, 99)"); }), u"ODBC error");

  // Edit through the recordset at the cursor: the driver offers positioned
  // updates and deletes, and a failed one would leave the driver's record
  // before the statement by key ran instead.
  ASSERT_NE(db.DriverInfo().positionedOperations & SQL_POS_UPDATE, 0u);
  ASSERT_NE(db.DriverInfo().positionedOperations & SQL_POS_DELETE, 0u);
  CMVBRecordset* edit = db.OpenRecordset(u"SELECT id, name, age FROM people ORDER BY id", mvdbCursorStatic);
  const int errors = engine.GetErrorCount();
  edit->FindField(u"age")->SetAsLong(32);
  EXPECT_TRUE(edit->MoveNext());
  edit->FindField(u"name")->SetAsString(u"Bobby");
  EXPECT_TRUE(edit->Update());
  EXPECT_TRUE(edit->MoveNext());
  EXPECT_TRUE(edit->Delete());  // Cy
  edit->CloseFromScript();
  EXPECT_EQ(engine.GetErrorCount(), errors);

  // A query definition with a parameter.
  CMVBQueryDef* query = db.CreateQueryDef(u"older", u"SELECT name FROM people WHERE age > ? ORDER BY name");
  CMVBParameter* minimum = query->CreateParameter(u"minimum", SQL_PARAM_INPUT, mvdbLong, 0, 0);
  query->Parameters().AppendFromScript(minimum);
  db.QueryDefs().AppendFromScript(query);
  ASSERT_EQ(db.QueryDefs().Count(), 1);
  EXPECT_EQ(RaisedText([&] { query->CloseFromScript(); }), u"An attempt to use unopened query");
  auto run = [&](int value) {
    minimum->SetValue(CMVBValue::Long(value));
    CMVBRecordset* result = db.OpenRecordset(u"older", mvdbCursorForwardOnly);
    std::vector<std::u16string> names;
    for (; !result->IsEOF(); result->MoveNext()) names.push_back(result->GetField(0)->GetAsString());
    result->CloseFromScript();
    return names;
  };
  EXPECT_EQ(run(30), (std::vector<std::u16string>{u"Ann", u"Bobby"}));
  EXPECT_EQ(run(40), (std::vector<std::u16string>{u"Bobby"}));
  EXPECT_EQ(run(10), (std::vector<std::u16string>{u"Ann", u"Bobby"}));  // Cy was deleted
  CMVBRecordset* ages = db.OpenRecordset(u"SELECT age FROM people WHERE id = 1", 0);
  EXPECT_EQ(ages->GetField(0)->GetAsLong(), 32);

  // Fields added and dropped on an existing table.
  people->Fields().AppendFromScript(people->CreateField(u"city", mvdbText, 20));
  people->Fields().Refresh();
  EXPECT_NE(people->Fields().GetByNameFromScript(u"city"), nullptr);
  people->Fields().DeleteByName(u"city");
  people->Fields().Refresh();
  EXPECT_EQ(people->Fields().GetByNameFromScript(u"city"), nullptr);
  // Dropping the unique index's only column drops the index and leaves it pending.
  people->Indexes().Refresh();
  auto* ix = static_cast<CMVBIndex*>(people->Indexes().GetByNameFromScript(u"ix_name"));
  ASSERT_NE(ix, nullptr);
  const int indexes = people->Indexes().Count();
  ix->Fields().DeleteAt(0);
  EXPECT_EQ(people->Indexes().Count(), indexes - 1);
  db.Execute(u"INSERT INTO people VALUES (9, 'Ann', 1)");  // no longer unique

  // An inheritable property of the database reaches the tables and their columns.
  db.Properties().Add(db.CreateProperty(u"Owner", u"sales", false, true));
  EXPECT_EQ(people->GetProperty(u"owner").ToText(), u"sales");
  EXPECT_EQ(people->Fields().GetAt(0)->GetProperty(u"Owner").ToText(), u"sales");
  EXPECT_EQ(query->Parameters().GetAt(0)->GetProperty(u"Owner").ToText(), u"sales");

  // Dropping the table through the collection.
  db.Recordsets().Clear();
  db.TableDefs().DeleteByName(u"ORDERS");
  db.TableDefs().Refresh();
  EXPECT_EQ(db.TableDefs().Count(), 1);
}

TEST_F(DatabaseTest, CollectionsFillOnceAndRefreshOnRequest) {
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  db.Execute(u"CREATE TABLE t (a INTEGER)");
  db.Close();
  EXPECT_EQ(db.TableDefs().Count(), 0);  // the fill failed: not connected
  ASSERT_EQ(db.Open(ConnectString()), 0);
  EXPECT_EQ(db.TableDefs().Count(), 0);  // and is not asked again
  db.TableDefs().Refresh();
  ASSERT_EQ(db.TableDefs().Count(), 1);
  // A source naming a table opens it only once the table is listed; a
  // query definition that is not a member is not looked for.
  EXPECT_EQ(db.OpenRecordset(u"t", mvdbCursorForwardOnly)->GetFieldCount(), 1);
  (void)db.CreateQueryDef(u"t", u"SELECT 1, 2");
  EXPECT_EQ(db.OpenRecordset(u"t", mvdbCursorForwardOnly)->GetFieldCount(), 1);
  // A definition that lies in no database opens nothing.
  CMVBTableDef loose(&db, u"t");
  EXPECT_EQ(loose.OpenRecordset(0), nullptr);
}

namespace {

class FakeFrontBase {
 public:
  FakeFrontBase() {
    m_engine.SetDriverType(1);
    m_engine.SetDriverManager(mv::Utf8ToUtf16(MV_FAKE_FB_PATH));
  }
  ~FakeFrontBase() {
    if (m_handle) dlclose(m_handle);
  }
  std::string TakeLog() {
    std::string log = reinterpret_cast<const char* (*)()>(dlsym(Handle(), "FakeFbLog"))();
    reinterpret_cast<void (*)()>(dlsym(Handle(), "FakeFbClearLog"))();
    return log;
  }
  // Meta data and row handlers the client holds for the layer.
  int Live() { return reinterpret_cast<int (*)()>(dlsym(Handle(), "FakeFbLive"))(); }
  CMVBEngine& Engine() { return m_engine; }

 private:
  void* Handle() {
    if (!m_handle) m_handle = dlopen(MV_FAKE_FB_PATH, RTLD_NOW | RTLD_NOLOAD);
    return m_handle;
  }
  void* m_handle = nullptr;
  CMVBEngine m_engine;
};

}  // namespace

TEST(MVBFrontBase, BindsTheClientByNameAndReadsItsSchema) {
  int count = 0;
  const char* const* names = CMVBFbApi::EntryPointNames(&count);
  EXPECT_EQ(count, 127);
  EXPECT_STREQ(names[0], "fbcInitialize");
  EXPECT_STREQ(names[count - 1], "fbcdmdRelease");

  FakeFrontBase fb;
  CMVBWorkspace* ws = fb.Engine().CreateWorkspace(u"ws", u"ann", u"secret");
  CMVBDatabase* db = ws->OpenDatabase(u"shop", false, false, u"SERVER=host1;DBPWD=dbpw;USERPWD=userpw");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(fb.TakeLog(), "init;connect shop@host1 dbpw;session XMas ann userpw whatever;");
  EXPECT_EQ(db->GetProperty(u"PhysicalName").ToText(), u"shop");
  EXPECT_TRUE(db->IsConnected(false));

  // Statements are followed by a commit; a failing one reports error 2.
  EXPECT_EQ(db->ExecuteSql(nullptr, u"insert into t values (1)"), 0);
  EXPECT_EQ(fb.TakeLog(), "sql insert into t values (1)|sql commit;|");
  EXPECT_EQ(db->ExecuteSql(nullptr, u"bad statement"), mv::db::kFrontBaseError);
  fb.TakeLog();

  ASSERT_EQ(db->TableDefs().Count(), 2);
  auto* orders = static_cast<CMVBTableDef*>(db->TableDefs().GetAt(1));
  EXPECT_EQ(orders->GetName(), u"orders");
  EXPECT_EQ(orders->GetSelectText(), u"SELECT * FROM orders;");  // no quote character: plain names stay bare
  ASSERT_EQ(orders->Fields().Count(), 3);
  EXPECT_EQ(static_cast<CMVBField*>(orders->Fields().GetAt(0))->GetType(), 4);
  auto* people = static_cast<CMVBTableDef*>(db->TableDefs().GetAt(0));
  ASSERT_EQ(people->Fields().Count(), 2);
  EXPECT_EQ(static_cast<CMVBField*>(people->Fields().GetAt(1))->GetType(), -1);  // "varchar" has no mapping
  ASSERT_EQ(people->Indexes().Count(), 1);
  EXPECT_EQ(people->Indexes().GetAt(0)->GetName(), u"pk_people");

  // More COLUMNS than REFD_COLUMNS: only existing fields get a foreign name.
  ASSERT_EQ(db->Relations().Count(), 1);
  auto* relation = static_cast<CMVBRelation*>(db->Relations().GetAt(0));
  EXPECT_EQ(relation->GetName(), u"fk_owner");
  EXPECT_EQ(relation->GetTable(), u"people");
  EXPECT_EQ(relation->GetForeignTable(), u"orders");
  ASSERT_EQ(relation->Fields().Count(), 1);
  EXPECT_EQ(static_cast<CMVBField*>(relation->Fields().GetAt(0))->GetForeignName(), u"owner");
  EXPECT_EQ(db->QueryDefs().Count(), 0);
  fb.TakeLog();

  db->Close();
  EXPECT_EQ(fb.TakeLog(), "close;");
  EXPECT_FALSE(db->IsConnected(false));
}

TEST(MVBFrontBase, RefusedConnectionsAndAMissingClient) {
  {
    FakeFrontBase fb;
    CMVBWorkspace* ws = fb.Engine().CreateWorkspace(u"ws", u"", u"");
    EXPECT_EQ(RaisedText([&] { (void)ws->OpenDatabase(u"missing", false, false, u""); }),
              u"Can't establish connection to database");
    EXPECT_EQ(RaisedText([&] { (void)ws->OpenConnection(u"shop", false, false, u"UID=refused"); }),
              u"Can't establish connection to database");
    EXPECT_NE(fb.TakeLog().find("close;"), std::string::npos);  // the refused session's connection is closed
    EXPECT_EQ(ws->Databases().GetCount() + ws->Connections().GetCount(), 0);
    // A schema answer without TABLES gives no table definitions.
    CMVBDatabase* bare = ws->OpenDatabase(u"x", false, false, u"DATABASE=bare");
    EXPECT_EQ(bare->TableDefs().Count(), 0);
  }
  CMVBEngine engine;
  engine.SetDriverType(1);
  engine.SetDriverManager(u"/nonexistent/libfbclient.so");
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"", u"");
  EXPECT_EQ(RaisedText([&] { (void)ws->OpenDatabase(u"shop", false, false, u""); }),
            u"Can't initialize driver library");
  EXPECT_EQ(engine.GetApi(), nullptr);
}

TEST(MVBFrontBase, RecordsetReadsRowsForwardIntoReadOnlyFields) {
  FakeFrontBase fb;
  CMVBWorkspace* ws = fb.Engine().CreateWorkspace(u"ws", u"ann", u"");
  CMVBDatabase* db = ws->OpenDatabase(u"shop", false, false, u"");
  ASSERT_NE(db, nullptr);
  fb.TakeLog();
  const int before = fb.Live();

  CMVBRecordset* rs = db->OpenRecordset(u"select * from people;", 0);
  ASSERT_NE(rs, nullptr);
  // The first row comes alone, the rest in batches.
  EXPECT_EQ(fb.TakeLog(), "sql select * from people;|fetch 1;");
  ASSERT_EQ(rs->GetFieldCount(), 4);
  const std::u16string names[] = {u"id", u"name", u"score", u"born"};
  const std::int16_t types[] = {mvdbLong, mvdbText, mvdbDouble, -1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rs->GetField(i)->GetName(), names[i]);
    EXPECT_EQ(rs->GetField(i)->GetType(), types[i]) << i;
  }
  EXPECT_EQ(rs->GetField(2)->GetScale(), 2);
  EXPECT_FALSE(rs->IsBOF());
  EXPECT_FALSE(rs->IsEOF());
  EXPECT_EQ(rs->FindField(u"id")->GetAsLong(), 1);
  EXPECT_EQ(rs->FindField(u"name")->GetAsString(), u"Ann");
  EXPECT_DOUBLE_EQ(rs->FindField(u"score")->GetAsDouble(), 2.5);
  // A value in a layout the layer does not read stays empty, never read as text.
  EXPECT_TRUE(rs->FindField(u"born")->GetValue().IsEmpty());
  EXPECT_EQ(RaisedText([&] { rs->FindField(u"name")->SetAsString(u"Bea"); }), u"The property is read only");
  EXPECT_FALSE(rs->AddNew());

  // The client fetches forward only.
  EXPECT_FALSE(rs->MoveFirst());
  EXPECT_FALSE(rs->MovePrevious());
  EXPECT_FALSE(rs->CanMove(2));
  ASSERT_TRUE(rs->MoveNext());
  EXPECT_EQ(fb.TakeLog(), "release rows;fetch 64;");
  EXPECT_EQ(rs->FindField(u"id")->GetAsLong(), 2);
  EXPECT_TRUE(rs->FindField(u"name")->GetValue().IsEmpty());  // NULL, not the previous row's value
  ASSERT_TRUE(rs->Move(1, 0));
  EXPECT_EQ(fb.TakeLog(), "");  // the same batch
  EXPECT_EQ(rs->FindField(u"id")->GetAsLong(), -7);
  EXPECT_EQ(rs->FindField(u"name")->GetAsString(), u"Zo\u00EB");  // 8-bit text widened
  EXPECT_DOUBLE_EQ(rs->FindField(u"score")->GetAsDouble(), -0.25);
  EXPECT_FALSE(rs->MoveNext());
  EXPECT_TRUE(rs->IsEOF());
  EXPECT_FALSE(rs->MoveNext());
  EXPECT_EQ(RaisedText([&] { (void)rs->FindField(u"id")->GetAsLong(); }), u"The end of record set has been reached");

  // CLOSE gives back what the client holds; a second CLOSE finds it closed.
  rs->CloseFromScript();
  EXPECT_EQ(fb.Live(), before);
  EXPECT_EQ(rs->GetFieldCount(), 0);
  EXPECT_EQ(RaisedText([&] { rs->CloseFromScript(); }), u"An attempt to use unopened record set");
}

TEST(MVBFrontBase, RecordsetsWithoutRows) {
  FakeFrontBase fb;
  CMVBWorkspace* ws = fb.Engine().CreateWorkspace(u"ws", u"ann", u"");
  CMVBDatabase* db = ws->OpenDatabase(u"shop", false, false, u"");
  ASSERT_NE(db, nullptr);
  const int before = fb.Live();

  // An empty result still describes its columns.
  CMVBRecordset* empty = db->OpenRecordset(u"select * from empty;", 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetFieldCount(), 4);
  EXPECT_TRUE(empty->IsBOF());
  EXPECT_TRUE(empty->IsEOF());
  EXPECT_FALSE(empty->MoveNext());
  EXPECT_EQ(empty->Open(), mv::db::kRecordsetAlreadyOpen);

  // A failing statement leaves a recordset that never opened.
  CMVBRecordset* failed = db->OpenRecordset(u"select bad;", 0);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->GetFieldCount(), 0);
  EXPECT_TRUE(failed->IsEOF());
  EXPECT_EQ(RaisedText([&] { failed->CloseFromScript(); }), u"An attempt to use unopened record set");
  EXPECT_EQ(RaisedText([&] { (void)db->OpenRecordset(u"", 0); }), u"The SQL statement is empty");

  // Recordsets left open are released with their database.
  CMVBRecordset* people = db->OpenRecordset(u"select * from people;", 0);
  ASSERT_NE(people, nullptr);
  EXPECT_GT(fb.Live(), before);
  db->Close();
  EXPECT_EQ(fb.Live(), before);
}
