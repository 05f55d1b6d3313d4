// Databases and connections: the common connection object that opens a data
// source through the ODBC binding, reads what its driver can do, runs
// statements and transactions and owns its recordsets; the database adds the
// table definitions read from the driver's catalogue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/mvb_base.h"
#include "database/mvb_recordset.h"
#include "database/mvb_tabledef.h"

// What the driver reported when the connection was made.
struct MVBDriverInfo {
  std::u16string dbmsName;
  std::u16string driverName;
  std::u16string quoteChar = u"\"";   // identifier quote; '"' when the driver names none
  int transactions = 0;               // SQL_TXN_CAPABLE; 0 none
  std::uint32_t isolationLevels = 0;  // mvdbTrans* bits
  std::uint32_t cursorTypes = 0;      // scroll options: forward-only 1, keyset 2, dynamic 4, static 16
  std::uint32_t scrollConcurrency = 0;
  std::uint32_t fetchDirections = 0;  // next 1, first 2, last 4, prior 8, absolute 16, relative 32
};

// The parsed form of a connect string "KEY=value;KEY={value; with ;}".
class MVBConnectString {
 public:
  explicit MVBConnectString(const std::u16string& text);
  // The value of a key (case-insensitive), or nullopt when absent.
  std::optional<std::u16string> Get(std::u16string_view key) const;

 private:
  std::vector<std::pair<std::u16string, std::u16string>> m_pairs;
};

class CMVBBaseConnect : public CMVBBase {
 public:
  CMVBBaseConnect(CMVBWorkspace* workspace, std::u16string name, bool exclusive, bool readOnly);
  ~CMVBBaseConnect() override;

  CMVBEngine* GetEngine() override;
  CMVBBaseConnect* GetConnection() override { return this; }
  bool IsConnected(bool) override { return m_connected; }
  std::u16string QuoteIdentifier(const std::u16string& name) override;

  // Opens the data source; 0 or a layer code (33 when the user cancelled).
  int Open(const std::u16string& connect);
  // Closes recordsets, commits an open transaction and disconnects.
  virtual void Close();

  const std::u16string& GetConnect() const { return m_connect; }
  const MVBDriverInfo& DriverInfo() const { return m_info; }
  SQLHDBC GetConnectionHandle() const { return m_hdbc; }

  // Transactions (false when not possible).
  bool BeginTrans(int isolationLevel);
  bool CommitTrans();
  bool RollbackTrans();
  bool IsInTransaction();

  // EXECUTE: runs a statement with its parameters; the affected-row count
  // (-1 unknown). Raises the layer's error on failure.
  SQLLEN Execute(const std::u16string& sql, const std::vector<CMVBValue>& parameters = {});
  // OPENRECORDSET: raises the layer's error on failure.
  CMVBRecordset* OpenRecordset(const std::u16string& source, int options);
  int GetRecordsetCount() const { return static_cast<int>(m_recordsets.size()); }
  CMVBRecordset* GetRecordsetAt(int index);
  void RemoveRecordset(CMVBRecordset* recordset);

  // Runs a catalogue function on a new statement and reads every row; a
  // layer code on failure.
  using CatalogCall = std::function<SQLRETURN(CMVBOdbcApi&, SQLHSTMT)>;
  int ReadCatalog(const CatalogCall& call, std::vector<std::vector<CMVBValue>>& rows);
  // The names of the data source's tables (catalogue type "TABLE").
  std::vector<std::u16string> TableNames();

  virtual CMVBTableDef* FindTableDef(const std::u16string&) { return nullptr; }
  // The data source's name of an SQL type (or of the first fallback type it
  // offers) with size and scale filled in; empty when it offers none.
  std::u16string GetTypeName(std::int16_t sqlType, std::int32_t size, std::int16_t scale);

 protected:
  void ReadDriverInfo();
  void Disconnect();

  SQLHDBC m_hdbc = nullptr;
  bool m_connected = false;
  std::u16string m_connect;
  MVBDriverInfo m_info;
  std::vector<std::unique_ptr<CMVBRecordset>> m_recordsets;
};

class CMVBConnection : public CMVBBaseConnect {
 public:
  using CMVBBaseConnect::CMVBBaseConnect;
};

class CMVBDatabase : public CMVBBaseConnect {
 public:
  using CMVBBaseConnect::CMVBBaseConnect;
  ~CMVBDatabase() override;

  void Close() override;
  // TABLEDEFS: lists the tables on first use.
  int GetTableDefCount();
  CMVBTableDef* GetTableDefAt(int index);
  // Reads the table list again; 0 or a layer code.
  int RefreshTableDefs();
  // CREATETABLEDEF: a table definition that exists only here until
  // AppendTableDef creates the table.
  std::unique_ptr<CMVBTableDef> CreateTableDef(std::u16string name);
  // Creates the table in the data source and lists it; raises the layer's
  // error on failure (the definition is then dropped).
  CMVBTableDef& AppendTableDef(std::unique_ptr<CMVBTableDef> tableDef);
  // Drops the table from the data source and from the list.
  void DeleteTableDef(const std::u16string& name);
  // Among the table definitions listed so far, by name without regard to case.
  CMVBTableDef* FindTableDef(const std::u16string& name) override;
  bool TableDefsListed() const { return m_tableDefsListed; }

 private:
  std::vector<std::unique_ptr<CMVBTableDef>> m_tableDefs;
  bool m_tableDefsListed = false;
};
