#include "model/shapes/view_drawing_options.h"

namespace mv {

bool& WysiwygDrawing() {
  static bool on = false;
  return on;
}

bool& OutlineFeedback() {
  static bool on = false;
  return on;
}

}  // namespace mv
