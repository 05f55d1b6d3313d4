#include "database/mvb_engine.h"

#include <algorithm>

#include "database/mvb_connect.h"
#include "database/odbc_api.h"

namespace {
// The ODBC driver manager of this platform.
constexpr char16_t kDefaultDriverManager[] = u"libodbc.so.2";
}  // namespace

CMVBEngine::CMVBEngine() : CMVBBase(nullptr, u"DBEngine"), m_driverManager(kDefaultDriverManager) {}

CMVBEngine::~CMVBEngine() {
  // Workspaces release their handles through the binding: they go first.
  m_workspaces.clear();
}

void CMVBEngine::ReportError(std::unique_ptr<CMVBError> record) {
  if (record) m_errors.push_back(std::move(record));
}

const CMVBError* CMVBEngine::GetError(int index) const {
  if (index < 0 || index >= GetErrorCount()) return nullptr;
  return m_errors[static_cast<size_t>(index)].get();
}

int CMVBEngine::BindClientLibrary() {
  if (m_api) return m_api->IsLoaded() ? mv::db::kOk : mv::db::kCantInitDriver;
  if (m_driverType != 0) return mv::db::kCantInitDriver;  // no FrontBase client on this platform
  auto api = std::make_unique<CMVBOdbcApi>(this);
  int code = api->Load();
  if (code != mv::db::kOk) return code;
  m_api = std::move(api);
  return mv::db::kOk;
}

CMVBOdbcApi* CMVBEngine::GetOdbcApi() {
  if (m_driverType != 0 || !m_api || !m_api->IsLoaded()) return nullptr;
  return m_api->AsOdbcApi();
}

CMVBWorkspace& CMVBEngine::CreateWorkspace(std::u16string name, std::u16string userName, std::u16string password) {
  m_workspaces.push_back(
      std::make_unique<CMVBWorkspace>(this, std::move(name), std::move(userName), std::move(password)));
  return *m_workspaces.back();
}

CMVBWorkspace* CMVBEngine::GetWorkspaceAt(int index) {
  if (index < 0 || index >= GetWorkspaceCount()) return nullptr;
  return m_workspaces[static_cast<size_t>(index)].get();
}

CMVBWorkspace::CMVBWorkspace(CMVBEngine* engine, std::u16string name, std::u16string userName,
                             std::u16string password)
    : CMVBBase(engine, std::move(name)), m_userName(std::move(userName)), m_password(std::move(password)) {}

CMVBWorkspace::~CMVBWorkspace() {
  Close();
  if (m_environment != nullptr) {
    CMVBEngine* engine = GetEngine();
    if (CMVBOdbcApi* api = engine ? engine->GetOdbcApi() : nullptr) (void)api->FreeEnv();
    if (engine) engine->SetEnvironmentHandle(nullptr);
    m_environment = nullptr;
  }
}

CMVBEngine* CMVBWorkspace::GetEngine() {
  CMVBEngine* engine = CMVBBase::GetEngine();
  if (engine) engine->SetEnvironmentHandle(m_environment);
  return engine;
}

CMVBDatabase* CMVBWorkspace::OpenDatabase(const std::u16string& name, bool exclusive, bool readOnly,
                                          const std::u16string& connect) {
  m_databases.push_back(std::make_unique<CMVBDatabase>(this, name, exclusive, readOnly));
  CMVBDatabase* database = m_databases.back().get();
  int code = database->Open(connect);
  if (code == mv::db::kOk) return database;
  m_databases.pop_back();
  if (code == mv::db::kUserCancelled) return nullptr;
  RaiseDatabaseError(code);
}

CMVBConnection* CMVBWorkspace::OpenConnection(const std::u16string& name, bool exclusive, bool readOnly,
                                              const std::u16string& connect) {
  m_connections.push_back(std::make_unique<CMVBConnection>(this, name, exclusive, readOnly));
  CMVBConnection* connection = m_connections.back().get();
  int code = connection->Open(connect);
  if (code == mv::db::kOk) return connection;
  m_connections.pop_back();
  if (code == mv::db::kUserCancelled) return nullptr;
  RaiseDatabaseError(code);
}

CMVBDatabase* CMVBWorkspace::GetDatabaseAt(int index) {
  if (index < 0 || index >= GetDatabaseCount()) return nullptr;
  return m_databases[static_cast<size_t>(index)].get();
}

CMVBConnection* CMVBWorkspace::GetConnectionAt(int index) {
  if (index < 0 || index >= GetConnectionCount()) return nullptr;
  return m_connections[static_cast<size_t>(index)].get();
}

void CMVBWorkspace::Remove(CMVBBaseConnect* object) {
  std::erase_if(m_databases, [&](const auto& d) { return d.get() == object; });
  std::erase_if(m_connections, [&](const auto& c) { return c.get() == object; });
}

std::vector<CMVBBaseConnect*> CMVBWorkspace::AllConnections() {
  std::vector<CMVBBaseConnect*> all;
  for (auto& d : m_databases) all.push_back(d.get());
  for (auto& c : m_connections) all.push_back(c.get());
  return all;
}

void CMVBWorkspace::BeginTrans() {
  for (CMVBBaseConnect* c : AllConnections()) (void)c->BeginTrans(0);
}

void CMVBWorkspace::CommitTrans() {
  for (CMVBBaseConnect* c : AllConnections()) {
    if (c->IsInTransaction() && !c->CommitTrans()) RaiseDatabaseError(mv::db::kCantCommit);
  }
}

void CMVBWorkspace::RollbackTrans() {
  for (CMVBBaseConnect* c : AllConnections()) {
    if (c->IsInTransaction() && !c->RollbackTrans()) RaiseDatabaseError(mv::db::kCantRollback);
  }
}

void CMVBWorkspace::Close() {
  // Each object closes itself (committing an open transaction) as it goes.
  m_databases.clear();
  m_connections.clear();
}
