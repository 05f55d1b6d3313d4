#include "app/command_line.h"

#include "platform/base/utf16.h"

void CMVCommandLineInfo::ParseParam(const char16_t* param, BOOL isSwitch, BOOL isLast) {
  CCommandLineInfo::ParseParam(param, isSwitch, isLast);
  const std::u16string_view text(param ? param : u"");
  if (text == u"ww") m_orvanta = 1;
  else if (text == u"nd") m_linkscope = 1;
  else if (text == u"ls") m_terraceWorks = 1;
}

namespace mv {

void ParseCommandLine(CMVCommandLineInfo& info, const std::vector<std::string>& arguments) {
  std::vector<CString> plain;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const bool isSwitch = IsCommandLineSwitch(arguments[i]);
    std::u16string text = Utf8ToUtf16(isSwitch ? arguments[i].substr(1) : arguments[i]);
    info.ParseParam(text.c_str(), isSwitch, i + 1 == arguments.size());
    if (!isSwitch) plain.push_back(CString(text.c_str()));
  }
  // Every file named opens, in order, not only the first; printing keeps
  // its further parameters for the printer.
  if (info.m_nShellCommand == CCommandLineInfo::FileOpen)
    for (CString& file : plain) info.m_fileList.push_back(std::move(file));
}

}  // namespace mv
