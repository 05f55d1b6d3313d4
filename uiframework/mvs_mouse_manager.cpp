#include "uiframework/mvs_mouse_manager.h"

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_mem_file.h"
#include "uiframework/mvs_registry.h"

IMPLEMENT_SERIAL(CMVSMouseManager, CObject, 1)

CMVSMouseManager* CMVSMouseManager::s_instance = nullptr;

CMVSMouseManager::CMVSMouseManager() { s_instance = this; }

CMVSMouseManager::~CMVSMouseManager() {
  if (s_instance == this) s_instance = nullptr;
}

void CMVSMouseManager::AddView(int viewId, const char16_t* name, UINT iconId) {
  m_viewNames[name ? name : u""] = viewId;
  m_viewIcons[static_cast<UINT>(viewId)] = iconId;
}

UINT CMVSMouseManager::GetDoubleClickCommand(UINT viewId) const {
  const auto it = m_doubleClickCommands.find(viewId);
  return it == m_doubleClickCommands.end() ? 0 : it->second;
}

void CMVSMouseManager::SetDoubleClickCommand(UINT viewId, UINT command) {
  if (command == 0) {
    m_doubleClickCommands.erase(viewId);
  } else {
    m_doubleClickCommands[viewId] = command;
  }
}

UINT CMVSMouseManager::GetViewIcon(UINT viewId) const {
  const auto it = m_viewIcons.find(viewId);
  return it == m_viewIcons.end() ? 0 : it->second;
}

int CMVSMouseManager::FindViewId(const char16_t* name) const {
  const auto it = m_viewNames.find(name ? name : u"");
  return it == m_viewNames.end() ? -1 : it->second;
}

void CMVSMouseManager::GetViewNames(CStringList& names) const {
  names.RemoveAll();
  for (const auto& [name, id] : m_viewNames) names.AddTail(name.c_str());
}

void CMVSMouseManager::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_doubleClickCommands.size());
    for (const auto& [view, command] : m_doubleClickCommands)
      ar << static_cast<std::uint32_t>(view) << static_cast<std::uint32_t>(command);
    return;
  }
  m_doubleClickCommands.clear();
  std::int32_t count = 0;
  ar >> count;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t view = 0, command = 0;
    ar >> view >> command;
    SetDoubleClickCommand(view, command);
  }
}

BOOL CMVSMouseManager::LoadFromRegistry(const char16_t* profile) {
  MVSRegistry registry(FALSE, TRUE);
  return registry.Open(mv::BuildStateKeyPath(u"MVSMouseManager", profile)) && registry.ReadObject(u"Mouse", *this);
}

BOOL CMVSMouseManager::SaveToRegistry(const char16_t* profile) {
  MVSRegistry registry(FALSE, FALSE);
  return registry.CreateKey(mv::BuildStateKeyPath(u"MVSMouseManager", profile)) &&
         registry.WriteObject(u"Mouse", *this);
}
