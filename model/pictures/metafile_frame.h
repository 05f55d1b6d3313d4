// Playing an enhanced metafile into a placed object's frame, as metafile
// pictures and embedded objects show theirs.
#pragma once

#include "platform/gdi/emf.h"

class CMVPlaceObject;
class CMVTool;

namespace mv {

// Plays `emf` into the frame of `frame` (its size, rotation and flips)
// through the tool's drawing context; nothing without a context.
void PlayMetafileInFrame(CMVTool& tool, const CMVPlaceObject& frame, HENHMETAFILE emf);

}  // namespace mv
