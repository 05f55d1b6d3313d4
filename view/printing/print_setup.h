// The application's Print Setup: the printer, paper and orientation that
// every print job and print preview starts from, and what the active
// drawing takes of them.
#pragma once

#include <string_view>

#include "dialogs/printer_choice.h"
#include "platform/controls/print_provider.h"

class CMavelDoc;
class CMVDocProps;
class CMVDocument;

namespace mv {

// The paper a DEVMODE names, tenths of a millimetre as the device lists it
// (portrait): a listed code through the device's paper list, a user-defined
// paper or a DEVMODE without a code through its width and length fields.
// (0, 0) when it cannot be told.
SIZE ChosenPaperSize(const DEVMODEW& devMode, std::u16string_view device);

// What OK in the print setup dialog does to the active drawing: a page that
// follows the printer's paper takes the chosen paper and orientation, the
// document's print layout takes the blocks, and the printer's paper wins
// over the document's print settings until its properties are confirmed.
// The blocks stay the caller's.
void ApplyPrintSetup(CMavelDoc& doc, HGLOBAL devMode, HGLOBAL devNames);

// Makes the blocks (taken over) the application's printer: the selection
// print layouts start from and the print dialog's and preview's defaults.
void AdoptApplicationPrinter(HGLOBAL devMode, HGLOBAL devNames);

// What the application's printer gives the working settings of a
// document's Page setup tab: its paper and orientation, and the scale the
// print layout takes on that paper with those settings.
PrinterChoice TakeApplicationPrinter(CMVDocument& document, const CMVDocProps& working);

// The dialog (setup only) over the current printer selection. On OK the
// selection becomes the chosen printer, paper and orientation and `active`
// (may be null) follows it. False when cancelled or without printers.
bool RunPrintSetup(HWND owner, CMavelDoc* active);

}  // namespace mv
