// The template File New starts from by default ("Blank Drawing.mvt" in the
// templates folder beside the program): one empty page on one layer, as a
// blank drawing has. The build writes it beside the program.
#pragma once

#include <string>

#include "platform/base/result.h"

namespace mv {

Status WriteBlankTemplate(const std::string& path);

}  // namespace mv
