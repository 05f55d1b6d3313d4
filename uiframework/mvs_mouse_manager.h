// CMVSMouseManager: which command a double-click runs in each kind of view.
// Views are known by id, name and icon; only the view-to-command map is
// stored (the "Mouse" value of the workspace section).
#pragma once

#include <map>
#include <string>

#include "platform/afx/afx_coll.h"
#include "platform/afx/afx_object.h"

class CMVSMouseManager : public CObject {
  DECLARE_SERIAL(CMVSMouseManager)

 public:
  CMVSMouseManager();
  ~CMVSMouseManager() override;

  // The one manager, null while none exists.
  static CMVSMouseManager* Instance() { return s_instance; }

  // Makes a kind of view known by name, with its icon resource.
  void AddView(int viewId, const char16_t* name, UINT iconId);
  UINT GetDoubleClickCommand(UINT viewId) const;
  // Command 0 forgets the view's command.
  void SetDoubleClickCommand(UINT viewId, UINT command);
  UINT GetViewIcon(UINT viewId) const;
  int FindViewId(const char16_t* name) const;  // -1 for an unknown name
  void GetViewNames(CStringList& names) const;

  // Count, then (view id, command id) pairs, 4 bytes each.
  void Serialize(CArchive& ar) override;
  BOOL LoadFromRegistry(const char16_t* profile);
  BOOL SaveToRegistry(const char16_t* profile);

 private:
  static CMVSMouseManager* s_instance;
  std::map<std::u16string, int> m_viewNames;
  std::map<UINT, UINT> m_doubleClickCommands;
  std::map<UINT, UINT> m_viewIcons;
};
