// The application's printer selection as printer settings blocks (DEVMODE
// and DEVNAMES): what print layouts start from and what Print Setup and the
// command line's print-to change.
#pragma once

#include <string_view>

#include "platform/controls/print_provider.h"

namespace mv {

struct PrinterHandles {
  HGLOBAL devMode = nullptr;  // not owned by the holder of this record
  HGLOBAL devNames = nullptr;
  bool HasPrinter() const { return devMode != nullptr && devNames != nullptr; }
};

// The current selection; on first use the print provider's default printer
// (else its first). Both null when there is no printer.
PrinterHandles CurrentPrinterHandles();
// Selects the printer of that name with its default paper; false (the
// selection unchanged) when the provider does not know it. The blocks of
// the previous selection stay valid until the reset.
bool SelectCurrentPrinter(std::u16string_view name);
// Makes the blocks (which it takes over) the selection: what Print Setup
// chose. The previous blocks stay valid until the reset.
void AdoptCurrentPrinterHandles(HGLOBAL devMode, HGLOBAL devNames);
// The size of the paper the DEVMODE's code names in the device's paper list
// (tenths of a millimetre, portrait); (0, 0) when the device does not list
// it.
SIZE ListedPaperSize(std::u16string_view device, const DEVMODEW& devMode);
// A copy of a block (for a dialog that may free what it is given); null for
// a bad one.
HGLOBAL CopyPrinterBlock(HGLOBAL block);
// Frees the selection and every earlier one; the next query chooses again
// (a provider changed). Layouts holding those blocks must not read them.
void ResetCurrentPrinterHandles();

}  // namespace mv
