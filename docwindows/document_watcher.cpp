#include "docwindows/document_watcher.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<CDocumentWatcher*>& Watchers() {
  static std::vector<CDocumentWatcher*> watchers;
  return watchers;
}
}  // namespace

CDocumentWatcher::CDocumentWatcher() { Watchers().push_back(this); }

CDocumentWatcher::~CDocumentWatcher() { std::erase(Watchers(), this); }

void mv::NotifyDocumentGoing(CMavelDoc& document) {
  // A watcher may destroy others (a form closing its panel): each is looked
  // up again before it is told.
  const std::vector<CDocumentWatcher*> told = Watchers();
  for (CDocumentWatcher* watcher : told)
    if (std::find(Watchers().begin(), Watchers().end(), watcher) != Watchers().end())
      watcher->OnDocumentGoing(document);
}
