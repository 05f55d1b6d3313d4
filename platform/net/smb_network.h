// The network as SMB browsing shows it: one provider record at the top,
// the workgroups under it as domains, their servers as servers, and each
// server's file and printer shares as disk and print resources. Logins are
// anonymous; every request gives up after kTimeoutMilliseconds. The SMB
// client library (over a hundred libraries with what it needs) is loaded
// on the first browse, not with the program; without it the network is
// empty.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/net/network_provider.h"

struct _SMBCCTX;

namespace mv::net {

struct SmbClientApi;

class SmbNetworkProvider : public NetworkProvider {
 public:
  static constexpr int kTimeoutMilliseconds = 5000;
  static constexpr int kAskTimeoutMilliseconds = 1500;
  static constexpr char16_t kProviderName[] = u"SMB Network";

  SmbNetworkProvider();
  ~SmbNetworkProvider() override;
  SmbNetworkProvider(const SmbNetworkProvider&) = delete;
  SmbNetworkProvider& operator=(const SmbNetworkProvider&) = delete;

  // The SMB client could be loaded and set up (it is on first use).
  bool Available();
  std::optional<std::vector<NetResourceInfo>> Children(const NetResourceInfo* parent) override;
  // Asked of the server on the network (server_answers.h); nothing when it
  // does not answer.
  std::optional<ServerInformation> ServerInfo(const std::u16string& serverName) override;

 private:
  // The listing of one smb:// address, or nothing when it cannot be opened.
  std::optional<std::vector<NetResourceInfo>> List(const std::string& url, const NetResourceInfo* parent);
  _SMBCCTX* Context();

  std::mutex m_mutex;
  std::unique_ptr<SmbClientApi> m_api;
  _SMBCCTX* m_context = nullptr;
  bool m_failed = false;
};

// "smb://" and the name with every byte outside letters, digits and "-_.$"
// percent-encoded, so a name cannot add a path, a port or a login.
std::string SmbUrl(const std::u16string& name);

}  // namespace mv::net
