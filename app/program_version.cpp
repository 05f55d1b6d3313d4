#include "app/program_version.h"

namespace mv {

std::int32_t GetProgramVersion() { return kProgramVersion; }

}  // namespace mv
