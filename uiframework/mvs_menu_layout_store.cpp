#include "uiframework/mvs_menu_layout_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_file.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"

namespace {

// A new private file in the temporary folder, unlinked at once: it lives
// only as long as the descriptor. -1 on failure.
int CreateAnonymousLayoutFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/MVSXXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  ::unlink(pattern.c_str());
  return fd;
}

// A class-library file over a descriptor that it must not close.
class BorrowedFile : public CFile {
 public:
  explicit BorrowedFile(int fd) { m_hFile = fd; }
  ~BorrowedFile() override { m_hFile = hFileNull; }
  BorrowedFile(const BorrowedFile&) = delete;
  BorrowedFile& operator=(const BorrowedFile&) = delete;
};

}  // namespace

MVSMenuLayoutStore::~MVSMenuLayoutStore() { CloseAll(); }

MVSMenuLayoutStore& MVSMenuLayoutStore::Instance() {
  static MVSMenuLayoutStore store;
  return store;
}

BOOL MVSMenuLayoutStore::Save(HMENU menu, CMVSToolBar* bar) {
  if (!bar || bar->GetButtonCount() == 0) return FALSE;
  Forget(menu);
  const int fd = CreateAnonymousLayoutFile();
  if (fd < 0) return FALSE;
  try {
    BorrowedFile file(fd);
    MVSCurrentStateVersionScope version;
    CArchive ar(&file, CArchive::store, 4096);
    bar->Serialize(ar);
    ar.Close();
  } catch (const CArchiveException&) {
    ::close(fd);
    return FALSE;
  } catch (const CMemoryException&) {
    ::close(fd);
    return FALSE;
  } catch (const CFileException&) {
    ::close(fd);
    return FALSE;
  }
  m_files[menu] = fd;
  return TRUE;
}

BOOL MVSMenuLayoutStore::Load(HMENU menu, CMVSToolBar* bar) {
  const auto it = m_files.find(menu);
  if (it == m_files.end() || !bar) return FALSE;
  if (::lseek(it->second, 0, SEEK_SET) != 0) return FALSE;
  try {
    BorrowedFile file(it->second);
    MVSCurrentStateVersionScope version;
    CArchive ar(&file, CArchive::load, 4096);
    bar->Serialize(ar);
  } catch (const CArchiveException&) {
    return FALSE;
  } catch (const CMemoryException&) {
    return FALSE;
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

void MVSMenuLayoutStore::Forget(HMENU menu) {
  const auto it = m_files.find(menu);
  if (it == m_files.end()) return;
  ::close(it->second);
  m_files.erase(it);
}

void MVSMenuLayoutStore::CloseAll() {
  for (const auto& [menu, fd] : m_files) ::close(fd);
  m_files.clear();
}
