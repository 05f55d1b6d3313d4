#include "platform/shell/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/shell/dde_command.h"
#include "platform/shell/tests/shell_test_support.h"

namespace {

constexpr int kWaitMs = 10000;  // a bound for a stuck test, not a speed check

// Runs `body` in a child process, which the parent reaps with ExitStatus.
template <typename Body>
pid_t StartChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PrivateFolder(const mv::test::ScratchFolder& scratch) {
  const std::string folder = scratch / "run";
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

TEST(SingleInstance, SecondStartHandsOverItsCommand) {
  mv::test::ScratchFolder scratch;
  const std::string folder = PrivateFolder(scratch);
  auto server = mv::SingleInstanceServer::Listen("mvtest", folder);
  ASSERT_TRUE(server.ok()) << server.error().message;
  EXPECT_EQ(server.value()->SocketPath(), folder + "/mvtest.sock");

  const std::u16string command = mv::FormatDdeCommand(mv::OpenCommand(u"x"));
  const pid_t child = StartChild([&] { return mv::SendToRunningInstance("mvtest", command, folder) ? 0 : 1; });
  const std::vector<std::u16string> received = server.value()->WaitForCommands(kWaitMs);
  EXPECT_EQ(ExitStatus(child), 0) << "the second start saw its command acknowledged";
  ASSERT_EQ(received, std::vector<std::u16string>{u"[open(\"x\")]"});
  EXPECT_EQ(mv::ParseDdeCommand(received[0]), mv::OpenCommand(u"x"));

  // Another start now finds the running one rather than taking over.
  auto second = mv::SingleInstanceServer::Listen("mvtest", folder);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message, "another instance is running");

  // Without a running instance the sender says so and the program starts normally.
  server.value().reset();
  EXPECT_FALSE(std::filesystem::exists(folder + "/mvtest.sock"));
  EXPECT_FALSE(mv::SendToRunningInstance("mvtest", command, folder));
}

TEST(SingleInstance, StaleSocketIsReplaced) {
  mv::test::ScratchFolder scratch;
  const std::string folder = PrivateFolder(scratch);
  // What a crashed instance leaves: a socket file nobody listens on.
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder + "/mvtest.sock";
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);

  auto server = mv::SingleInstanceServer::Listen("mvtest", folder);
  ASSERT_TRUE(server.ok()) << server.error().message;
  const pid_t child = StartChild([&] {
    const bool sent = mv::SendToRunningInstance("mvtest", u"[print(\"\u00E9t\u00E9 \"\"1\"\".mvd\")]", folder);
    return sent ? 0 : 1;
  });
  EXPECT_EQ(server.value()->WaitForCommands(kWaitMs), std::vector<std::u16string>{u"[print(\"\u00E9t\u00E9 \"\"1\"\".mvd\")]"});
  EXPECT_EQ(ExitStatus(child), 0);
}

// The listener answers second starts on its own thread while the program's
// thread does something else, and hands their commands over in order.
TEST(SingleInstance, ListenerAnswersWhileTheProgramIsBusy) {
  mv::test::ScratchFolder scratch;
  const std::string folder = PrivateFolder(scratch);
  auto server = mv::SingleInstanceServer::Listen("mvtest", folder);
  ASSERT_TRUE(server.ok()) << server.error().message;
  std::mutex mutex;
  std::condition_variable signalled;
  int arrivals = 0;
  mv::SingleInstanceListener listener(std::move(server.value()), [&] {
    std::lock_guard lock(mutex);
    ++arrivals;
    signalled.notify_all();
  });
  // Sent from this very thread: only the listener's thread can answer.
  ASSERT_TRUE(mv::SendToRunningInstance("mvtest", u"[open(\"a\")]", folder));
  ASSERT_TRUE(mv::SendToRunningInstance("mvtest", u"[open(\"b\")]", folder));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(signalled.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return arrivals > 0; }));
  }
  std::vector<std::u16string> taken = listener.Take();
  if (taken.size() < 2) {
    std::unique_lock lock(mutex);
    signalled.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return arrivals > 1; });
    for (std::u16string& more : listener.Take()) taken.push_back(std::move(more));
  }
  EXPECT_EQ(taken, (std::vector<std::u16string>{u"[open(\"a\")]", u"[open(\"b\")]"}));
  EXPECT_TRUE(listener.Take().empty()) << "taken commands leave the queue";
}

TEST(SingleInstance, RefusesUnsafeFoldersAndOtherUsers) {
  EXPECT_TRUE(mv::PeerIsSameUser(1000, 1000));
  EXPECT_FALSE(mv::PeerIsSameUser(1001, 1000));
  EXPECT_FALSE(mv::PeerIsSameUser(0, 1000)) << "not even the administrator's programs";

  mv::test::ScratchFolder scratch;
  const std::string open = scratch / "open";
  ::mkdir(open.c_str(), 0755);
  ::chmod(open.c_str(), 0755);
  auto refused = mv::SingleInstanceServer::Listen("mvtest", open);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("open to other users"), std::string::npos) << refused.error().message;
  ::symlink(PrivateFolder(scratch).c_str(), (scratch / "link").c_str());
  EXPECT_FALSE(mv::SingleInstanceServer::Listen("mvtest", scratch / "link").ok()) << "a link is not our folder";
  EXPECT_FALSE(mv::SingleInstanceServer::Listen("../mvtest", PrivateFolder(scratch)).ok());

  // The default folder is private to the user.
  const mv::test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const mv::test::ScopedEnv temp("TMPDIR", scratch.Path());
  auto folder = mv::SingleInstanceFolder("mvtest");
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  EXPECT_EQ(*folder, scratch / ("mvtest-" + std::to_string(::geteuid())));
  struct stat info {};
  ASSERT_EQ(::stat(folder->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A program of another user cannot hand over commands. Only the
  // administrator can run a process as someone else.
  if (::geteuid() != 0) GTEST_SKIP() << "switching users needs root; the check itself is tested above";
  const std::string shared = PrivateFolder(scratch);
  auto server = mv::SingleInstanceServer::Listen("mvtest", shared);
  ASSERT_TRUE(server.ok()) << server.error().message;
  // Let the other user reach the socket, so that the credential check is what refuses it.
  ::chmod(shared.c_str(), 0711);
  ::chmod((shared + "/mvtest.sock").c_str(), 0666);
  ::chmod(scratch.Path().c_str(), 0711);
  const pid_t child = StartChild([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (shared + "/mvtest.sock").c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 3;
    const char message[] = "\x0e\0\0\0[open(\"evil\")]";
    // The server may close before the text is out: a refusal too.
    if (::send(fd, message, sizeof message - 1, MSG_NOSIGNAL) != sizeof message - 1) return 0;
    char ack = 0;
    return ::recv(fd, &ack, 1, 0) == 1 ? 1 : 0;
  });
  EXPECT_EQ(server.value()->WaitForCommands(kWaitMs), std::vector<std::u16string>{}) << "nothing from another user";
  EXPECT_EQ(ExitStatus(child), 0) << "the other user's program reached the socket and got no acknowledgement";
}

}  // namespace
