// Windows that keep a drawing document outside its own frames (the docked
// forms follow the active one) learn here that the document closes or that
// its model is replaced. They hear it while the old model still exists and
// before any window can repaint, so nothing paints through a document that
// is gone, and a later document at the same address is not taken for it.
#pragma once

class CMavelDoc;

class CDocumentWatcher {
 public:
  CDocumentWatcher(const CDocumentWatcher&) = delete;
  CDocumentWatcher& operator=(const CDocumentWatcher&) = delete;

  // The document closes or its model is replaced: let go of both.
  virtual void OnDocumentGoing(CMavelDoc& document) = 0;

 protected:
  // Watchers register for their whole life (user-interface thread only).
  CDocumentWatcher();
  virtual ~CDocumentWatcher();
};

namespace mv {
// Tells every watcher; a watcher that goes while it is told is skipped.
void NotifyDocumentGoing(CMavelDoc& document);
}  // namespace mv
