// A plug-in library for the tests: its command writes "called" followed by
// the argument into the file the argument names, so a test sees that it ran
// and with what.
#include <cstdio>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int MavelinPluginCommand(const char* argument) {
  if (argument == nullptr || *argument == '\0') return 1;
  std::FILE* out = std::fopen(argument, "wb");
  if (out == nullptr) return 2;
  std::fputs("called ", out);
  std::fputs(argument, out);
  return std::fclose(out) == 0 ? 0 : 3;
}
