#include "view/input/drop_target.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/util/string_path.h"
#include "docwindows/server_item.h"
#include "fileformat/binary/format_detection.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/locale_info.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/drop_insert.h"
#include "view/input/drop_session.h"
#include "view/input/text_clipboard.h"
#include "view/tools/collaboration_paste.h"

namespace {

constexpr std::size_t kDropFilesHeader = 20;
// File kinds a drag accepts (native documents, templates, libraries,
// workspaces and the two XML kinds), and those a drop opens as documents.
constexpr std::int32_t kAcceptedFileKinds = 0x0401000F;
constexpr std::int32_t kOpenedFileKinds = 0x07B5C00F;
// The code page of CF_OEMTEXT: the OEM code page of the English system.
constexpr int kOemCodePage = 437;

UINT ObjectFormat() { return ::RegisterClipboardFormatW(mv::kObjectFormatName); }
UINT DragInfoFormat() { return ::RegisterClipboardFormatW(mv::kDragInfoFormatName); }
UINT CollaborationFormat() { return ::RegisterClipboardFormatW(mv::collaboration::kFormatName); }

std::unique_ptr<CMVViewExtension> MakeDropTarget(CMavelView& view) {
  return std::make_unique<CMVDropTargetExtension>(view);
}

std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

std::u16string mv::DraggedText(const mv::DragData& data) {
  std::u16string text;
  if (auto it = data.formats.find(CF_UNICODETEXT); it != data.formats.end()) {
    const std::vector<std::uint8_t>& bytes = it->second;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
      if (unit == 0) break;
      text.push_back(unit);
    }
    return text;
  }
  // 8-bit text up to its terminator, in the code page it was written in.
  const auto narrow = [&](UINT format, int codePage) {
    const std::vector<std::uint8_t>& bytes = data.formats.at(format);
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    const std::string chars(bytes.begin(), end);
    return MultiByteToCString(chars.data(), static_cast<int>(chars.size()), codePage);
  };
  if (data.Has(CF_TEXT)) {
    int codePage = static_cast<int>(UserLocale().ansiCodePage);
    if (auto locale = data.formats.find(CF_LOCALE); locale != data.formats.end() && locale->second.size() >= 4)
      if (const std::optional<LocaleInfo> info = LocaleInfoForLcid(ReadLe32(locale->second, 0)))
        codePage = static_cast<int>(info->ansiCodePage);
    return narrow(CF_TEXT, codePage);
  }
  if (data.Has(CF_OEMTEXT)) return narrow(CF_OEMTEXT, kOemCodePage);
  return text;
}

std::vector<std::u16string> mv::DropFileNames(std::span<const std::uint8_t> block) {
  std::vector<std::u16string> names;
  if (block.size() < kDropFilesHeader) return names;
  const std::size_t offset = ReadLe32(block, 0);
  const bool wide = ReadLe32(block, 16) != 0;
  const std::size_t unit = wide ? 2 : 1;
  if (offset < kDropFilesHeader || offset > block.size()) return names;
  std::u16string name;
  for (std::size_t at = offset; at + unit <= block.size(); at += unit) {
    const char16_t c = wide ? static_cast<char16_t>(block[at] | block[at + 1] << 8) : static_cast<char16_t>(block[at]);
    if (c != 0) {
      name.push_back(c);
      continue;
    }
    if (name.empty()) return names;  // the empty name ends the list
    names.push_back(std::move(name));
    name.clear();
  }
  // No terminating empty name: the block is damaged.
  names.clear();
  return names;
}

CMVDropTargetExtension::CMVDropTargetExtension(CMavelView& view)
    : CMVViewExtension(view), m_session(std::make_unique<CMVDropSession>(view)) {}

CMVDropTargetExtension::~CMVDropTargetExtension() {
  if (m_registered != nullptr) (void)mv::RevokeDropTarget(m_registered);
}

bool CMVDropTargetExtension::OnViewMessage(UINT message, WPARAM, LPARAM, LRESULT*) {
  const HWND window = m_view.GetSafeHwnd();
  if (message == WM_DESTROY) {
    if (m_registered != nullptr) (void)mv::RevokeDropTarget(m_registered);
    m_registered = nullptr;
  } else if (m_registered == nullptr && window != nullptr && mv::RegisterDropTarget(window, this)) {
    m_registered = window;
  }
  return false;
}

POINT CMVDropTargetExtension::ClientPoint(POINT screen) const {
  POINT client = screen;
  ::ScreenToClient(m_view.GetSafeHwnd(), &client);
  return client;
}

HRESULT CMVDropTargetExtension::DragEnter(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) {
  // A stamp meant for one use ends when something else is dragged in.
  if (m_view.GetToolMode() == kToolStamp && m_view.m_stampOnce) {
    m_view.m_stampOnce = false;
    m_view.RestorePreviousToolMode();
  }
  const POINT client = ClientPoint(pt);
  DWORD answer = DROPEFFECT_COPY;
  m_collaboration = data.Has(CollaborationFormat());
  if (!m_collaboration) {
    if (auto shapes = data.formats.find(ObjectFormat()); shapes != data.formats.end()) {
      auto info = data.formats.find(DragInfoFormat());
      const std::vector<std::uint8_t> none;
      answer = m_session->EnterShapes(shapes->second, info != data.formats.end() ? info->second : none, keyState,
                                      client);
    } else {
      // Files, then a metafile, then text: the first that makes something.
      std::vector<std::u16string> files;
      if (auto found = data.formats.find(CF_HDROP); found != data.formats.end()) files = mv::DropFileNames(found->second);
      int documents = 0;
      for (const std::u16string& file : files)
        if ((DetectNativeFileKind(file) & kAcceptedFileKinds) != 0) ++documents;
      answer = files.empty() ? DROPEFFECT_NONE : m_session->EnterOutside(files, u"", documents, client);
      if (answer == DROPEFFECT_NONE) answer = EnterOutsideData(data, client);
    }
  }
  *effect = answer & *effect;
  return S_OK;
}

// Pictures and text from other programs: the first of a metafile, a bitmap
// and text that the data carries decides, whether or not it can be read.
DWORD CMVDropTargetExtension::EnterOutsideData(const mv::DragData& data, POINT client) {
  if (auto emf = data.formats.find(CF_ENHMETAFILE); emf != data.formats.end())
    return m_session->EnterMetafile(emf->second, client);
  if (auto wmf = data.formats.find(CF_METAFILEPICT); wmf != data.formats.end())
    return m_session->EnterWindowsMetafile(wmf->second, client);
  // Names the raster library decodes them by.
  static const std::pair<UINT, const char*> kBitmaps[] = {{CF_DIB, "DIB"}, {CF_BITMAP, "BMP"}, {CF_TIFF, "TIFF"}};
  for (const auto& [format, name] : kBitmaps)
    if (auto bitmap = data.formats.find(format); bitmap != data.formats.end())
      return m_session->EnterImage(bitmap->second, name, client);
  if (auto rtf = data.formats.find(mv::RtfClipboardFormat()); rtf != data.formats.end())
    return m_session->EnterRichText(rtf->second, client);
  return m_session->EnterOutside({}, mv::DraggedText(data), 0, client);
}

HRESULT CMVDropTargetExtension::DragOver(DWORD keyState, POINT pt, DWORD* effect) {
  const POINT client = ClientPoint(pt);
  DWORD answer = m_session->Over(keyState, client);
  if (m_collaboration) answer = DROPEFFECT_COPY;
  *effect = answer & *effect;
  return S_OK;
}

HRESULT CMVDropTargetExtension::DragLeave() {
  m_collaboration = false;
  m_session->Leave();
  return S_OK;
}

HRESULT CMVDropTargetExtension::Drop(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) {
  const POINT client = ClientPoint(pt);
  if (auto xml = data.formats.find(CollaborationFormat()); xml != data.formats.end()) {
    MVDPoint point{static_cast<double>(client.x), static_cast<double>(client.y)};
    m_view.GetTool().DeviceToDocPrecise(point, true);
    m_session->Leave();
    *effect = mv::collaboration::DropCollaborationData(m_view, xml->second, point) ? (DROPEFFECT_COPY & *effect)
                                                                                    : DROPEFFECT_NONE;
  } else {
    *effect = m_session->Drop(keyState, client) & *effect;
    if (!data.Has(ObjectFormat()))
      if (auto found = data.formats.find(CF_HDROP); found != data.formats.end())
        OpenDroppedDocuments(mv::DropFileNames(found->second));
  }
  m_collaboration = false;
  return S_OK;
}

void CMVDropTargetExtension::OpenDroppedDocuments(const std::vector<std::u16string>& files) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  for (const std::u16string& file : files)
    if ((DetectNativeFileKind(file) & kOpenedFileKinds) != 0) (void)app->OpenDocumentFile(file.c_str());
}

void RegisterViewDropTarget() { RegisterViewExtension(MakeDropTarget); }
