// The five pages of the document properties sheet: Page setup (printer
// paper and print layout), Page size, General (summary texts and preview
// picture), Settings (units, drawing scale, undo depth, snapping, shadows)
// and Advanced (connector routing and the access list).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "dialogs/doc_props_sheet.h"
#include "dialogs/mv_control.h"
#include "dialogs/preview_control.h"
#include "platform/controls/print_provider.h"

namespace mv {
// The application's current printer (the one chosen in Print Setup, else
// the default printer); none when there is no printer.
std::optional<PrinterInfo> CurrentPrinter();
}  // namespace mv

// ---- Page setup ----
inline constexpr int kPrinterPaperListId = 2281;
inline constexpr int kPrintSetupButtonId = 3012;
inline constexpr int kPrinterPortraitId = 3010;
inline constexpr int kPrinterLandscapeId = 3011;
inline constexpr int kScalePercentRadioId = 3043;
inline constexpr int kScalePercentListId = 2280;
inline constexpr int kPagesPerSheetRadioId = 2278;
inline constexpr int kPagesPerSheetListId = 2279;
inline constexpr int kSheetOrderFirstId = 1237;  // nine buttons, order 0..8
inline constexpr int kPrintBackgroundId = 1001;
inline constexpr int kPrintPreviewAreaId = 1246;

class CPrintPage : public CDocPropPage {
 public:
  CPrintPage() : CDocPropPage(kPrintPageTemplateId) {}
  ~CPrintPage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Writes the print settings; runs whether or not the page was shown.
  void Commit();

 protected:
  void OnDestroy();
  void OnPercentRadio();
  void OnPagesRadio();
  void OnPercentChosen();
  void OnPercentLeft();
  void OnPagesChosen();
  void OnOrder(UINT id);
  void OnPortrait() { SetPrinterOrientation(1); }
  void OnLandscape() { SetPrinterOrientation(0); }
  void OnPaperChosen();
  void OnBackground();
  void OnPrintSetup();

  void ShowScaling();
  void ShowOrder();
  void ShowOrientation();
  void FillPercentList();
  void FillPaperList();
  void SetPrinterOrientation(std::int32_t orientation);

  std::unique_ptr<CMVComboBoxControl> m_paper, m_percent, m_pages;
  std::unique_ptr<CMVButtonControl> m_setup, m_portrait, m_landscape, m_percentRadio, m_pagesRadio, m_background;
  std::array<std::unique_ptr<CMVButtonControl>, 9> m_order;
  std::vector<std::pair<short, SIZE>> m_papers;  // code and size (0.1 mm) of each list entry

  DECLARE_MESSAGE_MAP()
};

// ---- Page size ----
inline constexpr int kPageSizeListId = 1017;
inline constexpr int kPagePortraitId = 1018;
inline constexpr int kPageLandscapeId = 1022;
inline constexpr int kOrientationLabelId = 1446;
inline constexpr int kPageWidthId = 1019;
inline constexpr int kPageWidthLabelId = 1447;
inline constexpr int kPageHeightId = 1020;
inline constexpr int kPageHeightLabelId = 1448;
inline constexpr int kFitToDrawingId = 1239;
inline constexpr int kPageSizePreviewAreaId = 1247;

class CDrawPage : public CDocPropPage {
 public:
  CDrawPage() : CDocPropPage(kDrawPageTemplateId) {}
  ~CDrawPage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  // Reads the width and height edits: a value not above 0 is refused with
  // its message; good texts go into the working copy.
  bool Validate();
  void Commit();

 protected:
  void OnDestroy();
  void OnSizeChosen();
  void OnPortrait();
  void OnLandscape();
  void OnSizeLeft();
  void OnFitToDrawing();

  void ApplyKindControls();
  void RefreshSizeTexts();
  // Asks to take a printer paper of the page's size when there is one.
  void OfferPrinterPaper();

  std::unique_ptr<CMVComboBoxControl> m_size;
  std::unique_ptr<CMVButtonControl> m_portrait, m_landscape, m_fit;
  std::unique_ptr<CMVEditControl> m_width, m_height;
  std::unique_ptr<CMVStaticTextControl> m_orientationLabel, m_widthLabel, m_heightLabel;

  DECLARE_MESSAGE_MAP()
};

// ---- General ----
inline constexpr int kTitleEditId = 1041;
inline constexpr int kSubjectEditId = 1042;
inline constexpr int kAuthorEditId = 1024;
inline constexpr int kCompanyEditId = 1025;
inline constexpr int kDescriptionEditId = 1026;
inline constexpr int kPreviewNoneId = 1001;
inline constexpr int kPreviewAutoId = 1002;
inline constexpr int kPreviewCustomId = 1003;
inline constexpr int kPreviewBrowseId = 1248;
inline constexpr int kPreviewAreaId = 1249;

namespace mv {
// Side of the preview picture.
inline constexpr int kPreviewSide = 128;
// The picture reduced to the preview square: stretched to the largest size
// that keeps its aspect ratio, centred on `background`.
MVPreviewBitmap FitPreviewPicture(const RawImage& picture, COLORREF background);
}  // namespace mv

class CGeneralPage : public CDocPropPage {
 public:
  CGeneralPage() : CDocPropPage(kGeneralPageTemplateId) {}
  ~CGeneralPage() override;
  BOOL OnInitDialog() override;
  void Commit();

  // The working preview mode and custom picture.
  std::int32_t GetMode() const { return m_mode; }
  const MVPreviewBitmap* GetPicture() const { return m_picture.get(); }

 protected:
  void OnDestroy();
  void OnMode(UINT id);
  void OnBrowse();
  void ShowPreview();

  std::array<std::unique_ptr<CMVEditControl>, 5> m_texts;
  std::unique_ptr<CMVButtonControl> m_none, m_auto, m_custom, m_browse;
  CPreviewControl m_preview;
  std::int32_t m_mode = 1;
  std::unique_ptr<MVPreviewBitmap> m_picture;  // the custom picture

  DECLARE_MESSAGE_MAP()
};

// ---- Settings ----
inline constexpr int kMeasureUnitListId = 1064;
inline constexpr int kAngleUnitListId = 1065;
inline constexpr int kScaleNoneId = 1001;
inline constexpr int kScalePredefinedId = 1025;
inline constexpr int kScaleCustomId = 1026;
inline constexpr int kScaleFamilyListId = 1216;
inline constexpr int kScaleEntryListId = 1030;
inline constexpr int kScalePageTextId = 1027;
inline constexpr int kScaleDrawingTextId = 1028;
inline constexpr int kUndoDepthId = 1031;
inline constexpr int kSnapSensitivityId = 1032;
inline constexpr int kShadowRightId = 1023;
inline constexpr int kShadowBottomId = 1024;
inline constexpr int kShadowAllId = 1040;

class CSettingPage : public CDocPropPage {
 public:
  CSettingPage() : CDocPropPage(kSettingPageTemplateId) {}
  ~CSettingPage() override;
  BOOL OnInitDialog() override;
  // Refuses an undo depth outside 1..1000 with its message.
  BOOL OnKillActive() override;
  void Commit();

 protected:
  void OnDestroy();
  void OnUnitChosen();
  void OnAngleChosen();
  void OnScaleNone();
  void OnScalePredefined();
  void OnScaleCustom();
  void OnFamilyChosen();
  void OnEntryChosen();
  void OnScaleTextLeft(UINT id);

  void EnableScaleControls();
  void FillEntryList();
  void TakeEntryTexts();
  void ShowScaleTexts();

  std::unique_ptr<CMVComboBoxControl> m_unit, m_angle, m_family, m_entry;
  std::unique_ptr<CMVButtonControl> m_none, m_predefined, m_custom, m_shadowAll;
  std::unique_ptr<CMVEditControl> m_pageText, m_drawingText, m_undoDepth, m_snap, m_shadowX, m_shadowY;

  DECLARE_MESSAGE_MAP()
};

// ---- Advanced ----
inline constexpr int kMaxLegsEditId = 1279;
inline constexpr int kMaxLegsSpinId = 1280;
inline constexpr int kMinDistanceEditId = 1281;
inline constexpr int kMinDistanceSpinId = 1283;
inline constexpr int kJumpSizeEditId = 1282;
inline constexpr int kJumpSizeSpinId = 1284;
inline constexpr int kPassThroughId = 1001;
inline constexpr int kGoAroundId = 1002;
inline constexpr int kProtectId = 1000;
inline constexpr int kUserListId = 1323;
inline constexpr int kAddUserId = 1374;
inline constexpr int kEditUserId = 1271;
inline constexpr int kDeleteUserId = 1375;
inline constexpr int kHtmlPropertiesId = 1299;

class CDocAdvancedPage : public CDocPropPage {
 public:
  // Change bits.
  static constexpr int kLegsChanged = 1, kDistanceChanged = 2, kCrossingChanged = 4, kJumpChanged = 8;

  CDocAdvancedPage() : CDocPropPage(kAdvancedPageTemplateId) {}
  ~CDocAdvancedPage() override;
  BOOL OnInitDialog() override;
  void Commit();

 protected:
  void OnDestroy();
  void OnLegsChanged();
  void OnLegsLeft();
  void OnDistanceChanged();
  void OnDistanceLeft();
  void OnJumpChanged();
  void OnJumpLeft();
  void OnSpin(NMHDR* header, LRESULT* result);
  void OnCrossing(UINT id);
  void OnProtect();
  void OnUserClicked(NMHDR* header, LRESULT* result);
  void OnAddUser();
  void OnEditUser();
  void OnDeleteUser();
  void OnHtmlProperties();

  void ShowValues();
  void ShowProtection();
  void UpdateUserButtons();
  void InsertUserAtTop(const std::u16string& name);
  std::u16string SelectedUser() const;
  double ParseLength(CMVEditControl& edit) const;

  std::unique_ptr<CMVEditControl> m_legs, m_distance, m_jump;
  std::unique_ptr<CMVSpinButtonControl> m_legsSpin, m_distanceSpin, m_jumpSpin;
  std::unique_ptr<CMVButtonControl> m_passThrough, m_goAround, m_protect, m_add, m_edit, m_delete;
  std::unique_ptr<CMVListControl> m_users;
  std::int32_t m_maxLegs = 0;
  double m_minDistance = 0, m_jumpSize = 0;
  bool m_routeAround = false;
  int m_changed = 0;
  bool m_updating = false;  // a spin writes the edit: its change notice is ours

  DECLARE_MESSAGE_MAP()
};

// CMVSAEditUsrDlg: a user name and a password typed twice. OK is enabled
// only with a user name; a confirmation that differs is refused.
inline constexpr int kEditUserNameId = 1011;
inline constexpr int kEditUserPasswordId = 1013;
inline constexpr int kEditUserConfirmId = 1014;

class CMVSAEditUsrDlg : public CMVDialog {
 public:
  explicit CMVSAEditUsrDlg(CWnd* parent = nullptr);
  ~CMVSAEditUsrDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  std::u16string m_user;      // in: preset; out: typed
  std::u16string m_password;  // out: typed (wiped with the dialog)

 protected:
  void OnDestroy();
  void OnUserChanged();

  std::unique_ptr<CMVEditControl> m_userEdit, m_passwordEdit, m_confirmEdit;
  std::unique_ptr<CMVButtonControl> m_ok;

  DECLARE_MESSAGE_MAP()
};
