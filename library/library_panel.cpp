#include "library/library_panel.h"

#include "library/library_bar.h"
#include "view/commands/library_panel.h"
#include "view/input/mouse_dispatch.h"

namespace {

class LibraryBarsPanel final : public mv::ILibraryPanel {
 public:
  CMVLibrary* GetActiveLibrary() override { return CLibraryBar::GetActiveLibrary(); }
  CMVMasterObject* GetSelectedMaster() override { return CLibraryBar::GetActiveSelectedMaster(); }
  void SetSelectedMaster(CMVMasterObject* master) override {
    if (CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary()))
      bar->SetSelectedMaster(master);
  }
  void RepaintLibraryWindow() override {
    if (CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary())) {
      // Added masters may need another row.
      bar->ContentWindow().UpdateScroll();
      bar->RepaintList();
    }
  }
};

}  // namespace

void mv::library::InstallLibraryPanel() {
  static LibraryBarsPanel panel;
  mv::SetLibraryPanel(&panel);
  mv::SetLibrarySourceProvider([] { return CLibraryBar::GetActiveSelectedMaster(); });
}
