#include "wizards/planning/planning_strings.h"

namespace mv::wizards {

std::u16string PlanningString(unsigned id) {
  switch (id) {
    case 1209: return u"Title";
    case 1210: return u"Duration";
    case 1211: return u"Start";
    case 1212: return u"End";
    case 1213: return u"Complete";
    case 1214: return u"Task";
    case 1215: return u"Day";
    case 1216: return u"Week";
    case 1217: return u"Month";
    case 1218: return u"Quarter";
    case 1219: return u"Year";
    case 1220: return u"Invalid period of date";
    default: return {};
  }
}

}  // namespace mv::wizards
