// Databases and connections: the common connection object that opens a data
// source through the engine's client binding, reads what its driver can do
// and answers the identifier and type services from it, runs statements and
// transactions and owns its query definitions and recordsets; the database
// adds table definitions and relations read from the driver's catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/mvb_base.h"

class CMVBRecordset;
class CMVBTableDef;
class CMVBQueryDef;
class CMVBRelation;

// The value of a connect-string key ("DSN=", exact letter case, the first
// occurrence anywhere): blanks and tabs after it skipped, up to the next ";"
// or the end. Nullopt when the key is absent.
std::optional<std::u16string> ConnectStringValue(const std::u16string& connect, std::u16string_view key);
// Values longer than this refuse the open.
inline constexpr size_t kMaxConnectValue = 255;

// What the driver reported when the connection was made.
struct MVBDriverInfo {
  char16_t quoteChar = 0;               // 0: the data source quotes nothing
  char16_t catalogSeparator = 0;
  std::uint16_t catalogLocation = 1;    // 1 start, 2 end
  std::uint16_t identifierCase = 3;     // 1 upper, 2 lower, 3 sensitive, 4 mixed
  std::uint16_t quotedIdentifierCase = 3;
  std::uint32_t catalogUsage = 0;
  std::uint32_t schemaUsage = 0;
  std::uint16_t maxIdentifier = 256, maxColumnName = 256, maxCatalogName = 256, maxSchemaName = 256,
                maxTableName = 256, maxCursorName = 256;
  std::uint16_t cursorCommit = 0, cursorRollback = 0;
  std::uint32_t scrollConcurrency = 0;
  std::uint32_t fetchDirections = 0;    // next 1, first 2, last 4, prior 8, absolute 16, relative 32
  std::uint32_t positionedOperations = 0;
  std::uint32_t positionedStatements = 0;
  bool procedures = true;               // SQL_PROCEDURES: the data source keeps procedures
};

class CMVBBaseConnect : public CMVBBase {
 public:
  CMVBBaseConnect(CMVBWorkspace* workspace, std::u16string name, bool exclusive, bool readOnly);
  ~CMVBBaseConnect() override;

  CMVBEngine* GetEngine() override;
  CMVBBaseConnect* GetConnection() override { return this; }
  int GetDriverKind() override;
  std::u16string GetUserName() override;
  bool IsConnected(bool) override;
  void DropFromDatabase() override { Close(); }
  int GetKind() const override { return CMVBCollection::kBaseConnect; }
  int RefreshCollection(int kind) override;
  std::u16string QuoteIdentifier(const std::u16string& name) override;
  std::u16string QualifyName(const std::u16string& table, const std::u16string& catalog, std::uint32_t catalogBit,
                             const std::u16string& schema, std::uint32_t schemaBit) override;
  std::u16string QualifyTableName(const std::u16string& table, const std::u16string& catalog,
                                  const std::u16string& schema) override;
  // The data source's name of an SQL type (or of the first fallback type it
  // offers) with size and scale filled in; empty when it offers none.
  std::u16string GetTypeName(std::int16_t sqlType, std::int32_t size, std::int16_t scale) override;

  // Opens the data source; 0 or a layer code (33 when the user cancelled).
  int Open(const std::u16string& connect);
  // Deletes recordsets and query definitions, commits an open transaction
  // and disconnects. The object stays in its workspace.
  virtual void Close();

  const std::u16string& GetConnect() const { return m_connect; }
  const MVBDriverInfo& DriverInfo() const { return m_info; }
  bool SupportsProcedures() const { return m_info.procedures; }
  SQLHDBC GetConnectionHandle() const { return m_hdbc; }
  void* GetNativeConnection() const { return m_fbConnection; }

  // Script properties of the driver.
  double GetDriverVersion() const { return GetProperty(u"DriverVersion").ToDouble(); }
  int GetConformanceLevel() const { return GetProperty(u"ConformanceLevel").ToLong(); }
  bool GetTransactions() const { return GetProperty(u"Transactions").ToLong() != 0; }
  std::int32_t GetIsolationLevels();
  std::int32_t GetCursorTypes() const { return GetProperty(u"CursorTypes").ToLong(); }

  // Transactions (false when not possible).
  bool BeginTrans(int isolationLevel);
  bool CommitTrans();
  bool RollbackTrans();
  bool IsInTransaction();

  // Runs a statement with bound parameters; the affected-row count (-1
  // unknown). Raises the layer's error on failure.
  SQLLEN Execute(const std::u16string& sql, const std::vector<CMVBValue>& parameters = {});
  // OPENRECORDSET: raises the layer's error on failure.
  CMVBRecordset* OpenRecordset(const std::u16string& source, int options);
  // CREATEQUERYDEF: a pending query definition.
  CMVBQueryDef* CreateQueryDef(std::u16string name, std::u16string sql);
  CMVBCollection& QueryDefs() { return *m_queryDefs; }
  CMVBCollection& Recordsets() { return *m_recordsets; }

  // The names of the data source's tables (catalogue type "TABLE") with
  // their catalog and schema; a layer code on failure.
  struct TableRecord {
    std::u16string catalog, schema, name;
  };
  int ListTables(std::vector<TableRecord>& tables);

 protected:
  void ReadDriverInfo();
  std::vector<CMVBCollection*> ChildCollections() override { return {m_queryDefs.get(), m_recordsets.get()}; }
  int RefreshProcedures();

 private:
  int OpenOdbc(CMVBWorkspace& workspace, const std::u16string& connect);
  int OpenFrontBase(CMVBWorkspace& workspace, const std::u16string& connect);
  void Disconnect();

  SQLHDBC m_hdbc = nullptr;
  void* m_fbConnection = nullptr;
  bool m_connected = false;
  std::u16string m_userName;    // as the driver reports it
  std::u16string m_connect;
  MVBDriverInfo m_info;
  std::unique_ptr<CMVBCollection> m_queryDefs;
  std::unique_ptr<CMVBCollection> m_recordsets;
};

class CMVBConnection : public CMVBBaseConnect {
 public:
  using CMVBBaseConnect::CMVBBaseConnect;
  int GetKind() const override { return CMVBCollection::kConnection; }
};

class CMVBDatabase : public CMVBBaseConnect {
 public:
  CMVBDatabase(CMVBWorkspace* workspace, std::u16string name, bool exclusive, bool readOnly);
  ~CMVBDatabase() override;

  int GetKind() const override { return CMVBCollection::kDatabase; }
  int RefreshCollection(int kind) override;
  void Close() override;

  // CREATETABLEDEF and CREATERELATION: pending objects.
  CMVBTableDef* CreateTableDef(std::u16string name);
  CMVBRelation* CreateRelation(std::u16string name, std::u16string table, std::u16string foreignTable);
  CMVBCollection& TableDefs() { return *m_tableDefs; }
  CMVBCollection& Relations() { return *m_relations; }
  // Among the member table definitions, by name without regard to case;
  // the collection is not filled for it.
  CMVBTableDef* FindTableDef(std::u16string_view name) const;

 protected:
  std::vector<CMVBCollection*> ChildCollections() override;

 private:
  int RefreshTables();
  int RefreshRelations();
  int RefreshTablesFrontBase();
  int RefreshRelationsFrontBase();

  std::unique_ptr<CMVBCollection> m_tableDefs;
  std::unique_ptr<CMVBCollection> m_relations;
};
