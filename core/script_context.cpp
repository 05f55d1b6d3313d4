#include "core/script_context.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/formula_document.h"
#include "core/si_owner.h"
#include "core/util/string_path.h"
#include "platform/base/utf16.h"

namespace {

// Script value types of published integers.
constexpr int kByteType = 1;
constexpr int kIntegerType = 3;
constexpr int kLongType = 4;

struct PredefinedConstant {
  const char* name;
  int type;  // kIntegerType or kLongType
  std::int32_t value;
};

constexpr int kInt = kIntegerType;
constexpr int kLong = kLongType;

// In the order they are registered; the spellings are the script language's
// ("Uncommited" and "Commited" included).
constexpr PredefinedConstant kPredefined[] = {
    {"TristateTrue", kInt, -1}, {"TristateFalse", kInt, 0}, {"TristateUseDefault", kInt, -2},
    // first day of week
    {"mvbUseSystem", kLong, 0}, {"mvbSunday", kLong, 1}, {"mvbMonday", kLong, 2}, {"mvbTuesday", kLong, 3},
    {"mvbWednesday", kLong, 4}, {"mvbThursday", kLong, 5}, {"mvbFriday", kLong, 6}, {"mvbSaturday", kLong, 7},
    // first week of year
    {"mvbFirstJan1", kLong, 1}, {"mvbFirstFourDays", kLong, 2}, {"mvbFirstFullWeek", kLong, 3},
    // date formats
    {"mvbGeneralDate", kLong, 0}, {"mvbLongDate", kLong, 1}, {"mvbShortDate", kLong, 2}, {"mvbLongTime", kLong, 3},
    {"mvbShortTime", kLong, 4},
    // file open modes
    {"mvbInput", kInt, 1}, {"mvbOutput", kInt, 2}, {"mvbRandom", kInt, 4}, {"mvbAppend", kInt, 8}, {"mvbBinary", kInt, 32},
    // file attributes
    {"mvbNormal", kInt, 0}, {"mvbReadOnly", kInt, 1}, {"mvbHidden", kInt, 2}, {"mvbSystem", kInt, 4}, {"mvbVolume", kInt, 8},
    {"mvbDirectory", kInt, 16}, {"mvbArchive", kInt, 32},
    // variable types
    {"mvbEmpty", kInt, 0}, {"mvbNull", kInt, 1}, {"mvbInteger", kInt, 2}, {"mvbLong", kInt, 3}, {"mvbSingle", kInt, 4},
    {"mvbDouble", kInt, 5}, {"mvbDate", kInt, 7}, {"mvbString", kInt, 8}, {"mvbObject", kInt, 9}, {"mvbArray", kInt, 10},
    {"mvbBoolean", kInt, 11}, {"mvbVariant", kInt, 12}, {"mvbByte", kInt, 17},
    // window styles
    {"mvbHide", kInt, 0}, {"mvbNormalFocus", kInt, 1}, {"mvbMinimizedFocus", kInt, 2}, {"mvbMaximizedFocus", kInt, 3},
    {"mvbNormalNoFocus", kInt, 4}, {"mvbMinimizedNoFocus", kInt, 5},
    // message box buttons
    {"mvbOKOnly", kLong, 0}, {"mvbOKCancel", kLong, 1}, {"mvbAbortRetryIgnore", kLong, 2}, {"mvbYesNoCancel", kLong, 3},
    {"mvbYesNo", kLong, 4}, {"mvbRetryCancel", kLong, 5},
    // message box icons
    {"mvbCritical", kLong, 16}, {"mvbQuestion", kLong, 32}, {"mvbExclamation", kLong, 48}, {"mvbInformation", kLong, 64},
    // message box default button
    {"mvbDefaultButton1", kLong, 0}, {"mvbDefaultButton2", kLong, 256}, {"mvbDefaultButton3", kLong, 512},
    {"mvbDefaultButton4", kLong, 768},
    // message box modality and options
    {"mvbApplicationModal", kLong, 0}, {"mvbSystemModal", kLong, 4096}, {"mvbMsgBoxHelpButton", kLong, 16384},
    {"mvbMsgBoxSetForeground", kLong, 65536}, {"mvbMsgBoxRight", kLong, 524288}, {"mvbMsgBoxRtlReading", kLong, 1048576},
    // message box results
    {"mvbOK", kLong, 1}, {"mvbCancel", kLong, 2}, {"mvbAbort", kLong, 3}, {"mvbRetry", kLong, 4}, {"mvbIgnore", kLong, 5},
    {"mvbYes", kLong, 6}, {"mvbNo", kLong, 7},
    // comparison
    {"mvbBinaryCompare", kLong, 0}, {"mvbTextCompare", kLong, 1}, {"mvbDatabaseCompare", kLong, 2},
    // database field types
    {"mvdbBoolean", kLong, 1}, {"mvdbByte", kLong, 2}, {"mvdbInteger", kLong, 3}, {"mvdbLong", kLong, 4}, {"mvdbCurrency", kLong, 5},
    {"mvdbSingle", kLong, 6}, {"mvdbDouble", kLong, 7}, {"mvdbDate", kLong, 8}, {"mvdbBinary", kLong, 9}, {"mvdbText", kLong, 10},
    {"mvdbLongBinary", kLong, 11}, {"mvdbMemo", kLong, 12}, {"mvdbGUID", kLong, 15}, {"mvdbBigInt", kLong, 16},
    {"mvdbVarBinary", kLong, 17}, {"mvdbChar", kLong, 18}, {"mvdbNumeric", kLong, 19}, {"mvdbDecimal", kLong, 20},
    {"mvdbFloat", kLong, 21}, {"mvdbTime", kLong, 22}, {"mvdbTimeStamp", kLong, 23},
    // database parameter directions
    {"mvdbInput", kLong, 1}, {"mvdbInputOutput", kLong, 2}, {"mvdbOutput", kLong, 4},
    // database cursor types
    {"mvdbCursorForwardOnly", kLong, 1}, {"mvdbCursorKeyset", kLong, 2}, {"mvdbCursorDynamic", kLong, 4},
    {"mvdbCursorStatic", kLong, 16},
    // database record moves
    {"mvdbMoveNext", kLong, 1}, {"mvdbMoveFirst", kLong, 2}, {"mvdbMoveLast", kLong, 4}, {"mvdbMovePrevious", kLong, 8},
    {"mvdbMoveAbsolute", kLong, 16}, {"mvdbMoveRelative", kLong, 32},
    // database transaction isolation
    {"mvdbTransReadUncommited", kLong, 1}, {"mvdbTransReadCommited", kLong, 2}, {"mvdbTransRepeatableRead", kLong, 4},
    {"mvdbTransSerializable", kLong, 8},
    // database levels and engines
    {"mvdbLevel0", kLong, 0}, {"mvdbLevel1", kLong, 1}, {"mvdbLevel2", kLong, 2},
    {"mvdbODBC", kLong, 0}, {"mvdbFB", kLong, 1},
};
static_assert(std::size(kPredefined) == CMVScriptLevel::kPredefinedConstantCount);

void CloseScriptFiles() {
  if (mv::IScriptEngine* engine = mv::GetScriptEngine()) engine->CloseScriptFiles();
}

// A path names what we look for: a regular file, or a folder when allowed.
bool IsWanted(const std::filesystem::path& path, bool acceptFolders) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) return false;
  return std::filesystem::is_regular_file(status) || (acceptFolders && std::filesystem::is_directory(status));
}

}  // namespace

namespace {
CMVScriptLevel::DestroyedHandler g_destroyedHandler = nullptr;
CMVScriptLevel* g_applicationLevel = nullptr;

// The file-system path of a script's name: separators as '/'.
std::filesystem::path ScriptFilePath(std::u16string_view name) { return mv::ToFileSystemPath(name); }

// `name` inside `folder`, or nothing when it would lie outside it.
std::optional<std::filesystem::path> InsideFolder(const std::filesystem::path& folder,
                                                  const std::filesystem::path& name) {
  const std::filesystem::path normal = name.lexically_normal();
  if (normal.empty() || normal.has_root_path() || *normal.begin() == "..") return std::nullopt;
  return folder / normal;
}
}  // namespace

CMVScriptLevel::~CMVScriptLevel() {
  if (g_destroyedHandler != nullptr) g_destroyedHandler(*this);
}

void CMVScriptLevel::SetDestroyedHandler(DestroyedHandler handler) { g_destroyedHandler = handler; }

void CMVScriptLevel::SetApplicationLevel(CMVScriptLevel* level) { g_applicationLevel = level; }

CMVScriptLevel* CMVScriptLevel::GetApplicationLevel() { return g_applicationLevel; }

void CMVScriptLevel::Notify(std::int32_t code) {
  if (m_level == kApplication || g_applicationLevel == nullptr || g_applicationLevel == this) return;
  g_applicationLevel->Notify(code);
}

CMVScriptLevel::State& CMVScriptLevel::EditState() {
  if (!m_state) m_state = std::make_unique<State>();
  return *m_state;
}

bool CMVScriptLevel::CreateProgram(mv::IScriptProgram* outer, std::uint16_t functionTableSize,
                                   std::uint16_t symbolTableSize) {
  // A program that is running cannot be replaced under its own feet.
  if (const mv::IScriptProgram* program = GetProgram(); program && program->IsExecuting()) return false;
  mv::IScriptEngine* engine = mv::GetScriptEngine();
  State& state = EditState();
  state.outer = outer;
  state.program = engine ? engine->CreateProgram(*this, outer, functionTableSize, symbolTableSize) : nullptr;
  if (!state.program) return false;
  if (!state.source.empty()) state.program->SetSourceText(std::exchange(state.source, std::u16string()));
  RegisterNames();
  return true;
}

void CMVScriptLevel::DeleteProgram() {
  if (const mv::IScriptProgram* program = GetProgram(); program && !program->IsExecuting()) m_state->program.reset();
}

std::u16string CMVScriptLevel::GetScriptSource() const {
  if (!m_state) return {};
  if (m_state->program) return m_state->program->GetSourceText();
  return m_state->source;
}

void CMVScriptLevel::SetScriptSource(std::u16string text) {
  if (mv::IScriptProgram* program = GetProgram()) {
    program->SetSourceText(text);
    program->SetCompiled(false);
  } else if (m_state || !text.empty()) {
    EditState().source = std::move(text);
  }
}

void CMVScriptLevel::CopyFrom(const CMVScriptLevel& other) {
  // A copy of an object whose script waits for its program keeps the text.
  if (!other.GetProgram() && other.m_state && !other.m_state->source.empty()) {
    if (mv::IScriptProgram* program = GetProgram(); program && program->IsRunning()) Stop();
    SetScriptSource(other.m_state->source);
  }
  if (const mv::IScriptProgram* source = other.GetProgram()) {
    if (mv::IScriptProgram* program = GetProgram()) {
      if (program->IsRunning()) Stop();
      program->Clear();
      // The names published at creation stay unpublished: the copy is
      // a script's text waiting to be compiled.
      program->ResetTables(source->FunctionTableSize(), source->SymbolTableSize());
    } else if (!CreateProgram(other.GetOuterProgram(), source->FunctionTableSize(), source->SymbolTableSize())) {
      SetScriptSource(source->GetSourceText());  // no program: kept as the waiting text
      m_level = other.m_level;
      return;
    }
    GetProgram()->CopySourceFrom(*source);
  }
  m_level = other.m_level;
}

bool CMVScriptLevel::HasCode() const {
  if (!m_state) return false;
  if (!m_state->program) return !m_state->source.empty();
  return m_state->program->InstructionCount() >= 2 || !m_state->program->GetSourceText().empty();
}

bool CMVScriptLevel::DefineObjectVariable(std::string_view name, void* object, std::string_view className,
                                          bool asConstant) {
  mv::IScriptProgram* program = GetProgram();
  if (!program) return false;
  if (program->IsNameKnown(name)) return true;
  return program->AddObject(name, object, className, asConstant);
}

bool CMVScriptLevel::DefineOwnObjectVariable(std::string_view name, void* object, std::string_view className) {
  mv::IScriptProgram* program = GetProgram();
  return program && program->AddOwnObject(name, object, className);
}

bool CMVScriptLevel::DefineInteger(std::string_view name, int type, std::int32_t value, bool asConstant) {
  mv::IScriptProgram* program = GetProgram();
  return program && program->AddInteger(name, type, value, asConstant);
}

bool CMVScriptLevel::DefineByteConstant(std::string_view name, std::uint8_t value, bool asConstant) {
  return DefineInteger(name, kByteType, value, asConstant);
}

bool CMVScriptLevel::DefineIntegerConstant(std::string_view name, std::int16_t value, bool asConstant) {
  return DefineInteger(name, kIntegerType, value, asConstant);
}

bool CMVScriptLevel::DefineLongConstant(std::string_view name, std::int32_t value, bool asConstant) {
  return DefineInteger(name, kLongType, value, asConstant);
}

int CMVScriptLevel::Run() {
  mv::IScriptProgram* program = GetProgram();
  if (!program || !ScriptsAllowed()) return 0;
  if (program->IsRunning()) return 1;
  if (!program->IsCompiled()) return 0;
  return program->RunMain();
}

void CMVScriptLevel::Stop() {
  mv::IScriptProgram* program = GetProgram();
  if (!program) return;
  program->SetRunning(false);
  CloseScriptFiles();
}

int CMVScriptLevel::Compile(const mv::ScriptErrorCallback& onError) {
  mv::IScriptProgram* program = GetProgram();
  return program ? program->Compile(onError) : 0;
}

bool CMVScriptLevel::CompileAndRun(const mv::ScriptErrorCallback& onError) {
  // A refused level leaves its program exactly as it was: not compiled
  // again, not run, a running program not stopped.
  mv::IScriptProgram* program = GetProgram();
  if (!program || !ScriptsAllowed()) return false;
  std::lock_guard<std::recursive_mutex> lock(mv::ScriptMutex());
  if (program->IsRunning()) Stop();
  const int code = Compile(onError);
  if (code != mv::kScriptCompiled && code != mv::kScriptNoSource) return false;
  Run();
  return true;
}

bool CMVScriptLevel::IsRunning() const {
  mv::IScriptProgram* program = GetProgram();
  return program && program->IsExecuting();
}

void CMVScriptLevel::StopAndInvalidate() {
  mv::IScriptProgram* program = GetProgram();
  if (!program) return;
  Stop();
  program->SetCompiled(false);
}

bool CMVScriptLevel::Clear() {
  if (!m_state) return false;
  m_state->source.clear();
  if (!m_state->program) return false;
  m_state->program->Clear();
  return true;
}

void CMVScriptLevel::Reset(std::uint16_t functionTableSize, std::uint16_t symbolTableSize) {
  mv::IScriptProgram* program = GetProgram();
  if (!program || program->IsRunning()) return;
  program->ResetTables(functionTableSize, symbolTableSize);
  RegisterNames();
}

bool CMVScriptLevel::ResolvePath(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                                 bool acceptFolders) const {
  if (fileName.empty()) return false;
  const std::filesystem::path name(mv::Utf16ToUtf8(fileName));
  if (name.is_absolute()) {
    if (!IsWanted(name, acceptFolders)) return false;
    path = std::u16string(fileName);
    return true;
  }
  std::error_code ec;
  std::filesystem::path folders[2];
  int count = 0;
  if (folder && !folder->empty()) folders[count++] = std::filesystem::path(mv::Utf16ToUtf8(*folder));
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (!ec) folders[count++] = cwd;
  for (int i = 0; i < count; ++i) {
    const std::filesystem::path candidate = (folders[i] / name).lexically_normal();
    if (IsWanted(candidate, acceptFolders)) {
      path = mv::Utf8ToUtf16(candidate.string());
      return true;
    }
  }
  return false;
}

bool CMVScriptLevel::ResolveThroughDocument(CMVSIOwner* document, std::u16string_view fileName, std::u16string& path,
                                            const std::u16string* folder, bool acceptFolders) const {
  if (document == nullptr) return CMVScriptLevel::ResolvePath(fileName, path, folder, acceptFolders);
  if (const CMVScriptLevel* level = document->GetScriptLevel(); level != nullptr && level != this)
    return level->ResolvePath(fileName, path, folder, acceptFolders);
  const IMVFormulaDocument* model = document->GetFormulaDocument();
  return ResolveDocumentScriptPath(model ? model->GetFullPathText() : std::u16string(), fileName, path, folder,
                                   acceptFolders);
}

bool ResolveDocumentScriptPath(std::u16string_view documentPath, std::u16string_view fileName, std::u16string& path,
                               const std::u16string* folder, bool acceptFolders) {
  if (fileName.empty()) return false;
  const std::filesystem::path name = ScriptFilePath(fileName);
  if (IsFullPath(fileName) || name.is_absolute()) {
    if (!IsWanted(name, acceptFolders)) return false;
    path = std::u16string(fileName);
    return true;
  }
  std::vector<std::filesystem::path> folders;
  if (folder != nullptr && !folder->empty()) folders.push_back(ScriptFilePath(*folder));
  if (const std::u16string own = GetPathFolder(documentPath); !own.empty()) folders.push_back(ScriptFilePath(own));
  std::error_code ec;
  if (std::filesystem::path cwd = std::filesystem::current_path(ec); !ec) folders.push_back(std::move(cwd));
  for (const std::filesystem::path& base : folders) {
    const std::optional<std::filesystem::path> candidate = InsideFolder(base, name);
    if (!candidate) return false;
    if (IsWanted(*candidate, acceptFolders)) {
      path = mv::Utf8ToUtf16(candidate->string());
      return true;
    }
  }
  return false;
}

void CMVScriptLevel::RegisterNames() {
  for (const PredefinedConstant& c : kPredefined) DefineInteger(c.name, c.type, c.value, true);
}

CMVEventListenerList::~CMVEventListenerList() {
  // Unlinked one by one: a long list must not recurse through its nodes.
  while (m_head) {
    std::unique_ptr<Node> node = std::move(m_head);
    m_head = std::move(node->next);
  }
}

void CMVEventListenerList::Add(std::unique_ptr<CMVEventListener> listener) {
  auto node = std::make_unique<Node>();
  node->listener = std::move(listener);
  node->next = std::move(m_head);
  m_head = std::move(node);
}

int CMVEventListenerList::Count() const {
  int count = 0;
  for (const Node* node = m_head.get(); node; node = node->next.get()) ++count;
  return count;
}
