// A library panel for the command tests: one library, the selected master
// chosen by the test, installed while it lives.
#pragma once

#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "view/commands/library_panel.h"

namespace cmdtests {

class StubLibraryPanel : public mv::ILibraryPanel {
 public:
  StubLibraryPanel() : library(true) { mv::SetLibraryPanel(this); }
  ~StubLibraryPanel() override { mv::SetLibraryPanel(nullptr); }
  CMVLibrary* GetActiveLibrary() override { return &library; }
  CMVMasterObject* GetSelectedMaster() override { return selected; }
  void SetSelectedMaster(CMVMasterObject* master) override { selected = master; }
  void RepaintLibraryWindow() override { ++repaints; }

  CMVLibrary library;
  CMVMasterObject* selected = nullptr;
  int repaints = 0;
};

}  // namespace cmdtests
