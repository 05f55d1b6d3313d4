// What the network scanner takes from a resource's names: the short name
// of a full one, and the addresses of a server's host.
#pragma once

#include <string>
#include <vector>

#include "platform/net/network_provider.h"

namespace mv::wizards::network {

class NameExtractor {
 public:
  virtual ~NameExtractor() = default;
  virtual std::u16string Extract(const std::u16string& fullName) const = 0;
};

// The last word of a path or address: the text after its last "/" (else
// "\"), ignoring one separator at the very end and anything from "?" on.
class LastWordExtractor : public NameExtractor {
 public:
  std::u16string Extract(const std::u16string& fullName) const override;
};

// The addresses of the host of a server's remote name ("\\NAME"): the name
// without its first two characters, in the ANSI code page, looked up by the
// network provider. Nothing for a name that is not a plain host name.
std::vector<mv::net::Ipv4Address> ServerAddresses(const char16_t* remoteName);

// "%d.%d.%d.%d".
std::string DottedAddress(const mv::net::Ipv4Address& address);

}  // namespace mv::wizards::network
