// Servers asked of themselves: the node status names that give the server
// type, the NTLM challenge that gives the version, both over sockets to
// answers played back on 127.0.0.1, and the SMB network's server
// information built from them.
#include "platform/net/server_answers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace mv::net {
namespace {

// A node status answer holding `names` (name, suffix, group).
std::vector<std::uint8_t> NodeStatusAnswer(std::uint16_t transaction,
                                           const std::vector<std::tuple<std::string, std::uint8_t, bool>>& names) {
  std::vector<std::uint8_t> out = NodeStatusRequest(transaction);
  out[2] = 0x84;  // an authoritative answer
  out[5] = 0;     // no question
  out[7] = 1;     // one answer, under the same name
  out.resize(out.size() - 4);
  const std::size_t rdLength = 1 + names.size() * 18 + 46;
  out.insert(out.end(), {0x00, 0x21, 0x00, 0x01, 0, 0, 0, 0, static_cast<std::uint8_t>(rdLength >> 8),
                         static_cast<std::uint8_t>(rdLength)});
  out.push_back(static_cast<std::uint8_t>(names.size()));
  for (const auto& [name, suffix, group] : names) {
    std::string padded = name;
    padded.resize(15, ' ');
    out.insert(out.end(), padded.begin(), padded.end());
    out.push_back(suffix);
    out.push_back(group ? 0x84 : 0x04);
    out.push_back(0);
  }
  out.insert(out.end(), 46, 0);  // statistics
  return out;
}

// A session setup answer whose challenge names the version `major.minor`
// (or none), wrapped in `wrap` bytes of negotiation token.
std::vector<std::uint8_t> ChallengeAnswer(std::optional<std::pair<int, int>> version, std::size_t wrap = 0) {
  std::vector<std::uint8_t> ntlm = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 2, 0, 0, 0};
  ntlm.resize(56, 0);
  const std::uint32_t flags = version ? 0x02000001u : 0x1u;
  std::memcpy(ntlm.data() + 20, &flags, 4);
  if (version) {
    ntlm[48] = static_cast<std::uint8_t>(version->first);
    ntlm[49] = static_cast<std::uint8_t>(version->second);
  }
  std::vector<std::uint8_t> answer = SmbSessionSetupRequest();
  answer.erase(answer.begin(), answer.begin() + 4);
  answer.resize(64);
  answer[12] = 1;
  std::vector<std::uint8_t> body = {9, 0, 0, 0, 72, 0, 0, 0};
  const auto length = static_cast<std::uint16_t>(wrap + ntlm.size());
  std::memcpy(body.data() + 6, &length, 2);
  answer.insert(answer.end(), body.begin(), body.end());
  answer.insert(answer.end(), wrap, 0xA1);
  answer.insert(answer.end(), ntlm.begin(), ntlm.end());
  return answer;
}

TEST(ServerAnswers, NodeStatusNamesGiveTheServerType) {
  const auto answer = NodeStatusAnswer(7, {{"ALPHA", 0x00, false},
                                           {"ALPHA", 0x20, false},
                                           {"WORKGROUP", 0x1E, true},
                                           {"WORKGROUP", 0x1D, false},
                                           {"WORKGROUP", 0x00, true}});
  const auto names = ParseNodeStatus(answer.data(), answer.size(), 7);
  ASSERT_TRUE(names);
  ASSERT_EQ(names->size(), 5u);
  EXPECT_EQ((*names)[1].name, "ALPHA          ");
  EXPECT_EQ(ServerTypeOf(*names), 0x1u | 0x2u | 0x10000u | 0x40000u) << "a group <00> adds nothing";
  EXPECT_FALSE(ParseNodeStatus(answer.data(), answer.size(), 8)) << "another transaction";
  for (std::size_t cut : {std::size_t{11}, std::size_t{50}, answer.size() - 47})
    EXPECT_FALSE(ParseNodeStatus(answer.data(), cut, 7)) << "cut at " << cut;
  EXPECT_FALSE(ParseNodeStatus(NodeStatusRequest(7).data(), NodeStatusRequest(7).size(), 7)) << "a question is no answer";
}

TEST(ServerAnswers, TheChallengeNamesTheVersionOrNothing) {
  for (std::size_t wrap : {std::size_t{0}, std::size_t{30}}) {
    const auto answer = ChallengeAnswer(std::make_pair(10, 0), wrap);
    const auto version = ParseChallengeVersion(answer.data(), answer.size());
    ASSERT_TRUE(version) << wrap;
    EXPECT_EQ(version->major, 10u);
    EXPECT_EQ(version->minor, 0u);
    EXPECT_FALSE(ParseChallengeVersion(answer.data(), answer.size() - 1)) << "the buffer runs past the message";
  }
  const auto unversioned = ChallengeAnswer(std::nullopt);
  EXPECT_FALSE(ParseChallengeVersion(unversioned.data(), unversioned.size()));
}

// Plays one node status answer over UDP and one SMB exchange over TCP on
// 127.0.0.1, each on a port of its own.
class PlayedServer {
 public:
  PlayedServer() {
    m_udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    m_tcp = ::socket(AF_INET, SOCK_STREAM, 0);
    udpPort = Bind(m_udp);
    tcpPort = Bind(m_tcp);
    ::listen(m_tcp, 1);
    m_thread = std::thread([this] { Serve(); });
  }
  ~PlayedServer() {
    m_thread.join();
    ::close(m_udp);
    ::close(m_tcp);
  }
  std::uint16_t udpPort = 0, tcpPort = 0;
  std::atomic<int> smbRequests{0};

 private:
  static std::uint16_t Bind(int fd) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t length = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    return ntohs(at.sin_port);
  }
  void Serve() {
    std::uint8_t question[100];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = ::recvfrom(m_udp, question, sizeof question, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n >= 2) {
      const auto transaction = static_cast<std::uint16_t>(question[0] << 8 | question[1]);
      const auto other = NodeStatusAnswer(transaction + 1, {{"NOISE", 0x1B, false}});
      ::sendto(m_udp, other.data(), other.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
      const auto answer = NodeStatusAnswer(transaction, {{"BETA", 0x20, false}, {"BETA", 0x00, false}});
      ::sendto(m_udp, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
    const int client = ::accept(m_tcp, nullptr, nullptr);
    if (client < 0) return;
    for (int message = 0; message < 2; ++message) {
      std::uint8_t frame[4];
      if (::recv(client, frame, 4, MSG_WAITALL) != 4) break;
      std::vector<std::uint8_t> request(static_cast<std::size_t>(frame[1] << 16 | frame[2] << 8 | frame[3]));
      if (::recv(client, request.data(), request.size(), MSG_WAITALL) != static_cast<ssize_t>(request.size())) break;
      ++smbRequests;
      std::vector<std::uint8_t> reply = message == 0 ? std::vector<std::uint8_t>(70, 0) : ChallengeAnswer(std::make_pair(6, 1));
      const auto size = static_cast<std::uint32_t>(reply.size());
      reply.insert(reply.begin(), {0, static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 8),
                                   static_cast<std::uint8_t>(size)});
      ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    ::close(client);
  }
  int m_udp = -1, m_tcp = -1;
  std::thread m_thread;
};

TEST(ServerAnswers, AServerOnTheNetworkTellsItsTypeAndVersion) {
  PlayedServer server;
  const std::optional<ServerInformation> info = AskServer({127, 0, 0, 1}, 3000, server.udpPort, server.tcpPort);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->type, 0x3u) << "the other transaction's answer was passed over";
  EXPECT_EQ(info->versionMajor, 6u);
  EXPECT_EQ(info->versionMinor, 1u);
  EXPECT_EQ(server.smbRequests.load(), 2);
}

TEST(ServerAnswers, NobodyAnsweringGivesNothingWithinTheTimeout) {
  // A bound port nobody reads, and a closed TCP port.
  const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at);
  socklen_t length = sizeof at;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &length);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(AskServer({127, 0, 0, 1}, 300, ntohs(at.sin_port), 1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ::close(silent);
}

}  // namespace
}  // namespace mv::net
