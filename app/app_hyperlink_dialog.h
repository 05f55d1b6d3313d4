// Hands the view's hyperlink dialog the application's lists of earlier
// addresses and files and a reader of linked documents of every native
// format.
#pragma once

struct AppHistories;

namespace mv {
void InstallHyperlinkDialog(AppHistories& histories);
}  // namespace mv
