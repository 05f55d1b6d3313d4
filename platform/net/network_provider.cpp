#include "platform/net/network_provider.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>

#include "platform/net/smb_network.h"

namespace mv::net {

namespace {

std::mutex g_providerMutex;
std::shared_ptr<NetworkProvider> g_provider;

}  // namespace

bool IsPlainHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (const char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) return false;
  }
  return host.front() != '-' && host.front() != '.';
}

std::vector<Ipv4Address> NetworkProvider::HostAddresses(const std::string& host) {
  std::vector<Ipv4Address> addresses;
  if (!IsPlainHostName(host)) return addresses;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&in->sin_addr.s_addr);
    addresses.push_back({bytes[0], bytes[1], bytes[2], bytes[3]});
  }
  ::freeaddrinfo(found);
  return addresses;
}

std::shared_ptr<NetworkProvider> InstallNetworkProvider(std::shared_ptr<NetworkProvider> provider) {
  std::lock_guard lock(g_providerMutex);
  std::shared_ptr<NetworkProvider> previous = std::move(g_provider);
  g_provider = std::move(provider);
  return previous;
}

std::shared_ptr<NetworkProvider> CurrentNetworkProvider() {
  std::lock_guard lock(g_providerMutex);
  if (!g_provider) g_provider = std::make_shared<SmbNetworkProvider>();
  return g_provider;
}

}  // namespace mv::net
