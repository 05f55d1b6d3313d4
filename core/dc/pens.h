// Device-independent descriptions of a line (pen), a fill (brush) and text
// (font). A drawing context may cache the device object it builds in an
// attachment owned by the description.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/dc/patterns.h"
#include "core/mv_color.h"

class CMVBasePenAttachment {
 public:
  virtual ~CMVBasePenAttachment() = default;
};
class CMVBaseBrushAttachment {
 public:
  virtual ~CMVBaseBrushAttachment() = default;
};
class CMVBaseFontAttachment {
 public:
  virtual ~CMVBaseFontAttachment() = default;
};

class CMVBasePen {
 public:
  virtual ~CMVBasePen() = default;
  virtual const MV_COLOR* GetColor() const = 0;
  virtual COLORREF GetRGB(const MV_COLOR_STORAGE* palette) const = 0;
  virtual int GetPattern() const = 0;
  virtual int GetWidth() const = 0;
  virtual std::uint8_t GetTransparency() const = 0;
  virtual void SetColor(MV_COLOR color) = 0;
  virtual void SetRGB(COLORREF rgb) = 0;
  virtual void SetIndex(int index) = 0;
  virtual void SetPattern(int pattern) = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetTransparency(std::uint8_t t) = 0;
  virtual bool IsEmpty() const = 0;

  CMVBasePenAttachment* GetAttachment() const { return m_attachment.get(); }
  void SetAttachment(std::unique_ptr<CMVBasePenAttachment> a) { m_attachment = std::move(a); }

 protected:
  std::unique_ptr<CMVBasePenAttachment> m_attachment;
};

class CMVPen : public CMVBasePen {
 public:
  CMVPen();  // pattern 1, width 1, palette colour 0, opaque
  CMVPen(int pattern, int width, COLORREF rgb, std::uint8_t transparency);

  const MV_COLOR* GetColor() const override { return &m_color; }
  COLORREF GetRGB(const MV_COLOR_STORAGE* palette) const override { return m_color.GetRGB(palette); }
  int GetPattern() const override { return m_pattern; }
  int GetWidth() const override { return m_width; }
  std::uint8_t GetTransparency() const override { return m_transparency; }
  // Every setter drops the cached device pen.
  void SetColor(MV_COLOR color) override;
  void SetRGB(COLORREF rgb) override;
  void SetIndex(int index) override;
  void SetPattern(int pattern) override;
  void SetWidth(int width) override;
  void SetTransparency(std::uint8_t t) override;
  bool IsEmpty() const override { return m_pattern == 0 || m_color.IsNone(); }

 private:
  std::int32_t m_pattern = 1;  // 0 none, 1 solid, 2-14 dashed, 15+ solid
  std::int32_t m_width = 1;    // line-width units
  MV_COLOR m_color;
  std::uint8_t m_transparency = 0;
};

class CMVBaseBrush {
 public:
  virtual ~CMVBaseBrush() = default;
  virtual const MV_COLOR* GetFirstColor() const = 0;
  virtual COLORREF GetFirstRGB(const MV_COLOR_STORAGE* palette) const = 0;
  virtual const MV_COLOR* GetSecondColor() const = 0;
  virtual COLORREF GetSecondRGB(const MV_COLOR_STORAGE* palette) const = 0;
  virtual std::uint8_t GetFirstTransparency() const = 0;
  virtual std::uint8_t GetSecondTransparency() const = 0;
  virtual int GetTextureId() const = 0;
  virtual const CMVPattern* GetPattern(const MVPatternList* list) const = 0;
  virtual int GetPatternNumber() const = 0;
  virtual void SetFirstColor(MV_COLOR color) = 0;
  virtual void SetFirstRGB(COLORREF rgb) = 0;
  virtual void SetFirstIndex(int index) = 0;
  virtual void SetSecondColor(MV_COLOR color) = 0;
  virtual void SetSecondRGB(COLORREF rgb) = 0;
  virtual void SetSecondIndex(int index) = 0;
  virtual void SetPattern(int pattern) = 0;
  virtual void SetFirstTransparency(std::uint8_t t) = 0;
  virtual void SetSecondTransparency(std::uint8_t t) = 0;
  virtual void SetTexture(int id) = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool IsFirstIndex() const = 0;
  virtual bool IsSecondIndex() const = 0;

  CMVBaseBrushAttachment* GetAttachment() const { return m_attachment.get(); }
  void SetAttachment(std::unique_ptr<CMVBaseBrushAttachment> a) { m_attachment = std::move(a); }

 protected:
  std::unique_ptr<CMVBaseBrushAttachment> m_attachment;
};

class CMVBrush : public CMVBaseBrush {
 public:
  CMVBrush();  // pattern 1, first palette 0, second palette 15, opaque
  CMVBrush(int pattern, COLORREF first, COLORREF second, std::uint8_t t1 = 0, std::uint8_t t2 = 0);
  CMVBrush(int pattern, MV_COLOR first, MV_COLOR second, std::uint8_t t1 = 0, std::uint8_t t2 = 0);

  const MV_COLOR* GetFirstColor() const override { return &m_first; }
  COLORREF GetFirstRGB(const MV_COLOR_STORAGE* palette) const override { return m_first.GetRGB(palette); }
  const MV_COLOR* GetSecondColor() const override { return &m_second; }
  COLORREF GetSecondRGB(const MV_COLOR_STORAGE* palette) const override { return m_second.GetRGB(palette); }
  std::uint8_t GetFirstTransparency() const override { return m_t1; }
  std::uint8_t GetSecondTransparency() const override { return m_t2; }
  int GetTextureId() const override { return static_cast<int>(m_second.GetCode() & kColorValueMask); }
  const CMVPattern* GetPattern(const MVPatternList* list) const override {
    return LookupPattern(list, m_pattern > 0 ? m_pattern - 1 : -1);  // no overflow below 1
  }
  int GetPatternNumber() const override { return m_pattern; }
  // Brush setters keep the cached device brush.
  void SetFirstColor(MV_COLOR color) override { m_first.SetCode(color.GetCode()); }
  void SetFirstRGB(COLORREF rgb) override;
  void SetFirstIndex(int index) override;
  void SetSecondColor(MV_COLOR color) override { m_second.SetCode(color.GetCode()); }
  void SetSecondRGB(COLORREF rgb) override;
  void SetSecondIndex(int index) override;
  void SetPattern(int pattern) override { m_pattern = pattern; }
  void SetFirstTransparency(std::uint8_t t) override { m_t1 = t; }
  void SetSecondTransparency(std::uint8_t t) override { m_t2 = t; }
  void SetTexture(int id) override;
  bool IsEmpty() const override { return m_pattern == 0 || m_second.IsNone(); }
  bool IsFirstIndex() const override { return (m_first.GetCode() & kColorKindMask) == 0; }
  bool IsSecondIndex() const override { return (m_second.GetCode() & kColorKindMask) == 0; }

 private:
  MV_COLOR m_first;   // 0 bits of a bitmap pattern; far end of a gradient
  MV_COLOR m_second;  // solid fills, 1 bits, gradient start; or a texture id
  std::int32_t m_pattern = 1;
  std::uint8_t m_t1 = 0;
  std::uint8_t m_t2 = 0;
};

class CMVFont {
 public:
  CMVFont() = default;
  virtual ~CMVFont() = default;
  CMVFont(const CMVFont&) = delete;
  CMVFont& operator=(const CMVFont&) = delete;

  void SetFaceName(const std::u16string& face);
  void SetFaceName(const char16_t* face);  // null is ignored

  std::u16string m_faceName = u"Arial";  // used when m_fontIndex is -2
  COLORREF m_textColor = 0;
  double m_angle = 0;            // radians
  std::int32_t m_size = 10;      // character height, device units
  std::uint8_t m_style = 0;      // 1 bold, 2 italic, 4 underline, 8 strikeout
  std::uint8_t m_charSet = 0;
  std::uint8_t m_position = 0;   // 0 normal, 1 superscript, 2 subscript
  std::uint8_t m_nonAntialiased = 0;
  std::uint8_t m_transparency = 0;  // 0..100
  std::int32_t m_fontIndex = -2; // -2: face name; else the document font table
  std::int32_t m_spare = 0;
  std::unique_ptr<CMVBaseFontAttachment> m_attachment;
};

namespace mv {
// Colour code of a palette index: low byte |index|, bit 31 when negative.
std::uint32_t IndexColorCode(int index);
inline std::uint32_t RgbColorCode(COLORREF rgb) { return (rgb & kColorValueMask) | kColorRgb; }
}  // namespace mv
