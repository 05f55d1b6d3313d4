// What a server says of itself when asked on the network: the NetBIOS
// names it holds (a node status query, UDP), whose kinds give the server
// type bits, and the system version its SMB server names in the NTLM
// challenge of a first session setup (TCP). Every request gives up after
// its timeout; answers are checked against their lengths before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/network_provider.h"

namespace mv::net {

struct NetBiosName {
  std::string name;  // 15 characters, blank-padded
  std::uint8_t suffix = 0;
  bool group = false;
};

struct SystemVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
};

// The node status request for the wildcard name, with the transaction id.
std::vector<std::uint8_t> NodeStatusRequest(std::uint16_t transaction);
// The names of a node status answer to `transaction`; nothing for any
// other datagram.
std::optional<std::vector<NetBiosName>> ParseNodeStatus(const std::uint8_t* data, std::size_t size,
                                                        std::uint16_t transaction);
// The server-type bits the names stand for: workstation (<00>), server
// (<20>), domain controller (group <1C>), potential browser (group <1E>),
// master browser (<1D>), domain master browser (<1B>).
std::uint32_t ServerTypeOf(const std::vector<NetBiosName>& names);

// The first two messages of an SMB2 exchange: the dialect negotiation and
// a session setup carrying an NTLM negotiation that asks for the version.
std::vector<std::uint8_t> SmbNegotiateRequest();
std::vector<std::uint8_t> SmbSessionSetupRequest();
// The system version of the NTLM challenge inside a session setup answer
// (the SMB2 message without its 4-byte frame); nothing when the challenge
// is missing or names no version.
std::optional<SystemVersion> ParseChallengeVersion(const std::uint8_t* data, std::size_t size);

// Asks the host at `address`: the server type by node status on
// `nameServicePort` (137), the version by SMB on `smbPort` (445). Nothing
// when neither answered within `timeoutMs` each.
std::optional<ServerInformation> AskServer(const Ipv4Address& address, int timeoutMs,
                                           std::uint16_t nameServicePort = 137, std::uint16_t smbPort = 445);

}  // namespace mv::net
