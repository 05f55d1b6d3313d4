// A network of fixed records for tests: each container's children by its
// remote name ("" is the top), server information by server name.
#pragma once

#include <map>
#include <utility>

#include "platform/net/network_provider.h"

namespace mv::net::test {

class FixedNetwork : public NetworkProvider {
 public:
  std::optional<std::vector<NetResourceInfo>> Children(const NetResourceInfo* parent) override {
    ++opened;
    const auto found = children.find(parent ? parent->remoteName : u"");
    if (found == children.end()) return std::nullopt;
    return found->second;
  }
  bool OffersServerInformation() const override { return serverLibrary; }
  std::optional<ServerInformation> ServerInfo(const std::u16string& name) override {
    const auto found = servers.find(name);
    if (found == servers.end()) return std::nullopt;
    return found->second;
  }
  std::vector<Ipv4Address> HostAddresses(const std::string& host) override {
    looked.push_back(host);
    const auto found = hosts.find(host);
    return found == hosts.end() ? std::vector<Ipv4Address>{} : found->second;
  }

  std::map<std::u16string, std::vector<NetResourceInfo>> children;
  std::map<std::u16string, ServerInformation> servers;
  std::map<std::string, std::vector<Ipv4Address>> hosts;
  bool serverLibrary = true;
  int opened = 0;
  std::vector<std::string> looked;
};

// Installs a provider for the scope of a test.
class ScopedNetwork {
 public:
  explicit ScopedNetwork(std::shared_ptr<NetworkProvider> provider)
      : m_previous(InstallNetworkProvider(std::move(provider))) {}
  ~ScopedNetwork() { InstallNetworkProvider(std::move(m_previous)); }
  ScopedNetwork(const ScopedNetwork&) = delete;
  ScopedNetwork& operator=(const ScopedNetwork&) = delete;

 private:
  std::shared_ptr<NetworkProvider> m_previous;
};

inline NetResourceInfo Resource(std::uint32_t displayType, std::uint32_t type, std::uint32_t usage,
                                std::u16string remote, std::u16string comment = {}) {
  NetResourceInfo info;
  info.displayType = displayType;
  info.type = type;
  info.usage = usage;
  info.remoteName = std::move(remote);
  info.comment = std::move(comment);
  info.provider = u"Fixture Network";
  return info;
}

}  // namespace mv::net::test
