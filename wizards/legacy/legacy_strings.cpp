#include "wizards/legacy/legacy_strings.h"

namespace mv::wizards {

std::u16string LegacyString(unsigned id) {
  switch (id) {
    case kStrWarning: return u"Warning!";
    case kStrEmptyField: return u"There is an empty data field!";
    case kStrProgramsFilter: return u"Programs (*.exe)|*.exe|";
    case kStrNoBrowser: return u"Can't load register information.\n Please select the browser program to use.";
    case kStrCantOpenFile: return u"Error: Can't open file.";
    case kStrSaveLinks: return u"Save Links...";
    case kStrDone: return u"Done!";
    case kStrBuildComplete: return u"Building is complete. Result saved in\n";
    case kStrProcessTerminate: return u"Process terminate";
    case kStrErrorOpenFile: return u"error open file: ";
    case kStrErrorOpenUrl: return u"error open url: ";
    case kStrFileErrors: return u"There are errors with opening some files!";
    default: return {};
  }
}

}  // namespace mv::wizards
