#include "app/mail_launch.h"

#include "core/util/units.h"
#include "platform/base/utf16.h"
#include "platform/shell/launch.h"

namespace mv {
namespace {

ProgramStarter& Starter() {
  static ProgramStarter starter;
  return starter;
}

bool Start(const std::vector<std::string>& argv) {
  if (const ProgramStarter& starter = Starter()) return starter(argv);
  return SpawnDetached(argv);
}

// A text that a program would read as an option, or that cannot be passed.
bool Unsafe(const std::string& argument) {
  return argument.empty() || argument[0] == '-' || argument.find('\0') != std::string::npos;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

bool SendMail(const std::u16string& originator, const std::vector<std::u16string>& recipients,
              const std::u16string& subject, const std::u16string& note,
              const std::vector<std::u16string>& attachments) {
  // The desktop's mail program sends from the user's own account: the
  // originator is not something it lets a caller choose.
  (void)originator;
  std::vector<std::string> argv{"xdg-email", "--utf8"};
  if (!subject.empty()) {
    argv.push_back("--subject");
    argv.push_back(Utf16ToUtf8(subject));
  }
  if (!note.empty()) {
    argv.push_back("--body");
    argv.push_back(Utf16ToUtf8(note));
  }
  for (const std::u16string& file : attachments) {
    const std::string path = Utf16ToUtf8(file);
    if (Unsafe(path)) return false;
    argv.push_back("--attach");
    argv.push_back(path);
  }
  bool anyRecipient = false;
  for (const std::u16string& to : recipients) {
    const std::string address = Utf16ToUtf8(to);
    if (Unsafe(address)) return false;
    argv.push_back(address);
    anyRecipient = true;
  }
  return anyRecipient && Start(argv);
}

bool ComposeMailWithAttachments(const std::vector<std::u16string>& attachments) {
  std::vector<std::string> argv{"xdg-email", "--utf8"};
  for (const std::u16string& file : attachments) {
    const std::string path = Utf16ToUtf8(file);
    if (Unsafe(path)) return false;
    argv.push_back("--attach");
    argv.push_back(path);
  }
  // Not waited for: a mail program in the foreground would hold the
  // interface until the user sends; the caller keeps the files for it.
  return attachments.size() > 0 && Start(argv);
}

bool OpenAddress(const std::u16string& text) {
  if (StartsWithNoCase(text, u"mailto:")) return SendMail(u"", {text.substr(7)}, u"", u"", {});
  const std::u16string address = FindUrlScheme(text) ? text : u"http://" + text;
  const std::string target = Utf16ToUtf8(address);
  if (Unsafe(target)) return false;
  return Start({"xdg-open", target});
}

}  // namespace mv

int ProgramLauncher::Run(const std::u16string& argument) const {
  if (m_program.empty()) return mv::OpenAddress(argument) ? 0 : 1;
  // The argument often comes from a document: one the program would take as
  // an option is not passed. The program itself is not at fault.
  const std::string text = mv::Utf16ToUtf8(argument);
  if (!text.empty() && mv::Unsafe(text)) return 1;
  return mv::Start({mv::Utf16ToUtf8(m_program), text}) ? 0 : 2;
}
