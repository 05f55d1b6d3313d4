// The root of the database object tree and the workspaces under it. The
// engine owns the client-library binding, the current ODBC handles that every
// call of the binding uses, and the list of diagnostics of failed calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/mvb_base.h"
#include "database/mvb_error.h"

class CMVBBaseApi;
class CMVBDatabase;
class CMVBConnection;

class CMVBEngine : public CMVBBase {
 public:
  CMVBEngine();
  ~CMVBEngine() override;

  CMVBEngine* GetEngine() override { return this; }
  int GetDriverType() override { return m_driverType; }
  void ReportError(std::unique_ptr<CMVBError> record) override;
  bool IsConnected(bool) override { return false; }

  // Settings. The driver manager is a library file name or path.
  const std::u16string& GetDriverManager() const { return m_driverManager; }
  void SetDriverManager(std::u16string fileName) { m_driverManager = std::move(fileName); }
  void SetDriverType(int type) { m_driverType = type; }
  bool GetUnicodeSupport() const { return m_unicodeSupport; }
  void SetUnicodeSupport(bool on) { m_unicodeSupport = on; }

  // Creates and loads the binding for the driver type when there is none
  // yet; 0 or a layer code. A later change of driver type keeps the binding.
  int BindClientLibrary();
  CMVBOdbcApi* GetOdbcApi();
  CMVBBaseApi* GetApi() { return m_api.get(); }

  SQLHENV GetEnvironmentHandle() const { return m_environment; }
  void SetEnvironmentHandle(SQLHENV handle) { m_environment = handle; }
  SQLHDBC GetConnectionHandle() const { return m_connection; }
  void SetConnectionHandle(SQLHDBC handle) { m_connection = handle; }

  // Diagnostics of failed ODBC calls, oldest first.
  int GetErrorCount() const { return static_cast<int>(m_errors.size()); }
  const CMVBError* GetError(int index) const;
  void ClearErrors() { m_errors.clear(); }

  // CREATEWORKSPACE; the engine owns the workspace.
  CMVBWorkspace& CreateWorkspace(std::u16string name, std::u16string userName, std::u16string password);
  int GetWorkspaceCount() const { return static_cast<int>(m_workspaces.size()); }
  CMVBWorkspace* GetWorkspaceAt(int index);

 private:
  std::unique_ptr<CMVBBaseApi> m_api;   // destroyed after the workspaces
  std::u16string m_driverManager;
  int m_driverType = 0;                 // 0 ODBC, 1 FrontBase
  bool m_unicodeSupport = true;
  SQLHENV m_environment = nullptr;      // current; owned by a workspace
  SQLHDBC m_connection = nullptr;       // current; owned by a database or connection
  std::vector<std::unique_ptr<CMVBError>> m_errors;
  std::vector<std::unique_ptr<CMVBWorkspace>> m_workspaces;
};

class CMVBWorkspace : public CMVBBase {
 public:
  CMVBWorkspace(CMVBEngine* engine, std::u16string name, std::u16string userName, std::u16string password);
  ~CMVBWorkspace() override;  // closes its databases and connections, frees the environment

  CMVBEngine* GetEngine() override;
  CMVBWorkspace* GetWorkspace() override { return this; }
  std::u16string GetUserName() override { return m_userName; }
  bool IsConnected(bool) override { return false; }

  SQLHENV GetEnvironmentHandle() const { return m_environment; }
  SQLHENV* EnvironmentHandleSlot() { return &m_environment; }
  const std::u16string& GetPassword() const { return m_password; }
  int GetQueryTimeout() const { return m_queryTimeout; }
  void SetQueryTimeout(int seconds) { m_queryTimeout = seconds; }
  int GetLoginTimeout() const { return m_loginTimeout; }
  void SetLoginTimeout(int seconds) { m_loginTimeout = seconds; }

  // OPENDATABASE and OPENCONNECTION: the opened object, or null when the user
  // cancelled the driver's dialog. Other failures raise the layer's error.
  CMVBDatabase* OpenDatabase(const std::u16string& name, bool exclusive, bool readOnly,
                             const std::u16string& connect);
  CMVBConnection* OpenConnection(const std::u16string& name, bool exclusive, bool readOnly,
                                 const std::u16string& connect);
  int GetDatabaseCount() const { return static_cast<int>(m_databases.size()); }
  CMVBDatabase* GetDatabaseAt(int index);
  int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }
  CMVBConnection* GetConnectionAt(int index);
  // Closes and deletes one database or connection of this workspace.
  void Remove(CMVBBaseConnect* object);

  // Transactions over every database and connection of the workspace.
  void BeginTrans();
  void CommitTrans();    // raises "Can't commit transaction" at the first failure
  void RollbackTrans();  // raises "Can't rollback transaction" at the first failure
  // Deletes every database and connection.
  void Close();

 private:
  std::vector<CMVBBaseConnect*> AllConnections();

  std::u16string m_userName;
  std::u16string m_password;
  int m_queryTimeout = 15;               // seconds of every statement; 0 none
  int m_loginTimeout = 15;               // seconds of a connect without LOGINTIMEOUT=; 0 none
  SQLHENV m_environment = nullptr;
  std::vector<std::unique_ptr<CMVBDatabase>> m_databases;
  std::vector<std::unique_ptr<CMVBConnection>> m_connections;
};
