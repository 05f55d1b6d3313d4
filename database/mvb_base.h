// The base of every object of the database layer: its place in the object
// tree and the operations through which any object reaches the engine, the
// ODBC binding and the handles of the workspace and connection above it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sql.h>

#include "database/mvb_value.h"

class CMVBEngine;
class CMVBWorkspace;
class CMVBBaseConnect;
class CMVBOdbcApi;
class CMVBError;
class ColumnBuffers;

class CMVBBase {
 public:
  // Object flags.
  static constexpr std::uint32_t kReadOnly = 0x1;
  static constexpr std::uint32_t kExclusive = 0x2;

  CMVBBase(CMVBBase* parent, std::u16string name) : m_parent(parent), m_name(std::move(name)) {}
  CMVBBase(const CMVBBase&) = delete;
  CMVBBase& operator=(const CMVBBase&) = delete;
  virtual ~CMVBBase() = default;

  // A workspace makes its environment handle, a database or connection its
  // connection handle, the engine's current one on the way up.
  virtual CMVBEngine* GetEngine() { return m_parent ? m_parent->GetEngine() : nullptr; }
  virtual CMVBWorkspace* GetWorkspace() { return m_parent ? m_parent->GetWorkspace() : nullptr; }
  virtual CMVBBaseConnect* GetConnection() { return m_parent ? m_parent->GetConnection() : nullptr; }
  // The loaded ODBC binding, or null (no engine, another driver type, or not loaded).
  CMVBOdbcApi* GetOdbcApi();
  virtual int GetDriverType() { return m_parent ? m_parent->GetDriverType() : -1; }
  bool GetUnicodeSupport();
  virtual std::u16string GetUserName() { return m_parent ? m_parent->GetUserName() : std::u16string(); }
  virtual void ReportError(std::unique_ptr<CMVBError> record);
  virtual bool IsConnected(bool) { return m_parent != nullptr && m_parent->IsConnected(false); }
  // The name quoted for SQL text by the connection's rules.
  virtual std::u16string QuoteIdentifier(const std::u16string& name);

  CMVBBase* GetParent() const { return m_parent; }
  const std::u16string& GetName() const { return m_name; }
  void SetName(std::u16string name) { m_name = std::move(name); }
  std::uint32_t GetFlags() const { return m_flags; }

  // A statement on the connection above with the workspace's query timeout; null on failure.
  SQLHSTMT AllocateStatement();
  // Resets parameters, unbinds, closes and, with `drop`, frees the statement.
  void FreeStatement(SQLHSTMT statement, bool drop);
  // Runs SQL text with its parameters (bound in order to the '?' markers) on
  // `statement`, or on a temporary statement when null. Returns a layer code.
  int ExecuteSql(SQLHSTMT statement, const std::u16string& text, const std::vector<CMVBValue>& parameters,
                 SQLLEN* rowCount);
  bool SupportsFunction(SQLUSMALLINT function);
  // Describes and binds the result columns of a statement into `buffers`.
  bool BindResultColumns(SQLHSTMT statement, ColumnBuffers& buffers);

 protected:
  CMVBBase* m_parent;          // not owned; null for the engine
  std::u16string m_name;
  std::uint32_t m_flags = 0;
};
