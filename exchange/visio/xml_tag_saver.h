// CXMLTagSaver: writes elements through an XML archive and ends, when it is
// destroyed, every element it opened and did not close, innermost first. A
// writer that keeps one as a local object therefore leaves the archive at
// the depth it found it, whatever path it returns by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fileformat/xml/new_xml_arch.h"

class CXMLTagSaver {
 public:
  explicit CXMLTagSaver(CNewXmlArch& archive) : m_archive(&archive) {}
  ~CXMLTagSaver() {
    while (!m_open.empty()) Close();
  }
  CXMLTagSaver(const CXMLTagSaver&) = delete;
  CXMLTagSaver& operator=(const CXMLTagSaver&) = delete;

  // The start tag, left open for attributes.
  void Open(std::string_view name) {
    m_open.emplace_back(name);
    m_archive->WriteStartTag(name);
  }
  // The start tag closed: the value follows on the same line.
  void OpenValue(std::string_view name) {
    Open(name);
    m_archive->CloseStartTag();
  }
  // The start tag closed and the line ended: child elements follow.
  void OpenBlock(std::string_view name) {
    OpenValue(name);
    m_archive->EndLine();
  }
  // The end tag of the innermost element this saver opened.
  void Close() {
    if (m_open.empty()) return;
    m_archive->WriteEndTag(m_open.back());
    m_open.pop_back();
  }

 private:
  CNewXmlArch* m_archive;          // not owned
  std::vector<std::string> m_open;  // innermost last
};
