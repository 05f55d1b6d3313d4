#include "view/printing/printer_handles.h"

#include <vector>

#include "platform/controls/print_provider.h"

namespace mv {
namespace {

struct Selection {
  PrinterHandles handles;
  bool chosen = false;
  // Blocks of earlier selections: the layouts of open documents may still
  // read them until they take the new ones.
  std::vector<HGLOBAL> retired;

  void Retire() {
    if (handles.devMode) retired.push_back(handles.devMode);
    if (handles.devNames) retired.push_back(handles.devNames);
    handles = {};
  }
  void Free() {
    Retire();
    for (HGLOBAL block : retired) GlobalFree(block);
    retired.clear();
    chosen = false;
  }
  // No destructor: the blocks live in the window system's memory table,
  // which may be gone by the time statics are destroyed.
};

Selection& TheSelection() {
  static Selection selection;
  return selection;
}

void Select(Selection& s, const PrinterInfo& printer) {
  s.Retire();
  s.handles.devMode = MakeDevModeBlock(printer);
  s.handles.devNames = MakeDevNamesBlock(printer);
  s.chosen = true;
}

}  // namespace

PrinterHandles CurrentPrinterHandles() {
  Selection& s = TheSelection();
  if (!s.chosen) {
    const std::vector<PrinterInfo> printers = ThePrintProvider().Printers();
    const PrinterInfo* pick = printers.empty() ? nullptr : &printers.front();
    for (const PrinterInfo& p : printers)
      if (p.isDefault) pick = &p;
    if (pick) Select(s, *pick);
    s.chosen = true;  // no printer: asked once, not at every query
  }
  return s.handles;
}

bool SelectCurrentPrinter(std::u16string_view name) {
  const std::vector<PrinterInfo> printers = ThePrintProvider().Printers();
  const auto it = FindPrinter(printers, name);
  if (it == printers.end()) return false;
  Select(TheSelection(), *it);
  return true;
}

void ResetCurrentPrinterHandles() { TheSelection().Free(); }

}  // namespace mv
