#include "platform/net/smb_network.h"

#include <libsmbclient.h>

#include <cstdio>

#include "platform/base/utf16.h"
#include "platform/net/net_enum.h"

namespace mv::net {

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

SmbNetworkProvider::~SmbNetworkProvider() {
  if (m_context) smbc_free_context(m_context, 1);
}

SMBCCTX* SmbNetworkProvider::Context() {
  if (m_context || m_failed) return m_context;
  SMBCCTX* context = smbc_new_context();
  if (!context) {
    m_failed = true;
    return nullptr;
  }
  smbc_setDebug(context, 0);
  smbc_setTimeout(context, kTimeoutMilliseconds);
  smbc_setFunctionAuthDataWithContext(context, &AnonymousLogin);
  smbc_setOptionUseKerberos(context, 0);
  smbc_setOptionUseCCache(context, 0);
  smbc_setOptionNoAutoAnonymousLogin(context, 0);
  if (!smbc_init_context(context)) {
    smbc_free_context(context, 1);
    m_failed = true;
    return nullptr;
  }
  m_context = context;
  return m_context;
}

std::optional<std::vector<NetResourceInfo>> SmbNetworkProvider::List(const std::string& url,
                                                                     const NetResourceInfo* parent) {
  std::lock_guard lock(m_mutex);
  SMBCCTX* context = Context();
  if (!context) return std::nullopt;
  SMBCFILE* folder = smbc_getFunctionOpendir(context)(context, url.c_str());
  if (!folder) return std::nullopt;
  std::vector<NetResourceInfo> children;
  while (const smbc_dirent* entry = smbc_getFunctionReaddir(context)(context, folder)) {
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
  smbc_getFunctionClosedir(context)(context, folder);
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

std::optional<ServerInformation> SmbNetworkProvider::ServerInfo(const std::u16string&) { return std::nullopt; }

}  // namespace mv::net
