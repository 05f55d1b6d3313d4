#include "database/mvb_engine.h"

#include <algorithm>

#include "database/fb_api.h"
#include "database/mvb_connect.h"
#include "database/odbc_api.h"

namespace {
// The ODBC driver manager of this platform.
constexpr char16_t kDefaultDriverManager[] = u"libodbc.so.2";

std::function<std::u16string()>& DriverManagerChooser() {
  static std::function<std::u16string()> chooser;
  return chooser;
}
}  // namespace

CMVBEngine::CMVBEngine()
    : CMVBBase(nullptr, u""), m_workspaces(std::make_unique<CMVBCollection>(this, CMVBCollection::kWorkspaces)) {
  SetUnicodeSupport(true);
  SetDriverType(0);
  SetDriverManager(kDefaultDriverManager);
}

CMVBEngine::~CMVBEngine() {
  // Workspaces release their handles through the binding: they go first.
  m_workspaces->Clear();
  m_errors.clear();
  m_api.reset();
}

void CMVBEngine::ReportError(std::unique_ptr<CMVBError> record) {
  if (record) m_errors.push_back(std::move(record));
}

const CMVBError* CMVBEngine::GetError(int index) const {
  if (index < 0 || index >= GetErrorCount()) return nullptr;
  return m_errors[static_cast<size_t>(index)].get();
}

void CMVBEngine::SetDriverManagerChooser(std::function<std::u16string()> chooser) {
  DriverManagerChooser() = std::move(chooser);
}

std::u16string CMVBEngine::ChooseDriverManager() {
  return DriverManagerChooser() ? DriverManagerChooser()() : std::u16string();
}

int CMVBEngine::BindClient() {
  if (m_api) return mv::db::kOk;
  std::unique_ptr<CMVBBaseApi> api;
  switch (GetDriverType()) {
    case 0: api = std::make_unique<CMVBOdbcApi>(this); break;
    case 1: api = std::make_unique<CMVBFbApi>(this); break;
    default: return mv::db::kCantCreateObject;
  }
  if (GetDriverManager().empty()) SetDriverManager(ChooseDriverManager());
  if (int code = api->Load(); code != mv::db::kOk) return code;
  m_api = std::move(api);
  return mv::db::kOk;
}

CMVBOdbcApi* CMVBEngine::GetOdbcApi() {
  if (GetDriverType() != 0 || !m_api || !m_api->IsLoaded()) return nullptr;
  return m_api->AsOdbcApi();
}

CMVBFbApi* CMVBEngine::GetFrontBaseApi() {
  if (GetDriverType() != 1 || !m_api || !m_api->IsLoaded()) return nullptr;
  return m_api->AsFbApi();
}

CMVBWorkspace* CMVBEngine::CreateWorkspace(std::u16string name, std::u16string userName, std::u16string password) {
  auto* workspace = new CMVBWorkspace(this, std::move(name), std::move(userName), std::move(password));
  if (int code = m_workspaces->Append(workspace, true); code != mv::db::kOk) {
    delete workspace;
    RaiseDatabaseError(code);
  }
  return workspace;
}

CMVBWorkspace::CMVBWorkspace(CMVBEngine* engine, std::u16string name, std::u16string userName,
                             std::u16string password)
    : CMVBBase(engine, std::move(name)),
      m_connections(std::make_unique<CMVBCollection>(this, CMVBCollection::kConnections)),
      m_databases(std::make_unique<CMVBCollection>(this, CMVBCollection::kDatabases)) {
  SetProperty(u"UserName", CMVBValue::Text(std::move(userName)));
  SetProperty(u"Password", CMVBValue::Text(std::move(password)));
  SetLoginTimeout(15);
  SetQueryTimeout(15);
}

CMVBWorkspace::~CMVBWorkspace() {
  m_databases->Clear();
  m_connections->Clear();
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

template <typename T>
T* CMVBWorkspace::OpenObject(CMVBCollection& collection, std::unique_ptr<T> object, const std::u16string& connect) {
  T* raw = object.release();
  if (int code = collection.Append(raw, true); code != mv::db::kOk) {
    delete raw;
    RaiseDatabaseError(code);
  }
  int code = raw->Open(connect);
  if (code == mv::db::kOk) return raw;
  (void)collection.Remove(raw, true);
  if (code == mv::db::kUserCancelled) return nullptr;
  RaiseDatabaseError(code);
}

CMVBDatabase* CMVBWorkspace::OpenDatabase(const std::u16string& name, bool exclusive, bool readOnly,
                                          const std::u16string& connect) {
  return OpenObject(*m_databases, std::make_unique<CMVBDatabase>(this, name, exclusive, readOnly), connect);
}

CMVBConnection* CMVBWorkspace::OpenConnection(const std::u16string& name, bool exclusive, bool readOnly,
                                              const std::u16string& connect) {
  return OpenObject(*m_connections, std::make_unique<CMVBConnection>(this, name, exclusive, readOnly), connect);
}

std::vector<CMVBBaseConnect*> CMVBWorkspace::AllConnections() {
  std::vector<CMVBBaseConnect*> all;
  for (int i = 0; i < m_databases->GetCount(); ++i) all.push_back(m_databases->At<CMVBBaseConnect>(i));
  for (int i = 0; i < m_connections->GetCount(); ++i) all.push_back(m_connections->At<CMVBBaseConnect>(i));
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
  if (m_databases->GetCount() == 0 && m_connections->GetCount() == 0) return;
  // Each object closes itself (committing an open transaction) as it goes.
  m_databases->Clear();
  m_connections->Clear();
  if (CMVBCollection* workspaces = GetContainingCollection()) (void)workspaces->MoveToPending(this);
}
