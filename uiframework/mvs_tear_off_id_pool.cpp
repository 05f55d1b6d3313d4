#include "uiframework/mvs_tear_off_id_pool.h"

#include <algorithm>

#include "platform/user/user.h"

MVSTearOffIdPool* MVSTearOffIdPool::s_instance = nullptr;

MVSTearOffIdPool::MVSTearOffIdPool(UINT firstId, UINT lastId) : m_first(firstId), m_last(lastId) {
  if (m_first != 0 && m_last >= m_first) m_useCounts.assign(m_last - m_first + 1, 0);
  s_instance = this;
}

MVSTearOffIdPool::~MVSTearOffIdPool() {
  if (s_instance == this) s_instance = nullptr;
}

UINT MVSTearOffIdPool::AllocateId() {
  if (m_first == 0 || m_last == 0) return 0;
  for (std::size_t i = 0; i < m_useCounts.size(); ++i) {
    if (m_useCounts[i] == 0) {
      m_useCounts[i] = 1;
      return m_first + static_cast<UINT>(i);
    }
  }
  return 0;
}

void MVSTearOffIdPool::AddRef(UINT id, BOOL add) {
  if (!InRange(id) || m_useCounts.empty()) return;
  int& count = m_useCounts[id - m_first];
  if (add) {
    ++count;
  } else if (count > 0) {
    --count;
  }
}

int MVSTearOffIdPool::UseCount(UINT id) const {
  return InRange(id) && !m_useCounts.empty() ? m_useCounts[id - m_first] : 0;
}

UINT MVSTearOffIdPool::ParseMenuText(CString& text) {
  if (text.IsEmpty() || text[0] != kMark) return 0;
  UINT id = 0;
  for (int i = 1; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) id = id * 10 + (text[i] - u'0');
  text = text.Mid(text.ReverseFind(kMark) + 1);
  return id;
}

void MVSTearOffIdPool::PrefixMenuText(UINT id, CString& text) {
  CString prefixed;
  prefixed.Format(u"%c%d%c%s", kMark, static_cast<int>(id), kMark, text.GetString());
  text = prefixed;
}

CString MVSTearOffIdPool::TextWithId(UINT id, const CString& text) {
  CString result = text;
  if (s_instance && id != 0) PrefixMenuText(id, result);
  return result;
}

namespace {

CString MenuItemText(HMENU menu, int position) {
  char16_t buffer[512] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), buffer, 512, MF_BYPOSITION);
  return CString(buffer);
}

}  // namespace

int MVSTearOffIdPool::ResetUseCounts(HMENU menu) {
  if (!menu) {
    std::fill(m_useCounts.begin(), m_useCounts.end(), 0);
    return 0;
  }
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    CString text = MenuItemText(menu, i);
    if (const UINT id = ParseMenuText(text); InRange(id) && !m_useCounts.empty()) m_useCounts[id - m_first] = 0;
    if (HMENU sub = GetSubMenu(menu, i)) ResetUseCounts(sub);
  }
  return count < 0 ? 0 : count;
}

void MVSTearOffIdPool::AssignIds(HMENU menu) {
  if (!menu) return;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (!sub || !(state & MF_MENUBARBREAK)) continue;
    CString text = MenuItemText(menu, i);
    if (!text.IsEmpty() && text[0] == kMark) continue;
    const UINT id = AllocateId();
    if (id == 0) break;
    PrefixMenuText(id, text);
    // The low byte of a popup's state holds its flags; the item keeps them.
    const UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK);
    ModifyMenuW(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP | MF_STRING | keep,
                reinterpret_cast<UINT_PTR>(sub), text);
  }
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) AssignIds(sub);
  }
}
