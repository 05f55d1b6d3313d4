// A stored user tool: the archived record read back into a tool, which must
// then store itself and read back the same.
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_mem_file.h"
#include "tools/fuzz/fuzz_target.h"
#include "uiframework/mvs_user_tools.h"

namespace {

std::unique_ptr<CMVSUserTool> ReadTool(std::vector<BYTE> bytes) {
  try {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return std::unique_ptr<CMVSUserTool>(static_cast<CMVSUserTool*>(ar.ReadObject(RUNTIME_CLASS(CMVSUserTool))));
  } catch (const CArchiveException&) {
    return nullptr;
  } catch (const CMemoryException&) {
    return nullptr;
  }
}

}  // namespace

MV_FUZZ_TARGET(user_tool_record) {
  std::unique_ptr<CMVSUserTool> tool = ReadTool(std::vector<BYTE>(data, data + size));
  if (!tool) return;
  (void)CMVSUserTool::SplitArguments(tool->arguments);
  CMemFile file(256);
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(tool.get());
    ar.Close();
  }
  std::unique_ptr<CMVSUserTool> again = ReadTool(std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength()));
  if (!again || again->label != tool->label || again->GetCommand() != tool->GetCommand() ||
      again->arguments != tool->arguments || again->commandId != tool->commandId) {
    std::abort();
  }
}
