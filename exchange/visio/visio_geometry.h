// Geometry of one Visio shape as the reader collects it: sections and rows
// kept as the file's texts, addressed by IX so that later elements can
// change single rows and cells, and converted into the program's geometry
// sections when the shape ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CVisioXmlSerializer;

// Row kinds, numbered as the element table lists them.
enum class VisioRowKind : int {
  kMoveTo = 1,
  kLineTo = 2,
  kArcTo = 3,
  kEllipticalArcTo = 4,
  kEllipse = 5,
  kInfiniteLine = 6,
  kPolylineTo = 7,
  kNURBSTo = 8,
  kSplineStart = 9,
  kSplineKnot = 10,
};

class CVisioMoveTo;
class CVisioLineTo;
class CVisioArcTo;
class CVisioEllipticalArcTo;
class CVisioEllipse;
class CVisioInfiniteLine;
class CVisioPolylineTo;
class CVisioSplineStart;
class CVisioSplineKnot;
class CVisioNURBSTo;
// Where rows go when a section is converted: the target shape, its current
// program section and the spline being gathered (visio_geometry.cpp).
class CVisioRowOutput;

// One geometry row: the texts of the cells X, Y, A, B, C, D, E that the file
// gave (absent cells stay empty). The class is the row's kind; a row that
// can stand for another kind's row answers that kind's view.
class CVisioSegment {
 public:
  static constexpr int kCellCount = 7;
  enum Cell : int { kX = 0, kY, kA, kB, kC, kD, kE };

  virtual ~CVisioSegment() = default;
  virtual VisioRowKind Kind() const = 0;
  // Takes the other row's deleted flag and present cells; their texts only
  // when the other row can be viewed as this row's class.
  void CopyFrom(const CVisioSegment& other);

  virtual CVisioMoveTo* AsMoveTo() { return nullptr; }
  virtual CVisioLineTo* AsLineTo() { return nullptr; }
  virtual CVisioArcTo* AsArcTo() { return nullptr; }
  virtual CVisioEllipticalArcTo* AsEllipticalArcTo() { return nullptr; }
  virtual CVisioEllipse* AsEllipse() { return nullptr; }
  virtual CVisioInfiniteLine* AsInfiniteLine() { return nullptr; }
  virtual CVisioPolylineTo* AsPolylineTo() { return nullptr; }
  virtual CVisioSplineStart* AsSplineStart() { return nullptr; }
  virtual CVisioSplineKnot* AsSplineKnot() { return nullptr; }
  virtual CVisioNURBSTo* AsNURBSTo() { return nullptr; }
  // Whether this row can be viewed as a row of `kind`.
  bool IsViewableAs(VisioRowKind kind);

  bool IsDeleted() const { return m_deleted; }
  void SetDeleted(bool deleted) { m_deleted = deleted; }
  const std::u16string* CellText(Cell cell) const;
  bool Has(Cell cell) const { return CellText(cell) != nullptr; }
  // Whether any of the cells X to `last` is present.
  bool HasAnyUpTo(Cell last) const;
  // Stores the texts of the cells this kind reads whose elements the
  // archive holds; cells not named keep what they held.
  void Read(const CVisioXmlSerializer& reader);
  // Whether the file's formula of the X (Y) cell makes it a fixed share of
  // the shape's width (height), so that the cell follows resizing.
  bool FollowsSize(Cell cell) const { return (m_followsSize >> cell & 1) != 0; }
  // Appends the row's segments to the program geometry.
  virtual void Convert(CVisioRowOutput& out) const = 0;

  // The row elements' names, in the order of the kinds.
  static const std::array<const char*, 10>& ElementNames();
  // The kind of an element name (exact match), or empty.
  static std::optional<VisioRowKind> KindOfElement(std::string_view name);
  // The element name of a kind.
  static const char* ElementOf(VisioRowKind kind);
  // Whether rows of `kind` read `cell`.
  static bool ReadsCell(VisioRowKind kind, Cell cell);

 protected:
  CVisioSegment() = default;
  CVisioSegment(const CVisioSegment&) = default;
  CVisioSegment& operator=(const CVisioSegment&) = default;
  // The cell's number, 0.0 when absent or unreadable.
  double Number(Cell cell) const;

 private:
  bool m_deleted = false;
  std::array<std::optional<std::u16string>, kCellCount> m_cells;
  std::uint8_t m_followsSize = 0;  // bit per cell
};

// A new row of `kind`; null for a number outside the kinds.
std::unique_ptr<CVisioSegment> CreateVisioRow(int kind);

class CVisioMoveTo : public CVisioSegment {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kMoveTo; }
  CVisioMoveTo* AsMoveTo() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioLineTo : public CVisioMoveTo {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kLineTo; }
  CVisioLineTo* AsLineTo() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioArcTo : public CVisioLineTo {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kArcTo; }
  CVisioArcTo* AsArcTo() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioEllipticalArcTo : public CVisioArcTo {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kEllipticalArcTo; }
  CVisioEllipticalArcTo* AsEllipticalArcTo() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioEllipse : public CVisioEllipticalArcTo {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kEllipse; }
  CVisioEllipse* AsEllipse() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioInfiniteLine : public CVisioMoveTo {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kInfiniteLine; }
  CVisioInfiniteLine* AsInfiniteLine() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioPolylineTo : public CVisioLineTo {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kPolylineTo; }
  CVisioPolylineTo* AsPolylineTo() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioSplineStart : public CVisioMoveTo {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kSplineStart; }
  CVisioSplineStart* AsSplineStart() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioNURBSTo : public CVisioSplineStart {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kNURBSTo; }
  CVisioNURBSTo* AsNURBSTo() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

class CVisioSplineKnot : public CVisioLineTo {
 public:
  VisioRowKind Kind() const override { return VisioRowKind::kSplineKnot; }
  CVisioSplineKnot* AsSplineKnot() override { return this; }
  void Convert(CVisioRowOutput& out) const override;
};

// One Visio geometry section.
class CVisioGeometry {
 public:
  bool IsDeleted() const { return m_deleted; }
  void SetDeleted(bool deleted) { m_deleted = deleted; }
  // The row at `index` (whatever its kind) or a new row of `kind` appended;
  // it becomes the current row.
  CVisioSegment& GetOrCreateRow(int index, VisioRowKind kind);
  // The same by the row element's name; null, nothing changed, for a name
  // that is no row's.
  CVisioSegment* GetOrCreateRowByName(int index, std::string_view element);
  CVisioSegment* GetCurrentRow() const { return m_current; }
  // Reads NoShow and NoFill; a section element without them clears them.
  void Read(const CVisioXmlSerializer& reader);
  void Convert(CVisioXmlSerializer& reader) const;
  // The section's vertices in Visio units when it is one open path of
  // straight pieces (a connector's route); empty otherwise.
  std::vector<std::pair<double, double>> StraightPath() const;
  // A copy with copies of the rows; no current row.
  std::unique_ptr<CVisioGeometry> Clone() const;

 private:
  bool m_deleted = false;
  std::optional<std::u16string> m_noShow;
  std::optional<std::u16string> m_noFill;
  std::vector<std::unique_ptr<CVisioSegment>> m_rows;
  CVisioSegment* m_current = nullptr;  // into m_rows
};

// Everything the reader collects for one Visio shape before it ends.
class CVisioShape {
 public:
  struct FieldPosition {
    int field;
    int start;
    int end;
  };
  // A field's text from its value; `formatted` is false when its format
  // picture is not one the reader knows, and the text is the bare value.
  struct FieldText {
    std::u16string text;
    bool formatted = true;
  };

  // A copy for an instance of the master shape this holder collected: the
  // instance's rows then change single rows of the master's sections.
  std::unique_ptr<CVisioShape> Clone() const;
  // The section at `index` when it exists, else a new one appended; it
  // becomes current.
  CVisioGeometry& GetOrCreateSection(int index);
  CVisioGeometry* GetCurrentSection() const { return m_current; }
  // Replaces the target's geometry by the collected sections; nothing
  // without sections.
  void ApplyGeometry(CVisioXmlSerializer& reader) const;
  // The path of the only section that is kept, when it is made of straight
  // pieces; empty otherwise.
  std::vector<std::pair<double, double>> StraightPath() const;

  std::vector<FieldText>& FieldTexts() { return m_fieldTexts; }
  std::vector<FieldPosition>& FieldPositions() { return m_fieldPositions; }
  // Visio connection-point IDs parallel to the shape's rows (-1: by IX).
  std::vector<int>& ConnectionIds() { return m_connectionIds; }
  // Visio Prop row IDs parallel to the shape's custom properties (-1: none).
  std::vector<int>& CustomPropIds() { return m_customPropIds; }
  int GetInnerShapeIndex() const { return m_innerShape; }
  void SetInnerShapeIndex(int index) { m_innerShape = index; }

 private:
  std::vector<std::unique_ptr<CVisioGeometry>> m_sections;
  CVisioGeometry* m_current = nullptr;  // into m_sections
  std::vector<FieldText> m_fieldTexts;
  std::vector<FieldPosition> m_fieldPositions;
  std::vector<int> m_connectionIds;
  std::vector<int> m_customPropIds;
  int m_innerShape = -1;  // member index of a group's inner shape
};
