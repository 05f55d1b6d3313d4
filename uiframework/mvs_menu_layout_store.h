// MVSMenuLayoutStore: the last button layout of each menu shown in a menu
// bar or popup menu, so that rearranged buttons survive switching to
// another menu and back. Each layout is the bar's own archive stream in an
// anonymous temporary file that vanishes when it is closed or the program
// ends, even after a crash.
#pragma once

#include <map>

#include "platform/afx/afx_object.h"
#include "platform/user/user_types.h"

class CMVSToolBar;

class MVSMenuLayoutStore : public CObject {
 public:
  MVSMenuLayoutStore() = default;
  ~MVSMenuLayoutStore() override;
  MVSMenuLayoutStore(const MVSMenuLayoutStore&) = delete;
  MVSMenuLayoutStore& operator=(const MVSMenuLayoutStore&) = delete;

  // The program's single store.
  static MVSMenuLayoutStore& Instance();

  // Stores the bar's buttons as the layout of `menu`. A bar without buttons
  // is not stored and leaves the menu's previous layout in place.
  BOOL Save(HMENU menu, CMVSToolBar* bar);
  // Replaces the bar's buttons by the stored layout of `menu`; FALSE when
  // there is none or it cannot be read (the bar is then as before).
  BOOL Load(HMENU menu, CMVSToolBar* bar);
  BOOL Has(HMENU menu) const { return m_files.count(menu) ? TRUE : FALSE; }
  // Drops the layout of one menu, whose items changed under it.
  void Forget(HMENU menu);
  // Closes, and so deletes, every file.
  void CloseAll();

 private:
  std::map<HMENU, int> m_files;  // menu -> descriptor of its open, already unlinked file
};
