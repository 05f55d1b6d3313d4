#include "view/printing/print_setup.h"

#include <string>

#include "core/mv_property.h"
#include "docwindows/mavel_doc.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_dialogs.h"
#include "view/printing/print_layout.h"
#include "view/printing/printer_handles.h"

namespace mv {

SIZE ChosenPaperSize(const DEVMODEW& devMode, std::u16string_view device) {
  const bool both = (devMode.dmFields & DM_PAPERWIDTH) && (devMode.dmFields & DM_PAPERLENGTH);
  const SIZE fields{devMode.dmPaperWidth, devMode.dmPaperLength};
  if (!(devMode.dmFields & DM_PAPERSIZE)) return both ? fields : SIZE{0, 0};
  if (device.empty()) return SIZE{0, 0};
  // A user-defined paper without its two fields has no size to take.
  if (devMode.dmPaperSize == DMPAPER_USER) return both ? fields : SIZE{0, 0};
  return ListedPaperSize(device, devMode);
}

void ApplyPrintSetup(CMavelDoc& doc, HGLOBAL devMode, HGLOBAL devNames) {
  CMVDocument& model = doc.GetModel();
  CMVDocProps& props = model.GetDocProps();
  if (props.GetPaperKind() == CMVDocProps::kPaperPrinter) {
    SIZE paper{0, 0};
    bool landscape = false;
    const std::u16string device = DeviceNameOf(devNames);
    if (const auto* dm = devMode ? static_cast<const DEVMODEW*>(GlobalLock(devMode)) : nullptr) {
      paper = ChosenPaperSize(*dm, device);
      landscape = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
      GlobalUnlock(devMode);
    }
    // A paper of no size would leave a page of no size: the page stays.
    if (paper.cx > 0 && paper.cy > 0) {
      props.PaperWidth = paper.cx;
      props.PaperHeight = paper.cy;
      props.PaperOrientation = landscape ? 0 : 1;
      props.SetOrientation(landscape ? 0 : 1);
      double width = 0, height = 0;
      props.GetPageSize(width, height, true, nullptr);
      if (CMVProperty* cell = model.GetCell(120, 0, 0)) cell->SetDouble(width);
      if (CMVProperty* cell = model.GetCell(121, 0, 0)) cell->SetDouble(height);
      // Formulas that read the page size follow it.
      model.RecalculateAll();
      doc.SetModifiedFlag();
    }
  }
  doc.SetPrinterSetupChanged(true);
  GetPrintLayout(doc).SetPrinterHandles(devMode, devNames, true);
  doc.RefreshAllViews();
}

PrinterChoice TakeApplicationPrinter(CMVDocument& document, const CMVDocProps& working) {
  PrinterChoice choice;
  const PrinterHandles current = CurrentPrinterHandles();
  CMVDocProps settings = working;
  if (const auto* dm = current.devMode ? static_cast<const DEVMODEW*>(GlobalLock(current.devMode)) : nullptr) {
    const SIZE paper = ChosenPaperSize(*dm, DeviceNameOf(current.devNames));
    choice.paperWidth = paper.cx;
    choice.paperHeight = paper.cy;
    choice.orientation = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE ? 0 : 1;
    GlobalUnlock(current.devMode);
  }
  if (choice.paperWidth > 0 && choice.paperHeight > 0) {
    settings.PaperWidth = choice.paperWidth;
    settings.PaperHeight = choice.paperHeight;
  }
  settings.PaperOrientation = choice.orientation;
  if (settings.GetPaperKind() == CMVDocProps::kPaperPrinter) settings.SetOrientation(choice.orientation);
  // The printer wins over the settings it was chosen for.
  const bool printerChosen = true;
  MVPrintLayout layout(document, &printerChosen);
  layout.SetDocProps(&settings, true);
  choice.scale = layout.GetScale();
  return choice;
}

bool RunPrintSetup(HWND owner, CMavelDoc* active) {
  const PrinterHandles current = CurrentPrinterHandles();
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_PRINTSETUP;
  // The dialog frees the blocks it replaces: layouts still read these.
  pd.hDevMode = CopyPrinterBlock(current.devMode);
  pd.hDevNames = CopyPrinterBlock(current.devNames);
  if (!PrintDlgW(&pd)) {
    for (HGLOBAL block : {pd.hDevMode, pd.hDevNames})
      if (block) GlobalFree(block);
    return false;
  }
  AdoptApplicationPrinter(pd.hDevMode, pd.hDevNames);
  if (active) ApplyPrintSetup(*active, pd.hDevMode, pd.hDevNames);
  return true;
}

void AdoptApplicationPrinter(HGLOBAL devMode, HGLOBAL devNames) {
  AdoptCurrentPrinterHandles(devMode, devNames);
  // The print dialog and the print preview start from this printer.
  PrinterSettings settings;
  if (CWinApp* app = AfxGetApp(); app && PrinterSettingsFor(devNames, devMode, settings))
    app->SetPrinterDeviceDefaults(settings, DeviceNameOf(devNames).c_str());
}

}  // namespace mv
