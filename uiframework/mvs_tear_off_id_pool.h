// MVSTearOffIdPool: the control-bar ids of bars torn off popup menus. A
// torn-off submenu keeps the same bar id from one run to the next because
// the id travels in the submenu item's text: character 1, the id in decimal
// and character 1 again in front of the visible text, so it survives menus
// turned into buttons and back and stored menus. The pool is optional: one
// process-wide instance, owned by the workspace that created it; every user
// tests Instance() for null first.
#pragma once

#include <vector>

#include "platform/afx/afx_string.h"
#include "platform/user/user_types.h"

class MVSTearOffIdPool {
 public:
  // The ids firstId..lastId (inclusive) are handed out; 0 for either bound
  // gives an empty pool.
  MVSTearOffIdPool(UINT firstId, UINT lastId);
  virtual ~MVSTearOffIdPool();
  MVSTearOffIdPool(const MVSTearOffIdPool&) = delete;
  MVSTearOffIdPool& operator=(const MVSTearOffIdPool&) = delete;

  static MVSTearOffIdPool* Instance() { return s_instance; }

  // The lowest free id of the range, now in use; 0 when none is free.
  UINT AllocateId();
  // One use more (add) or less, never below 0; ids outside the range are ignored.
  void AddRef(UINT id, BOOL add);
  int UseCount(UINT id) const;

  // The id a menu text carries, which is then cut from the text; 0 (text
  // unchanged) when the text carries none. A text that starts with the mark
  // but has no digits loses the mark and gives 0.
  static UINT ParseMenuText(CString& text);
  // Puts the id mark in front of the text.
  static void PrefixMenuText(UINT id, CString& text);
  // The menu code's two steps, skipped without a pool: the id a submenu's
  // text carries (cut off), and the text a submenu with an id is given.
  static UINT TakeIdFromText(CString& text) { return s_instance ? ParseMenuText(text) : 0; }
  static CString TextWithId(UINT id, const CString& text);

  // Frees the ids the menu's texts carry (recursively); a null menu frees
  // the whole range. The menu's item count (0 for null).
  int ResetUseCounts(HMENU menu);
  // Gives every submenu item flagged MF_MENUBARBREAK that carries no id
  // yet a new one, in its text; then walks every submenu.
  void AssignIds(HMENU menu);

  static constexpr char16_t kMark = 1;

 private:
  bool InRange(UINT id) const { return m_first != 0 && m_last != 0 && id >= m_first && id <= m_last; }

  static MVSTearOffIdPool* s_instance;
  UINT m_first;
  UINT m_last;
  std::vector<int> m_useCounts;  // one per id of the range; 0 = free
};
