// Small pieces every command group of the drawing view shares: the undo
// argument of a change, which selected objects count as paint objects, and
// telling the document's views that a shape changed.
#pragma once

class CMavelView;
class CMVCommonObj;
class CMVPaint;
class CMVUndoManager;

namespace mv {

// The document's undo manager while it records a group, else null.
CMVUndoManager* CommandUndo(CMavelView& view);
// A drawn shape, connector, picture, embedded object or group (type 55);
// plain text objects and guides are not.
CMVPaint* AsPaintObject(CMVCommonObj* object);
int CountSelectedPaintObjects(CMavelView& view);
// Every drawing view of the document redraws the object.
void NotifyObjectChanged(CMavelView& view, CMVCommonObj& object);

}  // namespace mv
