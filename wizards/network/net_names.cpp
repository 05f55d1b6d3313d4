#include "wizards/network/net_names.h"

#include <cstdio>

#include "wizards/legacy/ansi_text.h"

namespace mv::wizards::network {

namespace {

std::size_t LastSeparator(const std::u16string& text) {
  const std::size_t slash = text.rfind(u'/');
  return slash != std::u16string::npos ? slash : text.rfind(u'\\');
}

}  // namespace

std::u16string LastWordExtractor::Extract(const std::u16string& fullName) const {
  std::u16string name = fullName.substr(0, fullName.find(u'?'));
  std::size_t separator = LastSeparator(name);
  if (separator == std::u16string::npos) return name;
  if (separator + 1 == name.size()) {
    name.pop_back();
    separator = LastSeparator(name);
    if (separator == std::u16string::npos) return name;
  }
  return name.substr(separator + 1);
}

std::vector<mv::net::Ipv4Address> ServerAddresses(const char16_t* remoteName) {
  if (!remoteName) return {};
  const std::u16string name(remoteName);
  if (name.size() <= 2) return {};
  const std::string host = WideToAnsi(name.substr(2));
  if (!mv::net::IsPlainHostName(host)) return {};
  return mv::net::CurrentNetworkProvider()->HostAddresses(host);
}

std::string DottedAddress(const mv::net::Ipv4Address& address) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
  return text;
}

}  // namespace mv::wizards::network
