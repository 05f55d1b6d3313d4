// The program's open and save dialogs, both filled from the format registry
// (or a list of the caller's own) over a mask of kind bits: the open dialog
// lists the readable formats, the save dialog the writable ones and keeps
// the typed name's extension in step with the chosen format. Both run
// through the installed file prompt (mv::RunFilePrompt), which reports the
// filter line chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/scalar_types.h"

class CMVFormatInfo;

namespace mv {
// Mask bits with a meaning for the dialogs only, never format kinds: a
// combined line of all listed formats first, an all-files line last.
inline constexpr std::int32_t kMaskAllSupportedLine = 0x40000000;
inline constexpr std::int32_t kMaskAllFilesLine = static_cast<std::int32_t>(0x80000000u);

// One filter line, "Name (Display,*.a, *.b)|*.a; *.b|", of the readable or
// writable extensions of the format; empty when it has none of that kind.
std::u16string FormatFilterLine(const CMVFormatInfo& format, bool writable);
}  // namespace mv

class CImportFileDialog {
 public:
  // Offers the formats of `formats` (a list, not owned) whose kind shares a
  // bit with `mask` and that have a readable extension. The line of
  // `defaultExtension` (or, failing that, of `defaultKind`) is chosen
  // first. `title` null keeps the system's. One file is chosen at a time
  // unless `severalFiles`. With `preview` a pane beside the list shows the
  // stored preview picture of the selected file.
  CImportFileDialog(CMVFormatInfo* formats, std::int32_t mask, std::int32_t defaultKind, const char16_t* title,
                    const char16_t* defaultExtension, bool severalFiles = false, bool preview = false);

  // IDOK with the chosen paths set, else IDCANCEL.
  INT_PTR DoModal();
  // The first chosen path; every chosen one in the dialog's order.
  const std::u16string& GetChosenPath() const { return m_chosenPath; }
  const std::vector<std::u16string>& GetChosenPaths() const { return m_chosenPaths; }

  // The filter with "|" between its parts and the 1-based line chosen
  // first (0: none).
  const std::u16string& GetFilter() const { return m_filter; }
  int GetPreselectedLine() const { return m_preselected; }
  // The folder the dialog opens in (empty: the dialog's own choice).
  void SetInitialFolder(std::u16string folder) { m_initialFolder = std::move(folder); }
  // The preview box's state: set before the dialog runs; after OK, the
  // state the user left it in.
  void SetPreviewOn(bool on) { m_previewOn = on; }
  bool GetPreviewOn() const { return m_previewOn; }

 private:
  std::u16string m_title;
  std::u16string m_initialFolder;
  std::u16string m_chosenPath;
  std::vector<std::u16string> m_chosenPaths;
  std::u16string m_filter;
  int m_preselected = 0;
  bool m_severalFiles = false;
  bool m_preview = false;
  bool m_previewOn = true;
};

class CExportFileDialog {
 public:
  // Offers the formats whose kind shares a bit with `mask` and that have a
  // writable extension. A format whose kind shares a bit with
  // `defaultKind`, else the first holding `defaultExtension`, else the first
  // offered one is selected. The initial name is the file part of
  // `initialPath`, its folder the initial folder.
  CExportFileDialog(CMVFormatInfo* formats, std::int32_t mask, const std::u16string& initialPath,
                    const char16_t* defaultExtension, const char16_t* title, bool refuseReadOnly,
                    std::int32_t defaultKind);

  // IDOK with the path and the selected format of the line chosen, else IDCANCEL.
  INT_PTR DoModal();

  CMVFormatInfo* GetSelectedFormat() const { return m_selected; }
  const std::vector<CMVFormatInfo*>& GetOfferedFormats() const { return m_offered; }
  const std::u16string& GetFilter() const { return m_filter; }
  // The name the dialog starts with: the initial name with the selected
  // format's extension.
  const std::u16string& GetInitialName() const { return m_initialName; }
  const std::u16string& GetDefaultExtension() const { return m_defaultExtension; }
  // The chosen path; one whose extension is not the selected format's gets
  // the format's first extension appended.
  std::u16string GetPathWithExtension() const;

  // The user picked filter line `index` (1-based): that format is selected
  // and `typedName`, when not empty, takes its extension. False for a line
  // outside the offered list.
  bool OnTypeChange(int index, std::u16string& typedName);

  // Puts the format's first extension on `name` unless its extension
  // (compared in lower case) is one of the format's; with `replace` an
  // other extension is cut first. True when the name changed.
  static bool ApplyFormatExtension(const CMVFormatInfo* format, std::u16string& name, bool replace);

 private:
  CMVFormatInfo* m_formats;
  CMVFormatInfo* m_selected = nullptr;
  std::int32_t m_mask;
  std::u16string m_title;
  std::u16string m_initialFolder;
  std::u16string m_initialName;
  std::u16string m_defaultExtension;
  bool m_refuseReadOnly;
  std::vector<CMVFormatInfo*> m_offered;  // in filter-line order; not owned
  std::u16string m_filter;
  std::u16string m_chosenPath;
};
