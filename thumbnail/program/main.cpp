// mvprime8-thumbnailer: the command a file manager runs for the thumbnail
// of a document, template or XML document (thumbnail/thumbnailer.h).
#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "thumbnail/thumbnailer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The entry names the command by its full path, whatever way it was started.
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  const std::string program = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
  return mv::RunThumbnailer(args, program, std::cerr);
}
