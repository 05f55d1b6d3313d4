// The multi-page report of "Gauge One" with a report list: one page per
// report built from the report masters of a library, joined by Home,
// Previous and Next buttons, with contents pages listing projects and
// reports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMVDocument;
class CMVLibrary;
class CMVPage;
class CMVPaint;
class IVisualReportHost;

// The project a report file belongs to: the last "Project" element's Name
// and ID. A missing or unreadable file gives an empty name and 0.
class CGetProjectNameByReportXML {
 public:
  explicit CGetProjectNameByReportXML(const std::string& path);
  // Parses report bytes already in memory.
  CGetProjectNameByReportXML(const char* bytes, std::size_t size);
  const std::u16string& GetName() const { return m_name; }
  std::int32_t GetId() const { return m_id; }

 private:
  void Parse(const std::function<int(char*, int)>& read);
  std::u16string m_name;
  std::int32_t m_id = 0;
};

class CReportBook {
 public:
  using Report = std::pair<std::u16string, std::u16string>;  // name, file path
  // Masters of the buttons and contents entries in the report library.
  static constexpr const char16_t* kHomeButton = u"Home Button";
  static constexpr const char16_t* kPreviousButton = u"Previous Page Button";
  static constexpr const char16_t* kNextButton = u"Next Page Button";
  static constexpr const char16_t* kProjectEntry = u"Select Project Button";
  static constexpr const char16_t* kReportEntry = u"Select Report Button";
  // Sub-identifiers of the contents pages' arrows.
  static constexpr std::uint32_t kPreviousArrow = 12797, kNextArrow = 12798;

  // `runProcedure` hands a report file to a placed report object's script;
  // `reportDone` is told when a report file has been used.
  CReportBook(CMVDocument& document, CMVLibrary& library, IVisualReportHost& host,
              std::function<void(CMVPaint&, const std::u16string&)> runProcedure,
              std::function<void(const std::u16string&)> reportDone);
  ~CReportBook();

  // Builds the report pages into the document (the template's: page 1
  // shows progress, page 2 is the first contents page). False, nothing
  // changed, when the template has fewer than two pages.
  bool Build(const std::vector<Report>& reports);

  // A copy of a library master on `page` at its centre; with `toTop` moved
  // up so that its centre lies half its height + 100 below the top. Null
  // when the master is missing or cannot be placed.
  CMVPaint* PlaceMaster(const std::u16string& master, CMVPage& page, bool toTop);

 private:
  enum class EntryKind { kProject, kReport };
  void AddEntry(EntryKind kind, const std::u16string& name, std::int32_t link, bool lastReport);
  void NewContentsPage();
  void LinkContentsPages();
  CMVPaint* PlaceButton(const std::u16string& master, CMVPage& page, std::int32_t link);
  std::int32_t LinkTo(const CMVPage& page);
  void SetProgress(int percent);

  CMVDocument& m_document;
  CMVLibrary& m_library;
  IVisualReportHost& m_host;
  std::function<void(CMVPaint&, const std::u16string&)> m_runProcedure;
  std::function<void(const std::u16string&)> m_reportDone;
  CMVPaint* m_progress = nullptr;
  // The contents page builder.
  int m_entriesOnPage = 0;
  CMVPage* m_contentsPage = nullptr;
  int m_contentsCounter = 1;
  std::vector<CMVPaint*> m_entries;
  std::vector<CMVPage*> m_contentsPages;
};
