// Where the network enumeration, the server information and host lookups
// get their answers. The process has one provider: browsing over SMB unless
// another is installed (tests install a fixed network).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::net {

struct NetResourceInfo {
  std::uint32_t scope = 2;  // RESOURCE_GLOBALNET
  std::uint32_t type = 0;
  std::uint32_t displayType = 0;
  std::uint32_t usage = 0;
  // Empty: absent.
  std::u16string localName;
  std::u16string remoteName;
  std::u16string comment;
  std::u16string provider;
};

struct ServerInformation {
  std::uint32_t type = 0;  // server-type bits
  std::uint32_t versionMajor = 0;
  std::uint32_t versionMinor = 0;
  std::u16string comment;
};

using Ipv4Address = std::array<std::uint8_t, 4>;

class NetworkProvider {
 public:
  virtual ~NetworkProvider() = default;
  // The children of `parent` (null: the top of the network), or nothing when
  // the container cannot be browsed. Called from any thread.
  virtual std::optional<std::vector<NetResourceInfo>> Children(const NetResourceInfo* parent) = 0;
  // False: the server-information library is not there at all.
  virtual bool OffersServerInformation() const { return true; }
  // What is known of the server named `serverName` ("\\NAME" or "NAME").
  virtual std::optional<ServerInformation> ServerInfo(const std::u16string& serverName) = 0;
  // The host's IPv4 addresses in the order the resolver gives them.
  virtual std::vector<Ipv4Address> HostAddresses(const std::string& host);
};

// Installs `provider` for the process and returns the one it replaces; null
// goes back to browsing over SMB.
std::shared_ptr<NetworkProvider> InstallNetworkProvider(std::shared_ptr<NetworkProvider> provider);
std::shared_ptr<NetworkProvider> CurrentNetworkProvider();

// True for a name made only of letters, digits, '-', '_' and '.', that is a
// host name the resolver may be asked about.
bool IsPlainHostName(const std::string& host);

}  // namespace mv::net
