// A toolbar button as drag data: its archive record behind a flag saying
// whether it comes from the customize sheet's command list, in a clipboard
// format named after this process so that no other program's data match.
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/user/drag_drop.h"
#include "uiframework/mvs_toolbar_button.h"

namespace mv {

UINT ToolbarButtonFormat() {
  static const UINT format = [] {
    CString name;
    name.Format(u"MVSToolbarButton%lx", static_cast<unsigned long>(getpid()));
    return RegisterClipboardFormat(name.GetString());
  }();
  return format;
}

}  // namespace mv

void CMVSToolbarButton::PrepareDrag(mv::DragData& data) const {
  CMemFile file(256);
  {
    CArchive ar(&file, CArchive::store, 4096);
    ar << static_cast<std::int32_t>(fromCommandList ? 1 : 0);
    ar.WriteObject(this);
    ar.Close();
  }
  data.formats[mv::ToolbarButtonFormat()].assign(file.GetData(), file.GetData() + file.GetLength());
}

CMVSToolbarButton* CMVSToolbarButton::CreateButtonFromData(const mv::DragData& data) {
  const auto found = data.formats.find(mv::ToolbarButtonFormat());
  if (found == data.formats.end() || found->second.empty()) return nullptr;
  std::vector<BYTE> bytes(found->second.begin(), found->second.end());
  try {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    std::int32_t fromList = 0;
    ar >> fromList;
    auto* button = static_cast<CMVSToolbarButton*>(ar.ReadNewObject(RUNTIME_CLASS(CMVSToolbarButton)));
    if (button) button->fromCommandList = fromList ? TRUE : FALSE;
    return button;
  } catch (const CArchiveException&) {
    return nullptr;
  } catch (const CMemoryException&) {
    return nullptr;
  }
}
