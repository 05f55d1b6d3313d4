// The planning dialogs' strings of the library's string table.
#pragma once

#include <string>

namespace mv::wizards {

inline constexpr unsigned kTaskTitleString = 1214, kDayScaleString = 1215, kInvalidPeriodString = 1220;

// String `id`; empty when the table has none.
std::u16string PlanningString(unsigned id);

}  // namespace mv::wizards
