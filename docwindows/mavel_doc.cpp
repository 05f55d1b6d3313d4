#include "docwindows/mavel_doc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "dialogs/login_dialog.h"
#include "docwindows/doc_manager.h"
#include "docwindows/document_watcher.h"
#include "docwindows/frames.h"
#include "docwindows/newer_version.h"
#include "docwindows/unsupported_format.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "model/document/access_list.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "script/basic_program.h"
#include "script/script_engine_adapter.h"

namespace {

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

std::u16string BeforeDot(const CString& title, bool last) {
  const std::u16string text = title.Str();
  const std::size_t dot = last ? text.rfind(u'.') : text.find(u'.');
  return dot == std::u16string::npos ? text : text.substr(0, dot);
}

// A view showing one page: the page views and the drawing views above.
CBaseView* AsPageView(CView* view) {
  auto* base = DYNAMIC_DOWNCAST(CBaseView, view);
  return base && base->IsDrawingView() ? base : nullptr;
}

CBaseFrame* AsBaseFrame(CFrameWnd* frame) { return DYNAMIC_DOWNCAST(CBaseFrame, frame); }

}  // namespace

namespace mv {

std::u16string DocText(int number) {
  if (DocumentHost* host = GetDocumentHost()) {
    std::u16string text = host->AppString(number);
    if (!text.empty()) return text;
  }
  return LoadAppText(number);
}

CMVPage* ShownPage(const CMavelDoc& doc, const CBaseView* view) {
  return ShownPage(doc, view ? view->GetShownPageId() : 0);
}

CMVPage* ShownPage(const CMavelDoc& doc, std::int32_t pageId) {
  CMVDocument& model = doc.GetModel();
  const std::int32_t id = pageId != 0 ? pageId : doc.GetCurrentPageId();
  if (CMVPage* page = model.FindPageById(id)) return page;
  return model.GetPageCount() > 0 ? model.GetPageAt(0) : nullptr;
}

}  // namespace mv

CMavelModel::CMavelModel(CMavelDoc& owner) : m_owner(owner) { AddObserver(this); }

CMavelModel::~CMavelModel() { RemoveObserver(this); }

bool CMavelModel::CheckAccess() {
  if (!IsAccessProtected()) return false;
  return mv::RunLoginForDocument(GetAccessList(), MayAskUser(), AfxGetMainWnd());
}

IMPLEMENT_DYNAMIC(CBaseDocument, CDocument)
IMPLEMENT_DYNCREATE(CMavelDoc, CBaseDocument)

BEGIN_MESSAGE_MAP(CMavelDoc, CBaseDocument)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
  ON_COMMAND(CMavelDoc::kCmdSaveCopy, OnFileSaveCopy)
  ON_COMMAND(CMavelDoc::kCmdSaveAsTemplate, OnFileSaveAsTemplate)
  ON_COMMAND(CMavelDoc::kCmdExportPdf, OnExportPdf)
  ON_COMMAND(CMavelDoc::kCmdExportEps, OnExportEps)
  ON_COMMAND(CMavelDoc::kCmdExportGraphic, OnExportGraphic)
  ON_COMMAND(CMavelDoc::kCmdExportSwf, OnExportSwf)
  ON_COMMAND(CMavelDoc::kCmdToolbarSaveAsSwf, OnToolbarSaveAsSwf)
  ON_COMMAND_RANGE(CMavelDoc::kCmdExportHtml, CMavelDoc::kCmdExportPowerPoint, OnExportKind)
  ON_COMMAND(CMavelDoc::kCmdSaveToFtp, OnSaveToFtp)
  ON_COMMAND_RANGE(CMavelDoc::kCmdExportNativeXml, CMavelDoc::kCmdExportNativeXml, OnExportKind)
  ON_COMMAND_RANGE(CMavelDoc::kCmdExportOutlineText, CMavelDoc::kCmdExportOutlineText, OnExportKind)
  ON_COMMAND_RANGE(CMavelDoc::kCmdExportFlowText, CMavelDoc::kCmdExportFlowText, OnExportKind)
  ON_COMMAND_RANGE(CMavelDoc::kCmdExportVisioXml, CMavelDoc::kCmdExportSvg, OnExportKind)
  ON_COMMAND_RANGE(CMavelDoc::kCmdToolbarSaveAsGraphic, CMavelDoc::kCmdToolbarSaveAsVisioXml, OnExportPaletteButton)
  ON_COMMAND_RANGE(CMavelDoc::kCmdToolbarSaveAsSvg, CMavelDoc::kCmdToolbarSaveAsSvg, OnExportPaletteButton)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateSave)
  ON_COMMAND(CMavelDoc::kCmdAddPage, OnAddPage)
  ON_COMMAND(CMavelDoc::kCmdDeletePage, OnDeletePage)
  ON_COMMAND(CMavelDoc::kCmdGoToPage, OnGoToPage)
  ON_COMMAND(CMavelDoc::kCmdReorderPages, OnReorderPages)
  ON_COMMAND(CMavelDoc::kCmdPageProperties, OnPageProperties)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdAddPage, OnUpdateNeedsPageWindow)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdReorderPages, OnUpdateNeedsPageWindow)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdPageProperties, OnUpdateNeedsPageWindow)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdDeletePage, OnUpdateDeletePage)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdDeletePageButton, OnUpdateDeletePage)
  ON_COMMAND(CMavelDoc::kCmdDocumentProperties, OnDocumentProperties)
  ON_COMMAND(CMavelDoc::kCmdDocumentPropertiesPage2, OnDocumentPropertiesPage2)
  ON_COMMAND_RANGE(CMavelDoc::kCmdCrossingStyleFirst, CMavelDoc::kCmdCrossingStyleLast, OnCrossing)
  ON_COMMAND_RANGE(CMavelDoc::kCmdCrossingKindNone, CMavelDoc::kCmdCrossingKindVertical, OnCrossing)
  ON_UPDATE_COMMAND_UI_RANGE(CMavelDoc::kCmdCrossingStyleButton, CMavelDoc::kCmdCrossingKindVertical, OnUpdateCrossing)
  ON_COMMAND(CMavelDoc::kCmdShowConnectionPoints, OnShowConnectionPoints)
  ON_COMMAND(CMavelDoc::kCmdShowGroupConnectionPoints, OnShowGroupConnectionPoints)
  ON_COMMAND(CMavelDoc::kCmdShowRulers, OnShowRulers)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdShowConnectionPoints, OnUpdateShowConnectionPoints)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdShowGroupConnectionPoints, OnUpdateShowGroupConnectionPoints)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdShowRulers, OnUpdateShowRulers)
  ON_COMMAND(CMavelDoc::kCmdSendMail, OnSendMail)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdSendMail, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdLayersPanel, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdLayerList, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdAddLayerButton, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdDeleteLayerButton, OnUpdateDeleteLayer)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdPagesPanel, OnUpdatePagesPanel)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdPrintCurrentPage, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdCustomMenuPlaceholder, OnUpdateDisabled)
  ON_COMMAND(CMavelDoc::kCmdSlideShow, OnSlideShow)
  ON_COMMAND(CMavelDoc::kCmdColorPalette, OnColorPalette)
  ON_UPDATE_COMMAND_UI(CMavelDoc::kCmdSlideShow, OnUpdateAlwaysEnabled)
END_MESSAGE_MAP()

CMavelDoc::CMavelDoc() : m_model(std::make_unique<CMavelModel>(*this)) {
  if (mv::DocumentHost* host = mv::GetDocumentHost()) m_lastSaveFormat = host->DefaultSaveFormat();
}

CMavelDoc::~CMavelDoc() { ModelGoing(); }

void CMavelDoc::ModelGoing() {
  // The backup copy of a document that closes goes with it.
  if (CMavelDocManager* manager = CMavelDocManager::Get()) manager->DocumentClosed(*this);
  mv::NotifyDocumentGoing(*this);
}

CMVDocument& CMavelDoc::ResetModel() {
  ModelGoing();
  m_printSetup.reset();  // it reads the model that goes now
  for (CView* view : Views())
    if (auto* base = DYNAMIC_DOWNCAST(CBaseView, view)) base->OnModelReplaced();
  m_model = std::make_unique<CMavelModel>(*this);
  return *m_model;
}

BOOL CMavelDoc::IsModified() { return HasUnsavedEdits() || m_importNotStored; }

bool CMavelDoc::HasUnsavedEdits() const { return m_bModified || m_model->IsModified(); }

void CMavelDoc::SetModifiedFlag(BOOL modified) {
  m_bModified = modified;
  m_model->SetModified(modified != FALSE);
  if (!modified) m_importNotStored = false;
}

BOOL CMavelDoc::SaveModified() {
  if (!HasUnsavedEdits()) return TRUE;
  std::u16string text = mv::DocText(330);
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, GetTitle().Str());
  switch (::AppMessageBox(text, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDCANCEL:
    case 0:
      return FALSE;
    case IDNO:
      return TRUE;
    default:
      return DoFileSave();
  }
}

BOOL CMavelDoc::OnNewDocument() {
  // A template's pages were read already.
  if (m_model->GetPageCount() > 0) return TRUE;
  if (!CDocument::OnNewDocument()) return FALSE;
  m_model->AddPage(mv::DocText(174) + u"-1");
  // New shapes go to the active layer, which must exist to be shown.
  if (m_model->GetLayerCount() == 0) (void)m_model->AddLayer(nullptr);
  // A blank drawing writes new text in the middle of its shape, centred,
  // as a drawing from the blank template does; a text command's choice
  // replaces these defaults.
  mv::LookDefaults& look = m_model->LookDefaults();
  if (!look.paragraphSet) {
    look.paragraph.horizontalAlign.SetByte(1);
    look.paragraphSet = true;
  }
  if (!look.blockSet) {
    look.block.verticalAlign.SetByte(1);
    look.blockSet = true;
  }
  m_model->SetModified(false);
  ShowFirstPage();
  return TRUE;
}

void CMavelDoc::ShowFirstPage() {
  CMVPage* first = m_model->GetPageCount() > 0 ? m_model->GetPageAt(0) : nullptr;
  m_currentPageId = first ? first->GetId() : 0;
  for (CView* view : Views())
    if (CBaseView* page = AsPageView(view)) {
      if (first) page->ShowPage(*first);
      break;
    }
}

void CMavelDoc::ShowPathMessage(int number, const std::u16string& path, UINT icon) {
  std::u16string text = mv::DocText(number);
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, path);
  else text += u" " + path;
  ::AppMessageBox(text, MB_OK | icon);
}

BOOL CMavelDoc::OnOpenDocument(LPCTSTR path) {
  if (!path) return FALSE;
  const std::u16string full(path);
  m_startSlideShow = Lower(full).find(u"outlook") != std::u16string::npos;
  m_readyToDraw = false;
  const bool loaded = Load(mv::ToFileSystemPath(full));
  if (!loaded) m_startSlideShow = false;
  // Posted: the show starts once the document's window stands.
  if (m_startSlideShow)
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->PostMessage(WM_COMMAND, kCmdSlideShow);
  return loaded ? TRUE : FALSE;
}

bool CMavelDoc::Load(const std::string& path) {
  // The header first: the user hears of a newer format before anything of
  // the file is read.
  bool newerFormat = false;
  {
    CMVFileHeader header;
    bool read = false;
    if (!ReadFileHeader(path, header, read)) return false;
    // Not a document of the generation this reader takes: said once, with
    // the program that made it when the header names one.
    if (!read || header.GetNativeKind() != mv::kKindDocument || header.GetVersion() < mv::kFormatVersionStamped) {
      mv::ReportUnsupportedFormat(mv::Utf8ToUtf16(path), read ? &header : nullptr);
      return false;
    }
    // A format beyond this version's, or a stamp naming a later program:
    // opened only when the user says so, and then read as far as this
    // reader knows it (a body it cannot follow is reported below).
    newerFormat = header.GetVersion() > mv::kFormatVersionNewer;
    if (!mv::MayOpenNewerFile(mv::Utf8ToUtf16(path), mv::OriginOf(header))) return false;
  }
  CMVDocument& model = ResetModel();
  std::vector<std::string> warnings;
  std::vector<mv::SavedWindow> windows;
  const mv::Status status = mv::LoadDocumentFile(model, path, newerFormat, &warnings,
                                                 [&windows](CMVBinArch& ar) { windows = mv::ReadDocumentWindows(ar); });
  if (!status.ok()) {
    ShowPathMessage(391, mv::Utf8ToUtf16(path) + u"\n\n" + mv::Utf8ToUtf16(status.error().message), MB_ICONWARNING);
    return false;
  }
  // Opened all the same: the user hears what was left out.
  if (!warnings.empty()) {
    std::string lines;
    for (const std::string& line : warnings) lines += "\n" + line;
    ShowPathMessage(391, mv::Utf8ToUtf16(path) + u"\n" + mv::Utf8ToUtf16(lines), MB_ICONINFORMATION);
  }
  AfterLoad();
  m_savedWindows = std::move(windows);
  return true;
}

void CMavelDoc::RestoreSavedWindows() {
  const std::vector<mv::SavedWindow> windows = std::move(m_savedWindows);
  m_savedWindows.clear();
  if (!windows.empty()) mv::RestoreDocumentWindows(*this, windows);
}

bool CMavelDoc::ReadFileHeader(const std::string& path, CMVFileHeader& header, bool& read) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, mv::kArchiveRead, nullptr)) {
    ShowPathMessage(393, mv::Utf8ToUtf16(path), MB_ICONWARNING);
    return false;
  }
  read = header.Read(ar);
  ar.Abort();
  return true;
}

void CMavelDoc::AfterLoad() {
  // Layers that all share one colour get the default layer colours.
  m_model->ApplyDefaultLayerColors();
  ShowFirstPage();
  m_model->SetModified(false);
  m_bModified = FALSE;
  m_readyToDraw = true;
}

BOOL CMavelDoc::OnSaveDocument(LPCTSTR path) {
  if (!path) return FALSE;
  const std::u16string target(path);
  const std::string fsPath = mv::ToFileSystemPath(target);
  struct stat st {};
  if (::stat(fsPath.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
    ::AppMessageBox(mv::DocText(284) + target + mv::DocText(285), MB_OK | MB_ICONWARNING);
    return DoFileSave();
  }
  return SaveDocumentAs(target, 1, false, false) ? TRUE : FALSE;
}

BOOL CMavelDoc::DoFileSave() { return SaveDocumentAs(m_strPathName.Str(), 0, false, true) ? TRUE : FALSE; }

void CMavelDoc::SetPathName(LPCTSTR path, BOOL addToMRU) {
  const std::u16string text(path ? path : u"");
  // The visual report's template never joins the recent-file list.
  if (text.find(u"Chartbook.mvt") != std::u16string::npos) addToMRU = FALSE;
  const bool changed = m_strPathName.Str() != text;
  if (!text.empty()) CDocument::SetPathName(path, addToMRU);
  else m_strPathName = CString(u"");
  if (changed) m_model->SetPathName(text);
  m_pathProposed = false;
}

void CMavelDoc::ProposePathName(const std::u16string& path) {
  SetPathName(path.c_str(), FALSE);
  m_pathProposed = !path.empty();
}

BOOL CMavelDoc::CanCloseFrame(CFrameWnd* frame) {
  CBaseFrame* base = AsBaseFrame(frame);
  if (!base || base->GetFrameKind() != kFramePage) return TRUE;
  // Only this document's scripts hold its windows open; others' may run on.
  if (CMVScriptLevel* level = GetModel().GetScriptLevel())
    if (CBProgram::IsProgramOrInnerActive(mv::GetBasicProgram(level->GetProgram()))) return FALSE;
  if (frame->m_nWindow > 0) return TRUE;
  int pageWindows = 0;
  for (CView* view : Views()) {
    if (!view->GetSafeHwnd() || !view->IsWindowVisible()) continue;
    CBaseFrame* owner = AsBaseFrame(view->GetParentFrame());
    if (owner && owner->GetFrameKind() == kFramePage) ++pageWindows;
  }
  if (pageWindows > 1) return TRUE;
  if (!SaveModified()) return FALSE;
  CloseEditGroupWindows(nullptr);
  return TRUE;
}

void CMavelDoc::UpdateFrameCounts() {
  std::vector<CView*> visible;
  for (CView* view : Views())
    if (view->GetSafeHwnd() && view->IsWindowVisible() && view->GetParentFrame()) visible.push_back(view);
  for (CView* view : visible) view->GetParentFrame()->m_nWindow = -1;
  for (std::size_t i = 0; i < visible.size(); ++i) {
    CFrameWnd* frame = visible[i]->GetParentFrame();
    if (frame->m_nWindow != -1) continue;
    int number = 0;
    CBaseFrame* base = AsBaseFrame(frame);
    CBaseView* pageView = AsPageView(visible[i]);
    if (base && base->GetFrameKind() == kFramePage && pageView) {
      const CMVPage* page = mv::ShownPage(*this, pageView);
      for (std::size_t j = 0; j < i; ++j) {
        CBaseView* before = AsPageView(visible[j]);
        CBaseFrame* beforeFrame = AsBaseFrame(visible[j]->GetParentFrame());
        if (before && beforeFrame && beforeFrame->GetFrameKind() == kFramePage && mv::ShownPage(*this, before) == page)
          ++number;
      }
    } else if (base && base->GetFrameKind() == kFrameEditGroup && pageView) {
      const CMVPaint* group = pageView->GetShownGroup();
      for (std::size_t j = 0; j < i; ++j) {
        CBaseView* before = AsPageView(visible[j]);
        CBaseFrame* beforeFrame = AsBaseFrame(visible[j]->GetParentFrame());
        if (before && beforeFrame && beforeFrame->GetFrameKind() == kFrameEditGroup && before->GetShownGroup() == group)
          ++number;
      }
    }
    frame->m_nWindow = number;
    frame->OnUpdateFrameTitle(TRUE);
  }
}

CString CMavelDoc::GetTitleBeforeLastDot() const { return CString(BeforeDot(m_strTitle, true)); }
CString CMavelDoc::GetTitleStem() const { return CString(BeforeDot(m_strTitle, false)); }

CString CMavelDoc::GetFrameTitle(CFrameWnd* frame) const {
  CBaseFrame* base = AsBaseFrame(frame);
  const int kind = base ? base->GetFrameKind() : kFrameBase;
  if (kind == kFrameTable) {
    for (CView* candidate : Views())
      if (candidate->GetParentFrame() == frame)
        if (auto* table = DYNAMIC_DOWNCAST(CBaseView, candidate); table && table->IsTableView())
          return GetTableTitle(table);
  }
  if (kind != kFramePage && kind != kFrameEditGroup) return GetTitleBeforeLastDot();
  CBaseView* view = AsPageView(frame->GetActiveView());
  if (!view)
    for (CView* candidate : Views())
      if (candidate->GetParentFrame() == frame) view = AsPageView(candidate);
  if (kind == kFrameEditGroup) return GetEditGroupTitle(view);
  const CMVPage* page = view ? mv::ShownPage(*this, view) : nullptr;
  if (!page) return CString(u"");
  return CString(GetTitleBeforeLastDot().Str() + u" - " + page->GetName());
}

bool CMavelDoc::ImportWith(std::int32_t kind, const std::u16string& path) {
  mv::DocumentHost* host = mv::GetDocumentHost();
  mv::DocumentImporter importer = host ? host->FindImporter(kind) : nullptr;
  if (!importer) {
    ShowPathMessage(391, path + u"\n\nThe program has no reader for this kind of file.", MB_ICONWARNING);
    return false;
  }
  CMVDocument& model = ResetModel();
  const mv::Status status = importer(mv::ToFileSystemPath(path), model);
  if (!status.ok() && mv::IsDeclinedByUser(status.error())) return false;
  if (!status.ok()) {
    ShowPathMessage(391, path + u"\n\n" + mv::Utf8ToUtf16(status.error().message), MB_ICONWARNING);
    return false;
  }
  return true;
}
