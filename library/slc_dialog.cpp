#include "library/slc_dialog.h"

#include <string_view>

#include "dialogs/app_message_box.h"
#include "dialogs/mv_control.h"
#include "library/lib_search_engine.h"
#include "library/lib_search_services.h"
#include "library/library_bar.h"
#include "library/library_search_index.h"
#include "core/util/search_thread_base.h"
#include "model/document/mv_library.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int kTextSearchButton = 584;
constexpr int kTextSearchResultsTitle = 587;

constexpr std::string_view kSearchDialogResource = R"(# The search-in-library dialog.
dialog 126 0 0 158 37
  caption "Search in library"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  edittext 1435 3 3 151 12 style WS_TABSTOP | ES_AUTOHSCROLL
  defpushbutton "Search" IDOK 25 19 50 14 style WS_TABSTOP
  pushbutton "Close" IDCANCEL 83 19 50 14 style WS_TABSTOP
end
)";

bool RegisterSearchDialog() {
  static const bool registered =
      mv::RegisterResources(mv::ResourceBundle{"library search dialog",
                                               {reinterpret_cast<const std::uint8_t*>(kSearchDialogResource.data()),
                                                kSearchDialogResource.size()},
                                               {}})
          .ok();
  return registered;
}

UINT EndSearchThreadMessage() {
  static const UINT message = RegisterWindowMessage(u"UWM_END_SEARCH_THREAD");
  return message;
}
UINT ProgressGrowMessage() {
  static const UINT message = RegisterWindowMessage(u"UWM_PROGRESS_GROW");
  return message;
}
UINT StepItMessage() {
  static const UINT message = RegisterWindowMessage(u"UWM_STEP_IT");
  return message;
}

}  // namespace

CSLCDialog::CSLCDialog(CWnd* parent) : CMVDialog(kTemplateId, parent) {}

CSLCDialog::~CSLCDialog() {
  DeleteWorkers();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CSLCDialog::Create() {
  if (!RegisterSearchDialog()) return FALSE;
  // Tests reset the window system, which forgets the registered templates.
  mv::RegisterResourcesWithUser(nullptr);
  return CDialog::Create(kTemplateId, m_pParentWnd);
}

BOOL CSLCDialog::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_edit = std::make_unique<CMVEditControl>(this, kEditId);
  m_progress = std::make_unique<CMVProgressControl>(this, kProgressId);
  m_counter = std::make_unique<CMVStaticTextControl>(this, kCounterId);
  m_searchButton = std::make_unique<CMVButtonControl>(this, IDOK);
  m_edit->SetText(u"");
  (void)m_progress->SetRange(0, 0);
  (void)m_progress->SetPos(0);
  (void)m_progress->SetStep(1);
  m_counter->Hide();
  (void)m_searchButton->Disable();
  RefreshCounter();
  m_searchButton->SetText(mv::LoadAppText(kTextSearchButton).c_str());
  (void)m_edit->Enable();
  return result;
}

void CSLCDialog::DeleteWorkers() {
  for (auto slot = m_workers.rbegin(); slot != m_workers.rend(); ++slot) slot->reset();
}

void CSLCDialog::EndOfSearchReset() {
  std::lock_guard lock(m_resetLock);
  DeleteWorkers();
  if (m_edit == nullptr) return;
  m_edit->SetText(u"");
  (void)m_progress->SetRange(0, 0);
  (void)m_progress->SetPos(0);
  (void)m_progress->SetStep(1);
  m_counter->Hide();
  (void)m_searchButton->Disable();
  m_searchButton->SetText(mv::LoadAppText(kTextSearchButton).c_str());
  (void)m_edit->Enable();
}

void CSLCDialog::RefreshCounter() {
  std::lock_guard lock(m_counterLock);
  if (m_counter == nullptr) return;
  const std::string text = std::to_string(m_progress->GetPos()) + "/" + std::to_string(m_progress->GetHighLimit());
  m_counter->SetText(std::u16string(text.begin(), text.end()).c_str());
}

void CSLCDialog::OnCancel() {
  EndOfSearchReset();
  CMVDialog::OnCancel();
}

void CSLCDialog::OnSearch() {
  if (m_edit == nullptr) return;
  CString typed;
  m_edit->GetText(typed);
  const std::u16string text = typed.Str();
  if (text.empty()) return;
  const mv::library::SearchServices& services = mv::library::GetSearchServices();
  if (!services.keepLibrary || !services.showLibrary) return;
  // The placeholder bears the title the engine gives its results, so the
  // engine takes it as its results library; the engine's query is the
  // text lower-cased.
  std::u16string title = mv::LoadAppText(kTextSearchResultsTitle);
  const std::u16string query = mv::library::LowerForIndex(text);
  if (const std::size_t at = title.find(u"%s"); at != std::u16string::npos) title.replace(at, 2, query);
  else title += query;
  auto made = std::make_unique<CMVLibrary>(true);
  (void)made->SetTitle(title);
  made->SetModified(false);
  CMVLibrary* placeholder = services.keepLibrary(std::move(made));
  if (placeholder == nullptr || !services.showLibrary(placeholder)) return;
  OnCancel();
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(placeholder);
  if (bar == nullptr) return;
  // A bar with other libraries keeps only those: the engine finds or
  // makes its results library there.
  if (bar->Libraries().GetCount() >= 2 && services.closeLibrary) services.closeLibrary(placeholder);
  if (CLibSearchEngine* engine = bar->GetSearchEngine()) engine->StartSearch(text);
}

LRESULT CSLCDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kEditId && code == EN_CHANGE && m_edit != nullptr) {
      CString text;
      m_edit->GetText(text);
      (void)(text.GetLength() > 0 ? m_searchButton->Enable() : m_searchButton->Disable());
      return 0;
    }
    if (id == IDOK && code == BN_CLICKED) {
      // The default button answers Enter as well; an empty edit searches
      // nothing.
      if (m_searchButton != nullptr && m_searchButton->IsEnabled()) OnSearch();
      return 0;
    }
  } else if (message == EndSearchThreadMessage()) {
    EndOfSearchReset();
    return 0;
  } else if (message == ProgressGrowMessage()) {
    if (m_progress != nullptr) (void)m_progress->SetRange(m_progress->GetLowLimit(), m_progress->GetHighLimit() + 1);
    RefreshCounter();
    return 0;
  } else if (message == StepItMessage()) {
    if (m_progress != nullptr) (void)m_progress->StepIt();
    RefreshCounter();
    return 0;
  } else if (message == WM_DESTROY) {
    DeleteWorkers();
  }
  return CMVDialog::WindowProc(message, wParam, lParam);
}
