// The legacy wizards' entries of the library's string table.
#pragma once

#include <string>

namespace mv::wizards {

enum LegacyStringId : unsigned {
  kStrWarning = 1254,
  kStrEmptyField = 1255,
  kStrProgramsFilter = 1256,
  kStrNoBrowser = 1257,
  kStrCantOpenFile = 1258,
  kStrSaveLinks = 1259,
  kStrDone = 1262,
  kStrBuildComplete = 1263,
  kStrProcessTerminate = 1264,
  kStrErrorOpenFile = 1265,
  kStrErrorOpenUrl = 1266,
  kStrFileErrors = 1269,
};

// String `id`; empty when the table has none.
std::u16string LegacyString(unsigned id);

}  // namespace mv::wizards
