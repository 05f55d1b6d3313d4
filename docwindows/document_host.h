// What the document windows need of the program above them: the readers of
// foreign formats, the writers of exported formats, the format list behind
// the save and export dialogs, and the step run on every document the
// program created or opened. The application installs one host; the
// document side works without one (native files only, no dialogs' filters).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/gdi/gdi_types.h"

class CMVDocument;
class CMVPage;
class CMVPaint;
class CMavelDoc;

namespace mv {

// Format kind bits the document side names itself.
enum DocKind : std::int32_t {
  kDocKindDocument = 0x1,
  kDocKindTemplate = 0x2,
  kDocKindEarlierDocument = 0x10,
  kDocKindEarlierTemplate = 0x20,
  kDocKindRaster = 0x400,
  kDocKindMetafile = 0x800,
  kDocKindPict = 0x1000,
  kDocKindDxf = 0x2000,
  kDocKindHtml = 0x4000,
  kDocKindEps = 0x8000,
  kDocKindXmlDocument = 0x10000,
  kDocKindText = 0x20000,
  kDocKindPowerPoint = 0x40000,
  kDocKindSwf = 0x100000,
  kDocKindPdf = 0x200000,
  kDocKindVisioXml = 0x800000,
  kDocKindSvg = 0x1000000,
  kDocKindXmlTemplate = 0x4000000,
};

// A file the user chose in a save or export dialog.
struct FileChoice {
  std::u16string path;           // with the chosen format's extension
  std::int32_t kind = 0;         // the chosen format's kind bit
  std::u16string extension;      // the chosen format's first extension, no dot
};

// What a save or export dialog is asked.
struct FileChoiceRequest {
  std::int32_t mask = 0;              // kinds offered
  std::u16string initialName;         // path or title
  std::u16string defaultExtension;    // selects the first format holding it
  std::int32_t selectedKind = 0;      // selects this format when no extension is given
  bool inTemplatesFolder = false;     // a name without folder starts in the templates folder
};

// Reads a foreign file into a new, empty model; the error names the reason.
using DocumentImporter = std::function<Status(const std::string& path, CMVDocument& model)>;
// The settings of a picture export, taken from those stored in the
// document (or the options dialog).
struct MVExportOptions {
  CMVPage* page = nullptr;
  std::int32_t contentKind = 2;  // 0 the whole page, 1 the drawing on it, 2 a view's selection
  std::int32_t scalingMode = 0;  // 1 the view's zoom, 2 fit to the size, 3 the pixel cap, else 100 %
  std::int32_t formatCode = 0;   // 4: 32 bits with transparency
  std::int32_t width = 200;      // pixels
  std::int32_t height = 200;
  double zoom = 1.0;
  std::uint8_t transparent = 1;
  std::uint8_t flag2 = 0;
  std::int32_t quality = 75;
};

// What the page dialog shows and edits: in add mode the new page's
// settings, else those of the page whose properties are edited.
struct PageSettings {
  std::u16string name;
  CMVDocument* model = nullptr;    // whose pages are offered as backgrounds
  int pageIndex = -1;              // the page edited; -1 for a new page
  bool isBackground = false;       // the page serves as another page's background
  std::int32_t backgroundId = 0;   // its background page; 0 for none
};

// Writes the model to the path (replacing the target only when complete).
struct ExportRequest {
  CMVDocument* model = nullptr;
  std::string path;
  std::u16string extension;      // the chosen extension, no dot
  bool shrinkWidePages = false;  // PDF: content scaled down to a safe page width
  bool showOptions = false;      // SWF: the options dialog before writing
  MVExportOptions options;       // picture exports
};
using DocumentExporter = std::function<Status(const ExportRequest& request)>;

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  // The importer of a format kind; null when the program has none.
  virtual DocumentImporter FindImporter(std::int32_t kind) const = 0;
  virtual DocumentExporter FindExporter(std::int32_t kind) const = 0;
  // The save or export dialog over the format list; nothing on cancel.
  virtual std::optional<FileChoice> ChooseFile(const FileChoiceRequest& request) = 0;
  // The kind of the registered extension (text after the last dot), or 0.
  virtual std::int32_t KindOfExtension(std::u16string_view extension) const = 0;
  // The preference `SaveDefFormat`: 0 earlier native, 1 native, 2 native XML.
  virtual std::int32_t DefaultSaveFormat() const { return 1; }
  // Whether a native save keeps the document's windows in the file.
  virtual bool SaveWindowsWithDocuments() const { return false; }
  // Application texts by number, for the document side's messages.
  virtual std::u16string AppString(int number) const = 0;
  // The program's version number (the version stamp's form, 801000 for
  // 8.0.1); files made by a later one are opened only when the user agrees.
  virtual std::int32_t ProgramVersion() const { return 0; }
  // The page colour preference: the background of exported page pictures.
  virtual COLORREF PageColor() const { return 0xFFFFFF; }
  // Shown on status pane 0 while files are read or written.
  virtual void SetStatusText(const std::u16string&) {}

  // ---- dialogs and services of the document commands ----
  // Delete Page and Go to Page: the index chosen in the page list, captioned
  // with application text `captionText`, `preselected` chosen first; none
  // on cancel. The default runs the page dialog.
  virtual std::optional<int> ChoosePage(CMVDocument& model, int captionText, int preselected);
  // Add Page (`adding`) and Page Properties: edits the settings; false on
  // cancel. The default runs the page properties dialog (without a model
  // it takes the settings as they are).
  virtual bool EditPageSettings(PageSettings& settings, bool adding);
  // Reorder Pages: the pages move in the model as one undo step; false on
  // cancel. The default runs the reorder dialog.
  virtual bool ReorderPages(CMavelDoc& document, int preselected);
  // Document properties, opening on sheet page `firstPage`: the sheet
  // writes its changes into the model as one undo step; false on cancel.
  // The default runs the sheet without the program's file and print
  // dialogs.
  virtual bool EditDocumentProperties(CMVDocument& model, int firstPage);
  // Opens the mail program on a new message with these files attached and
  // nothing else filled in; returns when the program took them. False when
  // the hand-over failed.
  virtual bool ComposeMail(const std::vector<std::u16string>& attachments) {
    (void)attachments;
    return false;
  }
  // Before a picture export of format `kind` (extension without the dot):
  // the options dialog, started from the options accepted last in this run.
  // Fills `options` (and `selection`, the objects of content kind 2); false
  // when the user cancelled. The default keeps the options given.
  virtual bool AskPictureExportOptions(CMavelDoc& document, std::int32_t kind, const std::u16string& extension,
                                       MVExportOptions& options, std::vector<CMVPaint*>& selection) {
    (void)document, (void)kind, (void)extension, (void)options, (void)selection;
    return true;
  }
  // Shift and Ctrl held on the SWF export commands: every master of every
  // open shape library as a movie of its own, on the document's current
  // page. The default has no libraries.
  virtual void ExportLibrariesAsSwf(CMavelDoc& document) { (void)document; }
  // Before a template is written: the modified shape libraries are saved,
  // asking the user; false when the user cancelled.
  virtual bool SaveModifiedLibraries() { return true; }
  // Before a template is read: the shape libraries it names that can be
  // found nowhere are queued for download from the content server.
  virtual void PrepareTemplateLibraries(const std::u16string& path) { (void)path; }
  // After a template was read: each library it names that is not open yet
  // is looked for where it was (`paths` as stored, in `savedFolder` when
  // the template was saved) and, moved with the template, rebased to
  // `fileFolder`, where the template lies now; those found open.
  virtual void OpenReferencedLibraries(const std::vector<std::u16string>& paths, const std::u16string& savedFolder,
                                       const std::u16string& fileFolder) {
    (void)paths, (void)savedFolder, (void)fileFolder;
  }
  // The print preview takes the main window: the program's bars leave it
  // (false) and come back as they were (true).
  virtual void ShowBarsAroundPreview(bool show) { (void)show; }
};

// Installs the host (not owned; null removes it).
void SetDocumentHost(DocumentHost* host);
DocumentHost* GetDocumentHost();

}  // namespace mv
