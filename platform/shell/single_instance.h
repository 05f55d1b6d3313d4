// The single-instance channel: the first start of the program listens on a
// per-user Unix socket; a second start hands its shell command
// ([open("...")] and the like, dde_command.h) to it and ends.
//
// The socket lives in $XDG_RUNTIME_DIR, else in a folder "/tmp/NAME-UID"
// of ours with mode 0700; a folder owned by someone else or open to others is
// refused. Each side checks the other's user id (SO_PEERCRED): commands from
// another user are dropped unanswered.
//
// Wire format, one exchange per connection: the client sends a u32
// little-endian byte count and that many bytes of UTF-8 (at most
// kMaxCommandBytes); the server answers one byte 0x06 once it has the text.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace mv {

inline constexpr std::size_t kMaxCommandBytes = 64 * 1024;

// True when a peer may talk to us: it runs as our own user.
bool PeerIsSameUser(uid_t peer, uid_t self);

// The folder for the sockets of `name`, created when needed; an error
// explains why no safe folder is available.
Result<std::string> SingleInstanceFolder(const std::string& name);

class SingleInstanceServer {
 public:
  // Listens as the instance called `name` (the socket "<folder>/<name>.sock";
  // `folder` replaces SingleInstanceFolder, for tests). Fails when another
  // instance already answers there; a socket left by a crashed instance is
  // replaced.
  static Result<std::unique_ptr<SingleInstanceServer>> Listen(const std::string& name,
                                                              const std::optional<std::string>& folder = {});
  ~SingleInstanceServer();
  SingleInstanceServer(const SingleInstanceServer&) = delete;
  SingleInstanceServer& operator=(const SingleInstanceServer&) = delete;

  // Readable when a second start connects: for the program's event loop.
  int Fd() const { return m_fd; }
  const std::string& SocketPath() const { return m_path; }

  // Takes the commands of all waiting connections without blocking on new
  // ones; a connected client has at most a moment to send its text.
  std::vector<std::u16string> TakeCommands();
  // Waits up to timeoutMs for a connection, then takes as TakeCommands does.
  std::vector<std::u16string> WaitForCommands(int timeoutMs);

 private:
  SingleInstanceServer(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  std::optional<std::u16string> Serve(int connection);

  int m_fd;            // the listening socket
  std::string m_path;  // its file, removed at destruction
};

// Serves a listening channel on a thread of its own, so that a second
// start is answered at once even while the program is busy: the commands
// wait in a queue until Take, and `arrived` runs (on the listener's
// thread) each time new ones were queued.
class SingleInstanceListener {
 public:
  SingleInstanceListener(std::unique_ptr<SingleInstanceServer> server, std::function<void()> arrived);
  ~SingleInstanceListener();
  SingleInstanceListener(const SingleInstanceListener&) = delete;
  SingleInstanceListener& operator=(const SingleInstanceListener&) = delete;

  // The commands received so far, in arrival order; the queue is emptied.
  std::vector<std::u16string> Take();
  const std::string& SocketPath() const { return m_server->SocketPath(); }

 private:
  void Run();

  std::unique_ptr<SingleInstanceServer> m_server;
  std::function<void()> m_arrived;
  int m_stop[2] = {-1, -1};  // a pipe: writing to it ends the thread
  std::atomic<bool> m_stopping{false};
  std::mutex m_mutex;
  std::vector<std::u16string> m_commands;
  std::thread m_thread;
};

// A second start: passes the command to the running instance `name`. True
// once that instance acknowledged it; false when none runs or it did not
// answer (the caller then starts normally).
bool SendToRunningInstance(const std::string& name, std::u16string_view command,
                           const std::optional<std::string>& folder = {});

}  // namespace mv
