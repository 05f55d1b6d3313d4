// The numbers of the page setup tabs' page and paper preview, taken from a
// print layout over the properties sheet's working settings.
#pragma once

#include "dialogs/page_paper_preview.h"

class CMVDocProps;
class CMVDocument;
class MVPrintLayout;

namespace mv {
// What the preview shows of the layout: no paper without a printer or a
// paper size, else the page, one sheet and how many sheets the page takes.
PaperPreviewLayout PaperPreviewOf(MVPrintLayout& layout);
// The same for a layout of the document with `settings` in place of its own.
PaperPreviewLayout PaperPreviewOf(CMVDocument& document, CMVDocProps& settings);
}  // namespace mv
