#include "fileformat/xml/xml_parser_interface.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/util/string_path.h"

namespace {

std::mutex g_bindingLock;
CXMLParserInterface* g_binding = nullptr;  // guarded by g_bindingLock
int g_references = 0;                      // guarded by g_bindingLock

// Contexts made here carry this mark in their private slot; the entity loader
// refuses every external resource they ask for and leaves other users of the
// library to the loader that was installed before.
char g_contextMark;
xmlExternalEntityLoader g_previousLoader = nullptr;

xmlParserInputPtr RefusingEntityLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (context && context->_private == &g_contextMark) return nullptr;
  return g_previousLoader ? g_previousLoader(url, id, context) : nullptr;
}

void InstallRefusingLoader() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_previousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(RefusingEntityLoader);
  });
}

// Closes the door on everything outside the bytes handed to the parser.
void HardenContext(xmlParserCtxtPtr context, bool html) {
  InstallRefusingLoader();
  context->_private = &g_contextMark;
  if (html) {
    htmlCtxtUseOptions(context, HTML_PARSE_NONET);
  } else {
    // No DTD loading, no network; keep the library's expansion limits.
    xmlCtxtUseOptions(context, XML_PARSE_NONET);
    context->loadsubset = 0;
    context->validate = 0;
  }
  context->replaceEntities = 1;
}

template <typename Fn>
void BindEntry(const CXMLParserInterface& binding, Fn& slot, const char* name) {
  slot = reinterpret_cast<Fn>(binding.GetProc(name));
}

CSAXInterface* HandlerOf(void* userData) { return static_cast<CSAXInterface*>(userData); }

std::string FormatMessage(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void StartDocumentThunk(void* user) { HandlerOf(user)->OnStartDocument(); }
void EndDocumentThunk(void* user) { HandlerOf(user)->OnEndDocument(); }
void StartElementThunk(void* user, const xmlChar* name, const xmlChar** attributes) {
  HandlerOf(user)->OnStartElement(reinterpret_cast<const char*>(name), reinterpret_cast<const char**>(attributes));
}
void EndElementThunk(void* user, const xmlChar* name) {
  HandlerOf(user)->OnEndElement(reinterpret_cast<const char*>(name));
}
void CharactersThunk(void* user, const xmlChar* text, int length) {
  HandlerOf(user)->OnCharacters(reinterpret_cast<const char*>(text), length);
}
void ErrorThunk(void* user, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatMessage(format, args);
  va_end(args);
  if (!text.empty()) HandlerOf(user)->ReportError(text.c_str());
}
void FatalErrorThunk(void* user, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatMessage(format, args);
  va_end(args);
  if (!text.empty()) HandlerOf(user)->ReportFatalError(text.c_str());
}

}  // namespace

CXMLParserInterface::CXMLParserInterface() { Load("libxml2.dll"); }

CXMLParserInterface::~CXMLParserInterface() = default;

bool CXMLParserInterface::Bind() {
  if (m_bound || !IsLoaded()) return false;
  mv::XmlEntryPoints& e = m_entries;
  BindEntry(*this, e.xmlMemSetup, "xmlMemSetup");
  BindEntry(*this, e.xmlInitParser, "xmlInitParser");
  BindEntry(*this, e.xmlCreatePushParserCtxt, "xmlCreatePushParserCtxt");
  BindEntry(*this, e.xmlCreateIOParserCtxt, "xmlCreateIOParserCtxt");
  BindEntry(*this, e.xmlParseChunk, "xmlParseChunk");
  BindEntry(*this, e.xmlFreeParserCtxt, "xmlFreeParserCtxt");
  BindEntry(*this, e.htmlCreatePushParserCtxt, "htmlCreatePushParserCtxt");
  BindEntry(*this, e.htmlParseChunk, "htmlParseChunk");
  BindEntry(*this, e.htmlFreeParserCtxt, "htmlFreeParserCtxt");
  BindEntry(*this, e.xmlStopParser, "xmlStopParser");
  BindEntry(*this, e.xmlCleanupParser, "xmlCleanupParser");
  BindEntry(*this, e.xmlEncodeEntitiesReentrant, "xmlEncodeEntitiesReentrant");
  BindEntry(*this, e.xmlEncodeEntitiesReentrantText, "xmlEncodeEntitiesReentrantText");
  BindEntry(*this, e.xmlEncodeSpecialChars, "xmlEncodeSpecialChars");
  BindEntry(*this, e.xmlStrdup, "xmlStrdup");
  BindEntry(*this, e.xmlStrndup, "xmlStrndup");
  BindEntry(*this, e.xmlStrchr, "xmlStrchr");
  BindEntry(*this, e.xmlStrstr, "xmlStrstr");
  BindEntry(*this, e.xmlStrcasestr, "xmlStrcasestr");
  BindEntry(*this, e.xmlStrcmp, "xmlStrcmp");
  BindEntry(*this, e.xmlStrncmp, "xmlStrncmp");
  BindEntry(*this, e.xmlStrcasecmp, "xmlStrcasecmp");
  BindEntry(*this, e.xmlStrncasecmp, "xmlStrncasecmp");
  BindEntry(*this, e.xmlStrlen, "xmlStrlen");
  BindEntry(*this, e.xmlStrcat, "xmlStrcat");
  BindEntry(*this, e.xmlStrncat, "xmlStrncat");
  BindEntry(*this, e.xmlDetectCharEncoding, "xmlDetectCharEncoding");
  BindEntry(*this, e.xmlCheckUTF8, "xmlCheckUTF8");
  BindEntry(*this, e.xmlUTF8Strlen, "xmlUTF8Strlen");
  BindEntry(*this, e.xmlUTF8Strndup, "xmlUTF8Strndup");
  decltype(&::xmlMemGet) memGet = nullptr;
  BindEntry(*this, memGet, "xmlMemGet");
  if (memGet) {
    xmlMallocFunc mallocFn = nullptr;
    xmlReallocFunc reallocFn = nullptr;
    xmlStrdupFunc strdupFn = nullptr;
    memGet(&m_free, &mallocFn, &reallocFn, &strdupFn);
  }
  m_bound = true;
  return true;
}

bool CXMLParserInterface::Initialize() {
  if (!m_bound) return false;
  if (m_entries.xmlInitParser) m_entries.xmlInitParser();
  return true;
}

bool CXMLParserInterface::Cleanup() {
  if (!m_entries.xmlCleanupParser) return false;
  m_entries.xmlCleanupParser();
  return true;
}

void CXMLParserInterface::FreeString(void* text) const {
  if (!text) return;
  if (m_free)
    m_free(text);
  else
    xmlFree(text);
}

xmlParserCtxtPtr CXMLParserInterface::CreateXMLPushContext(CSAXInterface* handler, const char* bytes,
                                                           int length) const {
  if (!handler || !m_entries.xmlCreatePushParserCtxt) return nullptr;
  xmlParserCtxtPtr context =
      m_entries.xmlCreatePushParserCtxt(handler->GetTable(), handler, bytes, length, nullptr);
  if (context) HardenContext(context, false);
  return context;
}

int CXMLParserInterface::ParseXMLChunk(xmlParserCtxtPtr context, const char* bytes, int length,
                                       int terminate) const {
  if (!context || !m_entries.xmlParseChunk) return 0;
  return m_entries.xmlParseChunk(context, bytes, length, terminate);
}

namespace {
// The parser keeps entity declarations of a document type in a scratch
// document of its own, which freeing the context leaves behind.
void ReleaseScratchDocument(xmlParserCtxtPtr context) {
  if (context->myDoc) {
    xmlFreeDoc(context->myDoc);
    context->myDoc = nullptr;
  }
}
}  // namespace

void CXMLParserInterface::FreeXMLContext(xmlParserCtxtPtr context) const {
  if (!context || !m_entries.xmlFreeParserCtxt) return;
  ReleaseScratchDocument(context);
  m_entries.xmlFreeParserCtxt(context);
}

htmlParserCtxtPtr CXMLParserInterface::CreateHTMLPushContext(CSAXInterface* handler, const char* bytes,
                                                             int length) const {
  if (!handler || !m_entries.htmlCreatePushParserCtxt) return nullptr;
  xmlCharEncoding encoding = XML_CHAR_ENCODING_NONE;
  if (m_entries.xmlDetectCharEncoding && bytes && length > 3)
    encoding = m_entries.xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(bytes), length);
  htmlParserCtxtPtr context = m_entries.htmlCreatePushParserCtxt(reinterpret_cast<htmlSAXHandlerPtr>(handler->GetTable()),
                                                                 handler, bytes, length, nullptr, encoding);
  if (context) HardenContext(context, true);
  return context;
}

int CXMLParserInterface::ParseHTMLChunk(htmlParserCtxtPtr context, const char* bytes, int length,
                                        int terminate) const {
  if (!context || !m_entries.htmlParseChunk) return 0;
  return m_entries.htmlParseChunk(context, bytes, length, terminate);
}

void CXMLParserInterface::FreeHTMLContext(htmlParserCtxtPtr context) const {
  if (!context || !m_entries.htmlFreeParserCtxt) return;
  ReleaseScratchDocument(context);
  m_entries.htmlFreeParserCtxt(context);
}

const char* CXMLParserInterface::GetAttributeValue(const char** attributes, const char* name) {
  if (!attributes || !name) return nullptr;
  CXMLParserInterface* binding = AcquireXMLParserInterface();
  const char* found = nullptr;
  if (binding->IsBound() && binding->Entries().xmlStrcasecmp) {
    for (const char** pair = attributes; *pair; pair += 2) {
      if (binding->Entries().xmlStrcasecmp(reinterpret_cast<const xmlChar*>(*pair),
                                           reinterpret_cast<const xmlChar*>(name)) == 0) {
        found = pair[1];
        break;
      }
    }
  }
  ReleaseXMLParserInterface();
  return found;
}

CXMLParserInterface* AcquireXMLParserInterface() {
  std::lock_guard<std::mutex> lock(g_bindingLock);
  ++g_references;
  if (!g_binding) {
    g_binding = new CXMLParserInterface();  // owned by the reference count
    g_binding->Bind();
  }
  return g_binding;
}

void ReleaseXMLParserInterface() {
  std::unique_ptr<CXMLParserInterface> doomed;
  {
    std::lock_guard<std::mutex> lock(g_bindingLock);
    if (g_references == 0) return;  // a release without an acquire changes nothing
    if (--g_references == 0) doomed.reset(std::exchange(g_binding, nullptr));
  }
}

const char* FindSaxAttribute(const char** attributes, const char* name) {
  return CXMLParserInterface::GetAttributeValue(attributes, name);
}

char16_t* MultiByteToWide(char16_t* destination, const char* text, int length, int capacity) {
  if (!destination || !text || capacity <= 0) return nullptr;
  const std::u16string wide = MultiByteToCString(text, length, mv::GetAnsiCodePage());
  if (wide.size() + 1 > static_cast<std::size_t>(capacity)) return nullptr;
  wide.copy(destination, wide.size());
  destination[wide.size()] = u'\0';
  return destination;
}

CSAXInterface::~CSAXInterface() = default;

void CSAXInterface::Init() {
  m_table = xmlSAXHandler{};
  m_table.startDocument = StartDocumentThunk;
  m_table.endDocument = EndDocumentThunk;
  m_table.startElement = StartElementThunk;
  m_table.endElement = EndElementThunk;
  m_table.characters = CharactersThunk;
  m_table.warning = ErrorThunk;
  m_table.error = ErrorThunk;
  m_table.fatalError = FatalErrorThunk;
  m_table.initialized = 1;  // version-1 handler: no namespace callbacks
  m_initialized = true;
}

void CSAXInterface::OnStartElement(const char*, const char**) {}
void CSAXInterface::OnEndElement(const char*) {}
void CSAXInterface::OnCharacters(const char*, int) {}
void CSAXInterface::OnParserError(const char*) {}
void CSAXInterface::OnParserFatalError(const char*) {}
