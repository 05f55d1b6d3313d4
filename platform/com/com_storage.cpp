#include "platform/com/com_storage.h"

#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/com/com_internal.h"

namespace mv::com {
namespace {

// Stream sizes in version-3 compound files are 32-bit.
constexpr std::uint64_t kMaxStreamSize = 0xFFFFFFFFu;
// A damaged directory could describe a tree of any depth or size.
constexpr int kMaxDepth = 256;
constexpr std::size_t kMaxElements = 1u << 20;
constexpr HRESULT kFalse = 1;  // S_FALSE
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// libgsf reports what it finds wrong in a damaged file through GLib's log;
// the last report on this thread goes into our error text instead of the
// program's standard error.
thread_local std::string t_gsfReport;

void KeepGsfReport(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  t_gsfReport = message ? message : "";
}

void EnsureGsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils"})
      g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                        KeepGsfReport, nullptr);
  });
}

// The reason libgsf gave, as " (...)", or nothing.
std::string GsfReport() {
  std::string report = std::exchange(t_gsfReport, {});
  for (char& c : report)
    if (c == '\n') c = ' ';
  while (!report.empty() && report.back() == ' ') report.pop_back();
  return report.empty() ? "" : " (" + report + ")";
}

struct GObjectUnref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

std::string GErrorText(const GError* error) { return error && error->message ? error->message : "unknown error"; }

struct Node {
  std::u16string name;
  bool isStorage = false;
  CLSID clsid = CLSID_NULL;
  std::vector<std::shared_ptr<Node>> children;        // storages: in file or creation order
  std::shared_ptr<std::vector<std::uint8_t>> bytes;   // streams: null until read
  GPtr<GsfInput> source;                              // streams being read: where the bytes are
};

bool ValidName(std::u16string_view name) {
  if (name.empty() || name.size() > 31) return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u'/' || c == u'\\' || c == u':' || c == u'!'; });
}

std::u16string NameOf(LPCWSTR name) { return name ? std::u16string(name) : std::u16string(); }
std::string Utf8Of(std::u16string_view name) { return Utf16ToUtf8(name); }

// The file and the tree of one opened or created compound file, shared by
// its storages and streams. A writable file is written when the last of
// them lets go, unless nothing changed since the last commit.
class Document {
 public:
  Document(std::string path, bool writable) : m_path(std::move(path)), m_writable(writable) {}
  ~Document() {
    if (m_writable && (m_changed || m_writersHandedOut) && FAILED(Write())) std::fprintf(stderr, "%s\n", LastComError().c_str());
    if (m_temporaryFd >= 0) ::close(m_temporaryFd);
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  HRESULT Create() {
    m_root = std::make_shared<Node>();
    m_root->isStorage = true;
    const HRESULT hr = CreateTemporaryBeside(m_path, &m_temporaryFd, &m_temporary);
    m_changed = SUCCEEDED(hr);  // a new file is written even when left empty
    return hr;
  }

  HRESULT Open() {
    EnsureGsf();
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(OpenErrorCode(errno), "cannot open " + m_path + ": " + std::strerror(errno));
    std::uint8_t header[8] = {};
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = regular ? ::read(fd, header, sizeof header) : -1;
    ::close(fd);
    if (!regular) return Fail(STG_E_ACCESSDENIED, "not a regular file: " + m_path);
    if (got != sizeof header || std::memcmp(header, kSignature, sizeof header) != 0)
      return Fail(STG_E_FILEALREADYEXISTS, "not a compound file: " + m_path);

    t_gsfReport.clear();
    GError* error = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(m_path.c_str(), &error));
    if (!input) {
      const std::string text = GErrorText(error);
      g_clear_error(&error);
      return Fail(STG_E_ACCESSDENIED, "cannot open " + m_path + ": " + text);
    }
    GPtr<GsfInfile> infile(gsf_infile_msole_new(input.get(), &error));
    if (!infile) {
      const std::string text = GErrorText(error);
      g_clear_error(&error);
      return Fail(STG_E_DOCFILECORRUPT, "damaged compound file " + m_path + ": " + text + GsfReport());
    }
    m_root = std::make_shared<Node>();
    m_root->isStorage = true;
    m_root->clsid = ClassIdOf(infile.get());
    std::size_t count = 0;
    return ReadTree(infile.get(), *m_root, 0, &count);
  }

  // Reads a stream's bytes from the file on first use.
  HRESULT Load(Node& node) {
    if (node.bytes) return NOERROR;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    if (GsfInput* source = node.source.get()) {
      const gsf_off_t size = gsf_input_size(source);
      if (size < 0 || gsf_input_seek(source, 0, G_SEEK_SET))
        return Fail(STG_E_DOCFILECORRUPT, Damaged(node));
      // Grow as bytes arrive rather than trusting the recorded size up front.
      gsf_off_t done = 0;
      try {
        while (done < size) {
          const std::size_t chunk = static_cast<std::size_t>(std::min<gsf_off_t>(size - done, 1 << 16));
          const guint8* data = gsf_input_read(source, chunk, nullptr);
          if (!data) return Fail(STG_E_DOCFILECORRUPT, Damaged(node));
          bytes->insert(bytes->end(), data, data + chunk);
          done += static_cast<gsf_off_t>(chunk);
        }
      } catch (const std::bad_alloc&) {
        return Fail(STG_E_INSUFFICIENTMEMORY, "out of memory reading a stream of " + m_path);
      }
      node.source.reset();
    }
    node.bytes = std::move(bytes);
    return NOERROR;
  }

  // Writes the whole tree to a temporary file and renames it over the target.
  HRESULT Write() {
    HRESULT hr = LoadAll(*m_root);
    if (FAILED(hr)) return hr;
    if (m_temporaryFd < 0) {
      hr = CreateTemporaryBeside(m_path, &m_temporaryFd, &m_temporary);
      if (FAILED(hr)) return hr;
    }
    std::FILE* file = ::fdopen(m_temporaryFd, "wb");
    if (!file) return Fail(STG_E_WRITEFAULT, "cannot write " + m_path + ": " + std::strerror(errno));
    m_temporaryFd = -1;  // the stream owns it now
    EnsureGsf();
    bool ok = true;
    {
      GPtr<GsfOutput> sink(gsf_output_stdio_new_FILE(m_temporary.c_str(), file, TRUE));
      GPtr<GsfOutfile> outfile(sink ? gsf_outfile_msole_new(sink.get()) : nullptr);
      ok = outfile && WriteTree(outfile.get(), *m_root);
      if (outfile) ok = gsf_output_close(GSF_OUTPUT(outfile.get())) && ok;
      if (sink && !gsf_output_is_closed(sink.get())) ok = gsf_output_close(sink.get()) && ok;
    }
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) return Fail(STG_E_WRITEFAULT, "cannot write " + m_path);
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
      return Fail(STG_E_CANTSAVE, "cannot replace " + m_path + ": " + std::strerror(errno));
    m_temporary.clear();
    SyncFolderOf(m_path);
    m_changed = false;
    return NOERROR;
  }

  const std::shared_ptr<Node>& Root() const { return m_root; }
  bool Writable() const { return m_writable; }
  void MarkChanged() { m_changed = true; }
  // Bytes written through streams are not tracked: once a writable stream
  // was handed out, the file is written again at the end.
  void MarkWriterHandedOut() { m_writersHandedOut = true; }

 private:
  static CLSID ClassIdOf(GsfInfile* infile) {
    guint8 bytes[16] = {};
    if (!GSF_IS_INFILE_MSOLE(infile) || !gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile), bytes))
      return CLSID_NULL;
    return GuidFromBytes(bytes);
  }

  std::string Damaged(const Node& node) const {
    return "damaged compound file " + m_path + ": stream \"" + Utf8Of(node.name) + "\" cannot be read" + GsfReport();
  }

  HRESULT ReadTree(GsfInfile* folder, Node& node, int depth, std::size_t* count) {
    if (depth > kMaxDepth) return Fail(STG_E_DOCFILECORRUPT, "damaged compound file " + m_path + ": storages nested too deep");
    const int children = gsf_infile_num_children(folder);
    for (int i = 0; i < children; ++i) {
      if (++*count > kMaxElements) return Fail(STG_E_DOCFILECORRUPT, "damaged compound file " + m_path + ": too many elements");
      const char* name = gsf_infile_name_by_index(folder, i);
      GPtr<GsfInput> child(gsf_infile_child_by_index(folder, i));
      if (!name || !child) {
        return Fail(STG_E_DOCFILECORRUPT, "damaged compound file " + m_path + ": an element cannot be read" + GsfReport());
      }
      auto element = std::make_shared<Node>();
      element->name = Utf8ToUtf16(name);
      if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
        element->isStorage = true;
        element->clsid = ClassIdOf(GSF_INFILE(child.get()));
        const HRESULT hr = ReadTree(GSF_INFILE(child.get()), *element, depth + 1, count);
        if (FAILED(hr)) return hr;
      } else {
        element->source = std::move(child);
      }
      node.children.push_back(std::move(element));
    }
    return NOERROR;
  }

  HRESULT LoadAll(Node& node) {
    for (const auto& child : node.children) {
      const HRESULT hr = child->isStorage ? LoadAll(*child) : Load(*child);
      if (FAILED(hr)) return hr;
    }
    return NOERROR;
  }

  static bool WriteTree(GsfOutfile* folder, const Node& node) {
    if (node.clsid != CLSID_NULL && GSF_IS_OUTFILE_MSOLE(folder)) {
      guint8 bytes[16];
      GuidToBytes(node.clsid, bytes);
      if (!gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(folder), bytes)) return false;
    }
    for (const auto& child : node.children) {
      GPtr<GsfOutput> out(gsf_outfile_new_child(folder, Utf8Of(child->name).c_str(), child->isStorage));
      if (!out) return false;
      bool ok = true;
      if (child->isStorage) {
        ok = WriteTree(GSF_OUTFILE(out.get()), *child);
      } else if (child->bytes && !child->bytes->empty()) {
        ok = gsf_output_write(out.get(), child->bytes->size(), child->bytes->data());
      }
      ok = gsf_output_close(out.get()) && ok;
      if (!ok) return false;
    }
    return true;
  }

  std::string m_path;
  bool m_writable;
  bool m_changed = false;           // structure changed since the last write
  bool m_writersHandedOut = false;  // a writable stream was ever opened
  std::shared_ptr<Node> m_root;
  int m_temporaryFd = -1;     // the temporary file while not yet written
  std::string m_temporary;    // its name; empty once renamed over the target
};

class Enumerator final : public RefCounted<IEnumSTATSTG> {
 public:
  explicit Enumerator(std::shared_ptr<const std::vector<STATSTG>> entries) : m_entries(std::move(entries)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerQuery(iid, object, {IID_IEnumSTATSTG}); }
  HRESULT Next(ULONG count, STATSTG* entries, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!entries && count) return STG_E_INVALIDPOINTER;
    ULONG n = 0;
    while (n < count && m_next < m_entries->size()) entries[n++] = (*m_entries)[m_next++];
    if (fetched) *fetched = n;
    return n == count ? NOERROR : kFalse;
  }
  HRESULT Skip(ULONG count) override {
    const std::size_t left = m_entries->size() - m_next;
    m_next += std::min<std::size_t>(count, left);
    return count <= left ? NOERROR : kFalse;
  }
  HRESULT Reset() override {
    m_next = 0;
    return NOERROR;
  }
  HRESULT Clone(IEnumSTATSTG** enumerator) override {
    if (!enumerator) return STG_E_INVALIDPOINTER;
    auto* clone = new Enumerator(m_entries);
    clone->m_next = m_next;
    *enumerator = clone;
    return NOERROR;
  }

 private:
  std::shared_ptr<const std::vector<STATSTG>> m_entries;
  std::size_t m_next = 0;
};

class Storage final : public RefCounted<IStorage> {
 public:
  Storage(std::shared_ptr<Document> document, std::shared_ptr<Node> node, DWORD mode, bool isRoot)
      : m_document(std::move(document)), m_node(std::move(node)), m_mode(mode), m_isRoot(isRoot) {}

  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerQuery(iid, object, {IID_IStorage}); }

  HRESULT CreateStream(LPCWSTR name, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStream** stream) override {
    if (!stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    std::shared_ptr<Node> node;
    const HRESULT hr = CreateElement(name, grfMode, reserved1 | reserved2, false, &node);
    if (FAILED(hr)) return hr;
    node->bytes = std::make_shared<std::vector<std::uint8_t>>();
    *stream = NewStream(*node, grfMode);
    return NOERROR;
  }

  HRESULT OpenStream(LPCWSTR name, void* reserved1, DWORD grfMode, DWORD reserved2, IStream** stream) override {
    if (!stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    if (reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
    std::shared_ptr<Node> node;
    HRESULT hr = FindElement(name, grfMode, false, &node);
    if (FAILED(hr)) return hr;
    hr = m_document->Load(*node);
    if (FAILED(hr)) return hr;
    *stream = NewStream(*node, grfMode);
    return NOERROR;
  }

  HRESULT CreateStorage(LPCWSTR name, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStorage** storage) override {
    if (!storage) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    std::shared_ptr<Node> node;
    const HRESULT hr = CreateElement(name, grfMode, reserved1 | reserved2, true, &node);
    if (FAILED(hr)) return hr;
    *storage = new Storage(m_document, node, grfMode, false);
    return NOERROR;
  }

  HRESULT OpenStorage(LPCWSTR name, IStorage* priority, DWORD grfMode, SNB exclude, DWORD reserved,
                      IStorage** storage) override {
    if (!storage) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (priority || exclude || reserved) return STG_E_INVALIDPARAMETER;
    std::shared_ptr<Node> node;
    const HRESULT hr = FindElement(name, grfMode, true, &node);
    if (FAILED(hr)) return hr;
    *storage = new Storage(m_document, node, grfMode, false);
    return NOERROR;
  }

  HRESULT DestroyElement(LPCWSTR name) override {
    if (!Writable()) return STG_E_ACCESSDENIED;
    auto& children = m_node->children;
    const auto found = Find(NameOf(name));
    if (found == children.end()) return STG_E_FILENOTFOUND;
    children.erase(found);
    m_document->MarkChanged();
    return NOERROR;
  }

  HRESULT RenameElement(LPCWSTR oldName, LPCWSTR newName) override {
    if (!Writable()) return STG_E_ACCESSDENIED;
    const std::u16string to = NameOf(newName);
    if (!ValidName(to)) return STG_E_INVALIDNAME;
    const auto found = Find(NameOf(oldName));
    if (found == m_node->children.end()) return STG_E_FILENOTFOUND;
    const auto clash = Find(to);
    if (clash != m_node->children.end() && clash != found) return STG_E_ACCESSDENIED;
    (*found)->name = to;
    m_document->MarkChanged();
    return NOERROR;
  }

  HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** enumerator) override {
    if (!enumerator) return STG_E_INVALIDPOINTER;
    *enumerator = nullptr;
    if (reserved1 || reserved2 || reserved3) return STG_E_INVALIDPARAMETER;
    auto entries = std::make_shared<std::vector<STATSTG>>();
    for (const auto& child : m_node->children) entries->push_back(Describe(*child, STATFLAG_DEFAULT, 0));
    *enumerator = new Enumerator(std::move(entries));
    return NOERROR;
  }

  HRESULT Commit(DWORD) override {
    if (!m_isRoot || !Writable()) return NOERROR;
    ClearError();
    return m_document->Write();
  }

  HRESULT SetClass(REFCLSID clsid) override {
    if (!Writable()) return STG_E_ACCESSDENIED;
    m_node->clsid = clsid;
    m_document->MarkChanged();
    return NOERROR;
  }

  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = Describe(*m_node, flags, m_mode);
    return NOERROR;
  }

 private:
  bool Writable() const { return m_document->Writable() && (m_mode & STGM_ACCESS_MASK) != STGM_READ; }

  std::vector<std::shared_ptr<Node>>::iterator Find(std::u16string_view name) {
    return std::find_if(m_node->children.begin(), m_node->children.end(),
                        [&](const std::shared_ptr<Node>& child) { return EqualsNoCase(child->name, name); });
  }

  HRESULT CreateElement(LPCWSTR name, DWORD grfMode, DWORD reserved, bool isStorage, std::shared_ptr<Node>* node) {
    if (reserved) return STG_E_INVALIDPARAMETER;
    if ((grfMode & STGM_ACCESS_MASK) == STGM_ACCESS_MASK) return STG_E_INVALIDFLAG;
    if (!Writable() || (grfMode & STGM_ACCESS_MASK) == STGM_READ) return STG_E_ACCESSDENIED;
    const std::u16string text = NameOf(name);
    if (!ValidName(text)) return STG_E_INVALIDNAME;
    auto element = std::make_shared<Node>();
    element->name = text;
    element->isStorage = isStorage;
    const auto found = Find(text);
    if (found != m_node->children.end()) {
      if (!(grfMode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
      *found = element;  // replaced in place: the file order stays
    } else {
      m_node->children.push_back(element);
    }
    m_document->MarkChanged();
    *node = std::move(element);
    return NOERROR;
  }

  HRESULT FindElement(LPCWSTR name, DWORD grfMode, bool isStorage, std::shared_ptr<Node>* node) {
    if ((grfMode & STGM_ACCESS_MASK) == STGM_ACCESS_MASK) return STG_E_INVALIDFLAG;
    if ((grfMode & STGM_ACCESS_MASK) != STGM_READ && !Writable()) return STG_E_ACCESSDENIED;
    const std::u16string text = NameOf(name);
    if (!ValidName(text)) return STG_E_INVALIDNAME;
    const auto found = Find(text);
    if (found == m_node->children.end() || (*found)->isStorage != isStorage)
      return Fail(STG_E_FILENOTFOUND, "no " + std::string(isStorage ? "storage" : "stream") + " named \"" +
                                          Utf8Of(text) + "\"");
    *node = *found;
    return NOERROR;
  }

  IStream* NewStream(const Node& node, DWORD grfMode) {
    if ((grfMode & STGM_ACCESS_MASK) != STGM_READ) m_document->MarkWriterHandedOut();
    return new MemoryStream(node.bytes, grfMode, kMaxStreamSize, m_document, node.name);
  }

  static STATSTG Describe(const Node& node, DWORD flags, DWORD mode) {
    STATSTG stat;
    if (!(flags & STATFLAG_NONAME)) stat.pwcsName = node.name;
    stat.type = node.isStorage ? STGTY_STORAGE : STGTY_STREAM;
    if (!node.isStorage) {
      stat.cbSize.QuadPart = node.bytes ? node.bytes->size()
                                        : static_cast<std::uint64_t>(std::max<gsf_off_t>(0, gsf_input_size(node.source.get())));
    }
    stat.clsid = node.clsid;
    stat.grfMode = mode;
    return stat;
  }

  std::shared_ptr<Document> m_document;
  std::shared_ptr<Node> m_node;
  DWORD m_mode;     // STGM_* this storage was opened with
  bool m_isRoot;    // the storage of the file itself
};

}  // namespace

HRESULT CreateFile(const std::string& path, DWORD grfMode, IStorage** storage) {
  if (!storage) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  const DWORD access = grfMode & STGM_ACCESS_MASK;
  if (access == STGM_READ || access == STGM_ACCESS_MASK || (grfMode & STGM_CONVERT))
    return Fail(STG_E_INVALIDFLAG, "a compound file is created with write access");
  if (path.empty() || path.find('\0') != std::string::npos) return Fail(STG_E_INVALIDNAME, "invalid file name");
  struct stat info {};
  if (!(grfMode & STGM_CREATE) && ::stat(path.c_str(), &info) == 0)
    return Fail(STG_E_FILEALREADYEXISTS, "file exists: " + path);
  auto document = std::make_shared<Document>(path, true);
  const HRESULT hr = document->Create();
  if (FAILED(hr)) return hr;
  ClearError();
  *storage = new Storage(document, document->Root(), grfMode, true);
  return NOERROR;
}

HRESULT OpenFile(const std::string& path, DWORD grfMode, IStorage** storage) {
  if (!storage) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  const DWORD access = grfMode & STGM_ACCESS_MASK;
  if (access == STGM_ACCESS_MASK || (grfMode & (STGM_CREATE | STGM_CONVERT)))
    return Fail(STG_E_INVALIDFLAG, "invalid mode for opening a compound file");
  if (path.empty() || path.find('\0') != std::string::npos) return Fail(STG_E_INVALIDNAME, "invalid file name");
  if (access != STGM_READ && ::access(path.c_str(), W_OK) != 0)
    return Fail(OpenErrorCode(errno), "cannot write " + path + ": " + std::strerror(errno));
  auto document = std::make_shared<Document>(path, access != STGM_READ);
  const HRESULT hr = document->Open();
  if (FAILED(hr)) return hr;
  ClearError();
  *storage = new Storage(document, document->Root(), grfMode, true);
  return NOERROR;
}

}  // namespace mv::com

namespace mv {

HRESULT CreateStorageFile(const std::string& path, DWORD grfMode, IStorage** storage) {
  return com::CreateFile(path, grfMode, storage);
}

HRESULT OpenStorageFile(const std::string& path, DWORD grfMode, IStorage** storage) {
  return com::OpenFile(path, grfMode, storage);
}

}  // namespace mv

HRESULT StgCreateDocfile(LPCWSTR name, DWORD grfMode, DWORD reserved, IStorage** storage) {
  if (storage) *storage = nullptr;
  if (!name || reserved) return STG_E_INVALIDPARAMETER;
  return mv::CreateStorageFile(mv::Utf16ToUtf8(name), grfMode, storage);
}

HRESULT StgOpenStorage(LPCWSTR name, IStorage* priority, DWORD grfMode, SNB exclude, DWORD reserved,
                       IStorage** storage) {
  if (storage) *storage = nullptr;
  if (!name || priority || exclude || reserved) return STG_E_INVALIDPARAMETER;
  return mv::OpenStorageFile(mv::Utf16ToUtf8(name), grfMode, storage);
}

HRESULT StgIsStorageFile(LPCWSTR name) {
  if (!name) return STG_E_INVALIDNAME;
  const std::string path = mv::Utf16ToUtf8(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return mv::com::Fail(mv::com::OpenErrorCode(errno), "cannot open " + path + ": " + std::strerror(errno));
  std::uint8_t header[8] = {};
  const ssize_t got = ::read(fd, header, sizeof header);
  ::close(fd);
  return got == sizeof header && std::memcmp(header, mv::com::kSignature, sizeof header) == 0 ? NOERROR : mv::com::kFalse;
}
