// The document's replay of the geometry rows' undo commands: the ellipse
// reference point (62) and the segment kind conversions (127-132). The row
// keeps its own conversions; replaying one is the opposite conversion, which
// records the inverse command itself.
#pragma once

class CMVCommand;
class CMVUndoManager;

namespace mv {
// Command types ApplyGeometryCommand handles.
bool IsGeometryCommand(int type);
// Puts back what the command saved; the inverse goes to `inverse` when
// given. False for other types, for a target that is no geometry owner and
// for a record that lost its row or arc part.
bool ApplyGeometryCommand(CMVCommand& command, CMVUndoManager* inverse);
}  // namespace mv
