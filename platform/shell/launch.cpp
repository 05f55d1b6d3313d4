#include "platform/shell/launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace mv {
namespace {

// posix_spawnp with stdin from /dev/null; the child's pid or -1.
pid_t Spawn(const std::vector<std::string>& argv, bool quiet) {
  if (argv.empty() || argv[0].empty()) return -1;
  for (const std::string& argument : argv)
    if (argument.find('\0') != std::string::npos) return -1;
  std::vector<std::string> store = argv;
  std::vector<char*> pointers;
  for (std::string& argument : store) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv, false);
  if (pid < 0) return false;
  // An opener may stay until the program it starts ends: reap it aside.
  std::thread([pid] { Reap(pid); }).detach();
  return true;
}

int RunAndWait(const std::vector<std::string>& argv, bool quiet) {
  const pid_t pid = Spawn(argv, quiet);
  return pid < 0 ? -1 : Reap(pid);
}

bool OpenWithDesktop(const std::string& target) {
  if (target.empty() || target[0] == '-') return false;
  return SpawnDetached({"xdg-open", target});
}

}  // namespace mv
