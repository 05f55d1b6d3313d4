// TextEditTracker: the drawing view's in-place text editor. While a shape's
// text block is edited it holds the text, keeps the selection (start, end,
// anchor, each a character position with its layout line), draws the caret
// and the selection by inversion on the window, moves them by keys and the
// mouse, changes the text through the text's replace operation inside a
// document change (one undo step each), and redraws only the changed area
// from a bitmap of the page taken without the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/geometry.h"
#include "model/text/char_format_set.h"
#include "platform/gdi/gdi_types.h"

class CMVBmpDC;
class CMVParaProps;
class CMVPortDC;
class CMVText;
class CMVTextBlockProps;
class CMVTool;
class ITextEditView;
struct CMVCharCommand;
struct CMVParaCommand;
struct CMVTabsCommand;
struct CMVTextBlockCommand;

namespace mv {
class ITextClipboard;
}

// A key as the view's WM_KEYDOWN handler passes it on.
struct TextEditKey {
  int virtualKey = 0;
  std::uint8_t shift = 0;
  std::uint8_t alt = 0;
  std::uint8_t ctrl = 0;
};

// A character position with the layout line it is shown on.
struct TextEditPosition {
  std::int32_t position = 0;
  std::int32_t line = 0;
  bool operator==(const TextEditPosition&) const = default;
};

class TextEditTracker {
 public:
  // Bits of the change flags.
  static constexpr std::int32_t kChangedByEditor = 0x1;
  static constexpr std::int32_t kRunsChangedOutside = 0x2;
  static constexpr std::int32_t kParagraphsChangedOutside = 0x4;

  explicit TextEditTracker(ITextEditView& view);
  ~TextEditTracker();
  TextEditTracker(const TextEditTracker&) = delete;
  TextEditTracker& operator=(const TextEditTracker&) = delete;

  // --- Start and end (text_edit_tracker.cpp) --------------------------------
  // Starts editing `text`: layout made current, selection and flags cleared,
  // formats from the first run and paragraph. With `draw` the text is shown
  // at once from a fresh background; with `selectAll` all of it is selected,
  // else the caret is at its end. False for no text or a locked one; true at
  // once when `text` is already edited.
  bool Begin(CMVText* text, bool selectAll, bool draw);
  // Hides the highlight, refreshes the text's layout and links when the
  // editor changed it, forgets the text and the background.
  void End();
  CMVText* GetText() const { return m_text; }
  bool IsEditing() const { return m_text != nullptr; }

  // --- Selection ---------------------------------------------------------------
  // Positions are clamped to the text (a negative or too large start becomes
  // 0, a too large end the length); the start is always the smaller.
  void SetSelection(std::int32_t start, std::int32_t end, bool redraw);
  void SelectAll();
  const TextEditPosition& GetSelectionStart() const { return m_start; }
  const TextEditPosition& GetSelectionEnd() const { return m_end; }
  const TextEditPosition& GetAnchor() const { return m_anchor; }
  bool HasSelection() const { return m_start.position != m_end.position; }

  // Caret movements; with `extend` the moving end moves and the selection
  // grows or shrinks, without it the selection collapses.
  void MoveLeft(bool extend);
  void MoveRight(bool extend);
  void MoveUp(bool extend);
  void MoveDown(bool extend);
  void MoveLineStart(bool extend);
  void MoveLineEnd(bool extend);
  void MoveTextStart(bool extend);
  void MoveTextEnd(bool extend);
  void MoveWordLeft(bool extend);
  void MoveWordRight(bool extend);

  // The keys the editor handles itself; false for those it passes on.
  bool HandleKey(const TextEditKey& key);

  // --- Mouse (document points) -----------------------------------------------
  // Within the text's width and between the top of its layout and its height.
  bool HitTest(const MVDPoint& point);
  void BeginMouseSelection(const MVDPoint& point);
  void TrackMouse(const MVDPoint& point);
  void EndMouseSelection();
  // A double click: follows a hyperlink there, else selects the word.
  void SelectWordAt(const MVDPoint& point);
  bool IsMouseSelecting() const { return m_mouseSelecting != 0; }

  // --- Drawing -------------------------------------------------------------------
  void ShowHighlight();
  void HideHighlight();
  // Timer 100: toggles the caret of an empty selection, never while a
  // document change is open.
  void BlinkCaret();
  // After the view painted the page through `mapper`: the text and the highlight.
  void Repaint(CMVTool& mapper);
  void ScrollCaretIntoView();
  // The page under the text changed or moved (a scroll, a repaint of the
  // view): the next edit takes a fresh picture of it.
  void InvalidateBackground() { m_backgroundValid = 0; }
  bool IsHighlightShown() const { return m_highlightShown != 0; }
  bool IsBlinkOff() const { return m_blinkOff != 0; }
  // The device points of the caret line (top, bottom) for the moving end.
  void GetCaretLine(POINT& top, POINT& bottom);

  // --- Formats ------------------------------------------------------------------
  // Character and paragraph format at the selection with their uniformity
  // masks; clears the merge-typing flag.
  void ReadFormats();
  // Null without an edited text.
  const CharFormatSet* GetCharFormat(std::uint32_t* mask);
  const CMVParaProps* GetParaFormat(std::uint32_t* mask);
  const CMVTextBlockProps* GetBlockFormat() const;
  const CharFormatSet& GetTypingAttributes() const { return m_typingAttributes; }

  // --- Changing the text (text_edit_typing.cpp) ------------------------------
  // One character from WM_CHAR; answers 0.
  int TypeChar(char16_t character);
  void DeleteBackward();
  void DeleteForward();
  void DeleteSelection();
  // `language` < 0: the typing language.
  void ReplaceSelection(const char16_t* characters, std::int32_t count, int language);
  // [first, end) (end -1: to the end of the text) by `characters`, used by
  // the input-method composition.
  void ReplaceRange(std::int32_t first, std::int32_t end, const char16_t* characters, std::int32_t count,
                    int language);
  // The selection to the clipboard as RTF, Unicode and ANSI text; false for
  // an empty selection or a clipboard that cannot be opened.
  bool Copy();
  bool Cut();
  bool Paste();
  // One format: the registered rich-text format, CF_TEXT or CF_UNICODETEXT.
  bool PasteFormat(unsigned int format);
  // A character request with an empty selection: the typing attributes.
  void ApplyTypingRequest(const CMVCharCommand& request);
  // The format commands' requests on the selection (false: locked text).
  bool ApplyCharRequest(CMVCharCommand& request);
  bool ApplyParaRequest(CMVParaCommand& request);
  bool ApplyBlockRequest(CMVTextBlockCommand& request);
  bool ApplyTabsRequest(const CMVTabsCommand& request);
  bool CanEditHyperlink() const;
  std::int32_t GetHyperlinkAtCaret() const;
  // Request 163 with `value` over [first, end); an empty range is widened
  // to the linked run there (false when there is none).
  bool SetHyperlink(std::int32_t value, std::int32_t first, std::int32_t end);
  // A format command's change: always with an undo group; the end refreshes.
  void BeginChange();
  void EndChange();
  // The edited text was changed by another path.
  void OnTextChanged();
  // Fits the shape to its text (auto-extend mode).
  void FitShapeToText();

  std::int32_t GetChangeFlags() const { return m_changeFlags; }
  // No text, or one whose owner locks its text against changes.
  bool IsLocked() const;

 private:
  // --- Selection internals
  TextEditPosition PositionAt(std::int32_t position) const;
  void SetSelection(const TextEditPosition& start, const TextEditPosition& end, bool redraw);
  // Moves the selection's moving end to `p`, inverting only the difference.
  void ExtendTo(const TextEditPosition& p);
  void PlaceCaret(const TextEditPosition& p, bool extend);
  TextEditPosition& MovingEnd();
  void FindLinesIfStale();
  MVDPoint ToLocal(const MVDPoint& document) const;
  TextEditPosition PositionAtLocal(const MVDPoint& local);
  std::int32_t LineCount() const;
  std::int32_t LastLine() const;

  // --- Drawing internals
  // Draws the caret or inverts the selection between two positions on the
  // window; drawing twice removes it.
  void DrawHighlight();
  void InvertSpan(const TextEditPosition& from, const TextEditPosition& to);
  void DrawCaretAt(const TextEditPosition& p);
  POINT LocalToDevice(const MVDPoint& local) const;
  // Makes the background show the page without the text at least over the
  // text rectangle `area` and the text's own area: only what is missing is
  // painted, as a whole-page paint of a busy page takes many frames.
  void EnsureBackground(const MVDRect& area);
  void RefreshBackground(const RECT& device);
  // Copies the background buffer under a text rectangle to the mapper's
  // drawing context.
  void RestoreBackground(CMVTool& mapper, const MVDRect& area);
  // The document rectangle the text covers (its block or its lines).
  MVDRect TextArea() const;
  // A text rectangle's device bounds, one pixel larger on every side.
  RECT DeviceBox(const MVDRect& area) const;
  void PaintTextInto(CMVTool& mapper, const MVDRect* clip);

  // --- Change internals (text_edit_typing.cpp)
  void PrepareEdit();
  void OpenChange();
  void CloseChange();
  // The edit put `count` characters at `first`: the caret goes after them
  // and the changed area is redrawn.
  void AfterTextChange(std::int32_t first, std::int32_t count);
  std::uint8_t TypingLanguage(int given) const;
  bool UsesSymbolFont() const;
  // Gives [first, first + count) the typing language (and the typing
  // attributes while they are the current format).
  void ApplyTypingLanguage(std::int32_t first, std::int32_t count, int language);
  // Addresses among the words of [first, end) become hyperlinks, in the
  // edit's undo step (MarkTextLinks); the text is repainted whole when one did.
  void LinkTypedAddresses(std::int32_t first, std::int32_t end);
  bool PasteRich(mv::ITextClipboard& clipboard);
  bool PastePlain(mv::ITextClipboard& clipboard, bool unicode);
  void DeleteRange(std::int32_t first, std::int32_t end, int kind, bool merge);

  ITextEditView& m_view;                   // owner
  std::unique_ptr<CMVBmpDC> m_background;  // the page without the edited text
  CMVText* m_text = nullptr;               // the edited text; null when none
  std::uint8_t m_outerChange = 0;          // a change was open before the editor's
  TextEditPosition m_start;                // selection start (the smaller)
  TextEditPosition m_end;                  // selection end
  TextEditPosition m_previousStart;        // before the last selection change
  TextEditPosition m_previousEnd;
  TextEditPosition m_anchor;               // the fixed end while extending
  std::uint8_t m_highlightShown = 0;
  std::uint8_t m_blinkOff = 0;
  std::uint8_t m_linesValid = 0;           // the line fields match the layout
  std::uint8_t m_backgroundValid = 0;
  RECT m_backgroundArea{};                 // device area the background shows, while valid
  std::uint8_t m_mouseSelecting = 0;
  std::uint8_t m_mergeTyping = 0;          // the next typed character joins the last edit
  std::uint8_t m_keepVisible = 1;          // scroll the caret into view after a change
  std::uint32_t m_charFormatMask = 0;
  std::uint32_t m_paraFormatMask = 0;
  CharFormatSet m_typingAttributes;        // format of the next typed characters
  const CharFormatSet* m_currentCharFormat = nullptr;  // null: read again
  const CMVParaProps* m_currentParaFormat = nullptr;   // null: read again
  std::int32_t m_changeFlags = 0;
  double m_startWidth = 0;                 // the block's size when editing began
  double m_startHeight = 0;
  MVDRect m_editArea;                      // the text's area (text coordinates) before the current edit
  std::uint8_t m_shapeResized = 0;         // fitting changed the shape: the page around the text changed
};

// Process-wide editor settings shared by every view.
namespace mv {
// Insert toggles typing over the next character.
bool GetTextOverwrite();
void SetTextOverwrite(bool on);
// Shapes grow with their text while typing.
bool GetTextAutoExtendMode();
void SetTextAutoExtendMode(bool on);
// Character set of the active keyboard language; typed characters take it.
std::uint8_t GetCurrentInputLanguage();
void SetCurrentInputLanguage(std::uint8_t charset);
}  // namespace mv
