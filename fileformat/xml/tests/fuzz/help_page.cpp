// A help page of the help folder, read as the dynamic help pane reads it.
#include <span>

#include "fileformat/xml/help_page.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(help_page) {
  const HelpPage page = ParseHelpPage(std::span(reinterpret_cast<const char*>(data), size));
  // Every run's link must name one of the page's links.
  for (const HelpBlock& block : page.blocks)
    for (const HelpRun& run : block.runs)
      if (run.link >= static_cast<int>(page.links.size())) __builtin_trap();
}
