#include "view/printing/printer_handles.h"

#include <cstring>
#include <string>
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

void AdoptCurrentPrinterHandles(HGLOBAL devMode, HGLOBAL devNames) {
  Selection& s = TheSelection();
  s.Retire();
  s.handles = PrinterHandles{devMode, devNames};
  s.chosen = true;
}

SIZE ListedPaperSize(std::u16string_view device, const DEVMODEW& devMode) {
  const std::u16string name(device);
  const int count = DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERS, nullptr, &devMode);
  if (count <= 0) return SIZE{0, 0};
  std::vector<WORD> codes(static_cast<std::size_t>(count));
  std::vector<POINT> sizes(static_cast<std::size_t>(count));
  if (DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes.data()), &devMode) != count ||
      DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), &devMode) != count)
    return SIZE{0, 0};
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (static_cast<short>(codes[i]) == devMode.dmPaperSize) return SIZE{sizes[i].x, sizes[i].y};
  return SIZE{0, 0};
}

HGLOBAL CopyPrinterBlock(HGLOBAL block) {
  const SIZE_T bytes = block ? GlobalSize(block) : 0;
  if (bytes == 0) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, bytes);
  const void* from = copy ? GlobalLock(block) : nullptr;
  void* to = from ? GlobalLock(copy) : nullptr;
  if (!to) {
    if (from) GlobalUnlock(block);
    if (copy) GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(to, from, bytes);
  GlobalUnlock(copy);
  GlobalUnlock(block);
  return copy;
}

void ResetCurrentPrinterHandles() { TheSelection().Free(); }

}  // namespace mv
