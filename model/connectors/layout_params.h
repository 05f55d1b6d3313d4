// CMVLayoutParams: spacing, centring area and page margins of an automatic
// layout, in internal units (0.1 mm).
#pragma once

class CMVLayoutParams {
 public:
  // Tree: gap between level rows; chart: gap between neighbouring items' rows.
  double GetVerticalSpacing() const { return m_verticalSpacing; }
  void SetVerticalSpacing(double value) { m_verticalSpacing = value; }
  // Tree: gap between neighbouring items; chart: gap between level columns.
  double GetHorizontalSpacing() const { return m_horizontalSpacing; }
  void SetHorizontalSpacing(double value) { m_horizontalSpacing = value; }
  // Size of the area the drawing is centred in; 0 takes the current page's.
  double GetAreaWidth() const { return m_areaWidth; }
  void SetAreaWidth(double value) { m_areaWidth = value; }
  double GetAreaHeight() const { return m_areaHeight; }
  void SetAreaHeight(double value) { m_areaHeight = value; }
  // Added around the drawing when the page has to grow.
  double GetHorizontalMargin() const { return m_horizontalMargin; }
  void SetHorizontalMargin(double value) { m_horizontalMargin = value; }
  double GetVerticalMargin() const { return m_verticalMargin; }
  void SetVerticalMargin(double value) { m_verticalMargin = value; }

 private:
  double m_verticalSpacing = 200;
  double m_horizontalSpacing = 200;
  double m_areaWidth = 0;
  double m_areaHeight = 0;
  double m_horizontalMargin = 200;
  double m_verticalMargin = 200;
};
