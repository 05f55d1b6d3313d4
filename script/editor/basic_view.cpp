#include "script/editor/basic_view.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "core/script_context.h"
#include "core/script_engine.h"
#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/rich_edit.h"
#include "script/basic_program.h"
#include "script/editor/editor_menus.h"
#include "script/editor/script_file_drop.h"
#include "script/editor/script_editor_services.h"
// Last: its MessageBox macro must not rename the script host's member.
#include "platform/controls/message_box.h"

IMPLEMENT_DYNCREATE(CBasicView, CMVRichEditView)
IMPLEMENT_DYNCREATE(CScriptEditorFrame, CBasicFrame)

BEGIN_MESSAGE_MAP(CBasicView, CMVRichEditView)
  ON_COMMAND(kCompile, OnCompile)
  ON_COMMAND(kRun, OnRun)
  ON_COMMAND(kRunOrStop, OnRunOrStop)
  ON_COMMAND(kSave, OnSave)
  ON_COMMAND(kSaveScript, OnSaveScript)
  ON_COMMAND(kSaveScriptAs, OnSaveScriptAs)
  ON_COMMAND(kSaveDocument, OnSaveDocument)
  ON_COMMAND(kOpenScript, OnOpenScript)
  ON_COMMAND(kOpenScriptFile, OnOpenScript)
  ON_COMMAND(kOpenSource, OnOpenSource)
  ON_COMMAND(kIncludeSource, OnIncludeSource)
  ON_COMMAND(kExcludeSource, OnExcludeSource)
  ON_UPDATE_COMMAND_UI(kCompile, OnUpdateCompile)
  ON_UPDATE_COMMAND_UI(kRun, OnUpdateRun)
  ON_UPDATE_COMMAND_UI(kRunOrStop, OnUpdateRunOrStop)
  ON_UPDATE_COMMAND_UI(kSave, OnUpdateSave)
  ON_UPDATE_COMMAND_UI(kSaveScript, OnUpdateSaveScript)
  ON_UPDATE_COMMAND_UI(kSaveScriptAs, OnUpdateSaveScriptAs)
  ON_UPDATE_COMMAND_UI(kSaveDocument, OnUpdateSaveDocument)
  ON_UPDATE_COMMAND_UI(kOpenSource, OnUpdateOpenSource)
  ON_UPDATE_COMMAND_UI(kExcludeSource, OnUpdateExcludeSource)
  ON_UPDATE_COMMAND_UI(kIncludeSource, OnUpdateAlwaysOn)
  ON_UPDATE_COMMAND_UI(kOpenScript, OnUpdateAlwaysOn)
  ON_UPDATE_COMMAND_UI(kNewWindow, OnUpdateNewWindow)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnPageSetup)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateAlwaysOn)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateAlwaysOn)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdateAlwaysOn)
  ON_COMMAND(kScriptReference, OnScriptReference)
  ON_UPDATE_COMMAND_UI(kScriptReference, OnUpdateScriptReference)
END_MESSAGE_MAP()

namespace mv {

namespace {

constexpr std::u16string_view kIncludeWord = u"#INCLUDE";

std::size_t FindIncludeWord(std::u16string_view line) {
  if (line.size() <= kIncludeWord.size()) return std::u16string_view::npos;
  for (std::size_t at = 0; at + kIncludeWord.size() <= line.size(); ++at) {
    bool same = true;
    for (std::size_t k = 0; k < kIncludeWord.size() && same; ++k) {
      char16_t c = line[at + k];
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      same = c == kIncludeWord[k];
    }
    if (same) return at;
  }
  return std::u16string_view::npos;
}

}  // namespace

bool HasIncludeWord(std::u16string_view line) { return FindIncludeWord(line) != std::u16string_view::npos; }

bool IncludeDirectiveSpan(std::u16string_view line, std::size_t& begin, std::size_t& end) {
  const std::size_t word = FindIncludeWord(line);
  if (word == std::u16string_view::npos) return false;
  const std::size_t open = line.find(u'"', word + kIncludeWord.size());
  if (open == std::u16string_view::npos) return false;
  const std::size_t close = line.find(u'"', open + 1);
  if (close == std::u16string_view::npos) return false;
  begin = word;
  end = close + 1;
  return true;
}

std::u16string IncludeNameOf(std::u16string_view line) {
  std::size_t begin = 0, end = 0;
  if (!IncludeDirectiveSpan(line, begin, end)) return {};
  const std::size_t open = line.find(u'"', begin + kIncludeWord.size());
  return std::u16string(line.substr(open + 1, end - open - 2));
}

}  // namespace mv

namespace {

constexpr int kTextInvalidName = 292, kTextProtected = 293, kTextUntitled = 345, kTextPrefix = 350,
              kTextApplication = 351, kTextDocument = 352, kTextPage = 353, kTextShape = 354, kTextStop = 934,
              kTextRun = 935, kTextOpenScript = 940, kTextSaveScript = 941, kTextSelectInclude = 943,
              kTextSaveModified = 945, kTextStopRunning = 946, kTextCompiling = 947, kTextRunning = 948,
              kTextDone = 949, kTextSucceeded = 950, kTextFailed = 951, kTextListFull = 952,
              kTextParserError = 953, kTextMissingSources = 954;

mv::ScriptEditorServices* Services() { return mv::GetScriptEditorServices(); }

std::u16string Text(int number) {
  mv::ScriptEditorServices* services = Services();
  return services ? services->AppText(number) : std::u16string();
}

std::u16string FileNameOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string FolderOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

std::u16string TitleBeforeDot(CDocument* document) {
  if (auto* drawing = DYNAMIC_DOWNCAST(CMavelDoc, document)) return drawing->GetTitleBeforeLastDot().Str();
  if (!document) return {};
  const std::u16string title = document->GetTitle().Str();
  return title.substr(0, title.find(u'.'));
}

int Ask(HWND owner, int text, UINT buttons) {
  const std::u16string message = Text(text);
  return ::MessageBoxW(owner, message.c_str(), Text(kTextPrefix).c_str(), buttons);
}

}  // namespace

std::u16string& CBasicView::ScriptFolder() {
  static std::u16string folder;
  return folder;
}

CBasicView::~CBasicView() = default;

void CBasicView::SetScriptLevel(CMVScriptLevel* level) {
  if (level) m_level = level;
}

CDocument* CBasicView::LevelDocument() const {
  mv::ScriptEditorServices* services = Services();
  return m_level && services ? services->DocumentOfLevel(*m_level) : nullptr;
}

void CBasicView::LoadLevelSource() {
  mv::IScriptProgram* program = m_level ? m_level->GetProgram() : nullptr;
  ResetTextFormat();
  SetText(program ? program->GetSourceText() : std::u16string());
  SetTextModified(false);
  RefreshTitle();
}

bool CBasicView::LoadFromPath(const std::u16string& path) {
  std::ifstream in(mv::Utf16ToUtf8(path), std::ios::binary);
  if (!in) {
    Ask(m_hWnd, kTextInvalidName, MB_OK | MB_ICONERROR);
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ResetTextFormat();
  SetText(mv::Utf8ToUtf16(bytes));
  SetTextModified(false);
  RefreshTitle();
  if (m_level)
    if (CDocument* document = GetDocument()) document->SetModifiedFlag(TRUE);
  return true;
}

bool CBasicView::SaveToPath(const std::u16string& path) {
  std::ofstream out(mv::Utf16ToUtf8(path), std::ios::binary | std::ios::trunc);
  if (!out) {
    Ask(m_hWnd, kTextProtected, MB_OK | MB_ICONERROR);
    return false;
  }
  const std::string bytes = mv::Utf16ToUtf8(GetText());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    Ask(m_hWnd, kTextProtected, MB_OK | MB_ICONERROR);
    return false;
  }
  SetTextModified(false);
  RefreshTitle();
  return true;
}

void CBasicView::CommitToLevel() {
  if (!m_level) return;
  mv::IScriptProgram* program = m_level->GetProgram();
  if (!program) return;
  program->SetSourceText(GetText());
  mv::ScriptEditorServices* services = Services();
  if (!services) return;
  if (services->IsApplicationLevel(*m_level)) {
    // The application's script file is written; the view stays modified.
    services->SaveApplicationScript();
    return;
  }
  if (CDocument* document = services->DocumentOfLevel(*m_level)) document->SetModifiedFlag(TRUE);
  SetTextModified(false);
}

bool CBasicView::SaveIfModified(bool ask) {
  if (!IsTextModified()) return true;
  if (m_level && m_level->GetProgram()) {
    CommitToLevel();
  } else if (!m_level && !m_path.empty()) {
    if (!ask || Ask(m_hWnd, kTextSaveModified, MB_YESNO | MB_ICONQUESTION) == IDYES) SaveToPath(m_path);
  }
  return true;
}

std::u16string CBasicView::BuildTitle() const {
  const std::u16string prefix = Text(kTextPrefix);
  const std::u16string file = m_path.empty() ? std::u16string() : u" : " + FileNameOf(m_path);
  if (!m_level) return prefix + u" - " + (m_path.empty() ? std::u16string() : u" : " + FileNameOf(m_path));
  CDocument* document = LevelDocument();
  switch (m_level->GetLevel()) {
    case CMVScriptLevel::kApplication: return prefix + u" - " + Text(kTextApplication) + file;
    case CMVScriptLevel::kDocument: return prefix + u" - " + Text(kTextDocument) + u" - " + TitleBeforeDot(document) + file;
    case CMVScriptLevel::kPage: return prefix + u" - " + Text(kTextPage) + u" - " + TitleBeforeDot(document) + file;
    case CMVScriptLevel::kPaintedObject: {
      std::u16string pageName;
      std::u16string id;
      if (auto* shape = dynamic_cast<CMVPaint*>(m_level)) {
        if (auto* page = dynamic_cast<CMVPage*>(shape->GetPage())) pageName = page->GetName();
        id = mv::Utf8ToUtf16(std::to_string(shape->GetId()));
      }
      return prefix + u" - " + Text(kTextShape) + u" - " + TitleBeforeDot(document) + u" : " + pageName + u" : Obj" + id + file;
    }
    default: return prefix + u" - " + file;
  }
}

void CBasicView::RefreshTitle() {
  if (auto* frame = dynamic_cast<CBaseFrame*>(GetParentFrame())) frame->UpdateTitle();
}

bool CBasicView::IsScriptRunning() const {
  // Executing now: a program keeps its running flag after its main code
  // ended, so that its procedures stay callable.
  return m_level && m_level->IsRunning();
}

bool CBasicView::ConfirmStopIfRunning() {
  if (!IsScriptRunning()) return true;
  if (Ask(m_hWnd, kTextStopRunning, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  m_level->Stop();
  return true;
}

bool CBasicView::CompileScript() {
  mv::ScriptEditorServices* services = Services();
  if (!m_level || !services) return false;
  services->ClearOutput();
  services->AddOutputLine(Text(kTextCompiling), nullptr);
  CMVScriptLevel* level = m_level;
  int result = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(mv::ScriptMutex());
    result = level->Compile([services, level](const std::u16string& message, std::int32_t line,
                                              const std::u16string& file) {
      const mv::ScriptErrorPlace place{level, line, file};
      services->AddOutputLine(message, line > 0 ? &place : nullptr);
    });
  }
  switch (result) {
    case mv::kScriptCompiled: services->AddOutputLine(Text(kTextSucceeded), nullptr); return true;
    case mv::kScriptNoSource:
      services->AddOutputLine(Text(kTextMissingSources), nullptr);
      services->AddOutputLine(Text(kTextSucceeded), nullptr);
      return true;
    case mv::kScriptErrors:
      services->AddOutputLine(Text(kTextListFull), nullptr);
      services->AddOutputLine(Text(kTextFailed), nullptr);
      break;
    case mv::kScriptParseFailure:
      services->AddOutputLine(Text(kTextParserError), nullptr);
      services->AddOutputLine(Text(kTextFailed), nullptr);
      break;
    default: break;
  }
  services->ShowOutput();
  return false;
}

void CBasicView::RunScript() {
  mv::ScriptEditorServices* services = Services();
  if (!m_level || !services) return;
  services->AddOutputLine(Text(kTextRunning), nullptr);
  std::u16string reason;
  if (!services->MayRun(*m_level, reason)) {
    services->AddOutputLine(reason, nullptr);
    services->ShowOutput();
  } else {
    services->BeginRun(*m_level);
    {
      std::lock_guard<std::recursive_mutex> lock(mv::ScriptMutex());
      m_level->Run();
    }
    services->EndRun();
  }
  services->AddOutputLine(Text(kTextDone), nullptr);
}

void CBasicView::CompileAndRunScript() {
  CommitToLevel();
  if (CompileScript()) RunScript();
}

std::u16string CBasicView::GetIncludeNameAtCaret() const { return mv::IncludeNameOf(LineText(CaretLine())); }

bool CBasicView::LineHasInclude() const {
  return mv::HasIncludeWord(LineText(CaretLine()));
}

bool CBasicView::RemoveIncludeAtCaret() {
  const int line = CaretLine();
  std::size_t begin = 0, end = 0;
  if (!mv::IncludeDirectiveSpan(LineText(line), begin, end)) return false;
  const int start = LineStart(line);
  SetSelection(start + static_cast<int>(begin), start + static_cast<int>(end));
  CMVRichEditView::ReplaceSelection(u"");
  return true;
}

void CBasicView::InsertInclude(const std::u16string& path, bool replace) {
  if (replace) RemoveIncludeAtCaret();
  CMVRichEditView::ReplaceSelection(u"#INCLUDE \"" + path + u"\"" + (replace ? u"" : u"\r\n"));
}

void CBasicView::ReplaceSelection(const std::u16string& text) {
  if (ConfirmStopIfRunning()) CMVRichEditView::ReplaceSelection(text);
}
void CBasicView::CutSelection() {
  if (ConfirmStopIfRunning()) CMVRichEditView::CutSelection();
}
void CBasicView::ClearSelection() {
  if (ConfirmStopIfRunning()) CMVRichEditView::ClearSelection();
}
void CBasicView::PasteText() {
  if (ConfirmStopIfRunning()) CMVRichEditView::PasteText();
}
bool CBasicView::UndoEdit() { return ConfirmStopIfRunning() && CMVRichEditView::UndoEdit(); }
bool CBasicView::RedoEdit() { return ConfirmStopIfRunning() && CMVRichEditView::RedoEdit(); }

bool CBasicView::OnEditKeyDown(UINT key) {
  if ((key == VK_BACK || key == VK_RETURN || key == VK_DELETE) && !ConfirmStopIfRunning()) return true;
  return CMVRichEditView::OnEditKeyDown(key);
}

bool CBasicView::OnEditChar(UINT ch) {
  if (IsScriptRunning() && !ConfirmStopIfRunning()) return true;
  return CMVRichEditView::OnEditChar(ch);
}

void CBasicView::ResetTextFormat() {
  const HWND edit = GetEditWindow();
  mv::ScriptEditorServices* services = Services();
  if (!edit) return;
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  const std::u16string face = services ? services->EditorFontName() : u"Courier New";
  const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE_RE - 1);
  std::copy_n(face.begin(), n, format.szFaceName);
  format.yHeight = (services ? services->EditorFontSize() : 10) * 20;
  ::SendMessageW(edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  ::SendMessageW(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  // Tab stops every four widths of x, in twips.
  if (HDC dc = ::GetDC(edit)) {
    SIZE x{};
    const int perInch = ::GetDeviceCaps(dc, LOGPIXELSX);
    if (::GetTextExtentPoint32W(dc, u"x", 1, &x) && perInch > 0) {
      const LONG twips = 1440 / perInch;
      PARAFORMAT para{};
      para.cbSize = sizeof(para);
      para.dwMask = PFM_TABSTOPS;
      para.cTabCount = MAX_TAB_STOPS;
      for (int k = 0; k < MAX_TAB_STOPS; ++k) para.rgxTabs[k] = k * 4 * twips * x.cx;
      ::SendMessageW(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    }
    ::ReleaseDC(edit, dc);
  }
  ::SendMessageW(edit, EM_SETLANGOPTIONS, 0, 0);
}

void CBasicView::OnInitialUpdate() {
  ResetTextFormat();
  CMVRichEditView::OnInitialUpdate();
  if (!m_fileDrop)
    m_fileDrop = mv::AcceptScriptFileDrops(m_hWnd, {[this] { return AcceptsDroppedFiles(); },
                                                    [this](const std::u16string& path) {
                                                      if (mv::ScriptEditorServices* services = Services())
                                                        services->OpenScriptFile(path, GetDocument());
                                                    }});
}

bool CBasicView::AcceptsDroppedFiles() const {
  mv::ScriptEditorServices* services = Services();
  const CMVScriptLevel* level = m_level ? m_level : services ? services->ApplicationLevel() : nullptr;
  return level != nullptr && level->GetProgram() != nullptr;
}

LRESULT CBasicView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The text's context menu, from the control or the view.
  if (message == WM_CONTEXTMENU) {
    mv::ShowEditorMenu(kContextMenu, GetEditWindow() ? GetEditWindow() : m_hWnd, lParam);
    return 0;
  }
  if (message == WM_DESTROY) {
    if (IsTextModified()) {
      if (m_level && m_level->GetProgram()) CommitToLevel();
      else if (!m_level && !m_path.empty()) SaveIfModified(true);
    }
    if (mv::ScriptEditorServices* services = Services()) services->ScriptViewClosing(*this);
    m_fileDrop.reset();
  }
  return CMVRichEditView::WindowProc(message, wParam, lParam);
}

std::optional<std::u16string> CBasicView::ChooseScriptFile(bool save, int titleText, const std::u16string& name) {
  static constexpr char16_t kFilter[] = u"MVBasic scripts (*.mvb)\0*.mvb\0Text files (*.txt)\0*.txt\0All files\0*.*\0";
  std::u16string buffer = name;
  buffer.resize(1024, u'\0');
  const std::u16string title = Text(titleText);
  const std::u16string folder = !m_path.empty() ? FolderOf(m_path) : ScriptFolder();
  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = m_hWnd;
  request.lpstrFilter = kFilter;
  request.nFilterIndex = 1;
  request.lpstrFile = buffer.data();
  request.nMaxFile = static_cast<DWORD>(buffer.size());
  request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  request.lpstrTitle = title.c_str();
  request.lpstrDefExt = u"mvb";
  request.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
  const BOOL chosen = save ? ::GetSaveFileNameW(&request) : ::GetOpenFileNameW(&request);
  if (!chosen) return std::nullopt;
  std::u16string path(buffer.c_str());
  ScriptFolder() = FolderOf(path);
  return path;
}

void CBasicView::OnCompile() {
  CommitToLevel();
  CompileScript();
}

void CBasicView::OnRun() { CompileAndRunScript(); }

void CBasicView::OnRunOrStop() {
  if (!m_level || !m_level->GetProgram()) return;
  if (IsScriptRunning()) {
    m_level->Stop();
    return;
  }
  CompileAndRunScript();
}

void CBasicView::OnSave() {
  if (!IsTextModified()) return;
  if (m_level && m_level->GetProgram()) CommitToLevel();
  else if (!m_level && !m_path.empty()) SaveToPath(m_path);
}

void CBasicView::OnSaveScript() {
  CommitToLevel();
  if (!m_path.empty()) SaveToPath(m_path);
}

void CBasicView::OnSaveScriptAs() {
  const std::u16string name = m_path.empty() ? Text(kTextUntitled) : FileNameOf(m_path);
  if (auto path = ChooseScriptFile(true, kTextSaveScript, name)) {
    m_path = *path;
    SaveToPath(m_path);
  }
}

void CBasicView::OnSaveDocument() {
  if (!m_level) return;
  CommitToLevel();
  if (CDocument* document = GetDocument()) document->DoFileSave();
}

void CBasicView::OnOpenScript() {
  mv::ScriptEditorServices* services = Services();
  if (auto path = ChooseScriptFile(false, kTextOpenScript, {}); path && services)
    services->OpenScriptFile(*path, GetDocument());
}

void CBasicView::OnOpenSource() {
  const std::u16string name = GetIncludeNameAtCaret();
  mv::ScriptEditorServices* services = Services();
  if (name.empty() || !services || !m_level) return;
  std::u16string resolved;
  if (m_level->ResolvePath(name, resolved, nullptr, false)) {
    services->OpenScriptFile(resolved, GetDocument());
    return;
  }
  if (!ConfirmStopIfRunning()) return;
  if (auto path = ChooseScriptFile(false, kTextSelectInclude, {})) InsertInclude(*path, true);
}

void CBasicView::OnIncludeSource() {
  if (!ConfirmStopIfRunning()) return;
  if (auto path = ChooseScriptFile(false, kTextSelectInclude, {})) InsertInclude(*path, false);
}

void CBasicView::OnExcludeSource() {
  if (ConfirmStopIfRunning()) RemoveIncludeAtCaret();
}

void CBasicView::OnUpdateCompile(CCmdUI* ui) {
  ui->Enable(m_level && m_level->GetProgram() && !IsScriptRunning());
}

void CBasicView::OnUpdateRun(CCmdUI* ui) {
  ui->Enable(CBProgram::CurrentProgram() == nullptr && m_level && m_level->GetProgram());
}

void CBasicView::OnUpdateRunOrStop(CCmdUI* ui) {
  const bool bound = m_level && m_level->GetProgram();
  ui->Enable(bound);
  ui->SetText(Text(bound && IsScriptRunning() ? kTextStop : kTextRun).c_str());
}

void CBasicView::OnUpdateSave(CCmdUI* ui) { ui->Enable(m_level != nullptr || IsTextModified()); }

void CBasicView::OnUpdateSaveScript(CCmdUI* ui) { ui->Enable(GetTextLength() > 0 && IsTextModified()); }

void CBasicView::OnUpdateSaveScriptAs(CCmdUI* ui) { ui->Enable(GetTextLength() > 0); }

void CBasicView::OnUpdateSaveDocument(CCmdUI* ui) {
  CDocument* document = GetDocument();
  ui->Enable(m_level && document && (IsTextModified() || document->IsModified()));
}

void CBasicView::OnUpdateOpenSource(CCmdUI* ui) { ui->Enable(!GetIncludeNameAtCaret().empty()); }

void CBasicView::OnUpdateExcludeSource(CCmdUI* ui) { ui->Enable(LineHasInclude()); }

void CBasicView::OnPageSetup() {
  mv::ScriptEditorServices* services = Services();
  HGLOBAL devMode = nullptr, devNames = nullptr;
  if (services) services->CopyPrinter(devMode, devNames);
  const PageSetupResult result = RunPageSetup(devMode, devNames);
  if (result == PageSetupResult::kChosen && services) {
    services->AdoptPrinter(devMode, devNames);
    return;
  }
  for (HGLOBAL block : {devMode, devNames})
    if (block) GlobalFree(block);
  if (result == PageSetupResult::kFailed && services) services->RunApplicationPageSetup();
}

void CBasicView::OnScriptReference() { OpenHelpManual(u"MVBasic_Reference/", u"Mavelin Basic Reference"); }

void CBasicView::OnUpdateScriptReference(CCmdUI* ui) {
  mv::ScriptEditorServices* services = Services();
  ui->Enable(services != nullptr && services->HasScriptReference());
}

std::u16string CBasicView::PrintFontFace() const {
  mv::ScriptEditorServices* services = Services();
  return services ? services->EditorFontName() : CMVRichEditView::PrintFontFace();
}

int CBasicView::PrintFontPoints() const {
  mv::ScriptEditorServices* services = Services();
  return services ? services->EditorFontSize() : CMVRichEditView::PrintFontPoints();
}

void CScriptEditorFrame::UpdateTitle() {
  CBasicView* view = DYNAMIC_DOWNCAST(CBasicView, GetActiveView());
  if (!view)
    for (HWND child = ::GetWindow(GetSafeHwnd(), GW_CHILD); child && !view; child = ::GetWindow(child, GW_HWNDNEXT))
      view = DYNAMIC_DOWNCAST(CBasicView, CWnd::FromHandlePermanent(child));
  if (!view) return;
  std::u16string text = view->BuildTitle();
  if (text.size() > kTitleLimit) text.resize(kTitleLimit);
  CString current;
  GetWindowText(current);
  if (current.Str() != text) SetWindowText(text.c_str());
}
