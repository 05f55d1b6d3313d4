// One running program per user and display: a start that names a file (to
// open or print) hands it to the program already running there through the
// single-instance channel and ends; the running program opens it as the
// shell's [open("...")] command would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace mv {

// The channel's name: the program's, followed by the X display, so that a
// program on another display (another session of the same user) is
// separate. Only letters, digits, '-' and '_'.
std::string ShellChannelName();

// The command a start with this command line hands over: [open("FILE")],
// [print("FILE")] or [printto("FILE",...)] with FILE made absolute against
// the current folder; nothing for starts that name no file, or that are
// started embedded or for automation.
std::optional<std::u16string> HandOverCommand(const CMVCommandLineInfo& info);

// Every command the start hands over: an [open("FILE")] for each file of
// an open command line, in order; otherwise HandOverCommand's one.
std::vector<std::u16string> HandOverCommands(const CMVCommandLineInfo& info);

// A start with these arguments (argv[1..]): true when a running program
// took its command, so this start has nothing more to do.
bool HandOverToRunningInstance(const std::vector<std::string>& arguments);

}  // namespace mv
