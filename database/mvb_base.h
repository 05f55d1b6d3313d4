// The base of every object of the database layer: its place in the object
// tree, its named properties, and the operations through which any object
// reaches the engine, the client binding, the handles of the workspace and
// connection above it and that connection's identifier and type services.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sql.h>

#include "database/mvb_collection.h"
#include "database/mvb_ref.h"
#include "database/mvb_value.h"

class CMVBEngine;
class CMVBWorkspace;
class CMVBBaseConnect;
class CMVBOdbcApi;
class CMVBFbApi;
class CMVBError;
class ColumnBuffers;

class CMVBBase : public CMVBLifetime {
 public:
  // Object flags.
  static constexpr std::uint32_t kReadOnly = 0x1;
  static constexpr std::uint32_t kExclusive = 0x2;
  static constexpr std::uint32_t kSearchable = 0x4;
  static constexpr std::uint32_t kBound = 0x8;

  CMVBBase(CMVBBase* parent, std::u16string name);
  CMVBBase(const CMVBBase&) = delete;
  CMVBBase& operator=(const CMVBBase&) = delete;
  virtual ~CMVBBase();

  // A workspace makes its environment handle, a database or connection its
  // connection handle, the engine's current one on the way up.
  virtual CMVBEngine* GetEngine() { return m_parent ? m_parent->GetEngine() : nullptr; }
  virtual CMVBWorkspace* GetWorkspace() { return m_parent ? m_parent->GetWorkspace() : nullptr; }
  virtual CMVBBaseConnect* GetConnection() { return m_parent ? m_parent->GetConnection() : nullptr; }
  // The loaded binding of the engine's driver type, or null.
  CMVBOdbcApi* GetOdbcApi();
  CMVBFbApi* GetFrontBaseApi();
  virtual int GetDriverType() { return m_parent ? m_parent->GetDriverType() : -1; }
  virtual int GetDriverKind() { return m_parent ? m_parent->GetDriverKind() : 0; }
  bool GetUnicodeSupport();
  virtual std::u16string GetUserName() { return m_parent ? m_parent->GetUserName() : std::u16string(); }
  virtual void ReportError(std::unique_ptr<CMVBError> record);
  // Through the parent, or with `throughCollection` through the owner of the
  // collection that holds the object.
  virtual bool IsConnected(bool throughCollection);

  // What a collection's APPEND and delete carry into the database.
  virtual int CreateInDatabase() { return 0; }
  virtual void DropFromDatabase() {}
  virtual int BindParameters(SQLHSTMT) { return 0; }
  virtual void AfterExecute(SQLHSTMT, SQLRETURN) {}
  virtual int GetKind() const { return CMVBCollection::kEngine; }
  // Fills the owned collection of that kind from the catalogue; 0 or a code.
  virtual int RefreshCollection(int) { return 0; }
  // Copies an inheritable property to the members of the child collections.
  virtual void PropagateProperty(const CMVBProperty& property);

  // Identifier and type services of the connection above.
  virtual std::u16string QuoteIdentifier(const std::u16string& name);
  virtual std::u16string QualifyName(const std::u16string& table, const std::u16string& catalog, std::uint32_t catalogBit,
                                     const std::u16string& schema, std::uint32_t schemaBit);
  virtual std::u16string QualifyTableName(const std::u16string& table, const std::u16string& catalog,
                                          const std::u16string& schema);
  virtual std::u16string GetTypeName(std::int16_t sqlType, std::int32_t size, std::int16_t scale);

  // The parent, or the owner of the containing collection.
  CMVBBase* GetParent(bool throughCollection = false) const;
  CMVBCollection* GetContainingCollection() const { return m_collection; }
  void SetContainingCollection(CMVBCollection* collection) { m_collection = collection; }
  CMVBProperties& Properties() { return *m_properties; }

  // Named properties. SetProperty assigns an existing one (keeping its
  // flags) or appends a new, non-inheritable one.
  CMVBProperty* FindProperty(std::u16string_view name) const { return m_properties->GetByName(name); }
  CMVBValue GetProperty(std::u16string_view name) const;
  void SetProperty(const std::u16string& name, CMVBValue value, bool readOnly = false);
  std::u16string GetName() const;
  void SetName(std::u16string name) { SetProperty(u"Name", CMVBValue::Text(std::move(name))); }
  // CREATEPROPERTY: a pending property that PROPERTIES lists once appended.
  CMVBProperty* CreateProperty(std::u16string name, std::u16string value, bool readOnly, bool inheritable);

  std::uint32_t GetFlags() const { return m_flags; }
  void SetFlag(std::uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
  bool HasFlag(std::uint32_t flag) const { return (m_flags & flag) != 0; }

  // A statement on the connection above with the workspace's query timeout; null on failure.
  SQLHSTMT AllocateStatement();
  // Resets parameters, unbinds, closes and, with `drop`, frees the statement.
  void FreeStatement(SQLHSTMT statement, bool drop);
  // Runs SQL text on `statement`, or on a temporary statement when null.
  // `parameters` are bound in order to the '?' markers before the object's
  // own (BindParameters). Returns a layer code.
  int ExecuteSql(SQLHSTMT statement, const std::u16string& text, const std::vector<CMVBValue>& parameters = {},
                 SQLLEN* rowCount = nullptr);
  bool SupportsFunction(SQLUSMALLINT function);
  // Describes and binds result columns (1-based numbers, all when empty).
  bool BindResultColumns(SQLHSTMT statement, ColumnBuffers& buffers, const std::vector<SQLUSMALLINT>& columns = {});
  // Runs a catalogue function on a new statement and reads every row, all
  // columns bound; 0, or 3 when the call or a fetch fails.
  using CatalogCall = std::function<SQLRETURN(CMVBOdbcApi&, SQLHSTMT)>;
  int ReadCatalog(const CatalogCall& call, std::vector<std::vector<CMVBValue>>& rows);

 protected:
  // The owned collections whose members receive inheritable properties, in order.
  virtual std::vector<CMVBCollection*> ChildCollections() { return {}; }
  // Makes a collection-owned child, refusing it as the collection's code says.
  template <typename T>
  T* AddPending(CMVBCollection& collection, std::unique_ptr<T> object) {
    T* raw = object.release();
    if (int code = collection.Append(raw, false); code != 0) {
      delete raw;
      RaiseDatabaseError(code);
    }
    return raw;
  }

  CMVBBase* m_parent;                          // not owned; null for the engine
  CMVBCollection* m_collection = nullptr;      // not owned
  std::unique_ptr<CMVBProperties> m_properties;
  std::uint32_t m_flags = 0;
};

// Text of a layer message with its one placeholder (%s or %d) filled in.
std::u16string FormatErrorText(int code, const std::u16string& argument);
