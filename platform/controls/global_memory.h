// Movable memory blocks behind handles, as the print dialogs hand printer
// settings (DEVMODE, DEVNAMES) to their callers. Handles are never reused;
// a freed or unknown handle fails every call.
#pragma once

#include "platform/base/scalar_types.h"

struct HGLOBAL__;
typedef HGLOBAL__* HGLOBAL;

constexpr UINT GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40,
               GHND = GMEM_MOVEABLE | GMEM_ZEROINIT, GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A block of `bytes` (always zero-filled here); null for 0 bytes or when
// memory runs out.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes (stable while the block lives); null for a bad handle.
// Locks are counted for GlobalFlags-style callers but never move a block.
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);  // TRUE while still locked
SIZE_T GlobalSize(HGLOBAL block);  // 0 for a bad handle
HGLOBAL GlobalFree(HGLOBAL block);  // null on success, the handle when it was bad
