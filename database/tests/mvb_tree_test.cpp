// The object tree without a data source: engine settings, named properties
// and their inheritance, the two lists of collections and their errors.
#include <gtest/gtest.h>

#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_field.h"
#include "database/mvb_index.h"
#include "database/mvb_querydef.h"
#include "database/mvb_tabledef.h"
#include "database_test_support.h"

using mv::dbtest::RaisedText;

TEST(MVBEngine, SettingsAreNamedProperties) {
  CMVBEngine engine;
  EXPECT_EQ(engine.GetDriverType(), 0);
  EXPECT_TRUE(engine.GetUnicodeSupport());
  EXPECT_EQ(engine.GetDriverManager(), u"libodbc.so.2");
  // Any non-zero value reads back as true; the setting is the property.
  engine.FindProperty(u"UNICODESUPPORT")->SetFromScript(CMVBValue::Integer(7));
  EXPECT_TRUE(engine.GetUnicodeSupport());
  engine.FindProperty(u"DriverType")->SetFromScript(CMVBValue::Text(u"5"));
  EXPECT_EQ(engine.GetDriverType(), 5);
  // An unknown driver type makes no binding and the open fails with error 4.
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"ann", u"secret");
  EXPECT_EQ(RaisedText([&] { (void)ws->OpenDatabase(u"db", false, false, u"DSN=x"); }),
            u"Can't initialize driver library");
  EXPECT_EQ(engine.GetApi(), nullptr);
  EXPECT_EQ(ws->Databases().GetCount(), 0);
}

TEST(MVBEngine, EmptyDriverManagerAsksTheUser) {
  CMVBEngine engine;
  engine.SetDriverManager(u"");
  int asked = 0;
  CMVBEngine::SetDriverManagerChooser([&] {
    ++asked;
    return std::u16string();  // cancelled
  });
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"", u"");
  EXPECT_EQ(RaisedText([&] { (void)ws->OpenDatabase(u"db", false, false, u"DSN=x"); }),
            u"Can't initialize driver library");
  CMVBEngine::SetDriverManagerChooser(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(engine.GetDriverManager(), u"");
}

TEST(MVBProperties, LookupFlagsAndPendingProperties) {
  CMVBEngine engine;
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"ann", u"pw");
  CMVBProperties& props = ws->Properties();
  const int count = props.GetCount();
  // CREATEPROPERTY makes a pending property that COUNT does not see.
  CMVBProperty* first = ws->CreateProperty(u"Colour", u"red", false, false);
  EXPECT_EQ(props.GetCount(), count);
  EXPECT_EQ(props.GetByName(u"colour"), nullptr);
  props.Add(first);
  EXPECT_EQ(props.GetCount(), count + 1);
  // A second one of the same name is a member too; the first one wins.
  CMVBProperty* second = ws->CreateProperty(u"COLOUR", u"blue", false, false);
  props.Add(second);
  EXPECT_EQ(props.GetByName(u"colour"), first);
  EXPECT_EQ(props.GetAt(-1), nullptr);
  EXPECT_EQ(props.GetAt(props.GetCount()), nullptr);
  EXPECT_EQ(RaisedText([&] { props.Add(first); }), u"Unknown error");  // already a member: 36

  // SetProperty keeps the flags of a property it finds.
  ws->SetProperty(u"ReadOnlyThing", CMVBValue::Long(1), true);
  CMVBProperty* fixed = ws->FindProperty(u"readonlything");
  EXPECT_EQ(RaisedText([&] { fixed->SetFromScript(CMVBValue::Long(2)); }), u"The property is read only");
  ws->SetProperty(u"ReadOnlyThing", CMVBValue::Long(3));
  EXPECT_EQ(fixed->GetValue().ToLong(), 3);
  EXPECT_FALSE(fixed->IsWritable());
  props.RemoveByName(u"nothing here", true);
  EXPECT_EQ(ws->GetProperty(u"UserName").ToText(), u"ann");
}

TEST(MVBProperties, InheritablePropertiesReachEveryMemberBelow) {
  CMVBEngine engine;
  CMVBWorkspace* a = engine.CreateWorkspace(u"a", u"", u"");
  CMVBWorkspace* b = engine.CreateWorkspace(u"b", u"", u"");
  engine.Properties().Add(engine.CreateProperty(u"Owner", u"sales", false, true));
  engine.Properties().Add(engine.CreateProperty(u"Local", u"x", false, false));
  for (CMVBWorkspace* ws : {a, b}) {
    ASSERT_NE(ws->FindProperty(u"Owner"), nullptr);
    EXPECT_EQ(ws->GetProperty(u"Owner").ToText(), u"sales");
    EXPECT_TRUE(ws->FindProperty(u"Owner")->IsInheritable());
    EXPECT_EQ(ws->FindProperty(u"Local"), nullptr);
  }
}

TEST(MVBCollections, AppendRefusalsAndDeletes) {
  CMVBEngine engine;
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"", u"");
  CMVBDatabase db(ws, u"db", false, false);
  CMVBTableDef* table = db.CreateTableDef(u"t");
  CMVBField* field = table->CreateField(u"f", mvdbLong);
  // Created objects wait in the pending list: COUNT does not see them.
  EXPECT_EQ(table->Fields().Count(), 0);
  EXPECT_EQ(db.TableDefs().GetCount(), 0);
  // A pending table definition already lies in its database's collection.
  EXPECT_EQ(table->GetParent(true), &db);

  // No name: 5; another kind: 9; twice: 36.
  CMVBField* unnamed = table->CreateField(u"", mvdbLong);
  EXPECT_EQ(RaisedText([&] { table->Fields().AppendFromScript(unnamed); }), u"Can't create new object");
  EXPECT_EQ(RaisedText([&] { table->Indexes().AppendFromScript(field); }),
            u"Object type doesn't match to collection type");
  table->Fields().AppendFromScript(field);  // not yet created: joins without a statement
  EXPECT_EQ(table->Fields().Count(), 1);
  EXPECT_EQ(RaisedText([&] { table->Fields().AppendFromScript(field); }), u"Unknown error");
  EXPECT_EQ(table->Fields().GetByNameFromScript(u"F"), field);
  EXPECT_EQ(table->Fields().GetByNumber(1), nullptr);
  table->Fields().DeleteByName(u"nothing");
  EXPECT_EQ(table->Fields().Count(), 1);

  // An index of a table without that column: error 25 with the name.
  CMVBIndex* index = table->CreateIndex(u"ix");
  EXPECT_EQ(RaisedText([&] { (void)index->CreateField(u"missing"); }),
            u"The TableDef object doesn't contain a \"missing\" field");
  EXPECT_NE(index->CreateField(u"f"), nullptr);

  // A read-only owner refuses appends and deletes of its schema collections.
  table->SetFlag(CMVBBase::kReadOnly, true);
  EXPECT_EQ(RaisedText([&] { table->Fields().DeleteAt(0); }), u"The object is read only");
  EXPECT_EQ(RaisedText([&] { table->Indexes().AppendFromScript(index); }), u"The object is read only");
  table->SetFlag(CMVBBase::kReadOnly, false);
  table->Fields().DeleteAt(0);
  EXPECT_EQ(table->Fields().Count(), 0);

  // A field of a definition has no value.
  CMVBField* other = table->CreateField(u"g", mvdbText, 10);
  EXPECT_EQ(RaisedText([&] { (void)other->GetAsString(); }),
            u"The method or property\tcan't be applied to the object");
  EXPECT_EQ(RaisedText([&] { other->SetAsLong(1); }), u"The method or property\tcan't be applied to the object");
}

TEST(MVBConnectString, KeysAreExactAndValuesRunToTheSemicolon) {
  struct Case {
    const char16_t* text;
    const char16_t* key;
    std::optional<std::u16string> value;
  };
  const Case kCases[] = {
      {u"DSN=books", u"DSN=", u"books"},
      {u"UID=ann;DSN= \t books  ;PWD=x", u"DSN=", u"books  "},  // leading blanks go, trailing ones stay
      {u"PWD=x;UID=ann", u"UID=", u"ann"},
      {u"dsn=books", u"DSN=", std::nullopt},                     // keys are upper case
      {u"DSN=", u"DSN=", u""},
      {u"DBPWD=one;PWD=two", u"PWD=", u"one"},                   // the first occurrence anywhere
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(mv::Utf16ToUtf8(c.text));
    EXPECT_EQ(ConnectStringValue(c.text, c.key), c.value);
  }
}

TEST(MVBQueryDef, CallTextFollowsTheParameters) {
  struct Case {
    std::vector<std::int16_t> directions;
    const char16_t* text;
  };
  const Case kCases[] = {
      {{SQL_PARAM_INPUT, SQL_PARAM_INPUT}, u"{CALL proc(?, ?)}"},
      {{SQL_RETURN_VALUE, SQL_PARAM_INPUT}, u"{?=CALL proc(?)}"},
      {{}, u"{CALL proc}"},
      {{SQL_PARAM_INPUT_OUTPUT, SQL_RESULT_COL, SQL_PARAM_OUTPUT}, u"{CALL proc(?, ?)}"},
      {{SQL_PARAM_INPUT, 0}, u""},                            // no direction: nothing to call
      {{SQL_RETURN_VALUE, SQL_RETURN_VALUE}, u""},            // two return values
  };
  for (const Case& c : kCases) {
    CMVBQueryDef query(nullptr, u"proc", u"");
    for (std::int16_t direction : c.directions) {
      CMVBParameter* parameter = query.CreateParameter(u"p", direction, mvdbLong, 0, 0);
      query.Parameters().AppendFromScript(parameter);
    }
    EXPECT_EQ(query.GetCallText(), c.text);
  }
  // Only members count: a parameter left pending adds no marker.
  CMVBQueryDef query(nullptr, u"proc", u"");
  (void)query.CreateParameter(u"p", SQL_PARAM_INPUT, mvdbLong, 0, 0);
  EXPECT_EQ(query.GetCallText(), u"{CALL proc}");
}

TEST(MVBCollections, ReferencesTellDeletedObjects) {
  CMVBEngine engine;
  CMVBWorkspace* ws = engine.CreateWorkspace(u"ws", u"", u"");
  CMVBRef<CMVBField> kept, deleted;
  CMVBRef<CMVBTableDef> table;
  CMVBRef<CMVBProperty> property;
  {
    CMVBDatabase db(ws, u"db", false, false);
    CMVBTableDef* t = db.CreateTableDef(u"t");
    CMVBField* f = t->CreateField(u"f", mvdbLong);
    CMVBField* g = t->CreateField(u"g", mvdbLong);
    t->Fields().AppendFromScript(f);
    t->Fields().AppendFromScript(g);
    table = CMVBRef<CMVBTableDef>(t);
    kept = CMVBRef<CMVBField>(f);
    deleted = CMVBRef<CMVBField>(g);
    property = CMVBRef<CMVBProperty>(t->CreateProperty(u"Note", u"x", false, false));  // pending

    // A delete through the collection frees only that member.
    t->Fields().DeleteByName(u"g");
    EXPECT_EQ(deleted.Get(), nullptr);
    EXPECT_EQ(kept.Get(), f);
    EXPECT_EQ(table.Get(), t);
    EXPECT_NE(property.Get(), nullptr);
  }
  // The database took its definitions, their fields and properties with it.
  EXPECT_EQ(table.Get(), nullptr);
  EXPECT_EQ(kept.Get(), nullptr);
  EXPECT_EQ(property.Get(), nullptr);
  EXPECT_EQ(CMVBRef<CMVBField>().Get(), nullptr);
}
