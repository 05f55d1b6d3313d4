// Inter-application command files: a small XML file in which a companion
// planning program asks for one drawing. Opening one runs it: a new
// document is made, the one command the file names runs, and the file is
// deleted. Only the program's own commands exist; nothing in the file is
// ever run as a program or a script.
//
//   <Command>
//     <Name>Taskmap One</Name>
//     <Data Path='tasks.xml' MutexFilePathName='busy.flag'/>
//   </Command>
//
// "Taskmap One" draws the work breakdown of the task file (the
// collaboration task format) as a tree. "Gauge One" opens the report
// template named by DashboardType from the templates' "Project Management"
// folder and hands the report file to the template's procedure "DigestOne".
// The data and signal files are touched only where the companion program
// puts them: beside the command file or in the temporary folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fileformat/xml/tag_table.h"
#include "fileformat/xml/xml_serializer.h"

class CMVDocument;
class CMVPage;
class CMVScriptLevel;
class CNewXmlArch;

namespace mv {
// True while a command of a command file runs: the application swallows
// keyboard and command input, and a second command file is refused.
bool IsCommandFileRunning();
}  // namespace mv

class CIATags final : public CTagTable {
 public:
  bool RegisterTags() override;
  int GetDialect() const override { return 1601; }
};

// What "Gauge One" needs of the application. Without one the command
// reports that visual reports are not available.
class IVisualReportHost {
 public:
  virtual ~IVisualReportHost() = default;
  // The templates and libraries folders, ending with '/'.
  virtual std::u16string TemplatesFolder() const = 0;
  virtual std::u16string LibrariesFolder() const = 0;
  // Closes the command's new document: the report replaces it.
  virtual void CloseNewDocument() = 0;
  // Opens a template as a new document; null when it does not open.
  virtual CMVDocument* OpenTemplate(const std::u16string& path) = 0;
  // The document's script context, made when missing; null when none.
  virtual CMVScriptLevel* ScriptContextOf(CMVDocument& document) = 0;
  // Whether the document's scripts may run; asks the user about a document
  // that is not trusted yet. `reason` tells why not.
  virtual bool MayRunScripts(CMVDocument& document, CMVScriptLevel& level, std::u16string& reason) = 0;
  // Pages of the report, with their windows kept up to date; index -1
  // appends. Null or false when refused.
  virtual CMVPage* InsertPage(CMVDocument& document, int index) = 0;
  virtual bool DeletePage(CMVDocument& document, int index) = 0;
};

class CIACommandSerializer final : public CXmlSerializer {
 public:
  enum Kind { kTaskmap = 0, kGauge = 1, kNone = 2 };

  // `document`: where the command draws; `commandFolder`: the folder of
  // the command file. Without `allowTempFolder` only files beside the
  // command file are created or deleted.
  CIACommandSerializer(CMVDocument& document, std::u16string commandFolder, bool allowTempFolder = true,
                       IVisualReportHost* reports = nullptr);

  // The report procedure of the templates.
  static constexpr const char* kReportProcedure = "DigestOne";
  // How a call of the report procedure ended.
  enum class ProcedureRun { kRan, kNoProcedure, kNotCompiled };
  // Runs "DigestOne" of the script context (searched outward through the
  // enclosing contexts) with `argument` as its first parameter and empty
  // values for the others. Compile errors go to `errors`.
  static ProcedureRun RunReportProcedure(CMVScriptLevel& level, const std::u16string& argument, std::string& errors);

  bool ReadCommand(CNewXmlArch& archive, CIATags& table);

  // Tag handlers.
  void OnName(const char* element);
  void OnData(const char* element);
  void OnReport(const char* element);
  // The end of Command: the command runs.
  void Execute(const char* element);

  Kind GetKind() const { return m_kind; }
  // Whether the new document's frame is to be shown again.
  bool ShowFrameAgain() const { return m_showFrame; }
  // What the command's own reading reported (empty when all went well).
  const std::string& GetCommandMessages() const { return m_commandMessages; }

 private:
  void ImportWorkBreakdown();
  void BuildVisualReport();
  // The report list's pages, from the report masters' library.
  void BuildReportBook(CMVDocument& report, const std::string& templateName);
  // Reports a failed "Gauge One": the empty new document goes, the user
  // reads why.
  void FailVisualReport(std::string message);
  // "Gauge One" with the report list in place of one report file.
  bool IsReportList() const;
  // Whether a data or signal file named by the command may be created or
  // deleted: it lies beside the command file or in the temporary folder.
  bool MayTouch(const std::u16string& path) const;

  CMVDocument& m_document;
  std::u16string m_commandFolder;
  bool m_allowTempFolder;
  IVisualReportHost* m_reportHost;
  CNewXmlArch* m_archive = nullptr;
  Kind m_kind = kNone;
  std::u16string m_path;
  std::u16string m_dashboardType;
  std::u16string m_mutexFile;
  bool m_hasPath = false, m_hasDashboard = false, m_hasMutex = false;
  bool m_showFrame = true;
  std::vector<std::pair<std::u16string, std::u16string>> m_reports;
  std::string m_commandMessages;
};
