#include "platform/net/server_answers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace mv::net {
namespace {

constexpr std::uint16_t kNbstat = 0x0021, kClassIn = 0x0001;
constexpr std::size_t kNodeNameSize = 18;
constexpr std::uint32_t kNtlmVersionFlag = 0x02000000;
constexpr std::size_t kSmbHeader = 64;
constexpr std::size_t kMaxSmbFrame = 1 << 16;  // a session setup answer is a few hundred bytes

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void PutBe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void PutLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The SMB2 header of a request, behind the 4-byte session frame that the
// caller fills in once the message is complete.
std::vector<std::uint8_t> SmbHeader(std::uint16_t command, std::uint64_t messageId) {
  std::vector<std::uint8_t> out = {0, 0, 0, 0, 0xFE, 'S', 'M', 'B'};
  PutLe(out, kSmbHeader, 2);  // structure size
  PutLe(out, 0, 2);           // credit charge
  PutLe(out, 0, 4);           // status
  PutLe(out, command, 2);
  PutLe(out, 1, 2);  // credits asked
  PutLe(out, 0, 4);  // flags
  PutLe(out, 0, 4);  // next command
  PutLe(out, messageId, 8);
  PutLe(out, 0, 4);  // process id
  PutLe(out, 0, 4);  // tree id
  PutLe(out, 0, 8);  // session id
  out.insert(out.end(), 16, 0);  // signature
  return out;
}

void CloseFrame(std::vector<std::uint8_t>& message) {
  const auto length = static_cast<std::uint32_t>(message.size() - 4);
  message[1] = static_cast<std::uint8_t>(length >> 16);
  message[2] = static_cast<std::uint8_t>(length >> 8);
  message[3] = static_cast<std::uint8_t>(length);
}

using Clock = std::chrono::steady_clock;

int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(0, left));
}

bool Wait(int fd, short events, Clock::time_point deadline) {
  pollfd entry{fd, events, 0};
  return ::poll(&entry, 1, Remaining(deadline)) == 1 && (entry.revents & events);
}

class Socket {
 public:
  explicit Socket(int type) : m_fd(::socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~Socket() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

sockaddr_in AddressOf(const Ipv4Address& address, std::uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  std::memcpy(&to.sin_addr.s_addr, address.data(), 4);
  return to;
}

bool SendAll(int fd, const std::vector<std::uint8_t>& bytes, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (!Wait(fd, POLLOUT, deadline)) return false;
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReceiveExactly(int fd, std::uint8_t* into, std::size_t size, Clock::time_point deadline) {
  std::size_t got = 0;
  while (got < size) {
    if (!Wait(fd, POLLIN, deadline)) return false;
    const ssize_t n = ::recv(fd, into + got, size - got, 0);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// One framed SMB message, without its frame.
std::optional<std::vector<std::uint8_t>> ReceiveFrame(int fd, Clock::time_point deadline) {
  std::uint8_t frame[4];
  if (!ReceiveExactly(fd, frame, 4, deadline) || frame[0] != 0) return std::nullopt;
  const std::size_t length = static_cast<std::size_t>(frame[1]) << 16 | static_cast<std::size_t>(frame[2]) << 8 | frame[3];
  if (length > kMaxSmbFrame) return std::nullopt;
  std::vector<std::uint8_t> message(length);
  if (!ReceiveExactly(fd, message.data(), length, deadline)) return std::nullopt;
  return message;
}

std::optional<std::uint32_t> AskServerType(const Ipv4Address& address, std::uint16_t port, int timeoutMs) {
  Socket socket(SOCK_DGRAM);
  if (socket.fd() < 0) return std::nullopt;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto transaction = static_cast<std::uint16_t>(Clock::now().time_since_epoch().count());
  const std::vector<std::uint8_t> request = NodeStatusRequest(transaction);
  const sockaddr_in to = AddressOf(address, port);
  if (::sendto(socket.fd(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
    return std::nullopt;
  std::vector<std::uint8_t> answer(1500);
  // Datagrams of other transactions are passed over until the deadline.
  while (Wait(socket.fd(), POLLIN, deadline)) {
    const ssize_t n = ::recv(socket.fd(), answer.data(), answer.size(), 0);
    if (n <= 0) continue;
    if (auto names = ParseNodeStatus(answer.data(), static_cast<std::size_t>(n), transaction))
      return ServerTypeOf(*names);
  }
  return std::nullopt;
}

std::optional<SystemVersion> AskSystemVersion(const Ipv4Address& address, std::uint16_t port, int timeoutMs) {
  Socket socket(SOCK_STREAM);
  if (socket.fd() < 0) return std::nullopt;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const sockaddr_in to = AddressOf(address, port);
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)
    return std::nullopt;
  int error = 0;
  socklen_t length = sizeof error;
  if (!Wait(socket.fd(), POLLOUT, deadline) || ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
      error != 0)
    return std::nullopt;
  if (!SendAll(socket.fd(), SmbNegotiateRequest(), deadline) || !ReceiveFrame(socket.fd(), deadline)) return std::nullopt;
  if (!SendAll(socket.fd(), SmbSessionSetupRequest(), deadline)) return std::nullopt;
  const std::optional<std::vector<std::uint8_t>> answer = ReceiveFrame(socket.fd(), deadline);
  if (!answer) return std::nullopt;
  return ParseChallengeVersion(answer->data(), answer->size());
}

}  // namespace

std::vector<std::uint8_t> NodeStatusRequest(std::uint16_t transaction) {
  std::vector<std::uint8_t> out;
  PutBe16(out, transaction);
  PutBe16(out, 0);  // a query, asked of the node itself
  PutBe16(out, 1);  // one question
  PutBe16(out, 0);
  PutBe16(out, 0);
  PutBe16(out, 0);
  // The wildcard name "*" padded with zeros, each byte as two letters.
  out.push_back(32);
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t c = i == 0 ? '*' : 0;
    out.push_back(static_cast<std::uint8_t>('A' + (c >> 4)));
    out.push_back(static_cast<std::uint8_t>('A' + (c & 0x0F)));
  }
  out.push_back(0);
  PutBe16(out, kNbstat);
  PutBe16(out, kClassIn);
  return out;
}

std::optional<std::vector<NetBiosName>> ParseNodeStatus(const std::uint8_t* data, std::size_t size,
                                                        std::uint16_t transaction) {
  if (!data || size < 12 || Be16(data) != transaction || !(data[2] & 0x80) || Be16(data + 6) == 0) return std::nullopt;
  std::size_t at = 12;
  // The answer's name: labels up to an empty one, or a pointer.
  for (;;) {
    if (at >= size) return std::nullopt;
    const std::uint8_t label = data[at];
    if ((label & 0xC0) == 0xC0) {
      at += 2;
      break;
    }
    at += 1 + label;
    if (label == 0) break;
  }
  if (at + 11 > size || Be16(data + at) != kNbstat) return std::nullopt;
  const std::size_t rdLength = Be16(data + at + 8);
  at += 10;
  if (rdLength < 1 || at + rdLength > size) return std::nullopt;
  const std::size_t count = data[at++];
  if (count * kNodeNameSize > rdLength - 1) return std::nullopt;
  std::vector<NetBiosName> names;
  for (std::size_t i = 0; i < count; ++i, at += kNodeNameSize) {
    NetBiosName name;
    name.name.assign(reinterpret_cast<const char*>(data + at), 15);
    name.suffix = data[at + 15];
    name.group = (data[at + 16] & 0x80) != 0;
    names.push_back(std::move(name));
  }
  return names;
}

std::uint32_t ServerTypeOf(const std::vector<NetBiosName>& names) {
  std::uint32_t type = 0;
  for (const NetBiosName& name : names) {
    if (!name.group && name.suffix == 0x00) type |= 0x1;
    if (!name.group && name.suffix == 0x20) type |= 0x2;
    if (name.group && name.suffix == 0x1C) type |= 0x8;
    if (name.group && name.suffix == 0x1E) type |= 0x10000;
    if (!name.group && name.suffix == 0x1D) type |= 0x40000;
    if (!name.group && name.suffix == 0x1B) type |= 0x80000;
  }
  return type;
}

std::vector<std::uint8_t> SmbNegotiateRequest() {
  std::vector<std::uint8_t> out = SmbHeader(0, 0);
  PutLe(out, 36, 2);  // structure size
  PutLe(out, 2, 2);   // dialects
  PutLe(out, 1, 2);   // signing enabled
  PutLe(out, 0, 2);
  PutLe(out, 0, 4);  // capabilities
  for (int i = 0; i < 16; ++i) out.push_back(static_cast<std::uint8_t>(0x4D + i));  // client id
  PutLe(out, 0, 8);       // start time
  PutLe(out, 0x0202, 2);  // SMB 2.0.2
  PutLe(out, 0x0210, 2);  // SMB 2.1
  CloseFrame(out);
  return out;
}

std::vector<std::uint8_t> SmbSessionSetupRequest() {
  // NTLM negotiation: Unicode, target, NTLM, always sign, extended session
  // security, version, 128-bit, key exchange, 56-bit.
  std::vector<std::uint8_t> ntlm = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
  PutLe(ntlm, 1, 4);
  PutLe(ntlm, 0x1 | 0x4 | 0x200 | 0x8000 | 0x80000 | kNtlmVersionFlag | 0x20000000 | 0x40000000 | 0x80000000u, 4);
  PutLe(ntlm, 0, 8);  // no domain
  PutLe(ntlm, 0, 8);  // no workstation
  ntlm.insert(ntlm.end(), {6, 1, 0xB1, 0x1D, 0, 0, 0, 15});  // our own version, NTLM revision 15
  std::vector<std::uint8_t> out = SmbHeader(1, 1);
  PutLe(out, 25, 2);  // structure size
  out.push_back(0);   // flags
  out.push_back(1);   // signing enabled
  PutLe(out, 0, 4);   // capabilities
  PutLe(out, 0, 4);   // channel
  PutLe(out, kSmbHeader + 24, 2);
  PutLe(out, ntlm.size(), 2);
  PutLe(out, 0, 8);  // previous session
  out.insert(out.end(), ntlm.begin(), ntlm.end());
  CloseFrame(out);
  return out;
}

std::optional<SystemVersion> ParseChallengeVersion(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kSmb2[] = {0xFE, 'S', 'M', 'B'};
  if (!data || size < kSmbHeader + 8 || std::memcmp(data, kSmb2, 4) != 0 || Le16(data + 12) != 1) return std::nullopt;
  const std::size_t offset = Le16(data + kSmbHeader + 4), length = Le16(data + kSmbHeader + 6);
  if (offset < kSmbHeader || offset > size || length > size - offset) return std::nullopt;
  // The challenge may come wrapped in a negotiation token: it is found by
  // its signature.
  static constexpr std::uint8_t kSignature[] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
  const std::uint8_t* begin = data + offset;
  const std::uint8_t* end = begin + length;
  const std::uint8_t* found = std::search(begin, end, std::begin(kSignature), std::end(kSignature));
  if (found == end || end - found < 56 || Le32(found + 8) != 2) return std::nullopt;
  if (!(Le32(found + 20) & kNtlmVersionFlag)) return std::nullopt;
  return SystemVersion{found[48], found[49]};
}

std::optional<ServerInformation> AskServer(const Ipv4Address& address, int timeoutMs, std::uint16_t nameServicePort,
                                           std::uint16_t smbPort) {
  const std::optional<std::uint32_t> type = AskServerType(address, nameServicePort, timeoutMs);
  const std::optional<SystemVersion> version = AskSystemVersion(address, smbPort, timeoutMs);
  if (!type && !version) return std::nullopt;
  ServerInformation info;
  info.type = type.value_or(0);
  if (version) {
    info.versionMajor = version->major;
    info.versionMinor = version->minor;
  }
  return info;
}

}  // namespace mv::net
