// Recordsets over SQLite: opening, moving, fields and their values, editing
// by UPDATE, ADDNEW and DELETE, and long values read a buffer at a time.
#include "database/mvb_recordset.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_tabledef.h"
#include "database_test_support.h"

using mv::dbtest::DatabaseTest;
using mv::dbtest::RaisedText;

// The main roads run with wide entry points and again with plain narrow ones.
class RecordsetTest : public DatabaseTest, public ::testing::WithParamInterface<bool> {
 protected:
  CMVBDatabase& OpenPeople(CMVBEngine& engine) {
    engine.SetUnicodeSupport(GetParam());
    CMVBDatabase& db = Open(engine);
    db.Execute(u"CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER, score REAL)");
    const struct {
      int id;
      const char16_t* name;
      int age;
      double score;
    } kRows[] = {{1, u"Ann", 31, 1.5}, {2, u"Bob", 42, 2.5}, {3, u"O'Neil", 27, 3.25}};
    for (const auto& r : kRows) {
      db.Execute(u"INSERT INTO people (id, name, age, score) VALUES (?, ?, ?, ?)",
                 {CMVBValue::Long(r.id), CMVBValue::Text(r.name), CMVBValue::Long(r.age), CMVBValue::Double(r.score)});
    }
    return db;
  }
  static std::vector<std::u16string> Names(CMVBDatabase& db) {
    CMVBRecordset* rs = db.OpenRecordset(u"SELECT name FROM people ORDER BY id", mvdbCursorForwardOnly);
    std::vector<std::u16string> names;
    for (; !rs->IsEOF(); rs->MoveNext()) names.push_back(rs->GetField(0)->GetAsString());
    db.Recordsets().DeleteAt(db.Recordsets().IndexOfItem(rs));
    return names;
  }
};

INSTANTIATE_TEST_SUITE_P(Unicode, RecordsetTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

TEST_P(RecordsetTest, NavigationAndFields) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenPeople(engine);
  CMVBRecordset* rs = db.OpenRecordset(u"SELECT id, name, age, score FROM people ORDER BY id", mvdbCursorStatic);
  ASSERT_EQ(rs->Fields().Count(), 4);
  EXPECT_EQ(rs->GetField(1)->GetName(), u"name");
  EXPECT_EQ(rs->Fields().GetByNameFromScript(u"AGE"), rs->GetField(2));
  EXPECT_EQ(rs->GetField(1)->GetSourceField(), u"\"people\".\"name\"");
  EXPECT_EQ(rs->GetField(0)->GetType(), mvdbInteger);
  EXPECT_FALSE(rs->IsBOF());
  EXPECT_EQ(rs->GetField(0)->GetAsLong(), 1);
  EXPECT_EQ(rs->GetField(1)->GetAsString(), u"Ann");
  EXPECT_DOUBLE_EQ(rs->GetField(3)->GetAsDouble(), 1.5);

  EXPECT_TRUE(rs->MoveLast());
  EXPECT_EQ(rs->GetField(1)->GetAsString(), u"O'Neil");
  EXPECT_FALSE(rs->MoveNext());
  EXPECT_TRUE(rs->IsEOF());
  EXPECT_EQ(RaisedText([&] { (void)rs->GetField(0)->GetAsLong(); }), u"The end of record set has been reached");
  EXPECT_EQ(RaisedText([&] { rs->GetField(0)->SetAsLong(9); }), u"The end of record set has been reached");
  EXPECT_TRUE(rs->MovePrevious());
  EXPECT_TRUE(rs->MovePrevious());
  EXPECT_TRUE(rs->MovePrevious());
  EXPECT_EQ(rs->GetField(0)->GetAsLong(), 1);
  EXPECT_FALSE(rs->MovePrevious());
  EXPECT_TRUE(rs->IsBOF());
  EXPECT_TRUE(rs->MoveFirst());
  EXPECT_TRUE(rs->Move(1, 1));  // absolute row 2
  EXPECT_EQ(rs->GetField(1)->GetAsString(), u"Bob");
  EXPECT_FALSE(rs->Move(-1, -1));
  EXPECT_TRUE(rs->CanMove(mvdbCursorForwardOnly));

  // A forward-only recordset goes one way.
  CMVBRecordset* forward = db.OpenRecordset(u"SELECT id FROM people ORDER BY id", mvdbCursorForwardOnly);
  EXPECT_FALSE(forward->MoveFirst());
  EXPECT_FALSE(forward->MovePrevious());
  EXPECT_FALSE(forward->CanMove(2));
  EXPECT_TRUE(forward->CanMove(0));
  EXPECT_TRUE(forward->Move(0, 0));  // start 0 and rows 0: the next row
  EXPECT_EQ(forward->GetField(0)->GetAsLong(), 2);

  // No rows: both ends at once.
  CMVBRecordset* empty = db.OpenRecordset(u"SELECT id FROM people WHERE id > 100", mvdbCursorStatic);
  EXPECT_TRUE(empty->IsEOF());
  EXPECT_TRUE(empty->IsBOF());
  EXPECT_EQ(db.Recordsets().Count(), 3);
}

TEST_P(RecordsetTest, EditsNameTheRowAndKeepValuesOutOfTheText) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenPeople(engine);
  ASSERT_EQ(db.TableDefs().Count(), 1);
  CMVBRecordset* rs = db.OpenRecordset(u"SELECT * FROM people ORDER BY id", mvdbCursorStatic);
  ASSERT_FALSE(rs->IsReadOnly());
  EXPECT_FALSE(rs->Update());  // nothing written: nothing runs
  const std::u16string hostile = u"x'); DROP TABLE people; --";
  rs->FindField(u"name")->SetAsString(hostile);
  EXPECT_TRUE(rs->Update());
  EXPECT_EQ(rs->GetRowsAffected(), 1);
  // A move writes a pending change first; text written to a number column
  // keeps the column's kind.
  EXPECT_TRUE(rs->MoveNext());
  rs->FindField(u"age")->SetAsString(u"43");
  EXPECT_TRUE(rs->MoveNext());

  EXPECT_TRUE(rs->AddNew());
  rs->FindField(u"id")->SetAsLong(4);
  rs->FindField(u"name")->SetAsString(u"Dee \"the\" 'quoted'");
  EXPECT_TRUE(rs->Update());
  EXPECT_EQ(Names(db), (std::vector<std::u16string>{hostile, u"Bob", u"O'Neil", u"Dee \"the\" 'quoted'"}));
  CMVBRecordset* check = db.OpenRecordset(u"SELECT age FROM people WHERE id = 2", mvdbCursorStatic);
  EXPECT_EQ(check->GetField(0)->GetAsLong(), 43);

  // DELETE of the row the recordset stands on (O'Neil) moves on.
  CMVBRecordset* del = db.OpenRecordset(u"SELECT * FROM people WHERE id >= 3 ORDER BY id", mvdbCursorStatic);
  EXPECT_EQ(del->FindField(u"name")->GetAsString(), u"O'Neil");
  EXPECT_TRUE(del->Delete());
  EXPECT_EQ(del->FindField(u"id")->GetAsLong(), 4);
  EXPECT_EQ(Names(db), (std::vector<std::u16string>{hostile, u"Bob", u"Dee \"the\" 'quoted'"}));

  // Closing writes what the script left unsaved.
  CMVBRecordset* last = db.OpenRecordset(u"SELECT * FROM people WHERE id = 2", mvdbCursorStatic);
  last->FindField(u"name")->SetAsString(u"Robert");
  last->CloseFromScript();
  EXPECT_EQ(Names(db)[1], u"Robert");
}

TEST_P(RecordsetTest, TheSourceNamesTheTableToEdit) {
  CMVBEngine engine;
  CMVBDatabase& db = OpenPeople(engine);
  db.Execute(u"CREATE TABLE pets (pid INTEGER PRIMARY KEY, owner INTEGER)");
  ASSERT_EQ(db.TableDefs().Count(), 2);
  struct Case {
    const char16_t* source;
    std::optional<std::u16string> table;
  };
  const Case kCases[] = {
      {u"people", u"people"},
      {u"SELECT * FROM people;", u"people"},
      {u"SELECT * FROM people WHERE id = 1", u"people"},
      {u"SELECT * FROM \"people\" WHERE id = 1", u"people"},
      {u"SELECT * from people WHERE id = 1", u"SELECT * from people WHERE id = 1"},  // the keyword is upper case
      {u"SELECT * FROM people, pets", std::nullopt},
      {u"SELECT * FROM people , pets", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(mv::Utf16ToUtf8(c.source));
    CMVBRecordset* rs = nullptr;
    EXPECT_EQ(RaisedText([&] { rs = db.OpenRecordset(c.source, mvdbCursorStatic); }), u"");
    if (!rs) continue;
    EXPECT_EQ(rs->GetFromTable(), c.table);
    if (!c.table || *c.table != u"people") {
      EXPECT_FALSE(rs->AddNew());
    }
    if (!c.table) {
      EXPECT_FALSE(rs->Update());
      EXPECT_FALSE(rs->Delete());
    }
  }
  EXPECT_EQ(Names(db), (std::vector<std::u16string>{u"Ann", u"Bob", u"O'Neil"}));

  // A read-only database gives read-only recordsets and fields.
  CMVBDatabase* readOnly = db.GetWorkspace()->OpenDatabase(u"ro", false, true, ConnectString());
  readOnly->TableDefs().EnsureFilled();
  CMVBRecordset* rs = readOnly->OpenRecordset(u"people", mvdbCursorStatic);
  EXPECT_TRUE(rs->IsReadOnly());
  EXPECT_EQ(RaisedText([&] { rs->GetField(1)->SetAsString(u"x"); }), u"The property is read only");
  EXPECT_FALSE(rs->AddNew());
}

TEST_F(DatabaseTest, LongTextIsReadAPieceAtATime) {
  CMVBEngine engine;
  CMVBDatabase& db = Open(engine);
  db.Execute(u"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT, memo VARCHAR(20000))");
  std::u16string big;
  for (int i = 0; big.size() < 1024 * 1024; ++i) big += mv::FormatInt(i) + u" \u00e9\u4e2d;";
  db.Execute(u"INSERT INTO notes VALUES (1, ?, ?)", {CMVBValue::Text(big), CMVBValue::Text(big.substr(0, 15000))});
  db.Execute(u"INSERT INTO notes VALUES (2, NULL, NULL)");
  db.Execute(u"INSERT INTO notes VALUES (3, ?, NULL)", {CMVBValue::Text(big.substr(0, 30000))});
  // Every piece a field holds, the row move's and each GETMOREDATA's.
  const auto readAll = [](CMVBFieldRecset& field, std::size_t& pieces, std::size_t& largest) {
    std::u16string all = field.GetAsString();
    pieces = 1;
    largest = all.size();
    while (field.GetMoreData()) {
      const std::u16string piece = field.GetAsString();
      all += piece;
      largest = std::max(largest, piece.size());
      ++pieces;
    }
    return all;
  };
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide);
    engine.SetUnicodeSupport(wide);
    CMVBRecordset* rs = db.OpenRecordset(u"SELECT body, memo FROM notes ORDER BY id", mvdbCursorForwardOnly);
    CMVBFieldRecset* body = rs->GetField(0);
    CMVBFieldRecset* memo = rs->GetField(1);
    // A row move holds one buffer of a long value, never the whole of it.
    EXPECT_LE(body->GetAsString().size(), 10240u);
    std::size_t pieces = 0, largest = 0;
    EXPECT_EQ(readAll(*body, pieces, largest), big);
    EXPECT_GT(pieces, 100u);
    EXPECT_LE(largest, 10240u);
    EXPECT_FALSE(body->GetMoreData());  // nothing remains to read
    EXPECT_EQ(readAll(*memo, pieces, largest), big.substr(0, 15000));
    // The long column is not bound and reports the capped unit count.
    EXPECT_FALSE(memo->HasFlag(CMVBBase::kBound));
    EXPECT_LE(memo->GetSize(), 10240);
    // A NULL in the next row empties the field.
    EXPECT_TRUE(rs->MoveNext());
    EXPECT_EQ(memo->GetAsString(), u"");
    EXPECT_TRUE(memo->GetValue().IsEmpty());
    EXPECT_TRUE(body->GetValue().IsEmpty());
    EXPECT_FALSE(body->GetMoreData());
    EXPECT_TRUE(rs->MoveNext());
    EXPECT_EQ(readAll(*body, pieces, largest), big.substr(0, 30000));
    EXPECT_EQ(RaisedText([&] { db.Recordsets().DeleteAt(db.Recordsets().IndexOfItem(rs)); }), u"");

    // A row move reads the next row from its start, whatever the last one left unread.
    rs = db.OpenRecordset(u"SELECT body FROM notes WHERE id <> 2 ORDER BY id", mvdbCursorForwardOnly);
    body = rs->GetField(0);
    EXPECT_TRUE(body->GetMoreData());
    EXPECT_TRUE(rs->MoveNext());
    EXPECT_EQ(readAll(*body, pieces, largest), big.substr(0, 30000));
    EXPECT_EQ(RaisedText([&] { db.Recordsets().DeleteAt(db.Recordsets().IndexOfItem(rs)); }), u"");
  }
}
