// CMVTextDlgSheet: the modal sheet in which the text formatting of the
// selection (or of a named style) is edited: font, paragraph, text block and
// tab stops. The sheet never touches the document: each page keeps a
// snapshot of its values and a mask of the attributes the user changed, and
// the opener applies exactly those. Apply hands the sheet to the view that
// opened it ("Command With Data", kApplyTextSheetCommand) and starts the
// masks afresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/mv_property_sheet.h"

class CMVDocument;
class CMVFontPage;
class CMVParagraphPage;
class CMVTextBlockPage;
class CTabPage;

inline constexpr UINT kFontPageTemplateId = 18900;
inline constexpr UINT kParagraphPageTemplateId = 18901;
inline constexpr UINT kTextBlockPageTemplateId = 18902;
inline constexpr UINT kTabsPageTemplateId = 505;
// wParam of "Command With Data" when the sheet's Apply asks the view to apply it.
inline constexpr WPARAM kApplyTextSheetCommand = 36562;

namespace mv {

inline constexpr int kPointsUnit = 12;
// The unit of indents, margins and tab positions: millimetres in metric
// documents (unit rows 6 to 9), decimal inches otherwise.
int TextLengthUnit(int documentUnit);
int DocumentTextLengthUnit(const CMVDocument* document);
// A length in document units shown in `unit` with the unit's short name.
std::u16string FormatTextLength(double length, int unit);
// A typed length (any unit name of the unit table; `unit` when none) in
// document units.
double ParseTextLength(std::u16string_view text, int unit);
// Plain points shown ("6 pt") and typed back (other units convert).
std::u16string FormatPoints(double points);
double ParsePoints(std::u16string_view text);
// Font size text: a number of points (or of another unit named after it)
// rounded to whole points; zero for text that is no number.
int RoundedFontSize(std::u16string_view text);
inline constexpr int kLargestFontSize = 1670;

}  // namespace mv

class CMVTextDlgSheet : public CMVPropertySheet {
 public:
  // Page-selection flags; the view asks for all (255).
  static constexpr std::uint32_t kFontPage = 0x1;
  static constexpr std::uint32_t kParagraphPage = 0x2;
  static constexpr std::uint32_t kTextBlockPage = 0x4;
  static constexpr std::uint32_t kTabsPage = 0x8;

  CMVTextDlgSheet(LPCTSTR caption, CWnd* parent, UINT selectPage, std::uint32_t pages);
  ~CMVTextDlgSheet() override;

  bool HasAllPages() const { return m_font && m_paragraph && m_block && m_tabs; }
  CMVFontPage* FontPage() const { return m_font.get(); }
  CMVParagraphPage* ParagraphPage() const { return m_paragraph.get(); }
  CMVTextBlockPage* TextBlockPage() const { return m_block.get(); }
  CTabPage* TabsPage() const { return m_tabs.get(); }
  // Whether any page holds a change to apply.
  bool HasChanges() const;
  // Every page starts a fresh change mask and is no longer modified.
  void ClearChanges();

  // The window Apply sends the sheet to; without one, the active view of
  // the main window's active frame.
  void SetApplyTarget(HWND view) { m_applyTarget = view; }

  int GetHelpId() override;

 protected:
  void OnApplyNow();

  std::unique_ptr<CMVFontPage> m_font;
  std::unique_ptr<CMVParagraphPage> m_paragraph;
  std::unique_ptr<CMVTextBlockPage> m_block;
  std::unique_ptr<CTabPage> m_tabs;
  HWND m_applyTarget = nullptr;

  DECLARE_MESSAGE_MAP()
};
