// File and system statements of MVBasic: the Basic file table (numbers 1 to
// 511) and the instructions of Open, Close, Print #, Write #, Input #, Line
// Input #, Get, Put, Seek, Width #, folder and file management, the string
// statements and the small system statements.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/byte_stream.h"
#include "script/basic_builtins_internal.h"
#include "script/basic_dates.h"
#include "script/basic_program.h"
#include "script/basic_scanner.h"
#include "script/basic_stack.h"
#include "script/basic_vm_internal.h"

using namespace mv;
namespace fs = std::filesystem;

namespace {

constexpr int kFileSlots = 512;
constexpr std::size_t kMaxInputField = 1024;  // longest unquoted Input # field, in bytes

enum FileMode { kModeAppend = 1, kModeBinary = 2, kModeInput = 3, kModeOutput = 4, kModeRandom = 5 };

struct BasicFile {
  std::FILE* stream = nullptr;
  std::string name;       // as given to Open
  int mode = 0;
  int recordLength = 0;   // also the line width of Width #
  int lineCount = 0;
  int column = 0;
};

BasicFile g_files[kFileSlots];

struct FileTableCloser {
  ~FileTableCloser() { CBProgram::CloseAllBasicFiles(); }
} g_closer;

void Raise(int number) { RaiseValueError(number); }

std::string NarrowOf(const CBValue& v) { return Utf16ToUtf8(v.ToText()); }

// A file number popped from the stack: 0 is the console when allowed.
BasicFile* FileOf(std::int64_t number, bool allowConsole, bool* console) {
  *console = false;
  if (number == 0 && allowConsole) {
    *console = true;
    return nullptr;
  }
  if (number < 1 || number >= kFileSlots || !g_files[number].stream) {
    Raise(52);
    return nullptr;
  }
  return &g_files[number];
}

CBProgramOwner* OwnerOf(const CBInstruction& ins) {
  static CBProgramOwner fallback;
  return ins.program && ins.program->Owner() ? ins.program->Owner() : &fallback;
}

// Writes text to a file, keeping the column and breaking lines at the width.
bool WriteText(BasicFile& f, const std::string& bytes) {
  for (char c : bytes) {
    if (f.recordLength > 0 && f.mode != kModeRandom && f.mode != kModeBinary && f.column > 0 &&
        f.column % f.recordLength == 0 && c != '\n') {
      if (std::fputc('\n', f.stream) == EOF) return false;
      ++f.lineCount;
      f.column = 0;
    }
    if (std::fputc(c, f.stream) == EOF) return false;
    if (c == '\n') {
      ++f.lineCount;
      f.column = 0;
    } else {
      ++f.column;
    }
  }
  return true;
}

void PrintOp(const CBInstruction& ins) {
  const int flags = ins.operand ? ins.operand->count : 7;
  CBValue separator, value, count;
  if (flags & 8) separator = PopValue();
  if (flags & 4) value = PopValue();
  if (flags & 3) count = PopValue();
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), true, &console);
  if (!f && !console) return;
  std::string out;
  // The console keeps no column: Tab and Spc count from the text built here.
  BasicFile consoleState;
  BasicFile& state = console ? consoleState : *f;
  const int width = state.recordLength;
  if (flags & 3) {
    std::int64_t n = count.AsInt64();
    if (flags & 1) {
      if (width > 0) n %= width;
      if (n == 0) {
        out.append(static_cast<std::size_t>(14 - state.column % 14), ' ');
      } else {
        if (n < state.column) out += '\n';
        if (n > 0) out.append(static_cast<std::size_t>(std::min<std::int64_t>(n, 65535)), ' ');
      }
    } else {
      if (width > 0) {
        n %= width;
        if (n > width - state.column) n -= width - state.column;
      }
      if (n > 0) out.append(static_cast<std::size_t>(std::min<std::int64_t>(n, 65535)), ' ');
    }
  }
  if (flags & 4) out += NarrowOf(value);
  if (flags & 8) out += NarrowOf(separator);
  else out += '\n';
  if (console) {
    OwnerOf(ins)->Output(Utf8ToUtf16(out));
    return;
  }
  if (!WriteText(*f, out)) Raise(54);
  std::fflush(f->stream);
}

std::string WriteForm(const CBValue& v) {
  const int t = v.GetType();
  if (!v.IsAssigned() && (t == kTypeVariant || IsStringType(t))) return IsStringType(t) ? "\"\"" : "#NULL#";
  switch (t) {
    case kTypeVariant: return "#NULL#";
    case kTypeBoolean: return v.Deref().u.i ? "#TRUE#" : "#FALSE#";
    case kTypeDate: return "#" + Utf16ToUtf8(DateDefaultText(v.Deref().u.d)) + "#";
    case kTypeString:
    case kTypeStringObject: return "\"" + NarrowOf(v) + "\"";
    default: return NarrowOf(v);
  }
}

void WriteOp(const CBInstruction& ins) {
  CBValue separator = PopValue();
  CBValue value = PopValue();
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), true, &console);
  if (!f && !console) return;
  const std::string out = WriteForm(value) + NarrowOf(separator);
  if (console) {
    OwnerOf(ins)->Output(Utf8ToUtf16(out));
    return;
  }
  if (!WriteText(*f, out)) Raise(54);
}

void PrintNewLineOp(const CBInstruction& ins) {
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), true, &console);
  if (console) {
    OwnerOf(ins)->Output(u"\n");
    return;
  }
  if (!f) return;
  if (!WriteText(*f, "\n")) Raise(54);
  std::fflush(f->stream);
}

void OpenOp(const CBInstruction& ins) {
  CBValue share = PopValue();
  CBValue access = PopValue();
  CBValue mode = PopValue();
  CBValue recordLength = PopValue();
  CBValue fileNumber = PopValue();
  CBValue fileName = PopValue();
  if (!ExternalFilesAllowed()) return;
  const std::int64_t number = fileNumber.AsInt64();
  if (number < 1 || number >= kFileSlots) {
    Raise(52);
    return;
  }
  BasicFile& f = g_files[number];
  if (f.stream) {
    Raise(55);
    return;
  }
  const std::string name = NarrowOf(fileName);
  if (name.empty()) {
    Raise(64);
    return;
  }
  for (const BasicFile& other : g_files) {
    if (other.stream && other.name == name) {
      Raise(55);
      return;
    }
  }
  const int m = static_cast<int>(mode.AsInt64());
  const int a = static_cast<int>(access.AsInt64());
  std::int64_t length = recordLength.AsInt64();
  if (length < 1 || length > 32768) length = m == kModeRandom ? 128 : 512;
  length &= ~std::int64_t{1};
  if (length < 2) length = 2;
  std::string path = name;
  if (std::string resolved; ins.program && ins.program->ResolveFilePath(name, &resolved, false)) path = resolved;
  std::error_code ec;
  const bool exists = fs::is_regular_file(path, ec);
  const char* how;
  switch (m) {
    case kModeRandom:
    case kModeBinary: how = a == 1 ? "rb" : a == 2 ? "wb" : exists ? "r+b" : "w+b"; break;
    case kModeOutput: how = a == 1 ? "r" : a == 2 ? "w" : "w+"; break;
    case kModeAppend: how = a == 2 ? "a" : "a+"; break;
    default: how = a == 2 ? "w" : a == 3 ? "r+" : "r"; break;
  }
  std::FILE* stream = std::fopen(path.c_str(), how);
  if (!stream) {
    Raise(errno == EACCES ? 70 : 53);
    return;
  }
  f = BasicFile();
  f.stream = stream;
  f.name = name;
  f.mode = m;
  // The width applies only after Width #; text files start without one.
  f.recordLength = (m == kModeRandom || m == kModeBinary) ? static_cast<int>(length) : 0;
}

void CloseOrFlush(const CBInstruction& ins, bool close) {
  const int n = ins.operand ? ins.operand->count : 0;
  std::vector<std::int64_t> numbers;
  for (int i = 0; i < n; ++i) numbers.push_back(PopValue().AsInt64());
  if (n == 0) {
    if (close) {
      CBProgram::CloseAllBasicFiles();
    } else {
      for (BasicFile& f : g_files) {
        if (f.stream) std::fflush(f.stream);
      }
    }
    return;
  }
  for (std::int64_t number : numbers) {
    if (number < 1 || number >= kFileSlots) {
      Raise(52);
      continue;
    }
    BasicFile& f = g_files[number];
    if (!f.stream) continue;
    if (close) {
      std::fclose(f.stream);
      f = BasicFile();
    } else {
      std::fflush(f.stream);
    }
  }
}

// Reads one Input # field into a variable.
void InputOp(const CBInstruction& ins, std::size_t fp) {
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), true, &console);
  if (!f && !console) return;
  std::FILE* in = console ? stdin : f->stream;
  CBValue* target = ResolveOperand(*ins.operand, fp);
  if (!target) return;
  auto skipBlanks = [&] {
    int c;
    while ((c = std::fgetc(in)) == ' ' || c == '\t') {
    }
    return c;
  };
  int c = skipBlanks();
  if (c == '\r') c = std::fgetc(in);
  if (c == '\n' || c == ',') c = skipBlanks();
  std::string field;
  bool quoted = false;
  if (c == EOF) {
    Raise(62);
    return;
  }
  if (c == '"') {
    quoted = true;
    for (;;) {
      c = std::fgetc(in);
      if (c == EOF) {
        Raise(62);
        return;
      }
      if (c == '"') break;
      if (field.size() < kMaxInputField * 64) field += static_cast<char>(c);
    }
  } else if (c == '#') {
    for (;;) {
      c = std::fgetc(in);
      if (c == EOF) {
        Raise(62);
        return;
      }
      if (c == '#') break;
      if (field.size() < kMaxInputField) field += static_cast<char>(c);
    }
    std::string upper = field;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    CBValue& t = target->Deref();
    if (upper == "TRUE" || upper == "FALSE") {
      CBValue b = CBValue::Boolean(upper == "TRUE");
      StoreValue(t, b);
      return;
    }
    if (upper == "NULL") {
      CBValue null = CBValue::Null();
      StoreValue(t, null);
      return;
    }
    CBValue date;
    double serial = 0;
    if (TextToDateSerial(Utf8ToUtf16(field), &serial)) date = CBValue::Date(serial);
    else date = CBValue::Text(Utf8ToUtf16(field));
    StoreValue(t, date);
    return;
  } else {
    // Unquoted: up to a comma or line end, bounded.
    while (c != EOF && c != ',' && c != '\n' && c != '\r') {
      if (field.size() < kMaxInputField) field += static_cast<char>(c);
      c = std::fgetc(in);
    }
    if (c == '\r') {
      const int d = std::fgetc(in);
      if (d != '\n' && d != EOF) std::ungetc(d, in);
    }
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
  }
  // After a quoted field, consume up to the separator.
  if (quoted) {
    int d;
    while ((d = std::fgetc(in)) == ' ' || d == '\t') {
    }
    if (d == '\r') {
      const int e = std::fgetc(in);
      if (e != '\n' && e != EOF) std::ungetc(e, in);
    } else if (d != ',' && d != '\n' && d != EOF) {
      std::ungetc(d, in);
    }
  }
  CBValue& t = target->Deref();
  const int type = t.GetType();
  CBValue v;
  const std::u16string text = Utf8ToUtf16(field);
  if (!quoted && IsNumericType(type) && type != kTypeDate) {
    // Numbers read in double precision; integer types take the number read.
    v = CBValue::Double(LeadingDouble(text));
  } else {
    v = CBValue::Text(text);
  }
  StoreValue(t, v);
}

void LineInputOp(const CBInstruction& ins, std::size_t fp) {
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), true, &console);
  if (!f && !console) return;
  std::FILE* in = console ? stdin : f->stream;
  CBValue* target = ResolveOperand(*ins.operand, fp);
  if (!target) return;
  int c = std::fgetc(in);
  if (c == EOF) {
    Raise(62);
    return;
  }
  std::string line;
  while (c != EOF && c != '\n' && c != '\r') {
    line += static_cast<char>(c);
    c = std::fgetc(in);
  }
  if (c == '\n' || c == '\r') {
    const int d = std::fgetc(in);
    if (!((c == '\r' && d == '\n') || (c == '\n' && d == '\r')) && d != EOF) std::ungetc(d, in);
  }
  CBValue v = CBValue::Text(Utf8ToUtf16(line), kTypeStringObject);
  StoreValue(target->Deref(), v);
}

// Get and Put: little-endian records; a Variant is preceded by its VarType.
// Positions past this many records or bytes are refused before multiplying.
constexpr std::int64_t kMaxPosition = std::int64_t{1} << 40;

bool PositionRecord(BasicFile& f, std::int64_t record) {
  if (record > kMaxPosition) {
    Raise(63);
    return false;
  }
  if (record > 0) {
    const std::int64_t pos = (record - 1) * (f.mode == kModeRandom ? f.recordLength : 1);
    if (pos < 0 || std::fseek(f.stream, static_cast<long>(pos), SEEK_SET) != 0) {
      Raise(63);
      return false;
    }
  } else if (f.mode == kModeRandom) {
    const long pos = std::ftell(f.stream);
    const long rest = pos % f.recordLength;
    if (rest != 0 && std::fseek(f.stream, f.recordLength - rest, SEEK_CUR) != 0) {
      Raise(63);
      return false;
    }
  }
  return true;
}

void PutOp(const CBInstruction& ins, std::size_t fp) {
  CBValue record = PopValue();
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), false, &console);
  if (!f) return;
  CBValue* cell = ResolveOperand(*ins.operand, fp);
  if (!cell) return;
  const CBValue& v = cell->Deref();
  const int type = v.GetType();
  if (type > kTypeString) {
    Raise(13);
    return;
  }
  LeWriter out;
  if (v.type == kTypeVariant) out.U16(static_cast<std::uint16_t>(VarTypeOf(type)));
  switch (type) {
    case kTypeByte: out.U8(static_cast<std::uint8_t>(v.u.i)); break;
    case kTypeBoolean:
    case kTypeInteger: out.U16(static_cast<std::uint16_t>(v.u.i)); break;
    case kTypeLong: out.U32(static_cast<std::uint32_t>(v.u.i)); break;
    case kTypeSingle: out.F32(static_cast<float>(v.u.d)); break;
    case kTypeDouble:
    case kTypeDate: out.F64(v.u.d); break;
    case kTypeString:
    case kTypeStringObject: {
      const std::u16string text = v.ToText();
      if (text.size() > 0xFFFF) {
        Raise(59);
        return;
      }
      out.U16(static_cast<std::uint16_t>(text.size()));
      for (char16_t ch : text) out.U16(ch);
      break;
    }
    default: break;
  }
  const std::vector<std::uint8_t>& bytes = out.Data();
  if (f->mode == kModeRandom && bytes.size() > static_cast<std::size_t>(f->recordLength)) {
    // A value longer than the record would run into the next record.
    Raise(59);
    return;
  }
  if (!PositionRecord(*f, record.AsInt64())) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f->stream) != bytes.size()) {
    Raise(54);
    return;
  }
  if (f->mode == kModeRandom) {
    for (std::size_t i = bytes.size(); i < static_cast<std::size_t>(f->recordLength); ++i) std::fputc(0, f->stream);
  }
  std::fflush(f->stream);
}

void GetOp(const CBInstruction& ins, std::size_t fp) {
  CBValue record = PopValue();
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), false, &console);
  if (!f) return;
  CBValue* cell = ResolveOperand(*ins.operand, fp);
  if (!cell) return;
  if (!PositionRecord(*f, record.AsInt64())) return;
  CBValue& v = cell->Deref();
  std::size_t used = 0;
  auto readBytes = [&](std::size_t n, std::uint8_t* dst) {
    const std::size_t got = std::fread(dst, 1, n, f->stream);
    used += got;
    return got == n;
  };
  auto readU16 = [&](std::uint16_t* out) {
    std::uint8_t b[2];
    if (!readBytes(2, b)) return false;
    *out = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
  };
  int type = v.GetType();
  if (v.type == kTypeVariant) {
    std::uint16_t varType;
    if (!readU16(&varType)) {
      Raise(62);
      return;
    }
    type = TypeOfVarType(varType);
  }
  std::uint8_t buf[8] = {};
  CBValue read;
  switch (type) {
    case kTypeByte:
      if (!readBytes(1, buf)) break;
      read = CBValue::Byte(buf[0]);
      break;
    case kTypeBoolean:
    case kTypeInteger: {
      std::uint16_t w;
      if (!readU16(&w)) break;
      read = type == kTypeBoolean ? CBValue::Boolean(w != 0) : CBValue::Integer(static_cast<std::int16_t>(w));
      break;
    }
    case kTypeLong:
    case kTypeSingle:
    case kTypeDouble:
    case kTypeDate: {
      const std::size_t n = (type == kTypeLong || type == kTypeSingle) ? 4 : 8;
      if (!readBytes(n, buf)) break;
      LeReader in(std::span<const std::uint8_t>(buf, n));
      if (type == kTypeLong) read = CBValue::Long(static_cast<std::int32_t>(in.U32()));
      else if (type == kTypeSingle) read = CBValue::Single(in.F32());
      else read = type == kTypeDate ? CBValue::Date(in.F64()) : CBValue::Double(in.F64());
      break;
    }
    case kTypeString:
    case kTypeStringObject: {
      std::uint16_t n;
      if (!readU16(&n)) break;
      std::u16string text;
      for (std::uint16_t i = 0; i < n; ++i) {
        std::uint16_t ch;
        if (!readU16(&ch)) break;
        text += static_cast<char16_t>(ch);
      }
      read = CBValue::Text(text, type);
      break;
    }
    default: break;
  }
  if (!read.IsAssigned() && type != kTypeVariant) {
    Raise(62);
    return;
  }
  if (f->mode == kModeRandom && used < static_cast<std::size_t>(f->recordLength)) {
    std::fseek(f->stream, static_cast<long>(f->recordLength - used), SEEK_CUR);
  }
  StoreValue(v, read);
}

void SeekOp() {
  CBValue position = PopValue();
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), false, &console);
  if (!f) return;
  std::int64_t p = position.AsInt64();
  if (p < 1) p = 1;
  if (p > kMaxPosition) {
    Raise(63);
    return;
  }
  const std::int64_t offset = (p - 1) * (f->mode == kModeRandom ? f->recordLength : 1);
  if (std::fseek(f->stream, static_cast<long>(offset), SEEK_SET) != 0) Raise(63);
}

void WidthOp() {
  CBValue width = PopValue();
  CBValue fileNumber = PopValue();
  bool console = false;
  BasicFile* f = FileOf(fileNumber.AsInt64(), false, &console);
  if (!f) return;
  f->recordLength = static_cast<int>(std::clamp<std::int64_t>(width.AsInt64(), 0, 255));
}

bool NameIsOpen(const std::string& name) {
  for (const BasicFile& f : g_files) {
    if (f.stream && f.name == name) return true;
  }
  return false;
}

bool WildcardMatch(const std::string& name, const std::string& pattern) {
  const std::u16string n = Utf8ToUtf16(name), p = Utf8ToUtf16(pattern);
  std::size_t i = 0, j = 0, star = std::string::npos, mark = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == u'?' || p[j] == n[i])) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == u'*') {
      star = j++;
      mark = i;
    } else if (star != std::string::npos) {
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == u'*') ++j;
  return j == p.size();
}

void KillOp() {
  const std::string pattern = NarrowOf(PopValue());
  if (!ExternalFilesAllowed()) return;
  if (pattern.empty()) {
    Raise(52);
    return;
  }
  const fs::path p(pattern);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string leaf = p.filename().string();
  std::error_code ec;
  bool any = false;
  int failure = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec) || !WildcardMatch(e.path().filename().string(), leaf)) continue;
    any = true;
    std::error_code rm;
    if (!fs::remove(e.path(), rm)) failure = rm == std::errc::permission_denied ? 75 : 53;
  }
  if (!any) Raise(53);
  else if (failure) Raise(failure);
}

void NameOp() {
  const std::string newName = NarrowOf(PopValue());
  const std::string oldName = NarrowOf(PopValue());
  if (!ExternalFilesAllowed()) return;
  if (newName.empty() || oldName.empty()) {
    Raise(75);
    return;
  }
  std::error_code ec;
  if (!fs::exists(oldName, ec)) {
    Raise(53);
    return;
  }
  if (fs::exists(newName, ec)) {
    Raise(58);
    return;
  }
  fs::rename(oldName, newName, ec);
  if (ec) Raise(58);
}

void FileCopyOp() {
  const std::string destination = NarrowOf(PopValue());
  const std::string source = NarrowOf(PopValue());
  if (!ExternalFilesAllowed()) return;
  if (destination.empty() || source.empty()) {
    Raise(52);
    return;
  }
  if (NameIsOpen(source)) {
    Raise(55);
    return;
  }
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    Raise(53);
    return;
  }
  if (fs::exists(destination, ec)) {
    std::error_code rm;
    fs::remove(destination, rm);
    if (rm) {
      Raise(rm == std::errc::permission_denied ? 75 : 53);
      return;
    }
  }
  fs::copy_file(source, destination, ec);
  if (ec) Raise(ec == std::errc::no_such_file_or_directory ? 76 : 75);
}

void FolderOp(int opcode) {
  const std::string path = NarrowOf(PopValue());
  if (!ExternalFilesAllowed()) return;
  std::error_code ec;
  if (path.empty()) {
    Raise(opcode == kOpChDir ? 52 : 76);
    return;
  }
  switch (opcode) {
    case kOpMkDir: {
      const fs::path p(path);
      if (p.has_parent_path() && !fs::is_directory(p.parent_path(), ec)) {
        Raise(76);
        return;
      }
      if (!fs::create_directory(p, ec)) Raise(75);
      break;
    }
    case kOpRmDir:
      if (!fs::is_directory(path, ec)) {
        Raise(76);
        return;
      }
      if (!fs::remove(path, ec)) Raise(75);
      break;
    case kOpChDir:
      fs::current_path(path, ec);
      if (ec) Raise(76);
      break;
    default: break;
  }
}

void SetAttrOp() {
  const std::int64_t attributes = PopValue().AsInt64();
  const std::string name = NarrowOf(PopValue());
  if (!ExternalFilesAllowed()) return;
  if (name.empty()) {
    Raise(52);
    return;
  }
  if (NameIsOpen(name)) {
    Raise(55);
    return;
  }
  std::error_code ec;
  const fs::perms writable = fs::perms::owner_write;
  // Read-only is the one attribute with a meaning here.
  fs::permissions(name, writable, (attributes & 1) ? fs::perm_options::remove : fs::perm_options::add, ec);
  if (ec) Raise(76);
}

void StringSetOp(const CBInstruction& ins, std::size_t fp, bool right) {
  CBValue value = PopValue();
  CBValue* cell = ResolveOperand(*ins.operand, fp);
  if (!cell) return;
  CBValue& t = cell->Deref();
  if (!IsStringType(t.GetType())) {
    Raise(13);
    return;
  }
  const std::u16string source = value.ToText();
  std::u16string current = t.ToText();
  const std::size_t length = current.size();
  std::u16string result;
  if (source.size() >= length) {
    result = right && t.GetType() == kTypeStringObject ? source.substr(source.size() - length) : source.substr(0, length);
  } else if (right) {
    result = std::u16string(length - source.size(), u' ') + source;
  } else {
    result = source + std::u16string(length - source.size(), u' ');
  }
  if (!t.u.s) t.u.s = new std::u16string;
  *t.u.s = result;
  t.flags |= kFlagAssigned;
}

void MidAssignOp(const CBInstruction& ins, std::size_t fp) {
  const std::int64_t start = PopValue().AsInt64() - 1;
  CBValue text = PopValue();
  const std::int64_t count = PopValue().AsInt64();
  CBValue* cell = ResolveOperand(*ins.operand, fp);
  if (!cell) return;
  CBValue& t = cell->Deref();
  if (!IsStringType(t.GetType()) || !IsStringType(text.GetType())) {
    StoreValue(t, text);
    return;
  }
  if (!t.u.s || start < 0 || static_cast<std::size_t>(start) >= t.u.s->size()) {
    Raise(5);
    return;
  }
  const std::u16string source = text.ToText();
  const std::size_t room = t.u.s->size() - static_cast<std::size_t>(start);
  std::size_t n = count > 0 && static_cast<std::size_t>(count) <= room ? static_cast<std::size_t>(count) : room;
  n = std::min(n, source.size());
  t.u.s->replace(static_cast<std::size_t>(start), n, source.substr(0, n));
  t.flags |= kFlagAssigned;
}

void SleepFor(std::int64_t milliseconds) {
  // Sleeps in slices so that a stop request ends the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(milliseconds, 0));
  while (std::chrono::steady_clock::now() < until && !StopRequested()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CBScriptHost::Current().PumpMessages();
  }
}

}  // namespace

namespace mv {

std::FILE* BasicFileOf(std::int64_t number, int* modeCode, int* recordLength) {
  if (number < 1 || number >= kFileSlots || !g_files[number].stream) return nullptr;
  const BasicFile& f = g_files[number];
  switch (f.mode) {
    case kModeInput: *modeCode = 1; break;
    case kModeOutput: *modeCode = 2; break;
    case kModeRandom: *modeCode = 4; break;
    case kModeAppend: *modeCode = 8; break;
    case kModeBinary: *modeCode = 32; break;
    default: *modeCode = 0; break;
  }
  *recordLength = f.recordLength;
  return f.stream;
}

void StoreValue(CBValue& target, CBValue& value) {
  target.MatchForAssign(value);
  target.Assign(value);
  target.Deref().flags |= kFlagAssigned;
}

void ExecuteFileOp(const CBInstruction& ins, std::size_t fp) {
  switch (ins.opcode) {
    case kOpBeep: CBScriptHost::Current().Beep(); break;
    case kOpChDir:
    case kOpMkDir:
    case kOpRmDir: FolderOp(ins.opcode); break;
    case kOpChDrive: {
      const std::string drive = NarrowOf(PopValue());
      // There are no drive letters here: any drive is unavailable.
      if (!drive.empty()) Raise(71);
      break;
    }
    case kOpClose: CloseOrFlush(ins, true); break;
    case kOpFlush: CloseOrFlush(ins, false); break;
    case kOpErase: {
      CBValue* cell = ResolveOperand(*ins.operand, fp);
      if (cell && cell->ArrayPtr()) cell->ArrayPtr()->Erase();
      break;
    }
    case kOpFileCopy: FileCopyOp(); break;
    case kOpGet: GetOp(ins, fp); break;
    case kOpPut: PutOp(ins, fp); break;
    case kOpInput: InputOp(ins, fp); break;
    case kOpLineInput: LineInputOp(ins, fp); break;
    case kOpKill: KillOp(); break;
    case kOpLSet: StringSetOp(ins, fp, false); break;
    case kOpRSet: StringSetOp(ins, fp, true); break;
    case kOpMidAssign: MidAssignOp(ins, fp); break;
    case kOpName: NameOp(); break;
    case kOpOpen: OpenOp(ins); break;
    case kOpPrint: PrintOp(ins); break;
    case kOpWrite: WriteOp(ins); break;
    case kOpPrintNewLine: PrintNewLineOp(ins); break;
    case kOpRandomize: {
      CBValue seed = PopValue();
      const auto s = seed.IsAssigned()
                         ? static_cast<unsigned>(seed.AsInt64())
                         : static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
      ReseedRandom(s);
      break;
    }
    case kOpReset: CBProgram::CloseAllBasicFiles(); break;
    case kOpSeek: SeekOp(); break;
    case kOpSetAttr: SetAttrOp(); break;
    case kOpWidth: WidthOp(); break;
    case kOpSleep:
    case kOpWait: SleepFor(PopValue().AsInt64()); break;
    case kOpTrace: {
      CBValue text = PopValue();
      OwnerOf(ins)->Output(text.ToText());
      break;
    }
    case kOpSetDate:
    case kOpSetTime: {
      CBValue v = PopValue();
      v.ChangeType(kTypeDate);
      CBDateParts parts;
      parts.FromSerial(v.AsDouble());
      // Scripts do not set the machine's clock: out of range or not, refused.
      Raise(51);
      break;
    }
    default: RaiseValueError(51); break;
  }
}

}  // namespace mv

void CBProgram::CloseAllBasicFiles() {
  for (BasicFile& f : g_files) {
    if (f.stream) std::fclose(f.stream);
    f = BasicFile();
  }
}
