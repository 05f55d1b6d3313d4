#include "script/editor/script_file_drop.h"

#include <filesystem>
#include <system_error>

#include "core/util/string_path.h"
#include "platform/user/drag_drop.h"
#include "view/input/drop_insert.h"

namespace mv {
namespace {

bool EndsInScriptKind(const std::u16string& name) {
  if (name.size() < 3) return false;
  std::u16string tail = name.substr(name.size() - 3);
  for (char16_t& c : tail)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return tail == u"mvb" || tail == u"txt" || tail == u"mvx";
}

class FileDropTarget final : public ScriptFileDrop, public DropTarget {
 public:
  FileDropTarget(HWND window, ScriptFileDropActions actions) : m_window(window), m_actions(std::move(actions)) {}
  ~FileDropTarget() override {
    if (m_registered) (void)RevokeDropTarget(m_window);
  }
  bool Register() { return m_registered = RegisterDropTarget(m_window, this); }
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

  HRESULT DragEnter(const DragData& data, DWORD, POINT, DWORD* effect) override {
    m_files = data.Has(CF_HDROP);
    return Answer(effect);
  }
  HRESULT DragOver(DWORD, POINT, DWORD* effect) override { return Answer(effect); }
  HRESULT DragLeave() override {
    m_files = false;
    return S_OK;
  }
  HRESULT Drop(const DragData& data, DWORD, POINT, DWORD* effect) override {
    m_files = false;
    const auto block = data.formats.find(CF_HDROP);
    if (block == data.formats.end() || !Accepts()) {
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    *effect &= DROPEFFECT_COPY;
    for (const std::u16string& file : DroppedScriptFiles(DropFileNames(block->second))) m_actions.open(file);
    return S_OK;
  }

 private:
  bool Accepts() const { return m_actions.accepts && m_actions.accepts() && m_actions.open; }
  HRESULT Answer(DWORD* effect) const {
    *effect &= m_files && Accepts() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }

  HWND m_window;
  bool m_registered = false;
  ScriptFileDropActions m_actions;
  bool m_files = false;  // the drag over the window carries files
};

}  // namespace

std::unique_ptr<ScriptFileDrop> AcceptScriptFileDrops(HWND window, ScriptFileDropActions actions) {
  if (window == nullptr) return nullptr;
  auto target = std::make_unique<FileDropTarget>(window, std::move(actions));
  if (!target->Register()) return nullptr;
  return target;
}

std::vector<std::u16string> DroppedScriptFiles(const std::vector<std::u16string>& names) {
  std::vector<std::u16string> files;
  for (const std::u16string& name : names) {
    std::error_code error;
    if (EndsInScriptKind(name) && std::filesystem::is_regular_file(ToFileSystemPath(name), error)) files.push_back(name);
  }
  return files;
}

}  // namespace mv
