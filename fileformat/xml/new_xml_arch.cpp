#include "fileformat/xml/new_xml_arch.h"

#include <libxml/SAX2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "core/progress_interface.h"
#include "fileformat/xml/sx_streams.h"
#include "fileformat/xml/tag_table.h"
#include "fileformat/xml/xml_name_pool.h"
#include "fileformat/xml/xml_scanner.h"
#include "platform/base/utf16.h"

namespace {

constexpr std::size_t kFirstChunk = 8;
constexpr std::size_t kChunk = 4095;
// The element-name cache's slots: room for a dialect's names at first, and
// a bound on what a file of made-up names can make it hold.
constexpr std::size_t kTagCacheFirstSize = 256;
constexpr std::size_t kTagCacheMaxSize = 4096;

// Where the element-name cache starts looking for a name's address.
std::size_t TagCacheHash(const char* name) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> 32);
}

// Runs a reader's element handler. The handler runs inside a callback of the
// parser, which is C: an exception must not unwind through it. It stops the
// reading as an error instead.
template <typename Handler>
void RunElementHandler(CNewXmlArch& archive, const char* name, Handler&& handler) {
  std::string reason;
  try {
    handler();
    return;
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "unknown failure";
  }
  char text[96];
  std::snprintf(text, sizeof text, "Reading element %.48s failed: ", name);
  archive.Error(text + reason);
  archive.Terminate();
}

const char* const kMessages[] = {
    "The parser is terminated.",
    "Can't create object.",
    "Can't allocate memory block.",
    "Can't load parser's library.",
    "Initialization error.",
    "Can't open file.",
    "Can't process command.",
    "Parsing error occures.",
    "Type mismatch.",
    "This file contains a duplicate of an element that can exist only once. Mavelin has ignored the duplicate "
    "element.",
    "This file contains an element that exists not on it's place. Mavelin has ignored the missplaced element.",
    "Required attribute is missing",
    "An unknown error occures.",
};

// Appends terminated UTF-8 to `out`; ASCII, nearly all a drawing holds, is
// widened in place rather than through a string of its own, and measured
// as it is met.
void AppendUtf8(std::u16string& out, const char* text) {
  const std::size_t start = out.size();
  std::size_t ascii = 0;
  while (text[ascii] != '\0' && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  out.resize(start + ascii);
  for (std::size_t i = 0; i < ascii; ++i) out[start + i] = static_cast<char16_t>(text[i]);
  if (text[ascii] != '\0') out += mv::Utf8ToUtf16(std::string_view(text + ascii));
}

// Appends text of the file: the private-use characters U+E000 to U+E01F
// stand for the control characters the format cannot hold, and 14 for a
// line break. ASCII is widened and decoded in one pass.
void AppendDecoded(std::u16string& out, std::string_view text) {
  std::size_t ascii = 0;
  while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  std::size_t at = out.size();
  out.resize(at + ascii);
  for (std::size_t i = 0; i < ascii; ++i, ++at) out[at] = text[i] == 14 ? u'\n' : static_cast<char16_t>(text[i]);
  if (ascii == text.size()) return;
  out += mv::Utf8ToUtf16(text.substr(ascii));
  for (; at < out.size(); ++at) {
    char16_t& c = out[at];
    if (c >= 0xE000 && c <= 0xE01F) c = static_cast<char16_t>(c - 0xE000);
    if (c == 14) c = u'\n';
  }
}

}  // namespace

CNewXmlArch::CNewXmlArch() = default;

CNewXmlArch::CNewXmlArch(const std::string& path, bool loading) { Open(path, loading); }

CNewXmlArch::~CNewXmlArch() {
  if (std::uncaught_exceptions() > m_exceptionsAtOpen)
    Abandon();
  else
    Close();
}

void CNewXmlArch::Reset(bool loading) {
  Close();
  m_loading = loading;
  m_errorState = kErrNone;
  m_messages.clear();
  m_writeFailure.clear();
  m_out.clear();
  m_depth = 0;
  m_lineEnded = false;
  m_writeFailed = false;
}

bool CNewXmlArch::Open(const std::string& path, bool loading) {
  if (!loading) return OpenFile(path);
  Reset(true);
  auto file = std::make_unique<CSXFile>(path, CSXFile::kRead | CSXFile::kBinary);
  if (!file->IsOpen()) return false;
  m_path = path;
  m_stream = std::move(file);
  return true;
}

bool CNewXmlArch::OpenMemory(const void* data, std::size_t length) {
  Reset(true);
  if (!data) return false;
  m_path.clear();
  m_stream = std::make_unique<CSXMemoryFile>(data, length);
  return true;
}

bool CNewXmlArch::Close() {
  if (!m_stream) return false;
  bool ok = true;
  if (!m_loading) {
    Flush();
    ok = !m_writeFailed;
    if (auto* file = dynamic_cast<CSXFile*>(m_stream.get())) {
      if (ok)
        ok = file->Close();
      else
        file->Discard();
      if (!ok) m_writeFailure = file->GetFailure();
    }
  }
  if (m_writeBinding) {
    m_writeBinding = nullptr;
    ReleaseXMLParserInterface();
  }
  if (m_toMemory) {
    m_memoryResult = std::move(m_out);
    m_out.clear();
    m_toMemory = false;
  }
  m_stream.reset();
  return ok;
}

void CNewXmlArch::Abandon() {
  if (!m_loading) m_writeFailed = true;
  (void)Close();
}

// --- Parsing ---------------------------------------------------------------------

bool CNewXmlArch::Parse(CTagTable& table, CMVProgressInterface* progress) {
  if (!IsLoading() || IsParserRunning()) return false;
  m_errorState = kErrNone;
  m_messages.clear();
  m_parserMessages.clear();
  m_openCount = 0;
  m_skipFrom = 0;
  m_terminated = false;

  m_binding = AcquireXMLParserInterface();
  struct Release {
    CNewXmlArch* self;
    ~Release() {
      self->m_binding = nullptr;
      ReleaseXMLParserInterface();
    }
  } release{this};
  if (!m_binding->IsBound()) {
    SetError(kErrLoadLibrary);
    return false;
  }
  if (!IsInitialized()) Init();
  m_table = &table;
  table.SetArchive(this);
  ClearTagCache();

  const std::uint64_t total = [&] {
    auto* file = dynamic_cast<CSXFile*>(m_stream.get());
    return file ? file->GetLength() : 0;
  }();
  if (progress) progress->BeginRange(static_cast<std::int32_t>(std::min<std::uint64_t>(total / kChunk + 1, INT32_MAX)));

  char buffer[kChunk];
  // Plain documents are read by the scanner alone; from the first thing it
  // cannot vouch for, the library parses the file again from its start.
  std::size_t chunksScanned = 0;
  if (!Scan(buffer, progress, chunksScanned)) {
    if (!ParseWithLibrary(buffer, progress, chunksScanned)) return false;
  } else if (progress) {
    progress->EndRange();
  }
  m_openCount = 0;
  m_skipFrom = 0;
  return m_errorState == kErrNone;
}

bool CNewXmlArch::Scan(char* buffer, CMVProgressInterface* progress, std::size_t& chunks) {
  if (!m_stream->Rewind()) return false;
  CXmlScanner scanner(*this, m_terminated);
  m_scanner = &scanner;
  std::size_t n = m_stream->Read(buffer, kFirstChunk);
  CXmlScanner::Status status = scanner.Feed(buffer, n, n == 0);
  while (status == CXmlScanner::Status::kMore && !m_terminated) {
    n = m_stream->Read(buffer, kChunk);
    status = scanner.Feed(buffer, n, n == 0);
    if (progress) progress->StepRange();
    ++chunks;
  }
  m_scanner = nullptr;
  if (status != CXmlScanner::Status::kHandOff || m_terminated) return true;
  m_replaySkip = scanner.DeliveredTags();
  // Both streams that read rewind; a failure here would leave nothing to parse.
  return !m_stream->Rewind();
}

bool CNewXmlArch::ParseWithLibrary(char* buffer, CMVProgressInterface* progress, std::size_t chunksStepped) {
  const std::size_t first = m_stream->Read(buffer, kFirstChunk);
  m_context = m_binding->CreateXMLPushContext(this, buffer, static_cast<int>(first));
  if (!m_context) {
    m_replaySkip = 0;
    SetError(kErrInitialization);
    return false;
  }
  bool failed = false;
  for (;;) {
    if (m_terminated || m_context->disableSAX) break;
    const std::size_t n = m_stream->Read(buffer, kChunk);
    const bool last = n == 0;
    failed = m_binding->ParseXMLChunk(m_context, buffer, static_cast<int>(n), last ? 1 : 0) != 0;
    // The chunks the scanner read have been counted already.
    if (chunksStepped > 0)
      --chunksStepped;
    else if (progress)
      progress->StepRange();
    if (failed || last) break;
  }
  m_replaySkip = 0;
  failed = failed || !m_context->wellFormed;
  if (progress) progress->EndRange();

  // A stop asked for by a handler is not a malformed file; anything else the
  // parser complained about is reported with its line.
  const bool stoppedByUs = m_terminated;
  for (const ParserMessage& message : m_parserMessages)
    Report(failed && !stoppedByUs ? "Error [Line" : "Warning [line", message.line, message.text);
  if (failed && !stoppedByUs) SetError(kErrParse);

  m_binding->FreeXMLContext(std::exchange(m_context, nullptr));
  return true;
}

void CNewXmlArch::Terminate() {
  SetError(kErrTerminated);
  m_terminated = true;
  if (m_context && m_binding && m_binding->Entries().xmlStopParser) m_binding->Entries().xmlStopParser(m_context);
}

int CNewXmlArch::GetLine() const {
  if (m_scanner) return m_scanner->Line();
  return m_context ? xmlSAX2GetLineNumber(m_context) : 0;
}

template <typename Handler>
void CNewXmlArch::RunHandler(CTagItem& item, const char* name, Handler&& handler) {
  CTagItem* const outer = std::exchange(m_handling, &item);
  RunElementHandler(*this, name, handler);
  m_handling = outer;
}

void CNewXmlArch::OnStartElement(const char* name, const char** attributes) {
  if (m_terminated) return;
  if (m_replaySkip != 0) {
    --m_replaySkip;
    return;
  }
  if (m_openCount >= kMaxElementDepth) {
    Error("The file's elements are nested deeper than " + std::to_string(kMaxElementDepth) +
          " levels; it is not read.");
    Terminate();
    return;
  }
  CTagItem* parent = InnermostRegistered();
  if (m_skipFrom != 0 || !m_table) {
    PushOpen(nullptr, parent);
    return;
  }
  CTagItem* item = FindTag(name);
  PushOpen(item, item ? item : parent);
  if (!item) return;  // transparent: its children count as the parent's
  if (!item->IsAllowedUnder(parent)) {
    char text[128];
    std::snprintf(text, sizeof text, "Misplaced tag %.64s is ignored.", name);
    Warning(text);
    m_skipFrom = m_openCount;
    return;
  }
  CNewParamCell& cell = item->ResetCell();
  if ((item->GetFlags() & CTagItem::kKeepAttributes) && attributes) {
    for (const char** pair = attributes; pair[0]; pair += 2) {
      std::u16string& value = cell.AttributeSlot(pair[0]);
      value.clear();
      AppendUtf8(value, pair[1] ? pair[1] : "");
      // Formulas written with the list separator of other locales.
      if (pair[0][0] == 'F' && pair[0][1] == '\0') std::replace(value.begin(), value.end(), u',', u';');
    }
  }
  if (const CTagDelegate* delegate = item->GetDelegate()) RunHandler(*item, name, [&] { delegate->OnStart(name); });
}

void CNewXmlArch::OnEndElement(const char* name) {
  if (m_replaySkip != 0) {
    --m_replaySkip;
    return;
  }
  if (m_openCount == 0 || m_terminated) return;
  const OpenElement closing = m_open[--m_openCount];
  if (m_skipFrom != 0) {
    if (m_openCount + 1 == m_skipFrom) m_skipFrom = 0;
    return;
  }
  if (closing.item)
    if (const CTagDelegate* delegate = closing.item->GetDelegate())
      RunHandler(*closing.item, name, [&] { delegate->OnEnd(name); });
}

void CNewXmlArch::OnCharacters(const char* text, int length) {
  if (m_replaySkip != 0 || m_skipFrom != 0 || m_openCount == 0 || length <= 0) return;
  OpenElement& open = m_open[m_openCount - 1];
  CTagItem* item = open.item;
  if (!item || !(item->GetFlags() & CTagItem::kKeepText)) return;
  CNewParamCell* cell = item->GetCell();
  if (!cell) return;
  // The first text of the element replaces the registered default.
  if (!open.textStarted) {
    cell->MutableText().clear();
    open.textStarted = true;
  }
  AppendDecoded(cell->MutableText(), std::string_view(text, static_cast<std::size_t>(length)));
}

void CNewXmlArch::MarkTextStarted(const CNewParamCell* cell) {
  for (std::size_t i = m_openCount; i > 0; --i) {
    if (OpenElement& open = m_open[i - 1]; open.item && open.item->GetCell() == cell) {
      open.textStarted = true;
      return;
    }
  }
}

void CNewXmlArch::OnParserError(const char* text) { m_parserMessages.push_back({GetLine(), text}); }

void CNewXmlArch::OnParserFatalError(const char* text) { m_parserMessages.push_back({GetLine(), text}); }

CTagItem* CNewXmlArch::FindTag(const char* name) {
  // The scanner's names are its pool's, each with a note of its own: the
  // table's answer is kept there, tagged in the low bit (items are aligned)
  // to tell a known name without an item from a new one.
  if (m_scanner) {
    std::uint64_t& note = CXmlNamePool::Note(name);
    if (note == 0) note = reinterpret_cast<std::uintptr_t>(m_table->FindTag(name)) | 1;
    return reinterpret_cast<CTagItem*>(note & ~std::uint64_t{1});
  }
  // The library hands element names out of its dictionary, so one name
  // comes back at one address; its name is compared all the same, since
  // nothing promises it.
  const std::size_t mask = m_tagCache.size() - 1;
  for (std::size_t i = TagCacheHash(name) & mask;; i = (i + 1) & mask) {
    TagCacheEntry& entry = m_tagCache[i];
    if (entry.address == name)
      return std::strcmp(entry.name.c_str(), name) == 0 ? entry.item : CacheTag(entry, name);
    if (!entry.address) return CacheTag(entry, name);
  }
}

void CNewXmlArch::ClearTagCache() {
  m_tagCache.assign(kTagCacheFirstSize, {});
  m_tagCacheUsed = 0;
}

CNewXmlArch::TagCacheEntry& CNewXmlArch::TagCacheSlot(const char* name) {
  const std::size_t mask = m_tagCache.size() - 1;
  std::size_t i = TagCacheHash(name) & mask;
  while (m_tagCache[i].address && m_tagCache[i].address != name) i = (i + 1) & mask;
  return m_tagCache[i];
}

CTagItem* CNewXmlArch::CacheTag(TagCacheEntry& slot, const char* name) {
  CTagItem* item = m_table->FindTag(name);
  TagCacheEntry* entry = &slot;
  if (!entry->address) {
    // Past the cache's largest size (a file of that many distinct names)
    // the table answers each new name each time.
    if ((m_tagCacheUsed + 1) * 2 > m_tagCache.size()) {
      if (m_tagCache.size() >= kTagCacheMaxSize) return item;
      std::vector<TagCacheEntry> old(m_tagCache.size() * 2);
      old.swap(m_tagCache);
      for (TagCacheEntry& kept : old)
        if (kept.address) TagCacheSlot(kept.address) = std::move(kept);
      entry = &TagCacheSlot(name);
    }
    ++m_tagCacheUsed;
    entry->address = name;
  }
  entry->name.assign(name);
  entry->item = item;
  return item;
}

CNewParamCell* CNewXmlArch::GetElementCell(std::string_view element) const {
  // Handlers mostly ask for their own element's cell.
  if (m_handling && m_handling->GetKey() == element) return m_handling->GetCell();
  CTagItem* item = m_table ? m_table->FindTag(element) : nullptr;
  return item ? item->GetCell() : nullptr;
}

void CNewXmlArch::SkipElement(std::string_view element) {
  CTagItem* item = m_table ? m_table->FindTag(element) : nullptr;
  if (!item) return;
  item->DropCell();
  for (std::size_t i = m_openCount; i > 0; --i) {
    if (m_open[i - 1].item == item) {
      if (m_skipFrom == 0 || i < m_skipFrom) m_skipFrom = i;
      return;
    }
  }
}

void CNewXmlArch::DropElementCell(std::string_view element) {
  if (CTagItem* item = m_table ? m_table->FindTag(element) : nullptr) item->DropCell();
}

// --- Messages --------------------------------------------------------------------

const char* CNewXmlArch::ErrorMessage(int code) {
  return code >= 1 && code <= 13 ? kMessages[code - 1] : nullptr;
}

void CNewXmlArch::Report(const char* kind, int line, std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::string entry = std::string(kind) + " " + std::to_string(line) + "]: ";
  entry.append(text);
  entry += '\n';
  m_messages += entry;
  if (m_logFile.empty()) return;
  if (std::FILE* log = std::fopen(m_logFile.c_str(), "ab")) {
    std::fwrite(entry.data(), 1, entry.size(), log);
    std::fclose(log);
  }
}

void CNewXmlArch::Error(std::string_view text) {
  Report("Error [Line", GetLine(), text);
  m_errorState = kErrUnknown;
}

void CNewXmlArch::Warning(std::string_view text) { Report("Warning [line", GetLine(), text); }

void CNewXmlArch::SetError(int code) {
  if (code == kErrNone) {
    m_errorState = kErrNone;
    return;
  }
  if (code < 1 || code > 13) code = kErrUnknown;
  Error(kMessages[code - 1]);
  m_errorState = code;
}

void CNewXmlArch::Warning(int code) {
  if (const char* text = ErrorMessage(code)) Warning(std::string_view(text));
}
