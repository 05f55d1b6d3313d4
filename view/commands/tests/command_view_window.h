// The drawing view the command tests drive: a CMavelView on a new document,
// in a top-level window of the current window system, at 25 % zoom.
#pragma once

#include "docwindows/mavel_doc.h"
#include "view/core/mavel_view.h"

namespace commandtests {

// The view, owned by its window inside `host`; null (with a test failure)
// when a window cannot be made.
CMavelView* OpenCommandView(CMavelDoc& document, CWnd& host, int clientWidth, int clientHeight);

}  // namespace commandtests
