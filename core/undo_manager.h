// CMVUndoManager: the document's undo history. Groups of commands, one per
// user action, oldest first; a position separating undoable from redoable
// groups; the group being recorded; a depth limit; and the Edit menu texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mv_command.h"

using MVUndoGroup = std::vector<std::unique_ptr<CMVCommand>>;

class CMVUndoManager {
 public:
  static constexpr std::int32_t kDefaultDepth = 30;

  CMVUndoManager() { Init(); }
  CMVUndoManager(const CMVUndoManager&) = delete;
  CMVUndoManager& operator=(const CMVUndoManager&) = delete;

  void Init();
  // Starts a new empty recording group (an unfinished one is dropped).
  void Begin();
  // Appends to the recording group, which owns the command from then on.
  // Without a recording group the command is destroyed and the redoable
  // groups are dropped: a change made outside the history makes them stale.
  void Add(std::unique_ptr<CMVCommand> command);
  // Ends the recording group; true when a non-empty group was kept. With a
  // list (Undo and Redo) the list's commands are replaced by the recorded
  // ones instead of a new group being appended.
  bool End(MVUndoGroup* list = nullptr);
  void Clear();
  void SetDepth(std::int32_t depth);
  MVUndoGroup* TakeForUndo();
  MVUndoGroup* TakeForRedo();
  MVUndoGroup* CurrentGroup();
  bool DropCurrentGroup();
  void DeleteRedoGroups();
  bool ReopenLastGroup(bool discard);
  // False when the recording group's last command is type 92 on `object`.
  bool LastIsAddOf(const CMVObject* object) const;
  std::u16string GetUndoMenuText();
  std::u16string GetRedoMenuText();

  bool IsRecording() const { return m_recording != nullptr; }
  MVUndoGroup* GetRecordingGroup() const { return m_recording.get(); }
  std::int32_t GetDepth() const { return m_depth; }
  std::int32_t GetPosition() const { return m_position; }
  std::int32_t GetGroupCount() const { return static_cast<std::int32_t>(m_groups.size()); }
  bool CanUndo() const { return m_position != -1; }
  bool CanRedo() const { return m_position + 1 < GetGroupCount(); }

 private:
  void ResetTexts() { m_undoText = m_redoText = -1; }
  static std::int32_t GroupText(const MVUndoGroup& group, bool forRedo);

  std::vector<std::unique_ptr<MVUndoGroup>> m_groups;  // oldest first
  std::int32_t m_depth = kDefaultDepth;
  std::int32_t m_position = -1;  // last done group, -1 when nothing can be undone
  std::unique_ptr<MVUndoGroup> m_recording;
  std::int32_t m_undoText = -1;  // cached application-text numbers, -1 = not computed
  std::int32_t m_redoText = -1;
};
