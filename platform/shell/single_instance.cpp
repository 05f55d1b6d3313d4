#include "platform/shell/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

namespace mv {
namespace {

constexpr std::uint8_t kAck = 0x06;
constexpr int kPeerTimeoutMs = 2000;  // how long a connected peer may take to send or answer

class FdGuard {
 public:
  explicit FdGuard(int fd) : m_fd(fd) {}
  ~FdGuard() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int Get() const { return m_fd; }
  int Release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// The folder must be ours alone: a folder (not a link), owned by us, with no
// access for group or others.
bool IsPrivateFolder(const std::string& path, std::string* why) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    *why = ErrnoText(path);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) *why = path + " is not a folder";
  else if (info.st_uid != ::geteuid()) *why = path + " belongs to another user";
  else if (info.st_mode & 077) *why = path + " is open to other users";
  else return true;
  return false;
}

bool PeerUid(int fd, uid_t* uid) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) return false;
  *uid = credentials.uid;
  return true;
}

bool PeerAllowed(int fd) {
  uid_t uid = 0;
  return PeerUid(fd, &uid) && PeerIsSameUser(uid, ::geteuid());
}

// Reads or writes exactly `size` bytes, waiting at most kPeerTimeoutMs in all.
bool Transfer(int fd, void* data, std::size_t size, bool reading) {
  auto* bytes = static_cast<std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    pollfd one{fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
    const int ready = ::poll(&one, 1, kPeerTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = reading ? ::recv(fd, bytes + done, size - done, 0)
                              : ::send(fd, bytes + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

Result<sockaddr_un> SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return Error{"socket path too long: " + path};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

Result<std::string> SocketFile(const std::string& name, const std::optional<std::string>& folder) {
  if (name.empty() || name.find('/') != std::string::npos) return Error{"invalid instance name: " + name};
  std::string base;
  if (folder) {
    std::string why;
    if (!IsPrivateFolder(*folder, &why)) return Error{"unsafe socket folder: " + why};
    base = *folder;
  } else {
    auto found = SingleInstanceFolder(name);
    if (!found) return found.error();
    base = *found;
  }
  return base + "/" + name + ".sock";
}

// A connected socket to the instance at `path`, checked to run as our user;
// -1 when nobody answers there.
int ConnectTo(const std::string& path) {
  auto address = SocketAddress(path);
  if (!address) return -1;
  FdGuard fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) return -1;
  int result;
  do {
    result = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
  } while (result != 0 && errno == EINTR);
  if (result != 0 || !PeerAllowed(fd.Get())) return -1;
  return fd.Release();
}

}  // namespace

bool PeerIsSameUser(uid_t peer, uid_t self) { return peer == self; }

Result<std::string> SingleInstanceFolder(const std::string& name) {
  std::string why;
  if (auto runtime = XdgRuntimeDir(); runtime && IsPrivateFolder(*runtime, &why)) return *runtime;
  const std::string folder = TempFolder() + "/" + name + "-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Error{ErrnoText("cannot create " + folder)};
  if (!IsPrivateFolder(folder, &why)) return Error{"unsafe socket folder: " + why};
  return folder;
}

Result<std::unique_ptr<SingleInstanceServer>> SingleInstanceServer::Listen(const std::string& name,
                                                                           const std::optional<std::string>& folder) {
  auto path = SocketFile(name, folder);
  if (!path) return path.error();
  auto address = SocketAddress(*path);
  if (!address) return address.error();
  // Two starts may race: the loser of bind() looks again for a live instance.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (const int live = ConnectTo(*path); live >= 0) {
      ::close(live);
      return Error{"another instance is running"};
    }
    FdGuard fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.Get() < 0) return Error{ErrnoText("socket")};
    struct stat info {};
    if (::lstat(path->c_str(), &info) == 0) {
      if (!S_ISSOCK(info.st_mode)) return Error{*path + " exists and is not a socket"};
      ::unlink(path->c_str());  // left by an instance that ended without cleaning up
    }
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
      if (errno == EADDRINUSE) continue;
      return Error{ErrnoText("cannot listen on " + *path)};
    }
    ::chmod(path->c_str(), 0600);
    if (::listen(fd.Get(), 16) != 0) return Error{ErrnoText("cannot listen on " + *path)};
    return std::unique_ptr<SingleInstanceServer>(new SingleInstanceServer(fd.Release(), *path));
  }
  return Error{"cannot listen on " + *path + ": another start keeps taking it"};
}

SingleInstanceServer::~SingleInstanceServer() {
  ::unlink(m_path.c_str());
  ::close(m_fd);
}

std::optional<std::u16string> SingleInstanceServer::Serve(int connection) {
  FdGuard fd(connection);
  if (!PeerAllowed(fd.Get())) return std::nullopt;
  std::uint8_t header[4];
  if (!Transfer(fd.Get(), header, sizeof header, true)) return std::nullopt;
  const std::uint32_t size = header[0] | header[1] << 8 | header[2] << 16 | std::uint32_t{header[3]} << 24;
  if (size > kMaxCommandBytes) return std::nullopt;
  std::string text(size, '\0');
  if (!Transfer(fd.Get(), text.data(), size, true)) return std::nullopt;
  std::uint8_t ack = kAck;
  Transfer(fd.Get(), &ack, 1, false);  // the sender learns it arrived; its going away is no matter
  return Utf8ToUtf16(text);
}

std::vector<std::u16string> SingleInstanceServer::TakeCommands() {
  std::vector<std::u16string> commands;
  while (true) {
    const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // EAGAIN: nobody else waiting
    }
    if (auto command = Serve(connection)) commands.push_back(std::move(*command));
  }
  return commands;
}

std::vector<std::u16string> SingleInstanceServer::WaitForCommands(int timeoutMs) {
  pollfd one{m_fd, POLLIN, 0};
  while (::poll(&one, 1, timeoutMs) < 0 && errno == EINTR) {
  }
  return TakeCommands();
}

SingleInstanceListener::SingleInstanceListener(std::unique_ptr<SingleInstanceServer> server,
                                               std::function<void()> arrived)
    : m_server(std::move(server)), m_arrived(std::move(arrived)) {
  if (::pipe2(m_stop, O_CLOEXEC | O_NONBLOCK) != 0) m_stop[0] = m_stop[1] = -1;
  m_thread = std::thread([this] { Run(); });
}

SingleInstanceListener::~SingleInstanceListener() {
  m_stopping = true;
  const char stop = 1;
  if (m_stop[1] >= 0) [[maybe_unused]] const ssize_t n = ::write(m_stop[1], &stop, 1);
  if (m_thread.joinable()) m_thread.join();
  for (int fd : m_stop)
    if (fd >= 0) ::close(fd);
}

std::vector<std::u16string> SingleInstanceListener::Take() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_commands, {});
}

void SingleInstanceListener::Run() {
  while (!m_stopping) {
    pollfd fds[2] = {{m_server->Fd(), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    // Without a stop pipe the thread looks for its end now and then.
    const int ready = ::poll(fds, m_stop[0] >= 0 ? 2 : 1, m_stop[0] >= 0 ? -1 : 200);
    if (ready < 0 && errno != EINTR) return;
    if (m_stopping || (m_stop[0] >= 0 && fds[1].revents != 0)) return;
    std::vector<std::u16string> commands = m_server->TakeCommands();
    if (commands.empty()) continue;
    {
      std::lock_guard lock(m_mutex);
      for (std::u16string& command : commands) m_commands.push_back(std::move(command));
    }
    if (m_arrived) m_arrived();
  }
}

bool SendToRunningInstance(const std::string& name, std::u16string_view command,
                           const std::optional<std::string>& folder) {
  const std::string text = Utf16ToUtf8(command);
  if (text.size() > kMaxCommandBytes) return false;
  auto path = SocketFile(name, folder);
  if (!path) return false;
  FdGuard fd(ConnectTo(*path));
  if (fd.Get() < 0) return false;
  const auto size = static_cast<std::uint32_t>(text.size());
  std::uint8_t header[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                            static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
  std::string message(reinterpret_cast<const char*>(header), sizeof header);
  message += text;
  std::uint8_t ack = 0;
  return Transfer(fd.Get(), message.data(), message.size(), false) && Transfer(fd.Get(), &ack, 1, true) && ack == kAck;
}

}  // namespace mv
