// The program's side of the HTML export's questions and progress: warning
// boxes and a progress window.
#pragma once

#include <memory>

#include "exchange/export/html/html_serializer.h"

namespace mv {

std::unique_ptr<IHTMLExportUi> MakeDialogHTMLExportUi();

}  // namespace mv
