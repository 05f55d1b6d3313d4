// The shape library panel as the view's library commands see it: the
// library shown in its active library window and the master selected there.
// The panel installs itself; until one does, the commands that need a
// library or a master are disabled (Replace then takes the first selected
// shape as its source).
#pragma once

class CMVLibrary;
class CMVMasterObject;

namespace mv {

class ILibraryPanel {
 public:
  virtual ~ILibraryPanel() = default;
  // The library of the active library window; null without one.
  virtual CMVLibrary* GetActiveLibrary() = 0;
  // The master selected in that window; null without one.
  virtual CMVMasterObject* GetSelectedMaster() = 0;
  virtual void SetSelectedMaster(CMVMasterObject* master) = 0;
  // The library window shows its masters again.
  virtual void RepaintLibraryWindow() = 0;
};

// Not owned; null removes it.
void SetLibraryPanel(ILibraryPanel* panel);
ILibraryPanel* GetLibraryPanel();

}  // namespace mv
