// Text-format commands of the drawing view. While a text is edited in place
// they act on the editor's selection (or its typing format when nothing is
// selected); otherwise on the whole text of every selected shape. Each value
// also becomes the document's default for new text.
#pragma once

#include <cstdint>
#include <string>

#include "view/core/view_extension.h"

class CharFormatSet;
class CMVTextDlgSheet;
class CMVParaProps;
class CMVTextBlockProps;
class MV_COLOR;
class TextEditTracker;
struct CMVCharCommand;
struct CMVParaCommand;
struct CMVTabsCommand;
struct CMVTextBlockCommand;

namespace mv {
constexpr UINT kCmdFontSize = 35151;
constexpr UINT kCmdFontSizeUp = 35152;
constexpr UINT kCmdFontSizeDown = 35153;
constexpr UINT kCmdTextColor = 35154;
constexpr UINT kCmdBold = 35155;
constexpr UINT kCmdItalic = 35156;
constexpr UINT kCmdUnderline = 35157;
constexpr UINT kCmdOutline = 8041;
constexpr UINT kCmdShadowStyle = 8042;
constexpr UINT kCmdCondensed = 8043;
constexpr UINT kCmdExtended = 8044;
constexpr UINT kCmdSuperscript = 8046;
constexpr UINT kCmdSubscript = 8047;
constexpr UINT kCmdAlignTextLeft = 35163;
constexpr UINT kCmdAlignTextCentre = 35164;
constexpr UINT kCmdAlignTextRight = 35165;
constexpr UINT kCmdTextTop = 35167;
constexpr UINT kCmdTextMiddle = 35168;
constexpr UINT kCmdTextBottom = 35169;
constexpr UINT kCmdTextBackground = 35175;
constexpr UINT kCmdFitToText = 36428;
constexpr UINT kCmdTextAutoExtend = 36429;
constexpr UINT kCmdTextFormatDialog = 35272;

// The in-place editor of a view while it edits a text: the view's own
// editor unless a lookup is installed (tests install stand-ins). Null while
// nothing is edited.
using TextEditorLocator = TextEditTracker* (*)(CMavelView& view);
void SetTextEditorLocator(TextEditorLocator locator);
TextEditTracker* ActiveTextEditor(CMavelView& view);

// The validity mask of the character format outside the editor.
constexpr std::uint32_t kWholeTextMask = 0x7F00FF;
}  // namespace mv

class CTextFormatCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void BeginTextFormatChange();
  void EndTextFormatChange();
  const CharFormatSet& GetCurrentCharFormat(std::uint32_t* mask);
  const CMVParaProps& GetCurrentParaFormat(std::uint32_t* mask);
  const CMVTextBlockProps& GetCurrentBlockFormat();

  void ApplyCharRequest(CMVCharCommand& request);
  void ApplyParaRequest(CMVParaCommand& request);
  void ApplyBlockRequest(CMVTextBlockCommand& request);
  void ApplyTabsRequest(const CMVTabsCommand& request);

  void SetCharStyleBits(std::uint8_t bits, std::uint8_t mask);
  void SetCharFont(std::int32_t font);
  void SetCharLanguage(std::uint8_t language);
  void SetCharSize(std::int32_t points);
  void StepCharSize(bool up);
  void SetCharColor(const MV_COLOR& color);
  void SetCharPosition(std::uint8_t position);
  void SetCharSpacing(double spacing);
  void SetCharColorAlpha(std::uint8_t alpha);
  void SetParaAlign(std::uint8_t align);
  void SetParaFirstIndent(double value);
  void SetParaLeftIndent(double value);
  void SetParaRightIndent(double value);
  void SetParaSpaceBefore(double value);
  void SetParaSpaceAfter(double value);
  void SetParaLineSpacing(double value);
  void SetTextVAlign(std::uint8_t align);
  void SetTextTopMargin(double value);
  void SetTextBottomMargin(double value);
  void SetTextLeftMargin(double value);
  void SetTextRightMargin(double value);
  void SetTextBackground(const MV_COLOR& color);
  void SetTextBackgroundAlpha(std::uint8_t alpha);
  void ToggleCharStyle(std::uint8_t flag);

  // The text of the font-size box: a number of points, or of another unit
  // named after it, rounded and at most 1670. Zero, text that is no number
  // and negative sizes are refused with a message and change nothing;
  // otherwise the box text becomes the size and the size is applied.
  bool ApplyFontSizeText(std::u16string& text);

  // Ctrl with B, I, U, L, E, R while editing; Ctrl with +, = or ] (zoom in)
  // and [ (zoom out) otherwise. True when the key was used.
  bool HandleFormatKey(int virtualKey, bool shift, bool alt, bool ctrl);

  void OnStyle(UINT id);
  void OnUpdateStyle(CCmdUI* ui);
  void OnSizeStep(UINT id);
  void OnPosition(UINT id);
  void OnUpdatePosition(CCmdUI* ui);
  void OnParaAlign(UINT id);
  void OnUpdateParaAlign(CCmdUI* ui);
  void OnVAlign(UINT id);
  void OnUpdateVAlign(CCmdUI* ui);
  void OnTextColor();
  void OnTextBackground();
  void OnFitToText();
  void OnAutoExtend();
  void OnUpdateAutoExtend(CCmdUI* ui);
  // The text properties sheet over the current formats; OK applies it.
  void OnTextFormatDialog();
  // What the sheet's pages changed, as one change; nothing when no page
  // changed anything. The sheet's Apply button comes here too.
  void ApplyTextSheet(CMVTextDlgSheet& sheet);
  // The toolbar colour buttons show the current text or background colour.
  void OnUpdateTextColors(CCmdUI* ui);

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The format keys come before the frames' accelerators (Ctrl+B is bold
  // while a text is edited, not Send to back).
  bool PreTranslateViewMessage(MSG& msg) override;

 private:
  // A key-down outside a mouse operation offered to HandleFormatKey with
  // the modifiers held now.
  bool OfferFormatKey(WPARAM key);
  void SetParaReal(int type, double value);
  void SetBlockReal(int type, double value);

  DECLARE_MESSAGE_MAP()
};

void RegisterTextFormatCommands();
