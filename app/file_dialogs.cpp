#include "app/file_dialogs.h"

#include <algorithm>

#include "app/app_texts.h"
#include "app/format_registry.h"
#include "dialogs/file_preview_loader.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/message_box.h"

namespace {

constexpr std::size_t kMaxPath = 260;

std::u16string LowerExtension(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

bool Usable(const CMVExtensionInfo& extension, bool writable) {
  return writable ? extension.m_writable != 0 : extension.m_readable != 0;
}

bool HasExtension(const CMVFormatInfo& format, bool writable) {
  for (const CMVExtensionInfo* e = format.m_extensions.get(); e; e = e->m_next.get())
    if (Usable(*e, writable)) return true;
  return false;
}

// The patterns of the format's usable extensions, "*.a" joined by `separator`.
std::u16string Patterns(const CMVFormatInfo& format, bool writable, std::u16string_view separator) {
  std::u16string patterns;
  for (const CMVExtensionInfo* e = format.m_extensions.get(); e; e = e->m_next.get()) {
    if (!Usable(*e, writable)) continue;
    if (!patterns.empty()) patterns += separator;
    patterns += u"*." + e->m_text;
  }
  return patterns;
}

// Where the file name of a path starts: after its last separator.
std::size_t NameStart(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? 0 : slash + 1;
}

}  // namespace

std::u16string mv::FormatFilterLine(const CMVFormatInfo& format, bool writable) {
  if (!HasExtension(format, writable)) return u"";
  std::u16string text = format.m_shortName + u" (";
  if (!format.m_displayText.empty()) text += format.m_displayText + u",";
  text += Patterns(format, writable, u", ") + u")";
  return text + u"|" + Patterns(format, writable, u"; ") + u"|";
}

// ---- open dialog ----

CImportFileDialog::CImportFileDialog(CMVFormatInfo* formats, std::int32_t mask, std::int32_t defaultKind,
                                     const char16_t* title, const char16_t* defaultExtension, bool severalFiles,
                                     bool preview)
    : m_title(title ? title : u""), m_severalFiles(severalFiles), m_preview(preview) {
  const std::u16string wanted = defaultExtension ? defaultExtension : u"";
  std::vector<std::u16string> combinedParts;
  std::u16string combined;
  int line = 0;
  for (CMVFormatInfo* f = formats; f; f = f->m_next.get()) {
    if ((f->m_kind & mask) == 0 || !HasExtension(*f, false)) continue;
    ++line;
    if (m_preselected == 0 && !wanted.empty())
      for (const CMVExtensionInfo* e = f->m_extensions.get(); e; e = e->m_next.get())
        if (Usable(*e, false) && e->m_text == wanted) m_preselected = line;
    m_filter += mv::FormatFilterLine(*f, false);
    if (m_preselected == 0 && f->m_kind == defaultKind) m_preselected = line;
    if ((mask & mv::kMaskAllSupportedLine) != 0) {
      // Only a part identical to one already there is left out.
      const std::u16string part = Patterns(*f, false, u"; ");
      if (std::find(combinedParts.begin(), combinedParts.end(), part) == combinedParts.end()) {
        combinedParts.push_back(part);
        if (!combined.empty()) combined += u"; ";
        combined += part;
      }
    }
  }
  if (!combined.empty()) {
    m_filter = std::u16string(GetAppString(282)) + u"|" + combined + u"|" + m_filter;
    ++line;
    m_preselected = m_preselected == 0 ? 1 : m_preselected + 1;
  }
  if ((mask & mv::kMaskAllFilesLine) != 0) {
    m_filter += std::u16string(GetAppString(281)) + u"|*.*||";
    ++line;
    if (m_preselected == 0 && defaultKind == mv::kMaskAllFilesLine) m_preselected = line;
  }
}

INT_PTR CImportFileDialog::DoModal() {
  mv::FilePromptRequest request;
  request.open = true;
  request.title = CString(m_title);
  request.filter = CString(m_filter);
  request.filterIndex = static_cast<DWORD>(std::max(1, m_preselected));
  request.initialFolder = CString(m_initialFolder);
  request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING |
                  (m_severalFiles ? OFN_ALLOWMULTISELECT : 0);
  if (CWnd* main = AfxGetMainWnd()) request.owner = main->GetSafeHwnd();
  if (m_preview) {
    request.preview = [](const std::u16string& path) { return LoadFilePreviewBitmap(path); };
    request.previewOn = m_previewOn;
  }
  if (!mv::RunFilePrompt(request)) return IDCANCEL;
  if (m_preview) m_previewOn = request.previewOn;
  m_chosenPaths.clear();
  if (m_severalFiles)
    for (const CString& path : request.fileNames) m_chosenPaths.push_back(path.Str());
  if (m_chosenPaths.empty()) m_chosenPaths.push_back(request.fileName.Str());
  m_chosenPath = m_chosenPaths.front();
  return IDOK;
}

// ---- save dialog ----

CExportFileDialog::CExportFileDialog(CMVFormatInfo* formats, std::int32_t mask, const std::u16string& initialPath,
                                     const char16_t* defaultExtension, const char16_t* title, bool refuseReadOnly,
                                     std::int32_t defaultKind)
    : m_formats(formats), m_mask(mask), m_title(title ? title : u""), m_refuseReadOnly(refuseReadOnly) {
  const std::size_t nameStart = NameStart(initialPath);
  m_initialName = initialPath.substr(nameStart);
  if (nameStart > 1) m_initialFolder = initialPath.substr(0, nameStart - 1);
  else if (nameStart == 1) m_initialFolder = initialPath.substr(0, 1);
  const std::u16string wanted = defaultExtension ? defaultExtension : u"";
  for (CMVFormatInfo* f = m_formats; f; f = f->m_next.get()) {
    if ((f->m_kind & m_mask) == 0 || !HasExtension(*f, true)) continue;
    m_offered.push_back(f);
    m_filter += mv::FormatFilterLine(*f, true);
    // A kind match wins over an extension match, a later kind match over
    // an earlier one.
    for (const CMVExtensionInfo* e = f->m_extensions.get(); e; e = e->m_next.get())
      if (Usable(*e, true) && ((!wanted.empty() && e->m_text == wanted && !m_selected) || (defaultKind & f->m_kind) != 0))
        m_selected = f;
  }
  m_filter += u"|";
  if (!m_selected && !m_offered.empty()) m_selected = m_offered.front();
  m_defaultExtension = wanted;
  if (m_defaultExtension.empty() && m_selected && m_selected->m_extensions)
    m_defaultExtension = m_selected->m_extensions->m_text;
  if (!m_initialName.empty()) ApplyFormatExtension(m_selected, m_initialName, true);
}

bool CExportFileDialog::ApplyFormatExtension(const CMVFormatInfo* format, std::u16string& name, bool replace) {
  if (!format || !format->m_extensions) return false;
  const std::u16string& first = format->m_extensions->m_text;
  // Only a dot in the file name begins an extension, not one in a folder's.
  std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos && dot < NameStart(name)) dot = std::u16string::npos;
  if (dot == std::u16string::npos) {
    if (name.size() + 1 + first.size() > kMaxPath) name.resize(kMaxPath - std::min(kMaxPath, 1 + first.size()));
    name += u"." + first;
    return true;
  }
  const std::u16string extension = LowerExtension(name.substr(dot + 1));
  for (const CMVExtensionInfo* e = format->m_extensions.get(); e; e = e->m_next.get())
    if (e->m_text == extension) return false;
  if (replace) name.resize(dot);
  name += u"." + first;
  return true;
}

bool CExportFileDialog::OnTypeChange(int index, std::u16string& typedName) {
  if (index < 1 || static_cast<std::size_t>(index) > m_offered.size()) return false;
  m_selected = m_offered[static_cast<std::size_t>(index - 1)];
  if (!typedName.empty()) ApplyFormatExtension(m_selected, typedName, true);
  return true;
}

std::u16string CExportFileDialog::GetPathWithExtension() const {
  std::u16string path = m_chosenPath;
  ApplyFormatExtension(m_selected, path, false);
  return path;
}

INT_PTR CExportFileDialog::DoModal() {
  mv::FilePromptRequest request;
  request.open = false;
  request.title = CString(m_title);
  request.fileName = CString(m_initialName);
  request.initialFolder = CString(m_initialFolder);
  request.filter = CString(m_filter);
  request.defaultExt = CString(m_defaultExtension);
  const auto at = std::find(m_offered.begin(), m_offered.end(), m_selected);
  request.filterIndex = at == m_offered.end() ? 1 : static_cast<DWORD>(at - m_offered.begin() + 1);
  request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING |
                  (m_refuseReadOnly ? OFN_NOREADONLYRETURN : 0);
  if (CWnd* main = AfxGetMainWnd()) request.owner = main->GetSafeHwnd();
  if (!mv::RunFilePrompt(request)) return IDCANCEL;
  // The line the dialog ended on decides the format.
  std::u16string untouched;
  if (request.filterIndex != 0) (void)OnTypeChange(static_cast<int>(request.filterIndex), untouched);
  m_chosenPath = request.fileName.Str();
  // A name ending in another offered format's extension is written in that
  // format under that very name: the dialog asked about replacing it, not
  // about the name with the selected line's extension added.
  std::u16string probe = m_chosenPath;
  if (ApplyFormatExtension(m_selected, probe, false)) {
    for (CMVFormatInfo* format : m_offered) {
      probe = m_chosenPath;
      if (format != m_selected && !ApplyFormatExtension(format, probe, false)) {
        m_selected = format;
        break;
      }
    }
  }
  return IDOK;
}
