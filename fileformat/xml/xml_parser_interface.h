// The process-wide binding of the XML and HTML parser library, shared by
// reference count, and the base of every SAX handler.
//
// Every parse made through this binding refuses outside content: no network
// access, no external entities, no external DTD subset, and only the
// predefined entities and character references are expanded (the handler
// table installs no entity callbacks, so declared entities stay undefined).
#pragma once

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlstring.h>

#include <cstddef>

#include "fileformat/xml/sx_library_loader.h"

namespace mv {

// The library's entry points, bound by name; each null when missing.
struct XmlEntryPoints {
  decltype(&::xmlMemSetup) xmlMemSetup = nullptr;
  decltype(&::xmlInitParser) xmlInitParser = nullptr;
  decltype(&::xmlCreatePushParserCtxt) xmlCreatePushParserCtxt = nullptr;
  decltype(&::xmlCreateIOParserCtxt) xmlCreateIOParserCtxt = nullptr;
  decltype(&::xmlParseChunk) xmlParseChunk = nullptr;
  decltype(&::xmlFreeParserCtxt) xmlFreeParserCtxt = nullptr;
  decltype(&::htmlCreatePushParserCtxt) htmlCreatePushParserCtxt = nullptr;
  decltype(&::htmlParseChunk) htmlParseChunk = nullptr;
  decltype(&::htmlFreeParserCtxt) htmlFreeParserCtxt = nullptr;
  decltype(&::xmlStopParser) xmlStopParser = nullptr;
  decltype(&::xmlCleanupParser) xmlCleanupParser = nullptr;
  decltype(&::xmlEncodeEntitiesReentrant) xmlEncodeEntitiesReentrant = nullptr;
  // Not exported by every build of the library; looked up by name all the same.
  const xmlChar* (*xmlEncodeEntitiesReentrantText)(xmlDocPtr, const xmlChar*) = nullptr;
  decltype(&::xmlEncodeSpecialChars) xmlEncodeSpecialChars = nullptr;
  decltype(&::xmlStrdup) xmlStrdup = nullptr;
  decltype(&::xmlStrndup) xmlStrndup = nullptr;
  decltype(&::xmlStrchr) xmlStrchr = nullptr;
  decltype(&::xmlStrstr) xmlStrstr = nullptr;
  decltype(&::xmlStrcasestr) xmlStrcasestr = nullptr;
  decltype(&::xmlStrcmp) xmlStrcmp = nullptr;
  decltype(&::xmlStrncmp) xmlStrncmp = nullptr;
  decltype(&::xmlStrcasecmp) xmlStrcasecmp = nullptr;
  decltype(&::xmlStrncasecmp) xmlStrncasecmp = nullptr;
  decltype(&::xmlStrlen) xmlStrlen = nullptr;
  decltype(&::xmlStrcat) xmlStrcat = nullptr;
  decltype(&::xmlStrncat) xmlStrncat = nullptr;
  decltype(&::xmlDetectCharEncoding) xmlDetectCharEncoding = nullptr;
  decltype(&::xmlCheckUTF8) xmlCheckUTF8 = nullptr;
  decltype(&::xmlUTF8Strlen) xmlUTF8Strlen = nullptr;
  decltype(&::xmlUTF8Strndup) xmlUTF8Strndup = nullptr;
};

}  // namespace mv

class CSAXInterface;

class CXMLParserInterface : public CSXLibraryLoader {
 public:
  // Loads the parser library; Bind looks its entry points up.
  CXMLParserInterface();
  ~CXMLParserInterface() override;

  // False when already bound or nothing is loaded.
  virtual bool Bind();
  // xmlInitParser when bound; false otherwise.
  virtual bool Initialize();
  // xmlCleanupParser when bound; whether it ran.
  virtual bool Cleanup();

  bool IsBound() const { return m_bound; }
  const mv::XmlEntryPoints& Entries() const { return m_entries; }
  // Frees a string the library allocated, with the library's own free.
  void FreeString(void* text) const;

  // Push parsing. Each answers 0 or null when an entry point or the handler
  // is missing. The handler must have been initialised (CSAXInterface::Init).
  xmlParserCtxtPtr CreateXMLPushContext(CSAXInterface* handler, const char* bytes, int length) const;
  int ParseXMLChunk(xmlParserCtxtPtr context, const char* bytes, int length, int terminate) const;
  void FreeXMLContext(xmlParserCtxtPtr context) const;
  htmlParserCtxtPtr CreateHTMLPushContext(CSAXInterface* handler, const char* bytes, int length) const;
  int ParseHTMLChunk(htmlParserCtxtPtr context, const char* bytes, int length, int terminate) const;
  void FreeHTMLContext(htmlParserCtxtPtr context) const;

  // The value of the first attribute named `name` regardless of case; null
  // when none, when an argument is null or when the library is not bound.
  static const char* GetAttributeValue(const char** attributes, const char* name);

 private:
  bool m_bound = false;
  mv::XmlEntryPoints m_entries;
  xmlFreeFunc m_free = nullptr;  // the library's free, from xmlMemGet
};

// The first reference creates and binds the binding; it never fails: when
// the library cannot be loaded the binding exists unbound. One release per
// acquire; the last deletes the binding and unloads the library.
CXMLParserInterface* AcquireXMLParserInterface();
void ReleaseXMLParserInterface();

// Same as CXMLParserInterface::GetAttributeValue.
const char* FindSaxAttribute(const char** attributes, const char* name);
// Text in the ANSI code page into `destination` (at most `capacity` units,
// terminated); `length` -1 up to the terminator. The destination, or null
// when it is null, the text is null or the result does not fit.
char16_t* MultiByteToWide(char16_t* destination, const char* text, int length, int capacity);

// Base of every SAX handler: turns the parser's callbacks into virtual
// operations. Names and texts are UTF-8.
class CSAXInterface {
 public:
  CSAXInterface() = default;
  CSAXInterface(const CSAXInterface&) = delete;
  CSAXInterface& operator=(const CSAXInterface&) = delete;
  virtual ~CSAXInterface();

  // Fills the callback table; called once before the first parse.
  virtual void Init();
  virtual void ReportError(const char* text) { OnParserError(text); }
  virtual void ReportFatalError(const char* text) { OnParserFatalError(text); }
  virtual void OnStartDocument() {}
  virtual void OnEndDocument() {}
  // `attributes` alternates names and values and ends with a null name; null
  // for an element without attributes.
  virtual void OnStartElement(const char* name, const char** attributes);
  virtual void OnEndElement(const char* name);
  // `text` holds `length` bytes and is not terminated.
  virtual void OnCharacters(const char* text, int length);
  virtual void OnParserError(const char* text);
  virtual void OnParserFatalError(const char* text);

  bool IsInitialized() const { return m_initialized; }
  xmlSAXHandler* GetTable() { return &m_table; }

 private:
  bool m_initialized = false;
  // A full table with only the version-1 callbacks set, so that parsers
  // copying either size read initialised memory.
  xmlSAXHandler m_table{};
};
