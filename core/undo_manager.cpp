#include "core/undo_manager.h"

#include <algorithm>

void CMVUndoManager::Init() {
  m_groups.clear();
  m_recording.reset();
  m_position = -1;
  m_depth = kDefaultDepth;
  ResetTexts();
}

void CMVUndoManager::Begin() { m_recording = std::make_unique<MVUndoGroup>(); }

void CMVUndoManager::Add(std::unique_ptr<CMVCommand> command) {
  if (m_recording) {
    m_recording->push_back(std::move(command));
    return;
  }
  command.reset();
  DeleteRedoGroups();
  ResetTexts();
}

bool CMVUndoManager::End(MVUndoGroup* list) {
  if (!m_recording) return false;
  if (m_recording->empty()) {
    m_recording.reset();
    return false;
  }
  if (list) {
    for (auto& command : *list) command->DetachSaved();
    list->clear();
    *list = std::move(*m_recording);
  } else {
    DeleteRedoGroups();
    if (GetGroupCount() >= m_depth && !m_groups.empty()) {
      m_groups.erase(m_groups.begin());
      --m_position;
    }
    m_groups.push_back(std::move(m_recording));
    m_position = GetGroupCount() - 1;
  }
  m_recording.reset();
  ResetTexts();
  return true;
}

void CMVUndoManager::Clear() {
  m_groups.clear();
  m_recording.reset();
  m_position = -1;
  ResetTexts();
}

void CMVUndoManager::SetDepth(std::int32_t depth) {
  if (depth <= 0) depth = 1;
  if (GetGroupCount() > depth) {
    DeleteRedoGroups();
    const std::int32_t excess = GetGroupCount() - depth;
    if (excess > 0) {
      m_groups.erase(m_groups.begin(), m_groups.begin() + excess);
      m_position -= excess;
    }
    ResetTexts();
  }
  m_depth = depth;
}

MVUndoGroup* CMVUndoManager::TakeForUndo() {
  MVUndoGroup* group = CurrentGroup();
  --m_position;
  ResetTexts();
  return group;
}

MVUndoGroup* CMVUndoManager::TakeForRedo() {
  ++m_position;
  ResetTexts();
  return CurrentGroup();
}

MVUndoGroup* CMVUndoManager::CurrentGroup() {
  if (m_position < 0 || m_position >= GetGroupCount()) return nullptr;
  return m_groups[static_cast<std::size_t>(m_position)].get();
}

bool CMVUndoManager::DropCurrentGroup() {
  if (m_position < 0 || m_position >= GetGroupCount()) return false;
  m_groups.erase(m_groups.begin() + m_position);
  --m_position;
  ResetTexts();
  return true;
}

void CMVUndoManager::DeleteRedoGroups() {
  if (m_position + 1 < GetGroupCount()) {
    m_groups.erase(m_groups.begin() + (m_position + 1), m_groups.end());
    ResetTexts();
  }
}

bool CMVUndoManager::ReopenLastGroup(bool discard) {
  if (!m_recording || m_groups.empty() || m_position < 0 || m_position >= GetGroupCount()) return false;
  std::unique_ptr<MVUndoGroup> taken = std::move(m_groups[static_cast<std::size_t>(m_position)]);
  if (!discard) {
    for (auto& command : *m_recording) taken->push_back(std::move(command));
  }
  m_groups.erase(m_groups.begin() + m_position);
  m_recording = std::move(taken);
  --m_position;
  ResetTexts();
  return true;
}

bool CMVUndoManager::LastIsAddOf(const CMVObject* object) const {
  if (!m_recording || m_recording->empty()) return true;
  const CMVCommand& last = *m_recording->back();
  return !(last.GetType() == 92 && last.GetTarget() == object);
}

std::int32_t CMVUndoManager::GroupText(const MVUndoGroup& group, bool forRedo) {
  std::int32_t result = 182;
  mv::UndoTextKind priority = mv::UndoTextKind::kNone;
  for (auto it = group.rbegin(); it != group.rend(); ++it) {
    const mv::UndoTextInfo info = mv::GetCommandText((*it)->GetType(), forRedo);
    switch (info.kind) {
      case mv::UndoTextKind::kImmediate:
        return info.text;
      case mv::UndoTextKind::kStrong:
        result = info.text;
        priority = mv::UndoTextKind::kStrong;
        break;
      case mv::UndoTextKind::kWeak:
        if (priority != mv::UndoTextKind::kStrong) {
          result = info.text;
          priority = mv::UndoTextKind::kWeak;
        }
        break;
      case mv::UndoTextKind::kNone:
        break;
    }
  }
  return result;
}

namespace {
std::u16string ItemText(std::int32_t lead, std::int32_t computed, std::int32_t accelerator) {
  std::u16string text = mv::GetApplicationText(lead);
  if (computed != 182) text += mv::GetApplicationText(computed);
  return text + mv::GetApplicationText(accelerator);
}
}  // namespace

std::u16string CMVUndoManager::GetUndoMenuText() {
  if (m_position == -1) return mv::GetApplicationText(181);
  if (m_undoText == -1) {
    const MVUndoGroup* group = CurrentGroup();
    m_undoText = group ? GroupText(*group, false) : 182;
  }
  return ItemText(182, m_undoText, 183);
}

std::u16string CMVUndoManager::GetRedoMenuText() {
  if (!CanRedo()) return mv::GetApplicationText(184);
  if (m_redoText == -1) m_redoText = GroupText(*m_groups[static_cast<std::size_t>(m_position + 1)], true);
  return ItemText(185, m_redoText, 186);
}
