// The root of the database object tree and the workspaces under it. The
// engine holds the settings that choose the client library, owns its
// binding, the current ODBC handles that every call of the binding uses,
// and the list of diagnostics of failed calls.
#pragma once

#include <functional>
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
  int GetDriverType() override { return GetProperty(u"DriverType").ToLong(); }
  void ReportError(std::unique_ptr<CMVBError> record) override;
  bool IsConnected(bool) override { return false; }
  int GetKind() const override { return CMVBCollection::kEngine; }

  // Settings, kept as the named properties DriverManager (a library file
  // name or path), DriverType (0 ODBC, 1 FrontBase) and UnicodeSupport.
  std::u16string GetDriverManager() const { return GetProperty(u"DriverManager").ToText(); }
  void SetDriverManager(std::u16string fileName) { SetProperty(u"DriverManager", CMVBValue::Text(std::move(fileName))); }
  void SetDriverType(int type) { SetProperty(u"DriverType", CMVBValue::Integer(static_cast<std::int16_t>(type))); }
  bool GetUnicodeSupport() const { return GetProperty(u"UnicodeSupport").ToBoolean(); }
  void SetUnicodeSupport(bool on) { SetProperty(u"UnicodeSupport", CMVBValue::Boolean(on)); }

  // Creates and loads the binding for the driver type when there is none
  // yet; 0 or a layer code. A later change of the settings keeps the binding.
  int BindClient();
  // Where the user picks the client library when DriverManager is empty;
  // the application installs its file dialog here. Empty text: cancelled.
  static void SetDriverManagerChooser(std::function<std::u16string()> chooser);
  std::u16string ChooseDriverManager();
  CMVBOdbcApi* GetOdbcApi();
  CMVBFbApi* GetFrontBaseApi();
  CMVBBaseApi* GetApi() { return m_api.get(); }

  SQLHENV GetEnvironmentHandle() const { return m_environment; }
  void SetEnvironmentHandle(SQLHENV handle) { m_environment = handle; }
  SQLHDBC GetConnectionHandle() const { return m_connection; }
  void SetConnectionHandle(SQLHDBC handle) { m_connection = handle; }

  // Diagnostics of failed client calls, oldest first.
  int GetErrorCount() const { return static_cast<int>(m_errors.size()); }
  const CMVBError* GetError(int index) const;

  // CREATEWORKSPACE; the engine's WORKSPACES owns the workspace.
  CMVBWorkspace* CreateWorkspace(std::u16string name, std::u16string userName, std::u16string password);
  CMVBCollection& Workspaces() { return *m_workspaces; }

 protected:
  std::vector<CMVBCollection*> ChildCollections() override { return {m_workspaces.get()}; }

 private:
  std::unique_ptr<CMVBBaseApi> m_api;   // destroyed after the workspaces
  SQLHENV m_environment = nullptr;      // current; owned by a workspace
  SQLHDBC m_connection = nullptr;       // current; owned by a database or connection
  std::vector<std::unique_ptr<CMVBError>> m_errors;
  std::unique_ptr<CMVBCollection> m_workspaces;
};

class CMVBWorkspace : public CMVBBase {
 public:
  CMVBWorkspace(CMVBEngine* engine, std::u16string name, std::u16string userName, std::u16string password);
  ~CMVBWorkspace() override;  // closes its databases and connections, frees the environment

  CMVBEngine* GetEngine() override;
  CMVBWorkspace* GetWorkspace() override { return this; }
  std::u16string GetUserName() override { return GetProperty(u"UserName").ToText(); }
  bool IsConnected(bool) override { return false; }
  void DropFromDatabase() override { Close(); }
  int GetKind() const override { return CMVBCollection::kWorkspace; }

  SQLHENV GetEnvironmentHandle() const { return m_environment; }
  SQLHENV* EnvironmentHandleSlot() { return &m_environment; }
  std::u16string GetPassword() const { return GetProperty(u"Password").ToText(); }
  int GetQueryTimeout() const { return GetProperty(u"QueryTimeout").ToLong(); }
  void SetQueryTimeout(int seconds) { SetProperty(u"QueryTimeout", CMVBValue::Long(seconds)); }
  int GetLoginTimeout() const { return GetProperty(u"LoginTimeout").ToLong(); }
  void SetLoginTimeout(int seconds) { SetProperty(u"LoginTimeout", CMVBValue::Long(seconds)); }

  // OPENDATABASE and OPENCONNECTION: the opened object, or null when the user
  // cancelled the driver's dialog. Other failures raise the layer's error.
  CMVBDatabase* OpenDatabase(const std::u16string& name, bool exclusive, bool readOnly,
                             const std::u16string& connect);
  CMVBConnection* OpenConnection(const std::u16string& name, bool exclusive, bool readOnly,
                                 const std::u16string& connect);
  CMVBCollection& Databases() { return *m_databases; }
  CMVBCollection& Connections() { return *m_connections; }

  // Transactions over every database and connection of the workspace.
  void BeginTrans();
  void CommitTrans();    // raises "Can't commit transaction" at the first failure
  void RollbackTrans();  // raises "Can't rollback transaction" at the first failure
  // CLOSE: deletes every database and connection; a workspace that had any
  // leaves WORKSPACES for its pending list and stays usable.
  void Close();

 protected:
  std::vector<CMVBCollection*> ChildCollections() override { return {m_connections.get(), m_databases.get()}; }

 private:
  template <typename T>
  T* OpenObject(CMVBCollection& collection, std::unique_ptr<T> object, const std::u16string& connect);
  std::vector<CMVBBaseConnect*> AllConnections();

  SQLHENV m_environment = nullptr;
  std::unique_ptr<CMVBCollection> m_connections;
  std::unique_ptr<CMVBCollection> m_databases;
};
