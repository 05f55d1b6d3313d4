// The recent-file list and its registry form.
#include "platform/afx/afx_recent_files.h"

#include <algorithm>

#include "platform/afx/afx_win_app.h"

CRecentFileList::CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size)
    : m_nStart(start),
      m_strSectionName(section ? section : u""),
      m_strEntryFormat(entryFormat ? entryFormat : u"File%d"),
      m_nSize(std::max(size, 0)) {}

const CString& CRecentFileList::operator[](int index) const {
  static const CString kEmpty;
  return index >= 0 && index < GetCount() ? m_names[static_cast<size_t>(index)] : kEmpty;
}

void CRecentFileList::Add(LPCTSTR path) {
  if (!path || !*path || m_nSize == 0) return;
  const CString name(path);
  const auto it = std::find(m_names.begin(), m_names.end(), name);
  if (it != m_names.end()) m_names.erase(it);
  m_names.insert(m_names.begin(), name);
  if (GetCount() > m_nSize) m_names.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < GetCount()) m_names.erase(m_names.begin() + index);
}

CString CRecentFileList::EntryName(int index) const {
  CString name;
  name.Format(m_strEntryFormat, index + 1);
  return name;
}

void CRecentFileList::ReadList(CWinApp& app) {
  m_names.clear();
  for (int i = 0; i < m_nSize; ++i) {
    const CString name = app.GetProfileString(m_strSectionName, EntryName(i));
    if (!name.IsEmpty()) m_names.push_back(name);  // gaps close up
  }
}

void CRecentFileList::WriteList(CWinApp& app) {
  // Entries past the list are removed so a shorter list leaves no stale names.
  for (int i = 0; i < m_nSize; ++i) {
    const CString entry = EntryName(i);
    if (i < GetCount())
      app.WriteProfileString(m_strSectionName, entry, m_names[static_cast<size_t>(i)]);
    else
      app.WriteProfileString(m_strSectionName, entry, nullptr);
  }
}
