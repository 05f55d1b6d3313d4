#include "platform/net/smb_network.h"

#include <libsmbclient.h>

#include <cstdio>
#include <type_traits>

#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "platform/net/net_enum.h"
#include "platform/net/server_answers.h"

namespace mv::net {

// The client library's entry points the browse uses, bound by name.
struct SmbClientApi {
  std::unique_ptr<SharedLibrary> library;
  decltype(&smbc_new_context) newContext = nullptr;
  decltype(&smbc_free_context) freeContext = nullptr;
  decltype(&smbc_setDebug) setDebug = nullptr;
  decltype(&smbc_setTimeout) setTimeout = nullptr;
  decltype(&smbc_setFunctionAuthDataWithContext) setAuth = nullptr;
  decltype(&smbc_setOptionUseKerberos) setKerberos = nullptr;
  decltype(&smbc_setOptionUseCCache) setCCache = nullptr;
  decltype(&smbc_setOptionNoAutoAnonymousLogin) setNoAnonymous = nullptr;
  decltype(&smbc_init_context) initContext = nullptr;
  decltype(&smbc_getFunctionOpendir) opendir = nullptr;
  decltype(&smbc_getFunctionReaddir) readdir = nullptr;
  decltype(&smbc_getFunctionClosedir) closedir = nullptr;

  // Null when the library or one of its entry points is missing.
  static std::unique_ptr<SmbClientApi> Load() {
    // Kept mapped: the client's libraries keep start-up state that must not
    // be unloaded under them.
    auto loaded = SharedLibrary::Load("libsmbclient.so.0", true);
    if (!loaded.ok()) return nullptr;
    auto api = std::make_unique<SmbClientApi>();
    api->library = std::move(loaded).value();
    bool complete = true;
    const auto bind = [&](auto& function, const char* name) {
      auto found = api->library->Function<std::remove_reference_t<decltype(function)>>(name);
      if (found.ok())
        function = found.value();
      else
        complete = false;
    };
    bind(api->newContext, "smbc_new_context");
    bind(api->freeContext, "smbc_free_context");
    bind(api->setDebug, "smbc_setDebug");
    bind(api->setTimeout, "smbc_setTimeout");
    bind(api->setAuth, "smbc_setFunctionAuthDataWithContext");
    bind(api->setKerberos, "smbc_setOptionUseKerberos");
    bind(api->setCCache, "smbc_setOptionUseCCache");
    bind(api->setNoAnonymous, "smbc_setOptionNoAutoAnonymousLogin");
    bind(api->initContext, "smbc_init_context");
    bind(api->opendir, "smbc_getFunctionOpendir");
    bind(api->readdir, "smbc_getFunctionReaddir");
    bind(api->closedir, "smbc_getFunctionClosedir");
    return complete ? std::move(api) : nullptr;
  }
};

namespace {

// Anonymous: no name, no password, no workgroup of ours.
void AnonymousLogin(SMBCCTX*, const char*, const char*, char* workgroup, int workgroupSize, char* user, int userSize,
                    char* password, int passwordSize) {
  if (workgroupSize > 0) workgroup[0] = 0;
  if (userSize > 0) user[0] = 0;
  if (passwordSize > 0) password[0] = 0;
}

std::u16string Text(const char* bytes) { return bytes ? Utf8ToUtf16(bytes) : std::u16string(); }

}  // namespace

std::string SmbUrl(const std::u16string& name) {
  std::string url = "smb://";
  for (const unsigned char c : Utf16ToUtf8(name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '$';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

SmbNetworkProvider::SmbNetworkProvider() = default;

SmbNetworkProvider::~SmbNetworkProvider() {
  if (m_context) m_api->freeContext(m_context, 1);
}

SMBCCTX* SmbNetworkProvider::Context() {
  if (m_context || m_failed) return m_context;
  m_api = SmbClientApi::Load();
  SMBCCTX* context = m_api ? m_api->newContext() : nullptr;
  if (!context) {
    m_failed = true;
    return nullptr;
  }
  m_api->setDebug(context, 0);
  m_api->setTimeout(context, kTimeoutMilliseconds);
  m_api->setAuth(context, &AnonymousLogin);
  m_api->setKerberos(context, 0);
  m_api->setCCache(context, 0);
  m_api->setNoAnonymous(context, 0);
  if (!m_api->initContext(context)) {
    m_api->freeContext(context, 1);
    m_failed = true;
    return nullptr;
  }
  m_context = context;
  return m_context;
}

bool SmbNetworkProvider::Available() {
  std::lock_guard lock(m_mutex);
  return Context() != nullptr;
}

std::optional<std::vector<NetResourceInfo>> SmbNetworkProvider::List(const std::string& url,
                                                                     const NetResourceInfo* parent) {
  std::lock_guard lock(m_mutex);
  SMBCCTX* context = Context();
  if (!context) return std::nullopt;
  SMBCFILE* folder = m_api->opendir(context)(context, url.c_str());
  if (!folder) return std::nullopt;
  std::vector<NetResourceInfo> children;
  while (const smbc_dirent* entry = m_api->readdir(context)(context, folder)) {
    NetResourceInfo info;
    info.provider = kProviderName;
    info.comment = Text(entry->comment);
    const std::u16string name = Text(entry->name);
    if (name.empty()) continue;
    switch (entry->smbc_type) {
      case SMBC_WORKGROUP:
        info.displayType = RESOURCEDISPLAYTYPE_DOMAIN;
        info.usage = RESOURCEUSAGE_CONTAINER;
        info.remoteName = name;
        break;
      case SMBC_SERVER:
        info.displayType = RESOURCEDISPLAYTYPE_SERVER;
        info.usage = RESOURCEUSAGE_CONTAINER;
        info.remoteName = u"\\\\" + name;
        break;
      case SMBC_FILE_SHARE:
      case SMBC_PRINTER_SHARE:
        if (!parent) continue;
        info.type = entry->smbc_type == SMBC_FILE_SHARE ? RESOURCETYPE_DISK : RESOURCETYPE_PRINT;
        info.displayType = RESOURCEDISPLAYTYPE_SHARE;
        info.usage = RESOURCEUSAGE_CONNECTABLE;
        info.remoteName = parent->remoteName + u"\\" + name;
        break;
      default:  // administrative pipes, devices, files
        continue;
    }
    children.push_back(std::move(info));
  }
  m_api->closedir(context)(context, folder);
  return children;
}

std::optional<std::vector<NetResourceInfo>> SmbNetworkProvider::Children(const NetResourceInfo* parent) {
  if (!parent) {
    NetResourceInfo top;
    top.displayType = RESOURCEDISPLAYTYPE_NETWORK;
    top.usage = RESOURCEUSAGE_CONTAINER;
    top.remoteName = kProviderName;
    top.provider = kProviderName;
    return std::vector<NetResourceInfo>{top};
  }
  switch (parent->displayType) {
    case RESOURCEDISPLAYTYPE_NETWORK:
      return List("smb://", parent);
    case RESOURCEDISPLAYTYPE_DOMAIN:
      return List(SmbUrl(parent->remoteName), parent);
    case RESOURCEDISPLAYTYPE_SERVER: {
      if (parent->remoteName.rfind(u"\\\\", 0) != 0) return std::nullopt;
      return List(SmbUrl(parent->remoteName.substr(2)), parent);
    }
    default:
      return std::nullopt;
  }
}

std::optional<ServerInformation> SmbNetworkProvider::ServerInfo(const std::u16string& serverName) {
  const std::u16string bare = serverName.rfind(u"\\\\", 0) == 0 ? serverName.substr(2) : serverName;
  const std::string host = Utf16ToUtf8(bare);
  if (!IsPlainHostName(host)) return std::nullopt;
  // The server itself answers: its names for the type, its SMB server for
  // the version.
  for (const Ipv4Address& address : HostAddresses(host))
    if (std::optional<ServerInformation> info = AskServer(address, kAskTimeoutMilliseconds)) return info;
  return std::nullopt;
}

}  // namespace mv::net
