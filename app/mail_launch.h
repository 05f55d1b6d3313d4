// Handing work to other programs: a message through the desktop's mail
// program, an address opened with the desktop's default program, and a
// configured program started with one argument. Programs always start from
// an argument list, never through a shell, so no character of an address,
// subject or file name can change what runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mv {

// Starts a program from its argument list; true when it started. Tests
// install their own; null restores the real one.
using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;
void SetProgramStarter(ProgramStarter starter);

// Opens the mail program with a message to edit and send ("xdg-email").
// Addresses or attachments that the mail program would take as options
// (a leading "-") are refused, as is a message without any recipient.
bool SendMail(const std::u16string& originator, const std::vector<std::u16string>& recipients,
              const std::u16string& subject, const std::u16string& note,
              const std::vector<std::u16string>& attachments);

// Opens the mail program on a new message with the files attached and
// nothing else filled in, without waiting for it: the files must stay
// until the user has sent the message. False when it could not be started,
// or when a file name would be read as an option.
bool ComposeMailWithAttachments(const std::vector<std::u16string>& attachments);

// "mailto:" (any case) goes to SendMail; an address without a known scheme
// prefix (compared with case) gets "http://" in front. True when a program
// was started for it.
bool OpenAddress(const std::u16string& text);

}  // namespace mv

class ProgramLauncher {
 public:
  explicit ProgramLauncher(std::u16string program) : m_program(std::move(program)) {}

  // 0 started; 2 the configured program could not be started; 1 the
  // address was not opened (no program is configured and the desktop could
  // not open it, or the program would take it as an option).
  int Run(const std::u16string& argument) const;

 private:
  std::u16string m_program;  // empty: the desktop's handler of the address
};
