#include "view/core/view_types.h"

namespace mv {
namespace {
ViewColors& Colors() {
  static ViewColors colors;
  return colors;
}
}  // namespace

const ViewColors& GetViewColors() { return Colors(); }
void SetViewColors(const ViewColors& colors) { Colors() = colors; }

}  // namespace mv
