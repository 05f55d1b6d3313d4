// Entry point of the program.
#include <cstdio>

#include "app/program_version.h"

int main() {
  std::printf("%s %s\n", mv::kProgramName, mv::FormatVersionNumber(mv::GetProgramVersion()).c_str());
  return 0;
}
