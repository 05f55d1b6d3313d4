// The preview picture a saved file carries for file managers and the file
// dialogs.
#pragma once

class CMVDocument;

namespace mv {
// The side of the preview picture in pixels.
inline constexpr int kPreviewPictureSide = 128;
// With the automatic preview (mode 1) the document's first page, with its
// background page, is rendered afresh into a 128 x 128 picture; other modes
// keep the picture they have. Called before every save.
void RefreshAutomaticPreview(CMVDocument& document);
}  // namespace mv
