// CDocPropDlg: the document properties sheet. Its pages edit a private copy
// of the document's page, paper, scale and print settings and the five
// summary texts; OK writes everything through the document's setters in one
// change, so one Undo reverts the whole sheet. The access list on the
// Advanced page is the exception: it changes the document at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/mv_preview_control.h"
#include "dialogs/mv_property_sheet.h"
#include "dialogs/page_paper_preview.h"
#include "dialogs/printer_choice.h"
#include "model/document/doc_props.h"
#include "model/pictures/bitmap_record.h"
#include "platform/afx/afx_property_sheet.h"

class CMVDocument;
class CDocPropDlg;
class CPrintPage;
class CDrawPage;
class CGeneralPage;
class CSettingPage;
class CDocAdvancedPage;

inline constexpr UINT kDocPropsCaptionId = 37494;
inline constexpr UINT kGeneralPageTemplateId = 112;
inline constexpr UINT kSettingPageTemplateId = 114;
inline constexpr UINT kPrintPageTemplateId = 115;
inline constexpr UINT kAdvancedPageTemplateId = 523;
inline constexpr UINT kDrawPageTemplateId = 18909;
inline constexpr UINT kEditUserTemplateId = 557;

// Tab indices, in the order of the tabs.
enum DocPropsTab : int { kTabPrint = 0, kTabPageSize, kTabGeneral, kTabSettings, kTabAdvanced };

// What the sheet asks of the program around it; each may be empty.
struct DocPropsHooks {
  // Browse on the General page: a picture file the user chose, read into
  // 32-bit pixels; nothing when cancelled or unreadable.
  std::function<std::optional<RawImage>()> choosePicture;
  // The application's Print Setup dialog, then what its printer gives the
  // working settings; nothing when cancelled.
  std::function<std::optional<PrinterChoice>(const CMVDocProps&)> printSetup;
  // Command 1299 of the Advanced page: the document's HTML properties.
  std::function<void()> htmlProperties;
  // The print layout of the working settings, for the page and paper
  // preview; without it the preview shows no printer.
  std::function<PaperPreviewLayout(CMVDocProps&)> previewLayout;
};

// The base of the sheet's pages: the sheet they belong to, and whether
// their window was ever made (a page never shown writes nothing).
class CDocPropPage : public CPropertyPage {
 public:
  explicit CDocPropPage(UINT templateId) : CPropertyPage(templateId) {}
  bool IsInitialised() const { return m_initialised; }
  // The page and paper preview of the Page setup and Page size tabs; null
  // on the other tabs and before the window was made.
  CMVPreviewControl* GetPaperPreview() const { return m_paperPreview.get(); }
  void MarkPaperPreviewStale() { m_previewStale = true; }

 protected:
  CDocPropDlg& Sheet() const;
  CMVDocument& Document() const;
  CMVDocProps& Props() const;
  // Puts the preview in place of the static `areaId` and draws it.
  void CreatePaperPreview(int areaId);
  // After a change: both tabs' previews are out of date, this one is redrawn.
  void RedrawPaperPreview();
  // On activation: an out-of-date preview is redrawn.
  void RefreshPaperPreview();
  void DestroyPaperPreview() { m_paperPreview.reset(); }

  bool m_initialised = false;

 private:
  std::unique_ptr<CMVPreviewControl> m_paperPreview;
  bool m_previewStale = false;
};

class CDocPropDlg : public CMVPropertySheet {
 public:
  CDocPropDlg(CMVDocument& document, UINT startPage, CWnd* parent = nullptr, DocPropsHooks hooks = {});
  ~CDocPropDlg() override;

  CMVDocument& GetDocument() const { return m_document; }
  CMVDocProps& GetProps() { return m_props; }
  const DocPropsHooks& GetHooks() const { return m_hooks; }
  CPrintPage& GetPrintPage() const { return *m_print; }
  CDrawPage& GetPageSizePage() const { return *m_pageSize; }
  CGeneralPage& GetGeneralPage() const { return *m_general; }
  CSettingPage& GetSettingPage() const { return *m_settings; }
  CDocAdvancedPage& GetAdvancedPage() const { return *m_advanced; }

  // Validation, the active page's leave check, then the commit; false
  // keeps the sheet open and changes nothing.
  bool CheckAndCommit();
  // Help topic of the active tab.
  int GetHelpId() override;

  // The summary texts, filled by the caller before the sheet runs.
  std::u16string m_title, m_subject, m_author, m_company, m_description;

 protected:
  void OnOK() override;
  void OnApplyNow();
  // Everything written in one undoable change.
  void Commit();

  CMVDocument& m_document;
  DocPropsHooks m_hooks;
  CMVDocProps m_props;  // working copy; never holds the document's preview picture
  std::unique_ptr<CPrintPage> m_print;
  std::unique_ptr<CDrawPage> m_pageSize;
  std::unique_ptr<CGeneralPage> m_general;
  std::unique_ptr<CSettingPage> m_settings;
  std::unique_ptr<CDocAdvancedPage> m_advanced;

  DECLARE_MESSAGE_MAP()
};

namespace mv {
// Runs the sheet on the document starting at `startPage`, its summary
// texts filled from the document; true when it ended with OK.
bool RunDocumentProperties(CMVDocument& document, int startPage, CWnd* parent, DocPropsHooks hooks);
}  // namespace mv
