// The HTML export dialog: the template folders of "HTML_Templates" beside
// the program shown by their preview pictures, and the three options of
// the export; the choices are kept in the registry between runs.
#pragma once

#include <memory>
#include <string>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"
#include "platform/base/result.h"
#include "platform/controls/common_controls_ext.h"

class CMVDocument;
class CMVPage;

inline constexpr UINT kHTMLExportTemplateId = 563;

class CMVHTMLPreviewDialog : public CMVDialog {
 public:
  explicit CMVHTMLPreviewDialog(CWnd* parent = nullptr);
  ~CMVHTMLPreviewDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Runs the export with the chosen template and options; true whatever
  // its outcome (the export reports its own failures).
  bool RunExport(CMVDocument& document, CMVPage* currentPage, const std::u16string& outputPath);

  // The folder the templates are looked for in (tests); by default the
  // program's folder + "HTML_Templates/".
  static void SetTemplatesFolder(std::u16string folder);
  static std::u16string GetTemplatesFolder();

  std::u16string m_templatePath;  // a name before OK, the chosen folder's path after
  bool m_exportLinkedDocs = true;
  bool m_currentPageOnly = false;
  bool m_openResult = false;

 protected:
  void OnListClick(NMHDR* header, LRESULT* result);
  void OnListDoubleClick(NMHDR* header, LRESULT* result);
  void OnDestroy();

 private:
  void LoadSettings();
  void SaveSettings();
  void FillTemplateList();
  void ClearTemplateList();

  std::unique_ptr<CMVListControl> m_templateList;  // 1323
  std::unique_ptr<CMVButtonControl> m_exportLinkedDocsBox;  // 1017
  std::unique_ptr<CMVButtonControl> m_currentPageOnlyBox;   // 1001
  std::unique_ptr<CMVButtonControl> m_openResultBox;        // 1003
  HIMAGELIST m_previews = nullptr;

  DECLARE_MESSAGE_MAP()
};

namespace mv {
// The templates of the export option dialogs (HTML, SWF, picture);
// registered once at start.
[[nodiscard]] Status RegisterHTMLExportResources();
// The document's HTML export: the dialog, then on OK the export. True after
// Cancel too.
bool HTMLExportCommand(CMVDocument& document, CMVPage* currentPage, const std::u16string& outputPath);
}  // namespace mv
