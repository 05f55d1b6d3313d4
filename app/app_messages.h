// The program's registered window messages and clipboard formats, the two
// gate events of the library content download, and the default font of
// each character set. Names registered by name get the same identifier in
// every process that registers them, so other instances understand them.
#pragma once

#include <string_view>

#include "docwindows/server_item.h"
#include "platform/base/scalar_types.h"

namespace mv {

class Event;

struct AppMessages {
  UINT startEmptyApplication;  // "MV: Start Empty Application": run the start sequence
  UINT openCommandLineFiles;   // "MV: Open File List From Cmd Line"
  UINT findReplace;            // "commdlg_FindReplace"
  UINT commandWithData;        // "Command With Data": (control id, address of the value)
  UINT drawMenuItem;           // "MVSTOOLBAR_DRAWMENUITEM": (device context, menu button)
  UINT floatDialogEndMoveTab;  // "Float dialog end move active tab"
  UINT refreshLibraryContent;  // "RefreshLibraryContent"
  UINT endSearchThread;        // "UWM_END_SEARCH_THREAD"
  UINT progressGrow;           // "UWM_PROGRESS_GROW"
  UINT stepIt;                 // "UWM_STEP_IT"
  UINT endTextureThread;       // "UWM_END_TEXTURE_THREAD"
  UINT shellCommandsArrived;   // "MV: Shell Commands Arrived": a later start handed over its command
};

struct AppClipboardFormats {
  UINT richText;       // "Rich Text Format"
  UINT object;         // "Mavelin2 Object": an object fragment of the native format
  UINT objectIcon;     // "Mavelin2 Object Icon": width, height, bytes per row, pixels
  UINT dragInfo;       // "Mavelin2 Drag Info": the 2600-byte drag-information block
  UINT collaboration;  // "CBF_MVS_PL4WBS_N_IX": collaboration XML
};

// Registers every name and keeps the identifiers; the application calls it
// before it creates its first window (and a test again after it reset the
// window system). The getters register on first use when nobody did.
void RegisterAppNames();
const AppMessages& GetAppMessages();
const AppClipboardFormats& GetAppClipboardFormats();

// Gates the library content download waits on, initially set. The first
// (auto-reset) is reset while the download lists change; the second is the
// download's own open gate, reset while File Open or the template gallery
// opens files.
Event& ContentDownloadGate();
Event& FileOpeningGate();

// The drag-information block's byte 36, bit 0x1: not to be pasted into a
// library (the block's size is kDragInfoSize).
bool DragInfoRefusesLibraryPaste(const BYTE* block, std::size_t size);

}  // namespace mv
