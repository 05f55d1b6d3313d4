// What a printer chosen in the application's Print Setup gives the Page
// setup tab's working settings.
#pragma once

#include <cstdint>

struct PrinterChoice {
  std::int32_t paperWidth = 0, paperHeight = 0;  // tenths of a millimetre, as the printer lists the paper
  std::int32_t orientation = 1;                  // 1 portrait, 0 landscape
  double scale = 100;                            // percent: the print layout's over that paper
};
