// Built-in functions of MVBasic that reach outside the script: inquiries on
// open Basic files, files and folders on disk, Dir, message and input boxes,
// the file dialogs, Shell and library loading.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/file_match.h"
#include "platform/base/utf16.h"
#include "script/basic_builtins_internal.h"
#include "script/basic_dates.h"
#include "script/basic_error.h"
#include "script/basic_external.h"
#include "script/basic_program.h"
#include "script/basic_vm_internal.h"

extern char** environ;

namespace fs = std::filesystem;

int CBScriptHost::MessageBox(const std::u16string&, const std::u16string&, int) { return 0; }

std::optional<std::u16string> CBScriptHost::InputBox(const CBInputBoxRequest&) { return std::nullopt; }

std::vector<std::u16string> CBScriptHost::FileDialog(const CBFileDialogRequest&) { return {}; }

bool CBScriptHost::RunProgram(const std::vector<std::string>& argv, int /*windowStyle*/) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The script does not wait for the program; a thread collects its exit.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

namespace mv {

namespace {

constexpr char16_t kAppName[] = u"Mavelin";

std::string PathOf(const std::u16string& text) { return Utf16ToUtf8(text); }

// The open file of a file-number argument; error 52 when there is none.
std::FILE* OpenFile(BuiltinCall& call, int index, int* mode, int* recordLength) {
  std::FILE* f = BasicFileOf(call.Long(index), mode, recordLength);
  if (!f) RaiseValueError(52);
  return f;
}

void Eof() {
  BuiltinCall call(1);
  int mode = 0, length = 0;
  std::FILE* f = OpenFile(call, 0, &mode, &length);
  if (!f) {
    call.ReturnBool(false);
    return;
  }
  const long at = std::ftell(f);
  unsigned char ahead[2];
  const std::size_t got = std::fread(ahead, 1, 2, f);
  std::clearerr(f);
  std::fseek(f, at, SEEK_SET);
  call.ReturnBool(got == 0 || (got == 1 && (ahead[0] == '\r' || ahead[0] == '\n')));
}

void Lof() {
  BuiltinCall call(1);
  int mode = 0, length = 0;
  std::FILE* f = OpenFile(call, 0, &mode, &length);
  struct stat st {};
  if (f && mode != 1) std::fflush(f);  // written bytes count; input buffers stay untouched
  if (!f || fstat(fileno(f), &st) != 0) {
    call.ReturnLong(0);
    return;
  }
  call.ReturnLong(static_cast<std::int64_t>(st.st_size));
}

void Seek() {
  BuiltinCall call(1);
  int mode = 0, length = 0;
  std::FILE* f = OpenFile(call, 0, &mode, &length);
  if (!f) {
    call.ReturnLong(0);
    return;
  }
  const long at = std::ftell(f);
  call.ReturnLong(mode == 4 && length > 0 ? at / length + 1 : at + 1);
}

// Binary files report the byte position: the file number itself, which the
// older code path gave, means nothing to a script.
void Loc() {
  BuiltinCall call(1);
  int mode = 0, length = 0;
  std::FILE* f = OpenFile(call, 0, &mode, &length);
  if (!f) {
    call.ReturnLong(0);
    return;
  }
  const long at = std::ftell(f);
  if (mode == 4) call.ReturnLong(length > 0 ? at / length : at);
  else if (mode == 32) call.ReturnLong(at);
  else call.ReturnLong(at / 128);
}

void FileAttr() {
  BuiltinCall call(2);
  int mode = 0, length = 0;
  std::FILE* f = OpenFile(call, 0, &mode, &length);
  const std::int64_t kind = call.Long(1);
  if (!f) {
    call.ReturnLong(0);
  } else if (kind == 1) {
    call.ReturnLong(mode);
  } else if (kind == 2) {
    call.ReturnLong(fileno(f));
  } else {
    RaiseValueError(5);
    call.ReturnLong(0);
  }
}

// Attribute bits as the scripts know them: read-only 1, hidden 2, system 4,
// directory 16, archive 32.
int AttributesOf(const fs::path& path, const fs::file_status& st) {
  int bits = 0;
  if (fs::is_directory(st)) bits |= 16;
  else bits |= 32;
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) bits |= 1;
  const std::string name = path.filename().string();
  if (name.size() > 1 && name[0] == '.' && name != "..") bits |= 2;
  return bits;
}

void FileDateTime() {
  BuiltinCall call(1);
  const std::u16string path = call.Text(0);
  if (!ExternalFilesAllowed()) return;
  struct stat st {};
  if (path.empty()) {
    RaiseValueError(5);
  } else if (stat(PathOf(path).c_str(), &st) != 0) {
    RaiseValueError(53);
  } else {
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    CBDateParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = std::min(local.tm_sec, 59);
    call.Return(CBValue::Date(p.ToSerial()));
    return;
  }
  call.Return(CBValue::Date(0));
}

void FileLen() {
  BuiltinCall call(1);
  const std::u16string path = call.Text(0);
  call.ReturnLong(0);
  if (!ExternalFilesAllowed()) return;
  std::error_code ec;
  const auto size = fs::file_size(PathOf(path), ec);
  if (path.empty() || ec) RaiseValueError(53);
  else call.ReturnLong(static_cast<std::int64_t>(size));
}

void GetAttr() {
  BuiltinCall call(1);
  const std::u16string path = call.Text(0);
  call.ReturnLong(0);
  if (!ExternalFilesAllowed()) return;
  if (path.empty()) {
    RaiseValueError(5);
    return;
  }
  const fs::path p(PathOf(path));
  const std::u16string pattern = Utf8ToUtf16(p.filename().string());
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
  if (HasWildcards(pattern)) {
    Result<std::vector<FileEntry>> list = ListFolder(folder, pattern);
    if (list.ok()) {
      for (const FileEntry& e : list.value()) {
        if (e.name == u"." || e.name == u"..") continue;
        const fs::path full = fs::path(folder) / PathOf(e.name);
        std::error_code ec;
        call.ReturnLong(AttributesOf(full, fs::status(full, ec)));
        return;
      }
    }
  } else {
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (!ec && fs::exists(st)) {
      call.ReturnLong(AttributesOf(p, st));
      return;
    }
  }
  RaiseValueError(53);
}

// There are no drive letters here: a named drive cannot be selected.
template <bool kDollar>
void CurDir() {
  BuiltinCall call(1);
  const std::u16string drive = call.Text(0);
  std::error_code ec;
  const std::u16string current = Utf8ToUtf16(fs::current_path(ec).string());
  if (!drive.empty() && !kDollar) RaiseValueError(68);
  call.ReturnText(current, kDollar);
}

void FreeFile() {
  BuiltinCall call(1);
  const std::int64_t range = call.Integer(0);
  const int from = range < 1 ? 1 : 256, to = range < 1 ? 255 : 511;
  for (int n = from; n <= to; ++n) {
    int mode = 0, length = 0;
    if (!BasicFileOf(n, &mode, &length)) {
      call.ReturnLong(n);
      return;
    }
  }
  call.ReturnLong(0);
}

// Bytes of a file read by Input: ANSI (windows-1252) unless they declare UTF-8.
std::u16string DecodeInput(const std::string& bytes) {
  const std::size_t enc = bytes.find("encoding");
  if (enc != std::string::npos && bytes.find("utf-8", enc) != std::string::npos) return Utf8ToUtf16(bytes);
  static const char16_t k1252[32] = {
      0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
      0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
  std::u16string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) out += c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : static_cast<char16_t>(c);
  return out;
}

template <bool kDollar>
void Input() {
  BuiltinCall call(2);
  const std::int64_t count = call.Long(0);
  const std::int64_t number = call.Long(1);
  std::FILE* f = nullptr;
  if (number == 0) {
    f = stdin;
  } else {
    int mode = 0, length = 0;
    f = number > 0 && number <= 511 ? BasicFileOf(number, &mode, &length) : nullptr;
  }
  if (!f) {
    RaiseValueError(52);
    call.ReturnText(u"", kDollar);
    return;
  }
  std::string bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kMaxStringLength)), '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  call.ReturnText(DecodeInput(bytes), kDollar);
}

// The running Dir scan.
struct DirScan {
  std::string folder;
  std::vector<FileEntry> entries;
  std::size_t next = 0;
  int mask = 0;
};

DirScan& Scan() {
  static DirScan scan;
  return scan;
}

bool DirMatches(const std::string& folder, const FileEntry& e, int mask) {
  const bool dots = e.name == u"." || e.name == u"..";
  int bits = 0;
  if (!dots) {
    const fs::path full = fs::path(folder) / PathOf(e.name);
    std::error_code ec;
    bits = AttributesOf(full, fs::status(full, ec));
  } else {
    bits = 16;
  }
  bits &= ~(1 | 32);
  int want = mask & ~(1 | 8 | 32);
  const bool folders = (mask & 16) != 0;
  if (dots && !folders) return false;
  if (folders) {
    bits &= ~16;
    want &= ~16;
  }
  return bits == 0 || ((bits & want) != 0 && bits <= want);
}

std::u16string NextDirEntry() {
  DirScan& scan = Scan();
  while (scan.next < scan.entries.size()) {
    const FileEntry& e = scan.entries[scan.next++];
    if (DirMatches(scan.folder, e, scan.mask)) return e.name;
  }
  return {};
}

template <bool kDollar>
void Dir() {
  BuiltinCall call(2);
  std::u16string path = call.Text(0);
  const std::int64_t mask = call.Given(1) ? call.Long(1) : 0;
  if (!ExternalFilesAllowed()) return;
  DirScan& scan = Scan();
  if (path.empty() && mask == 0) {
    call.ReturnText(NextDirEntry(), kDollar);
    return;
  }
  scan = DirScan();
  if (mask < 0 || mask > 63) {
    RaiseValueError(5);
    call.ReturnText(u"", kDollar);
    return;
  }
  if (mask == 8) {
    // Volume labels do not exist here.
    call.ReturnText(u"", kDollar);
    return;
  }
  while (!path.empty() && (path.front() == u' ' || path.front() == u'\t')) path.erase(0, 1);
  while (!path.empty() && (path.back() == u' ' || path.back() == u'\t')) path.pop_back();
  if (path.empty() || path.back() == u'/' || path.back() == u'\\' || path.back() == u':') path += u"*.*";
  const fs::path p(PathOf(path));
  scan.folder = p.has_parent_path() ? p.parent_path().string() : ".";
  scan.mask = static_cast<int>(mask);
  Result<std::vector<FileEntry>> list = ListFolder(scan.folder, Utf8ToUtf16(p.filename().string()));
  if (list.ok()) scan.entries = std::move(list.value());
  call.ReturnText(NextDirEntry(), kDollar);
}

void PathExist() {
  BuiltinCall call(1);
  const std::u16string path = call.Text(0);
  call.ReturnBool(false);
  if (!ExternalFilesAllowed()) return;
  std::error_code ec;
  call.ReturnBool(!path.empty() && fs::exists(PathOf(path), ec));
}

// Words of a command line: blanks separate, double quotes group, and a
// doubled quote inside quotes stands for one. No shell sees the text.
std::vector<std::string> SplitCommandLine(std::u16string_view text) {
  std::vector<std::string> words;
  std::u16string word;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
        word += u'"';
        ++i;
      } else {
        quoted = !quoted;
      }
      any = true;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      if (any) words.push_back(Utf16ToUtf8(word));
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(Utf16ToUtf8(word));
  return words;
}

void Shell() {
  BuiltinCall call(2);
  const std::u16string command = call.Text(0);
  const int style = static_cast<int>(call.Integer(1));
  call.ReturnBool(false);
  if (!ExternalFilesAllowed()) return;
  const std::vector<std::string> argv = SplitCommandLine(command);
  call.ReturnBool(!argv.empty() && CBScriptHost::Current().RunProgram(argv, style));
}

void MsgBox() {
  BuiltinCall call(5);
  if (call.Given(3) != call.Given(4)) {
    RaiseValueError(5);
    call.ReturnInteger(0);
    return;
  }
  const std::u16string prompt = call.Text(0);
  const std::u16string title = call.Given(2) ? call.Text(2) : kAppName;
  const int style = static_cast<int>(call.Long(1));
  call.ReturnInteger(CBScriptHost::Current().MessageBox(prompt, title, style));
}

template <bool kDollar>
void InputBox() {
  BuiltinCall call(7);
  if (call.Given(5) != call.Given(6)) {
    RaiseValueError(5);
    call.ReturnText(u"", kDollar);
    return;
  }
  CBInputBoxRequest request;
  request.prompt = call.Text(0);
  if (request.prompt.size() > 256) request.prompt.resize(256);
  request.title = call.Given(1) ? call.Text(1) : kAppName;
  request.defaultText = call.Text(2);
  request.hasPosition = call.Given(3) && call.Given(4);
  if (request.hasPosition) {
    request.x = static_cast<int>(call.Integer(3));
    request.y = static_cast<int>(call.Integer(4));
  }
  if (call.Given(5)) {
    request.helpFile = call.Text(5);
    request.helpContext = static_cast<int>(call.Integer(6));
  }
  const std::optional<std::u16string> answer = CBScriptHost::Current().InputBox(request);
  call.ReturnText(answer ? *answer : request.prompt, kDollar);
}

std::vector<std::u16string> SplitBars(const std::u16string& text) {
  std::vector<std::u16string> parts;
  std::size_t from = 0;
  while (from <= text.size() && !text.empty()) {
    const std::size_t bar = text.find(u'|', from);
    parts.push_back(text.substr(from, bar == std::u16string::npos ? std::u16string::npos : bar - from));
    if (bar == std::u16string::npos) break;
    from = bar + 1;
  }
  return parts;
}

// Several chosen files are joined by U+0000, the one character no path holds.
template <bool kSave>
void FileDialogRoutine() {
  BuiltinCall call(kSave ? 5 : 4);
  CBFileDialogRequest request;
  request.save = kSave;
  const std::vector<std::u16string> patterns = SplitBars(call.Text(0));
  const std::vector<std::u16string> descriptions = SplitBars(call.Text(1));
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    request.filters.emplace_back(patterns[i], i < descriptions.size() ? descriptions[i] : patterns[i]);
  }
  request.initialName = call.Text(2);
  if (kSave) {
    request.initialFolder = call.Text(3);
    request.option = call.Long(4) != 0;
  } else {
    request.multiple = call.Long(3) != 0;
  }
  std::vector<std::u16string> chosen = CBScriptHost::Current().FileDialog(request);
  if (!request.multiple && chosen.size() > 1) chosen.resize(1);
  std::u16string result;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (i) result += u'\0';
    result += chosen[i];
  }
  if (kSave && result.size() >= 2 && result.compare(result.size() - 2, 2, u".*") == 0) result.resize(result.size() - 2);
  call.ReturnText(result, false);
}

void LoadLibraryRoutine() {
  BuiltinCall call(1);
  const std::u16string name = call.Text(0);
  call.ReturnBool(false);
  if (!ExternalFilesAllowed()) return;
  call.ReturnBool(LoadModule(name, CallingProgram()) != nullptr);
}

void FreeLibraryRoutine() {
  BuiltinCall call(1, false);
  FreeModule(call.Text(0));
}

}  // namespace

std::vector<RoutineEntry> SystemRoutines() {
  return {
      {"EOF", Eof}, {"LOF", Lof}, {"SEEK", Seek}, {"LOC", Loc}, {"FILEATTR", FileAttr},
      {"FILEDATETIME", FileDateTime}, {"FILELEN", FileLen}, {"CURDIR", CurDir<false>}, {"CURDIR$", CurDir<true>},
      {"GETATTR", GetAttr}, {"FREEFILE", FreeFile}, {"INPUT", Input<false>}, {"INPUT$", Input<true>},
      {"DIR", Dir<false>}, {"DIR$", Dir<true>}, {"GETOPENFILENAME", FileDialogRoutine<false>},
      {"GETSAVEFILENAME", FileDialogRoutine<true>}, {"SHELL", Shell}, {"MSGBOX", MsgBox},
      {"INPUTBOX", InputBox<false>}, {"INPUTBOX$", InputBox<true>}, {"LOADLIBRARY", LoadLibraryRoutine},
      {"FREELIBRARY", FreeLibraryRoutine}, {"PATHEXIST", PathExist},
  };
}

}  // namespace mv
