// The template File New starts from by default ("Blank Drawing.mvt" in the
// "Templates" folder beside the program): one empty page on one layer, as
// a blank drawing has. The build writes it there.
#pragma once

#include <string>

#include "platform/base/result.h"

namespace mv {

Status WriteBlankTemplate(const std::string& path);

}  // namespace mv
