#include "core/script_context.h"

#include <filesystem>
#include <system_error>
#include <utility>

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

constexpr int I = kIntegerType;
constexpr int L = kLongType;

// In the order they are registered; the spellings are the script language's
// ("Uncommited" and "Commited" included).
constexpr PredefinedConstant kPredefined[] = {
    {"TristateTrue", I, -1}, {"TristateFalse", I, 0}, {"TristateUseDefault", I, -2},
    // first day of week
    {"mvbUseSystem", L, 0}, {"mvbSunday", L, 1}, {"mvbMonday", L, 2}, {"mvbTuesday", L, 3},
    {"mvbWednesday", L, 4}, {"mvbThursday", L, 5}, {"mvbFriday", L, 6}, {"mvbSaturday", L, 7},
    // first week of year
    {"mvbFirstJan1", L, 1}, {"mvbFirstFourDays", L, 2}, {"mvbFirstFullWeek", L, 3},
    // date formats
    {"mvbGeneralDate", L, 0}, {"mvbLongDate", L, 1}, {"mvbShortDate", L, 2}, {"mvbLongTime", L, 3},
    {"mvbShortTime", L, 4},
    // file open modes
    {"mvbInput", I, 1}, {"mvbOutput", I, 2}, {"mvbRandom", I, 4}, {"mvbAppend", I, 8}, {"mvbBinary", I, 32},
    // file attributes
    {"mvbNormal", I, 0}, {"mvbReadOnly", I, 1}, {"mvbHidden", I, 2}, {"mvbSystem", I, 4}, {"mvbVolume", I, 8},
    {"mvbDirectory", I, 16}, {"mvbArchive", I, 32},
    // variable types
    {"mvbEmpty", I, 0}, {"mvbNull", I, 1}, {"mvbInteger", I, 2}, {"mvbLong", I, 3}, {"mvbSingle", I, 4},
    {"mvbDouble", I, 5}, {"mvbDate", I, 7}, {"mvbString", I, 8}, {"mvbObject", I, 9}, {"mvbArray", I, 10},
    {"mvbBoolean", I, 11}, {"mvbVariant", I, 12}, {"mvbByte", I, 17},
    // window styles
    {"mvbHide", I, 0}, {"mvbNormalFocus", I, 1}, {"mvbMinimizedFocus", I, 2}, {"mvbMaximizedFocus", I, 3},
    {"mvbNormalNoFocus", I, 4}, {"mvbMinimizedNoFocus", I, 5},
    // message box buttons
    {"mvbOKOnly", L, 0}, {"mvbOKCancel", L, 1}, {"mvbAbortRetryIgnore", L, 2}, {"mvbYesNoCancel", L, 3},
    {"mvbYesNo", L, 4}, {"mvbRetryCancel", L, 5},
    // message box icons
    {"mvbCritical", L, 16}, {"mvbQuestion", L, 32}, {"mvbExclamation", L, 48}, {"mvbInformation", L, 64},
    // message box default button
    {"mvbDefaultButton1", L, 0}, {"mvbDefaultButton2", L, 256}, {"mvbDefaultButton3", L, 512},
    {"mvbDefaultButton4", L, 768},
    // message box modality and options
    {"mvbApplicationModal", L, 0}, {"mvbSystemModal", L, 4096}, {"mvbMsgBoxHelpButton", L, 16384},
    {"mvbMsgBoxSetForeground", L, 65536}, {"mvbMsgBoxRight", L, 524288}, {"mvbMsgBoxRtlReading", L, 1048576},
    // message box results
    {"mvbOK", L, 1}, {"mvbCancel", L, 2}, {"mvbAbort", L, 3}, {"mvbRetry", L, 4}, {"mvbIgnore", L, 5},
    {"mvbYes", L, 6}, {"mvbNo", L, 7},
    // comparison
    {"mvbBinaryCompare", L, 0}, {"mvbTextCompare", L, 1}, {"mvbDatabaseCompare", L, 2},
    // database field types
    {"mvdbBoolean", L, 1}, {"mvdbByte", L, 2}, {"mvdbInteger", L, 3}, {"mvdbLong", L, 4}, {"mvdbCurrency", L, 5},
    {"mvdbSingle", L, 6}, {"mvdbDouble", L, 7}, {"mvdbDate", L, 8}, {"mvdbBinary", L, 9}, {"mvdbText", L, 10},
    {"mvdbLongBinary", L, 11}, {"mvdbMemo", L, 12}, {"mvdbGUID", L, 15}, {"mvdbBigInt", L, 16},
    {"mvdbVarBinary", L, 17}, {"mvdbChar", L, 18}, {"mvdbNumeric", L, 19}, {"mvdbDecimal", L, 20},
    {"mvdbFloat", L, 21}, {"mvdbTime", L, 22}, {"mvdbTimeStamp", L, 23},
    // database parameter directions
    {"mvdbInput", L, 1}, {"mvdbInputOutput", L, 2}, {"mvdbOutput", L, 4},
    // database cursor types
    {"mvdbCursorForwardOnly", L, 1}, {"mvdbCursorKeyset", L, 2}, {"mvdbCursorDynamic", L, 4},
    {"mvdbCursorStatic", L, 16},
    // database record moves
    {"mvdbMoveNext", L, 1}, {"mvdbMoveFirst", L, 2}, {"mvdbMoveLast", L, 4}, {"mvdbMovePrevious", L, 8},
    {"mvdbMoveAbsolute", L, 16}, {"mvdbMoveRelative", L, 32},
    // database transaction isolation
    {"mvdbTransReadUncommited", L, 1}, {"mvdbTransReadCommited", L, 2}, {"mvdbTransRepeatableRead", L, 4},
    {"mvdbTransSerializable", L, 8},
    // database levels and engines
    {"mvdbLevel0", L, 0}, {"mvdbLevel1", L, 1}, {"mvdbLevel2", L, 2},
    {"mvdbODBC", L, 0}, {"mvdbFB", L, 1},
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
}  // namespace

CMVScriptLevel::~CMVScriptLevel() {
  if (g_destroyedHandler != nullptr) g_destroyedHandler(*this);
}

void CMVScriptLevel::SetDestroyedHandler(DestroyedHandler handler) { g_destroyedHandler = handler; }

bool CMVScriptLevel::CreateProgram(mv::IScriptProgram* outer, std::uint16_t functionTableSize,
                                   std::uint16_t symbolTableSize) {
  // A program that is running cannot be replaced under its own feet.
  if (m_program && m_program->IsExecuting()) return false;
  mv::IScriptEngine* engine = mv::GetScriptEngine();
  m_outer = outer;
  m_program = engine ? engine->CreateProgram(*this, outer, functionTableSize, symbolTableSize) : nullptr;
  if (!m_program) return false;
  if (!m_source.empty()) m_program->SetSourceText(std::exchange(m_source, {}));
  RegisterNames();
  return true;
}

void CMVScriptLevel::DeleteProgram() {
  if (m_program && m_program->IsExecuting()) return;
  m_program.reset();
}

std::u16string CMVScriptLevel::GetScriptSource() const {
  return m_program ? m_program->GetSourceText() : m_source;
}

void CMVScriptLevel::SetScriptSource(std::u16string text) {
  if (m_program) {
    m_program->SetSourceText(text);
    m_program->SetCompiled(false);
  } else {
    m_source = std::move(text);
  }
}

void CMVScriptLevel::CopyFrom(const CMVScriptLevel& other) {
  // A copy of an object whose script waits for its program keeps the text.
  if (!other.m_program && !other.m_source.empty()) {
    if (m_program && m_program->IsRunning()) Stop();
    SetScriptSource(other.m_source);
  }
  if (const mv::IScriptProgram* source = other.m_program.get()) {
    if (m_program) {
      if (m_program->IsRunning()) Stop();
      m_program->Clear();
      // The names published at creation stay unpublished: the copy is
      // a script's text waiting to be compiled.
      m_program->ResetTables(source->FunctionTableSize(), source->SymbolTableSize());
    } else if (!CreateProgram(other.GetOuterProgram(), source->FunctionTableSize(), source->SymbolTableSize())) {
      m_source = source->GetSourceText();
      m_level = other.m_level;
      return;
    }
    m_program->CopySourceFrom(*source);
  }
  m_level = other.m_level;
}

bool CMVScriptLevel::HasCode() const {
  if (!m_program) return !m_source.empty();
  return m_program->InstructionCount() >= 2 || !m_program->GetSourceText().empty();
}

bool CMVScriptLevel::DefineObjectVariable(std::string_view name, void* object, std::string_view className,
                                          bool asConstant) {
  if (!m_program) return false;
  if (m_program->IsNameKnown(name)) return true;
  return m_program->AddObject(name, object, className, asConstant);
}

bool CMVScriptLevel::DefineOwnObjectVariable(std::string_view name, void* object, std::string_view className) {
  return m_program && m_program->AddOwnObject(name, object, className);
}

bool CMVScriptLevel::DefineInteger(std::string_view name, int type, std::int32_t value, bool asConstant) {
  return m_program && m_program->AddInteger(name, type, value, asConstant);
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
  if (!m_program || !ScriptsAllowed()) return 0;
  if (m_program->IsRunning()) return 1;
  if (!m_program->IsCompiled()) return 0;
  return m_program->RunMain();
}

void CMVScriptLevel::Stop() {
  if (!m_program) return;
  m_program->SetRunning(false);
  CloseScriptFiles();
}

int CMVScriptLevel::Compile(const mv::ScriptErrorCallback& onError) {
  return m_program ? m_program->Compile(onError) : 0;
}

bool CMVScriptLevel::CompileAndRun(const mv::ScriptErrorCallback& onError) {
  // A refused level leaves its program exactly as it was: not compiled
  // again, not run, a running program not stopped.
  if (!m_program || !ScriptsAllowed()) return false;
  std::lock_guard<std::recursive_mutex> lock(mv::ScriptMutex());
  if (m_program->IsRunning()) Stop();
  const int code = Compile(onError);
  if (code != mv::kScriptCompiled && code != mv::kScriptNoSource) return false;
  Run();
  return true;
}

bool CMVScriptLevel::IsRunning() const { return m_program && m_program->IsExecuting(); }

void CMVScriptLevel::StopAndInvalidate() {
  if (!m_program) return;
  Stop();
  m_program->SetCompiled(false);
}

bool CMVScriptLevel::Clear() {
  m_source.clear();
  if (!m_program) return false;
  m_program->Clear();
  return true;
}

void CMVScriptLevel::Reset(std::uint16_t functionTableSize, std::uint16_t symbolTableSize) {
  if (!m_program || m_program->IsRunning()) return;
  m_program->ResetTables(functionTableSize, symbolTableSize);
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
