// The script classes of the database layer: DBENGINE, which scripts create
// with New, the objects below it and their collections. A script variable
// holds a handle that watches its object's lifetime (deletes, closes and
// refreshes free objects a variable may still name) and keeps the engine,
// and so the whole tree, alive while any handle to it exists.
#include <memory>
#include <new>

#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_field.h"
#include "database/mvb_index.h"
#include "database/mvb_querydef.h"
#include "database/mvb_recordset.h"
#include "database/mvb_tabledef.h"
#include "script/basic_program.h"
#include "script/objmodel/objmodel_internal.h"

namespace mv::objmodel {
namespace {

using CollectionOf = CMVBCollection& (*)(CMVBBase&);

struct DbHandle {
  std::shared_ptr<CMVBEngine> engine;
  CMVBRef<CMVBBase> object;
  CMVBRef<CMVBProperty> property;  // PROPERTY handles
  CollectionOf collection = nullptr;  // collection handles: the owner's collection
  bool properties = false;            // the owner's PROPERTIES
};

// A reference the script holds after its object went.
[[noreturn]] void InvalidReference() { throw CBException(45, u""); }

CMVBBase& Object(DbHandle& h) {
  CMVBBase* object = h.object.Get();
  if (object == nullptr) InvalidReference();
  return *object;
}

template <typename T>
T& As(DbHandle& h) {
  T* object = dynamic_cast<T*>(&Object(h));
  if (object == nullptr) InvalidReference();
  return *object;
}

// Stores a counted handle: released with the last script reference.
void StoreHandle(CBValue& result, std::unique_ptr<DbHandle> handle) {
  CClassItem* cls = result.cls;
  result = CBValue::ObjectRef(handle.release(), cls);
  result.flags |= kFlagCounted;
  result.AddObjectRef();
}

void StoreDb(CBValue& result, const DbHandle& from, CMVBBase* object) {
  if (object == nullptr) {
    StoreObject(result, nullptr);
    return;
  }
  auto handle = std::make_unique<DbHandle>();
  handle->engine = from.engine;
  handle->object = CMVBRef<CMVBBase>(object);
  StoreHandle(result, std::move(handle));
}

void StoreCollection(CBValue& result, const DbHandle& from, CMVBBase& owner, CollectionOf collection) {
  auto handle = std::make_unique<DbHandle>();
  handle->engine = from.engine;
  handle->object = CMVBRef<CMVBBase>(&owner);
  handle->collection = collection;
  StoreHandle(result, std::move(handle));
}

void StoreProperty(CBValue& result, const DbHandle& from, CMVBBase& owner, CMVBProperty* property) {
  if (property == nullptr) {
    StoreObject(result, nullptr);
    return;
  }
  auto handle = std::make_unique<DbHandle>();
  handle->engine = from.engine;
  handle->object = CMVBRef<CMVBBase>(&owner);
  handle->property = CMVBRef<CMVBProperty>(property);
  StoreHandle(result, std::move(handle));
}

CMVBBase* ArgDb(Args a, std::size_t i, std::string_view className) {
  DbHandle* handle = ArgAs<DbHandle>(a, i, className);
  return handle ? handle->object.Get() : nullptr;
}

void DestroyHandle(void* p) { delete static_cast<DbHandle*>(p); }

HostMethod OnDb(std::function<void(DbHandle&, Args, CBValue&)> f) { return On<DbHandle>(std::move(f)); }

// A named property of the object read and written as text, number or flag.
void TextProperty(ClassBuilder& c, const char* name, const char16_t* key, bool writable = true) {
  c.Property(name, "s", OnDb([key](DbHandle& h, Args, CBValue& r) { r.StoreText(Object(h).GetProperty(key).ToText()); }),
             writable ? OnDb([key](DbHandle& h, Args a, CBValue&) {
               Object(h).SetProperty(key, CMVBValue::Text(ArgText(a, 0)));
             })
                      : HostMethod{});
}

void LongProperty(ClassBuilder& c, const char* name, const char16_t* key, bool writable = true) {
  c.Property(name, "L", OnDb([key](DbHandle& h, Args, CBValue& r) { r.StoreLong(Object(h).GetProperty(key).ToLong()); }),
             writable ? OnDb([key](DbHandle& h, Args a, CBValue&) {
               Object(h).SetProperty(key, CMVBValue::Long(ArgLong(a, 0)));
             })
                      : HostMethod{});
}

void IntegerProperty(ClassBuilder& c, const char* name, const char16_t* key, bool writable = true) {
  c.Property(name, "I", OnDb([key](DbHandle& h, Args, CBValue& r) { StoreInteger(r, Object(h).GetProperty(key).ToInteger()); }),
             writable ? OnDb([key](DbHandle& h, Args a, CBValue&) {
               Object(h).SetProperty(key, CMVBValue::Integer(static_cast<std::int16_t>(ArgLong(a, 0))));
             })
                      : HostMethod{});
}

void BooleanProperty(ClassBuilder& c, const char* name, const char16_t* key, bool writable = true) {
  c.Property(name, "B", OnDb([key](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(Object(h).GetProperty(key).ToBoolean()); }),
             writable ? OnDb([key](DbHandle& h, Args a, CBValue&) {
               Object(h).SetProperty(key, CMVBValue::Boolean(ArgBool(a, 0)));
             })
                      : HostMethod{});
}

// CREATEPROPERTY and PROPERTIES, which every object class has.
void NamedProperties(ClassBuilder& c) {
  c.Method("CREATEPROPERTY", "PROPERTY", "ssB", OnDb([](DbHandle& h, Args a, CBValue& r) {
             CMVBBase& owner = Object(h);
             StoreProperty(r, h, owner, owner.CreateProperty(ArgText(a, 0), ArgText(a, 1), false, ArgBool(a, 2)));
           }));
  c.Method("PROPERTIES", "PROPERTIES", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             auto handle = std::make_unique<DbHandle>();
             handle->engine = h.engine;
             handle->object = h.object;
             handle->properties = true;
             Object(h);
             StoreHandle(r, std::move(handle));
           }));
}

ClassBuilder ObjectClass(const char* name) { return ClassBuilder(name, {}, DestroyHandle); }

CMVBCollection& CollectionIn(DbHandle& h) {
  CMVBBase& owner = Object(h);
  if (h.collection == nullptr) InvalidReference();
  return h.collection(owner);
}

void RegisterCollection(const char* name, const char* item, bool append, bool refresh) {
  ClassBuilder c = ObjectClass(name);
  c.Method("COUNT", "L", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(CollectionIn(h).Count()); }));
  c.Method("GETBYNAME", item, "s", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, CollectionIn(h).GetByNameFromScript(ArgText(a, 0)));
           }));
  c.Method("GETBYNUMBER", item, "L", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, CollectionIn(h).GetByNumber(ArgLong(a, 0)));
           }));
  c.Method("DELETEBYNAME", "N", "s", OnDb([](DbHandle& h, Args a, CBValue&) { CollectionIn(h).DeleteByName(ArgText(a, 0)); }));
  c.Method("DELETEBYNUM", "N", "L", OnDb([](DbHandle& h, Args a, CBValue&) { CollectionIn(h).DeleteAt(ArgLong(a, 0)); }));
  if (append) {
    const std::string itemClass = item;
    c.Method("APPEND", "N", "o", OnDb([itemClass](DbHandle& h, Args a, CBValue&) {
               CMVBBase* object = ArgDb(a, 0, itemClass);
               if (object == nullptr) throw CBException(13, u"");
               CollectionIn(h).AppendFromScript(object);
             }));
  }
  if (refresh) c.Method("REFRESH", "N", "", OnDb([](DbHandle& h, Args, CBValue&) { CollectionIn(h).Refresh(); }));
}

CMVBProperties& PropertiesIn(DbHandle& h) { return Object(h).Properties(); }

CMVBProperty& PropertyOf(DbHandle& h) {
  Object(h);
  CMVBProperty* property = h.property.Get();
  if (property == nullptr) InvalidReference();
  return *property;
}

void RegisterPropertyClasses() {
  ClassBuilder p = ObjectClass("PROPERTY");
  p.Property("NAME", "s", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreText(PropertyOf(h).GetName()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { PropertyOf(h).SetName(ArgText(a, 0)); }));
  p.Property("ASSTRING", "s", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreText(PropertyOf(h).GetValue().ToText()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { PropertyOf(h).SetFromScript(CMVBValue::Text(ArgText(a, 0))); }));
  p.Property("ASLONG", "L", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(PropertyOf(h).GetValue().ToLong()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { PropertyOf(h).SetFromScript(CMVBValue::Long(ArgLong(a, 0))); }));
  p.Property("ASDOUBLE", "D", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreDouble(PropertyOf(h).GetValue().ToDouble()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { PropertyOf(h).SetFromScript(CMVBValue::Double(ArgDouble(a, 0))); }));
  p.Property("ASBOOLEAN", "B", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(PropertyOf(h).GetValue().ToBoolean()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { PropertyOf(h).SetFromScript(CMVBValue::Boolean(ArgBool(a, 0))); }));

  ClassBuilder c = ObjectClass("PROPERTIES");
  c.Method("COUNT", "L", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(PropertiesIn(h).GetCount()); }));
  c.Method("GETBYNAME", "PROPERTY", "s", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreProperty(r, h, Object(h), PropertiesIn(h).GetByName(ArgText(a, 0)));
           }));
  c.Method("GETBYNUMBER", "PROPERTY", "L", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreProperty(r, h, Object(h), PropertiesIn(h).GetAt(ArgLong(a, 0)));
           }));
  c.Method("DELETEBYNAME", "N", "s", OnDb([](DbHandle& h, Args a, CBValue&) { PropertiesIn(h).RemoveByName(ArgText(a, 0), true); }));
  c.Method("DELETEBYNUM", "N", "L", OnDb([](DbHandle& h, Args a, CBValue&) { PropertiesIn(h).RemoveAt(ArgLong(a, 0), true); }));
  c.Method("APPEND", "N", "o", OnDb([](DbHandle& h, Args a, CBValue&) {
             DbHandle* other = ArgAs<DbHandle>(a, 0, "PROPERTY");
             CMVBProperty* property = other ? other->property.Get() : nullptr;
             if (property == nullptr) throw CBException(13, u"");
             PropertiesIn(h).Add(new CMVBProperty(*property));
           }));
}

// Loading a client library by name is reaching outside the program: it
// needs the external-files switch, as Declare does.
void BindClientChecked(CMVBBase& object) {
  RequireExternalFiles();
  if (CMVBEngine* engine = object.GetEngine()) {
    if (int code = engine->BindClient(); code != 0) RaiseDatabaseError(code);
  }
}

void RegisterEngineAndWorkspace() {
  ClassBuilder e(
      "DBENGINE",
      [] {
        auto* handle = new (std::nothrow) DbHandle;
        if (handle == nullptr) return static_cast<void*>(nullptr);
        handle->engine = std::make_shared<CMVBEngine>();
        handle->object = CMVBRef<CMVBBase>(handle->engine.get());
        return static_cast<void*>(handle);
      },
      DestroyHandle);
  TextProperty(e, "DRIVERMANAGER", u"DriverManager");
  IntegerProperty(e, "DRIVERTYPE", u"DriverType");
  BooleanProperty(e, "UNICODESUPPORT", u"UnicodeSupport");
  e.Method("CREATEWORKSPACE", "WORKSPACE", "sss", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, As<CMVBEngine>(h).CreateWorkspace(ArgText(a, 0), ArgText(a, 1), ArgText(a, 2)));
           }));
  e.Method("WORKSPACES", "WORKSPACES", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBEngine>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBEngine&>(o).Workspaces(); });
           }));
  NamedProperties(e);

  ClassBuilder w = ObjectClass("WORKSPACE");
  TextProperty(w, "NAME", u"Name");
  TextProperty(w, "USERNAME", u"UserName");
  TextProperty(w, "PASSWORD", u"Password");
  LongProperty(w, "LOGINTIMEOUT", u"LoginTimeout");
  LongProperty(w, "QUERYTIMEOUT", u"QueryTimeout");
  w.Method("OPENCONNECTION", "CONNECTION", "sBBs", OnDb([](DbHandle& h, Args a, CBValue& r) {
             CMVBWorkspace& workspace = As<CMVBWorkspace>(h);
             BindClientChecked(workspace);
             StoreDb(r, h, workspace.OpenConnection(ArgText(a, 0), ArgBool(a, 1), ArgBool(a, 2), ArgText(a, 3)));
           }));
  w.Method("OPENDATABASE", "DATABASE", "sBBs", OnDb([](DbHandle& h, Args a, CBValue& r) {
             CMVBWorkspace& workspace = As<CMVBWorkspace>(h);
             BindClientChecked(workspace);
             StoreDb(r, h, workspace.OpenDatabase(ArgText(a, 0), ArgBool(a, 1), ArgBool(a, 2), ArgText(a, 3)));
           }));
  w.Method("CONNECTIONS", "CONNECTIONS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBWorkspace>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBWorkspace&>(o).Connections(); });
           }));
  w.Method("DATABASES", "DATABASES", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBWorkspace>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBWorkspace&>(o).Databases(); });
           }));
  w.Method("BEGINTRANS", "N", "", OnDb([](DbHandle& h, Args, CBValue&) { As<CMVBWorkspace>(h).BeginTrans(); }));
  w.Method("COMMITTRANS", "N", "", OnDb([](DbHandle& h, Args, CBValue&) { As<CMVBWorkspace>(h).CommitTrans(); }));
  w.Method("ROLLBACKTRANS", "N", "", OnDb([](DbHandle& h, Args, CBValue&) { As<CMVBWorkspace>(h).RollbackTrans(); }));
  w.Method("CLOSE", "N", "", OnDb([](DbHandle& h, Args, CBValue&) { As<CMVBWorkspace>(h).Close(); }));
  NamedProperties(w);
}

// The members CONNECTION and DATABASE share.
void ConnectionMembers(ClassBuilder& c) {
  TextProperty(c, "NAME", u"Name");
  c.Property("DRIVERVERSION", "D", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreDouble(As<CMVBBaseConnect>(h).GetDriverVersion()); }));
  c.Property("CONFORMANCELEVEL", "I", OnDb([](DbHandle& h, Args, CBValue& r) { StoreInteger(r, As<CMVBBaseConnect>(h).GetConformanceLevel()); }));
  c.Property("TRANSACTIONS", "B", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBBaseConnect>(h).GetTransactions()); }));
  c.Property("ISOLATIONLEVELS", "L", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(As<CMVBBaseConnect>(h).GetIsolationLevels()); }));
  c.Property("CURSORTYPES", "L", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(As<CMVBBaseConnect>(h).GetCursorTypes()); }));
  c.Method("OPENRECORDSET", "RECORDSET", "sL", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, As<CMVBBaseConnect>(h).OpenRecordset(ArgText(a, 0), ArgLong(a, 1)));
           }));
  c.Method("RECORDSETS", "RECORDSETS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBBaseConnect>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBBaseConnect&>(o).Recordsets(); });
           }));
  c.Method("BEGINTRANS", "B", "L", OnDb([](DbHandle& h, Args a, CBValue& r) { r.StoreBoolean(As<CMVBBaseConnect>(h).BeginTrans(ArgLong(a, 0))); }));
  c.Method("COMMITTRANS", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBBaseConnect>(h).CommitTrans()); }));
  c.Method("ROLLBACKTRANS", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBBaseConnect>(h).RollbackTrans()); }));
  c.Method("CLOSE", "N", "", OnDb([](DbHandle& h, Args, CBValue&) { As<CMVBBaseConnect>(h).Close(); }));
  c.Method("CREATEQUERYDEF", "QUERYDEF", "ss", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, As<CMVBBaseConnect>(h).CreateQueryDef(ArgText(a, 0), ArgText(a, 1)));
           }));
  c.Method("QUERYDEFS", "QUERYDEFS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBBaseConnect>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBBaseConnect&>(o).QueryDefs(); });
           }));
  NamedProperties(c);
}

void RegisterConnectionClasses() {
  ClassBuilder connection = ObjectClass("CONNECTION");
  ConnectionMembers(connection);
  ClassBuilder database = ObjectClass("DATABASE");
  ConnectionMembers(database);
  database.Method("CREATETABLEDEF", "TABLEDEF", "s", OnDb([](DbHandle& h, Args a, CBValue& r) {
                    StoreDb(r, h, As<CMVBDatabase>(h).CreateTableDef(ArgText(a, 0)));
                  }));
  database.Method("CREATERELATION", "RELATION", "sss", OnDb([](DbHandle& h, Args a, CBValue& r) {
                    StoreDb(r, h, As<CMVBDatabase>(h).CreateRelation(ArgText(a, 0), ArgText(a, 1), ArgText(a, 2)));
                  }));
  database.Method("RELATIONS", "RELATIONS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
                    StoreCollection(r, h, As<CMVBDatabase>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBDatabase&>(o).Relations(); });
                  }));
  database.Method("TABLEDEFS", "TABLEDEFS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
                    StoreCollection(r, h, As<CMVBDatabase>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBDatabase&>(o).TableDefs(); });
                  }));
}

void RegisterTableClasses() {
  ClassBuilder t = ObjectClass("TABLEDEF");
  TextProperty(t, "NAME", u"Name");
  t.Method("CREATEFIELD", "FIELD", "sILI", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, As<CMVBTableDef>(h).CreateField(ArgText(a, 0), static_cast<std::int16_t>(ArgLong(a, 1)), ArgLong(a, 2),
                                                            static_cast<std::int16_t>(ArgLong(a, 3))));
           }));
  t.Method("CREATEINDEX", "INDEX", "s", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, As<CMVBTableDef>(h).CreateIndex(ArgText(a, 0)));
           }));
  t.Method("OPENRECORDSET", "RECORDSET", "L", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, As<CMVBTableDef>(h).OpenRecordset(ArgLong(a, 0)));
           }));
  t.Method("FIELDS", "FIELDS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBTableDef>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBTableDef&>(o).Fields(); });
           }));
  t.Method("INDEXES", "INDEXES", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBTableDef>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBTableDef&>(o).Indexes(); });
           }));
  NamedProperties(t);

  ClassBuilder x = ObjectClass("INDEX");
  TextProperty(x, "NAME", u"Name");
  BooleanProperty(x, "FOREIGN", u"Foreign");
  BooleanProperty(x, "PRIMARY", u"Primary");
  BooleanProperty(x, "UNIQUE", u"Unique");
  x.Method("CREATEFIELD", "FIELD", "s", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, As<CMVBIndex>(h).CreateField(ArgText(a, 0)));
           }));
  x.Method("FIELDS", "FIELDS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBIndex>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBIndex&>(o).Fields(); });
           }));
  NamedProperties(x);
}

void RegisterRecordsetClasses() {
  ClassBuilder s = ObjectClass("RECORDSET");
  TextProperty(s, "NAME", u"Name");
  s.Property("BOF", "B", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).IsBOF()); }));
  s.Property("EOF", "B", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).IsEOF()); }));
  s.Method("GETROWS", "L", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(static_cast<std::int32_t>(As<CMVBRecordset>(h).GetRowCount())); }));
  s.Method("ROWSAFFECTED", "L", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(static_cast<std::int32_t>(As<CMVBRecordset>(h).GetRowsAffected())); }));
  s.Method("ADDNEW", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).AddNew()); }));
  s.Method("DELETE", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).Delete()); }));
  s.Method("UPDATE", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).Update()); }));
  s.Method("CANMOVE", "B", "L", OnDb([](DbHandle& h, Args a, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).CanMove(ArgLong(a, 0))); }));
  s.Method("MOVE", "B", "LL", OnDb([](DbHandle& h, Args a, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).Move(ArgLong(a, 0), ArgLong(a, 1))); }));
  s.Method("MOVEFIRST", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).MoveFirst()); }));
  s.Method("MOVELAST", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).MoveLast()); }));
  s.Method("MOVEPREVIOUS", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).MovePrevious()); }));
  s.Method("MOVENEXT", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).MoveNext()); }));
  s.Method("MORERESULTS", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBRecordset>(h).MoreResults()); }));
  s.Method("FIELDS", "FIELDS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBRecordset>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBRecordset&>(o).Fields(); });
           }));
  s.Method("CLOSE", "N", "", OnDb([](DbHandle& h, Args, CBValue&) { As<CMVBRecordset>(h).CloseFromScript(); }));
  NamedProperties(s);

  ClassBuilder f = ObjectClass("FIELD");
  TextProperty(f, "NAME", u"Name");
  IntegerProperty(f, "TYPE", u"Type");
  LongProperty(f, "SIZE", u"Size");
  IntegerProperty(f, "SCALE", u"Scale");
  TextProperty(f, "FOREIGNNAME", u"ForeignName");
  BooleanProperty(f, "REQUIRED", u"Required");
  TextProperty(f, "SOURCETABLE", u"SourceTable");
  TextProperty(f, "SOURCEFIELD", u"SourceField");
  f.Property("ASSTRING", "s", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreText(As<CMVBField>(h).GetAsString()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { As<CMVBField>(h).SetAsString(ArgText(a, 0)); }));
  f.Property("ASLONG", "L", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(As<CMVBField>(h).GetAsLong()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { As<CMVBField>(h).SetAsLong(ArgLong(a, 0)); }));
  f.Property("ASDOUBLE", "D", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreDouble(As<CMVBField>(h).GetAsDouble()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { As<CMVBField>(h).SetAsDouble(ArgDouble(a, 0)); }));
  f.Property("ASBOOLEAN", "B", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBField>(h).GetAsBoolean()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { As<CMVBField>(h).SetAsBoolean(ArgBool(a, 0)); }));
  f.Method("GETMOREDATA", "B", "", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBField>(h).GetMoreData()); }));
  NamedProperties(f);
}

void RegisterQueryClasses() {
  ClassBuilder q = ObjectClass("QUERYDEF");
  TextProperty(q, "NAME", u"Name");
  TextProperty(q, "SQL", u"SQL");
  q.Method("CREATEPARAMETER", "PARAMETER", "sIILI", OnDb([](DbHandle& h, Args a, CBValue& r) {
             StoreDb(r, h, As<CMVBQueryDef>(h).CreateParameter(ArgText(a, 0), static_cast<std::int16_t>(ArgLong(a, 1)),
                                                               static_cast<std::int16_t>(ArgLong(a, 2)), ArgLong(a, 3),
                                                               static_cast<std::int16_t>(ArgLong(a, 4))));
           }));
  q.Method("PARAMETERS", "PARAMETERS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
             StoreCollection(r, h, As<CMVBQueryDef>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBQueryDef&>(o).Parameters(); });
           }));
  q.Method("CLOSE", "N", "", OnDb([](DbHandle& h, Args, CBValue&) { As<CMVBQueryDef>(h).CloseFromScript(); }));
  NamedProperties(q);

  ClassBuilder p = ObjectClass("PARAMETER");
  TextProperty(p, "NAME", u"Name");
  IntegerProperty(p, "DESCRIPTION", u"Description");
  IntegerProperty(p, "TYPE", u"Type");
  LongProperty(p, "SIZE", u"Size");
  IntegerProperty(p, "SCALE", u"Scale");
  p.Property("ASSTRING", "s", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreText(As<CMVBParameter>(h).GetValue().ToText()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { As<CMVBParameter>(h).SetValue(CMVBValue::Text(ArgText(a, 0))); }));
  p.Property("ASLONG", "L", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreLong(As<CMVBParameter>(h).GetValue().ToLong()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { As<CMVBParameter>(h).SetValue(CMVBValue::Long(ArgLong(a, 0))); }));
  p.Property("ASDOUBLE", "D", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreDouble(As<CMVBParameter>(h).GetValue().ToDouble()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { As<CMVBParameter>(h).SetValue(CMVBValue::Double(ArgDouble(a, 0))); }));
  p.Property("ASBOOLEAN", "B", OnDb([](DbHandle& h, Args, CBValue& r) { r.StoreBoolean(As<CMVBParameter>(h).GetValue().ToBoolean()); }),
             OnDb([](DbHandle& h, Args a, CBValue&) { As<CMVBParameter>(h).SetValue(CMVBValue::Boolean(ArgBool(a, 0))); }));
  NamedProperties(p);

  ClassBuilder rel = ObjectClass("RELATION");
  TextProperty(rel, "NAME", u"Name");
  TextProperty(rel, "TABLE", u"Table");
  TextProperty(rel, "FOREIGNTABLE", u"ForeignTable");
  rel.Method("CREATEFIELD", "FIELD", "s", OnDb([](DbHandle& h, Args a, CBValue& r) {
               StoreDb(r, h, As<CMVBRelation>(h).CreateField(ArgText(a, 0)));
             }));
  rel.Method("FIELDS", "FIELDS", "", OnDb([](DbHandle& h, Args, CBValue& r) {
               StoreCollection(r, h, As<CMVBRelation>(h), [](CMVBBase& o) -> CMVBCollection& { return static_cast<CMVBRelation&>(o).Fields(); });
             }));
  NamedProperties(rel);
}

}  // namespace

void RegisterDatabaseClasses() {
  // Item classes first: the collections name them as results.
  RegisterPropertyClasses();
  RegisterRecordsetClasses();
  RegisterTableClasses();
  RegisterQueryClasses();
  RegisterConnectionClasses();
  RegisterEngineAndWorkspace();
  RegisterCollection("WORKSPACES", "WORKSPACE", false, false);
  RegisterCollection("CONNECTIONS", "CONNECTION", false, false);
  RegisterCollection("DATABASES", "DATABASE", false, false);
  RegisterCollection("TABLEDEFS", "TABLEDEF", true, true);
  RegisterCollection("INDEXES", "INDEX", true, true);
  RegisterCollection("RECORDSETS", "RECORDSET", false, false);
  RegisterCollection("FIELDS", "FIELD", true, true);
  RegisterCollection("QUERYDEFS", "QUERYDEF", true, false);
  RegisterCollection("PARAMETERS", "PARAMETER", true, true);
  RegisterCollection("RELATIONS", "RELATION", true, true);
}

}  // namespace mv::objmodel
