// CRecentFileList: the most recently used files, newest first, kept in the
// application's registry section as "File1".."FileN".
#pragma once

#include <vector>

#include "platform/afx/afx_string.h"

class CWinApp;

class CRecentFileList {
 public:
  // section: the registry section; entryFormat: the value name with %d for
  // the 1-based position ("File%d").
  CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size);

  int GetSize() const { return m_nSize; }
  // Names by position; the empty string past the used entries.
  const CString& operator[](int index) const;
  int GetCount() const { return static_cast<int>(m_names.size()); }

  // Moves the path to the front (adding it when new); the oldest entry
  // drops off a full list. Paths compare exactly: file names are
  // case-sensitive here.
  void Add(LPCTSTR path);
  void Remove(int index);

  void ReadList(CWinApp& app);
  void WriteList(CWinApp& app);

  UINT m_nStart;  // command id of the first entry (ID_FILE_MRU_FILE1)

 private:
  CString EntryName(int index) const;

  CString m_strSectionName;
  CString m_strEntryFormat;
  int m_nSize;
  std::vector<CString> m_names;
};
