// The drawing view's process-wide switches that objects read while they draw
// edit feedback: the WYSIWYG option (feedback drawn as the real picture) and
// the outline-feedback flag (shapes drag their geometry's outline, not their
// frame). The view sets them; user-interface thread only.
#pragma once

namespace mv {

bool& WysiwygDrawing();
bool& OutlineFeedback();

}  // namespace mv
