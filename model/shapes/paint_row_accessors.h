// What scripts reach of a paint object's rows and of its text block's
// property group: small views that the script object model binds to the
// classes "VARIABLE", "CONNECTDOT", "CONTROLDOT", "ACTION", "TEXTBLOCK" and
// "TABSTOP". A row view keeps the paint object that owns the row (null for a
// loose row): its setters then go through the owner's typed setters, which
// refuse locked cells, skip equal values, notify and record undo in the
// document's undo manager while it records. A loose row takes the value
// directly. The text-block views write their cells directly, without undo
// or notice.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CMVActionRow;
class CMVControlPoint;
class CMVPaint;
class CMVPointRow;
class CMVProperty;
class CMVTextBlockProps;
class CMVUndoManager;
class MV_COLOR;
struct CMVTabStop;

namespace mv {

// The document's undo manager of `owner` while it records; else null.
CMVUndoManager* RecordingUndoOf(CMVPaint* owner);

// A variable (X 74, Y 75) or a connection point (X 83, Y 84).
class ScriptPointRow {
 public:
  static constexpr int kVariableX = 74;
  static constexpr int kConnectionX = 83;
  ScriptPointRow(CMVPaint* owner, CMVPointRow& row, int xNumber) : m_owner(owner), m_row(row), m_xNumber(xNumber) {}
  double GetX() const;
  double GetY() const;
  // False when the owner refused (locked cell, equal value).
  bool SetX(double value);
  bool SetY(double value);

 private:
  CMVPaint* m_owner;
  CMVPointRow& m_row;
  int m_xNumber;
};

// "CONTROLDOT": X 76, Y 77, XDyn 78, YDyn 79, XBehaviour 80, YBehaviour 81,
// Comment 82.
class ScriptControlDot {
 public:
  ScriptControlDot(CMVPaint* owner, CMVControlPoint& row) : m_owner(owner), m_row(row) {}
  CMVControlPoint& Row() { return m_row; }
  bool SetX(double value);
  bool SetY(double value);
  bool SetXDyn(double value);
  bool SetYDyn(double value);
  bool SetXBehaviour(std::uint8_t value);
  bool SetYBehaviour(std::uint8_t value);
  bool SetComment(std::u16string_view text);

 private:
  CMVPaint* m_owner;
  CMVControlPoint& m_row;
};

// "ACTION": Action 102, Menu 103, Prompt 104, Checked 105, Disabled 106.
class ScriptAction {
 public:
  ScriptAction(CMVPaint* owner, CMVActionRow& row) : m_owner(owner), m_row(row) {}
  CMVActionRow& Row() { return m_row; }
  bool SetAction(std::uint8_t value);
  bool SetMenu(std::u16string_view text);
  bool SetPrompt(std::u16string_view text);
  // Any non-zero number is true.
  bool SetChecked(std::int32_t value);
  bool SetDisabled(std::int32_t value);

 private:
  CMVPaint* m_owner;
  CMVActionRow& m_row;
};

// "TABSTOP": ALIGN and POS, written directly.
class ScriptTabStop {
 public:
  explicit ScriptTabStop(CMVTabStop& tab) : m_tab(tab) {}
  CMVTabStop& Tab() { return m_tab; }
  std::uint8_t GetAlign() const;
  void SetAlign(std::uint8_t value);
  double GetPos() const;
  void SetPos(double value);

 private:
  CMVTabStop& m_tab;
};

// "TEXTBLOCK": the text block's alignment, margins, background and tabs,
// written directly (a cell's formula stays).
class ScriptTextBlock {
 public:
  explicit ScriptTextBlock(CMVTextBlockProps& props) : m_props(props) {}
  std::uint8_t GetVAlign() const;
  void SetVAlign(std::uint8_t value);
  // Margin 0 top, 1 bottom, 2 left, 3 right.
  double GetMargin(int which) const;
  void SetMargin(int which, float value);
  const MV_COLOR& GetBackground() const;
  double GetDefTabStop() const;
  void SetDefTabStop(double value);
  std::int32_t GetTabStopCount() const;
  // Tab stop n counted from 1; null outside 1..count.
  CMVTabStop* GetTabStop(std::int32_t n);

 private:
  CMVTextBlockProps& m_props;
};

}  // namespace mv
