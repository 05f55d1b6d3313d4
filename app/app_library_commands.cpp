// The application's commands on shape libraries: new, close, close all,
// save, save as, properties and the view modes of the active library's bar,
// with the save question a modified library gets before it closes.
#include <algorithm>
#include <filesystem>

#include "app/app_libraries.h"
#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/file_dialogs.h"
#include "app/format_registry.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "docwindows/file_kinds.h"
#include "fileformat/binary/doc1x_stream.h"
#include "fileformat/binary/library_file.h"
#include "library/lib_prop_dialog.h"
#include "library/library_bar.h"
#include "library/library_layout.h"
#include "library/library_menus.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/pictures/picture_resource_loader.h"
#include "model/pictures/raster_lib_calls.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"

namespace {

constexpr int kTextSaveLibraryQuestion = 331;
constexpr int kTextWriteFailed = 392;
constexpr int kIconSide = 32;
// The picture kinds an item icon is made from: raster images, metafiles,
// PICT and EPS; the dialog adds a line of all of them.
constexpr std::int32_t kIconPictureKinds = 0x9C00;

}  // namespace

bool CMavelinApp::SaveLibrary(CMVLibrary& library, std::u16string path, bool ask, std::uint32_t kind, bool dialog,
                              bool report) {
  if (ask) {
    std::u16string text = GetAppString(kTextSaveLibraryQuestion);
    const std::size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, library.GetTitle());
    switch (::AppMessageBox(text, MB_YESNOCANCEL | MB_ICONWARNING)) {
      case IDCANCEL:
        return false;
      case IDNO:
        return true;
      default:
        break;
    }
  }
  if (kind == 0) kind = library.GetFormatKind();
  if (kind == 0) kind = CMVLibrary::kFormatCurrent;
  if (path.empty() || dialog) {
    std::u16string proposed = path.empty() ? library.GetTitle() : path;
    std::erase(proposed, u'"');
    // A library never saved starts in the libraries folder.
    if (path.empty()) proposed = GetLibrariesFolder() + proposed;
    CExportFileDialog chooser(mv::FormatListHead(), mv::kKindLibrary, proposed, u"mvl", nullptr, false,
                              static_cast<std::int32_t>(kind));
    if (chooser.DoModal() != IDOK) return false;
    path = chooser.GetPathWithExtension();
    if (const CMVFormatInfo* chosen = chooser.GetSelectedFormat()) kind = static_cast<std::uint32_t>(chosen->m_kind);
  }
  if (path.empty()) return false;
  // A library saved for the first time (new, or an imported drawing's
  // masters) takes the name of its file; a saved one keeps the title given.
  const std::u16string oldTitle = library.GetTitle();
  const bool oldModified = library.IsModified();
  if (library.GetPathName().empty()) {
    const std::u16string stem = std::filesystem::path(mv::ToFileSystemPath(path)).stem().u16string();
    if (!stem.empty()) (void)library.SetTitle(stem);
  }
  // The writer replaces the file only with a complete copy, keeping its
  // permissions.
  std::string reason = "libraries of this kind cannot be written";
  bool saved = false;
  if (kind == CMVLibrary::kFormatCurrent || kind == CMVLibrary::kFormatEarlier) {
    const std::string target = mv::ToFileSystemPath(path);
    const mv::Status written = kind == CMVLibrary::kFormatCurrent ? mv::SaveLibraryFile(library, target)
                                                                  : SaveLibraryEarlierFormat(library, target);
    saved = written.ok();
    if (!saved) reason = written.error().message;
  }
  if (!saved) {
    (void)library.SetTitle(oldTitle);
    library.SetModified(oldModified);
    if (report) mv::ShowAppMessageWarning(kTextWriteFailed, path + u"\n\n" + mv::Utf8ToUtf16(reason));
    return false;
  }
  library.SetPathName(path);
  library.SetFormatKind(kind);
  if (CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(&library)) bar->RepaintList();
  IndexSavedLibrary(path);
  return true;
}

mv::Status CMavelinApp::SaveLibraryEarlierFormat(CMVLibrary& library, const std::string& path) {
  // Every part of the library is written, whatever an earlier save left.
  library.SetSaveFlags(CMVLibrary::kSaveEverything);
  return mv::SaveEarlierLibraryFile(library, path);
}

bool CMavelinApp::CloseLibrary(CMVLibrary* library, bool refreshBar, bool saveIfModified, bool keepActive) {
  if (library == nullptr) return false;
  if (saveIfModified && library->IsModified() &&
      !SaveLibrary(*library, library->GetPathName(), true, 0, false, true))
    return false;
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(library);
  if (bar == nullptr) {
    // A library kept open without a bar (opened by a script, say) closes
    // all the same; one the application does not keep is not its to close.
    return m_libraries->Close(library);
  }
  // A bar left without libraries goes at the next idle pass: its search
  // must be done with it first. A search of this library stops in
  // RemoveLibrary.
  if (bar->Libraries().GetCount() <= 1) bar->StopSearchAndWait();
  (void)bar->RemoveLibrary(library);
  (void)CMVLibList::GetOpenLibraries().Remove(library);
  (void)m_libraries->Close(library);
  if (!keepActive && CLibraryBar::GetActiveLibrary() == nullptr) {
    CMVLibrary* next = bar->IsBarVisible() ? bar->GetCurrentLibrary() : nullptr;
    if (next == nullptr) {
      const auto at = std::find_if(m_libraryBars.begin(), m_libraryBars.end(),
                                   [bar](const std::unique_ptr<CLibraryBar>& b) { return b.get() == bar; });
      const auto shows = [bar](const std::unique_ptr<CLibraryBar>& b) {
        return b.get() != bar && b->IsBarVisible() && b->GetCurrentLibrary() != nullptr;
      };
      auto found = std::find_if(at, m_libraryBars.end(), shows);
      if (found == m_libraryBars.end()) {
        const auto before = std::find_if(std::make_reverse_iterator(at), m_libraryBars.rend(), shows);
        if (before != m_libraryBars.rend()) next = (*before)->GetCurrentLibrary();
      } else {
        next = (*found)->GetCurrentLibrary();
      }
    }
    if (next != nullptr) CLibraryBar::ActivateLibrary(next);
  }
  if (refreshBar) bar->RepaintList();
  return true;
}

bool CMavelinApp::CloseAllLibraries(bool saveIfModified, bool final) {
  const CMVLibList& open = CMVLibList::GetOpenLibraries();
  for (int i = open.GetCount() - 1; i >= 0; --i) {
    if (i >= open.GetCount()) continue;  // a close took more than one
    if (!CloseLibrary(open.GetLibraryAt(i), false, saveIfModified, final)) return false;
  }
  return true;
}

bool CMavelinApp::SaveModifiedLibraries(bool ask) {
  const CMVLibList& open = CMVLibList::GetOpenLibraries();
  for (int i = 0; i < open.GetCount(); ++i) {
    CMVLibrary* library = open.GetLibraryAt(i);
    // The search keeps its results unmodified: only what the user changed asks.
    if (library->IsModified() && !SaveLibrary(*library, library->GetPathName(), ask, 0, false, true)) return false;
  }
  return true;
}

CMVLibrary* CMavelinApp::CreateNewLibrary() {
  CMVLibrary& library = m_libraries->Keep(std::make_unique<CMVLibrary>(true));
  if (ShowLibrary(&library, false, nullptr)) return &library;
  (void)CMVLibList::GetOpenLibraries().Remove(&library);
  (void)m_libraries->Close(&library);
  return nullptr;
}

void CMavelinApp::OnCloseLibrary() { (void)CloseLibrary(CLibraryBar::GetActiveLibrary(), true, true, false); }

void CMavelinApp::OnCloseAllLibraries() { (void)CloseAllLibraries(true, false); }

void CMavelinApp::OnSaveLibrary() {
  if (CMVLibrary* library = CLibraryBar::GetActiveLibrary())
    (void)SaveLibrary(*library, library->GetPathName(), false, 0, false, true);
}

void CMavelinApp::OnSaveLibraryAs() {
  if (CMVLibrary* library = CLibraryBar::GetActiveLibrary())
    (void)SaveLibrary(*library, library->GetPathName(), false, 0, true, true);
}

void CMavelinApp::OnLibraryProperties() {
  CMVLibrary* library = CLibraryBar::GetActiveLibrary();
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(library);
  if (bar == nullptr) return;
  CMVLibPropDlg dialog(library, m_pMainWnd);
  if (dialog.DoModal() == IDOK) {
    bar->RepaintList();
    library->SetModified(true);
  }
  bar->Invalidate();
}

void CMavelinApp::OnNewLibrary() { (void)CreateNewLibrary(); }

void CMavelinApp::OnLibraryViewMode(UINT command) {
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
  if (bar == nullptr) return;
  namespace lib = mv::library;
  const int mode = command == lib::kCmdShowNames ? lib::kNames
                   : command == lib::kCmdShowIconsAndNames ? lib::kIconsAndNames
                                                           : lib::kIcons;
  if (bar->ContentWindow().GetViewMode() != mode) bar->SetViewMode(mode);
}

void CMavelinApp::OnUpdateActiveLibrary(CCmdUI* ui) { ui->Enable(CLibraryBar::GetActiveLibrary() != nullptr); }

void CMavelinApp::OnUpdateSaveLibrary(CCmdUI* ui) {
  const CMVLibrary* library = CLibraryBar::GetActiveLibrary();
  ui->Enable(library != nullptr && library->IsModified());
}

void CMavelinApp::OnUpdateLibraryViewMode(CCmdUI* ui) {
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
  ui->Enable(bar != nullptr);
  namespace lib = mv::library;
  const UINT shown = bar == nullptr                                                  ? 0
                     : bar->ContentWindow().GetViewMode() == lib::kNames          ? lib::kCmdShowNames
                     : bar->ContentWindow().GetViewMode() == lib::kIconsAndNames ? lib::kCmdShowIconsAndNames
                                                                                   : lib::kCmdShowIcons;
  ui->SetCheck(ui->m_nID == shown ? 1 : 0);
}

void CMavelinApp::OnChangeItemIcon() {
  CMVLibrary* library = CLibraryBar::GetActiveLibrary();
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(library);
  CMVMasterObject* master = bar != nullptr ? bar->GetSelectedMaster() : nullptr;
  if (master == nullptr) return;
  CImportFileDialog dialog(mv::FormatListHead(), kIconPictureKinds | mv::kMaskAllSupportedLine,
                           mv::kMaskAllSupportedLine, nullptr, nullptr);
  if (dialog.DoModal() != IDOK) return;
  if (LoadMasterIcon(*master, dialog.GetChosenPath())) bar->RepaintContent();
}

bool CMavelinApp::LoadMasterIcon(CMVMasterObject& master, const std::u16string& path) {
  RawImage picture;
  if (!LoadPictureResourceData(path, mv::DetectDocumentKind(path) & kIconPictureKinds, picture) ||
      !picture.HasPixels())
    return false;
  if (picture.width != kIconSide || picture.height != kIconSide) {
    // Any other size is scaled by the raster library; without it the icon
    // stays as it was.
    std::unique_ptr<mv::BitmapRecord> record =
        mv::BitmapRecord::Make(picture.width, picture.height, picture.stride, picture.pixels);
    if (record == nullptr || !RasterLibResizeImage(record, kIconSide, kIconSide, true)) return false;
    picture.width = record->Width();
    picture.height = record->Height();
    picture.stride = record->Stride();
    const std::size_t size = static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height);
    picture.pixels.assign(record->Pixels(), record->Pixels() + size);
  }
  if (!master.SetIconBits(picture.pixels.data(), picture.width, picture.height, picture.stride)) return false;
  if (CMVLibrary* library = master.GetLibrary()) library->SetModified(true);
  return true;
}

void CMavelinApp::OnLibraryItemProperties() {
  CMVLibrary* library = CLibraryBar::GetActiveLibrary();
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(library);
  CMVMasterObject* master = bar != nullptr ? bar->GetSelectedMaster() : nullptr;
  if (master == nullptr) return;
  CMVLibItemDlg dialog(master, m_pMainWnd);
  if (dialog.DoModal() != IDOK) return;
  library->SetModified(true);
  bar->RepaintContent();
}

namespace {

CMVMasterObject* SelectedMaster() {
  const CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
  return bar != nullptr ? bar->GetSelectedMaster() : nullptr;
}

}  // namespace

void CMavelinApp::OnOpenSourceLibrary() {
  const CMVMasterObject* master = SelectedMaster();
  if (master == nullptr || master->GetSourcePath().empty()) return;
  // Copied now: showing another library may change the selection.
  const std::u16string path = master->GetSourcePath();
  std::u16string name = master->GetName();
  name.resize(std::min(name.size(), name.find(u'[')));
  CMVLibrary* library = Libraries().OpenLibrary(path);
  if (library == nullptr || !ShowLibrary(library, false, nullptr)) return;
  if (CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(library))
    if (CMVMasterObject* found = library->FindMasterByName(name)) bar->SetSelectedMaster(found);
}

void CMavelinApp::OnUpdateOpenSourceLibrary(CCmdUI* ui) {
  const CMVMasterObject* master = SelectedMaster();
  ui->Enable(master != nullptr && !master->GetSourcePath().empty());
}

void CMavelinApp::OnUpdateSelectedItem(CCmdUI* ui) {
  const CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
  ui->Enable(bar != nullptr && bar->GetSelectedMaster() != nullptr);
}
