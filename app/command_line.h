// The program's command line: the class library's record plus the file
// list and the three solution switches ("ww", "nd", "ls").
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_dde.h"

class CMVCommandLineInfo : public CCommandLineInfo {
 public:
  // The class library's parsing, then the solution switches, compared
  // exactly (letter case counts) whether or not the parameter was a switch.
  void ParseParam(const char16_t* param, BOOL isSwitch, BOOL isLast) override;

  BOOL WantsOrvanta() const { return m_orvanta; }
  BOOL WantsLinkscope() const { return m_linkscope; }
  BOOL WantsTerraceWorks() const { return m_terraceWorks; }

  // Files to open: at most the first plain parameter, added once the last
  // parameter made the command open-a-file.
  std::vector<CString> m_fileList;
  BYTE m_orvanta = 0;
  BYTE m_linkscope = 0;
  BYTE m_terraceWorks = 0;
};

namespace mv {
// Fills the record from the program's arguments (argv[1..], UTF-8).
void ParseCommandLine(CMVCommandLineInfo& info, const std::vector<std::string>& arguments);
}  // namespace mv
