// Starting other programs: always with an argument vector and never through
// a shell, so that no character of a name or address can change what runs.
#pragma once

#include <string>
#include <vector>

namespace mv {

// Starts argv[0] (looked up on PATH when it has no '/') with the given
// arguments, standard input from /dev/null, and reaps it in the background
// when it ends. False when it cannot be started.
bool SpawnDetached(const std::vector<std::string>& argv);

// Starts argv and waits for it; its exit status, or -1 when it could not be
// started or did not exit normally. `quiet` sends its output to /dev/null.
int RunAndWait(const std::vector<std::string>& argv, bool quiet = false);

// Opens an address or an existing file or folder with the desktop's default
// program ("xdg-open TARGET"). The target is one argument; one starting with
// '-' (which the opener would take as an option) or holding a NUL is
// refused. Deciding whether a target is safe to open (no programs named by
// documents) is the caller's business: see ShellOpenFile in core/util.
bool OpenWithDesktop(const std::string& target);

}  // namespace mv
