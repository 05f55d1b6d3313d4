// The abstract page-description writer the PDF and EPS exports render
// through, and the resource records the page walk hands to the writers.
// Coordinates are PDF user space: points, origin bottom left.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr std::int32_t kColorModelCmyk = 1;  // else RGB

struct PdfGradientEntry;
struct PdfImageEntry;

class CUniWriter {
 public:
  virtual ~CUniWriter() = default;
  virtual void BeginPage(std::int32_t page) = 0;
  virtual void EndPage(std::int32_t page) = 0;
  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
  virtual void NewPath() = 0;
  virtual void ClosePath() = 0;
  virtual void Stroke() = 0;
  virtual void FillEvenOdd() = 0;
  virtual void SetLineWidth(float width) = 0;
  virtual void SetDash(const std::vector<float>& lengths) = 0;
  virtual void SetLineCap(std::int32_t cap) = 0;
  virtual void SetLineJoin(std::int32_t join) = 0;
  virtual void SetHatchPattern(float c1, float c2, float c3, float c4, std::int32_t model, std::int32_t hatch) = 0;
  virtual void SetOpacity(std::uint8_t percent, bool forFill) = 0;
  virtual void SetTexturePattern(std::int32_t textureId) = 0;
  virtual void SetColor(float c1, float c2, float c3, float c4, std::int32_t model, bool forFill) = 0;
  virtual void SetGradient(const PdfGradientEntry& gradient) = 0;
  virtual bool IsOpen() const = 0;
  virtual void DrawImage(const PdfImageEntry& image, float x, float y, float width, float height, float angle) = 0;
  virtual void BeginText() = 0;
  virtual void EndText() = 0;
  virtual void SetFont(std::int32_t font, float size) = 0;
  virtual void ShowChar(float x, float y, char16_t ch, float angle) = 0;
  // `text` is NUL-terminated UTF-16.
  virtual void ShowText(float x, float y, const char16_t* text, float angle) = 0;
};

// Image kinds: the letters as one multi-character value.
inline constexpr std::int32_t kPdfImageJpeg = 0x4A504547;  // JPEG bytes
inline constexpr std::int32_t kPdfImagePng = 0x00504E47;   // pixels with alpha
inline constexpr std::int32_t kPdfImageBmp = 0x00424D50;   // texture pixels, alpha not used
struct PdfImageEntry {
  std::int32_t id = 0;
  std::int32_t kind = 0;    // kPdfImageJpeg, kPdfImagePng, anything else: plain pixels
  std::int32_t width = 0;   // pixels
  std::int32_t height = 0;  // pixels
  std::int32_t stride = 0;  // bytes a row (pixels are blue, green, red, alpha)
  const std::uint8_t* data = nullptr;  // owned by the page walk
  std::int32_t length = 0;  // bytes of JPEG data
};

struct PdfGradientColor {
  float r = 0, g = 0, b = 0;  // 0..255
  float fourth = 0;           // not used by the writers
  std::int32_t model = 0;     // not used by the writers
};

struct PdfGradientEntry {
  std::int32_t id = 0;
  std::int32_t type = 50;  // 50..73
  PdfGradientColor color1, color2;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the gradient's box, points
};

struct PdfPageEntry {
  std::u16string name;  // outline title
  float width = 0, height = 0;  // points
  // Indices into the document-wide lists.
  std::vector<std::int32_t> fonts, images, hatches, gradients, links, opacities, textures;
};

struct PdfOpacityEntry {
  std::uint8_t percent = 0;  // transparency 0..100
  std::uint8_t kind = 0;     // 1 fill, otherwise stroke
};

struct PdfTextureEntry {
  bool scaled = false;            // not used by the writer
  float height = 0, width = 0;    // texture image, pixels
  std::int32_t textureId = 0;
  std::int32_t imageId = 0;       // among the texture images' ids
  float offsetX = 0, offsetY = 0; // points
  double angle = 0;               // radians
};

enum PdfLinkKind : std::int32_t { kPdfLinkNone = 0, kPdfLinkLaunch = 1, kPdfLinkUri = 2, kPdfLinkPage = 3 };
struct PdfLinkEntry {
  std::int32_t kind = kPdfLinkNone;
  std::int32_t targetPage = 0;
  double targetX = 0, targetY = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string target;  // 8-bit file path or address
};

// One face in one style with the characters shown in it.
inline constexpr std::uint8_t kFontStyleBold = 0x01;
inline constexpr std::uint8_t kFontStyleItalic = 0x02;
struct CFontDesc {
  std::int32_t fontNumber = 0;
  std::string fontName;      // base of the PDF font name
  std::u16string faceName;   // requested from the system
  std::uint8_t style = 0;    // kFontStyleBold | kFontStyleItalic
  std::uint8_t languageFlag = 0;  // set: request the symbol character set
  std::uint8_t realBold = 0;      // the face's own subfamily says Bold
  std::uint8_t realItalic = 0;    // ... says Italic
};

struct CPDFFontDesc : CFontDesc {
  std::vector<std::uint8_t> subsetData;  // the embedded font file
  std::vector<char16_t> usedChars;       // distinct code units, in first-use order
  std::vector<std::int32_t> widths;      // parallel to usedChars, 1/1000 em
};

// A point of a glyph outline, in glyph units.
inline constexpr std::int32_t kOutlineStart = 2;    // start of a contour
inline constexpr std::int32_t kOutlineOn = 1;       // line or curve end
inline constexpr std::int32_t kOutlineQuad = 4;     // quadratic control point
inline constexpr std::int32_t kOutlineCubic = 8;    // cubic control point (pairs)
struct OutlinePoint {
  double x = 0, y = 0;
  std::int32_t kind = kOutlineOn;
};

struct CEpsFontDesc : CFontDesc {
  std::vector<char16_t> usedChars;   // position = code in the EPS text
  std::vector<std::int32_t> widths;  // glyph units
  std::map<char16_t, std::vector<OutlinePoint>> outlines;
  float fontBox[4] = {0, 0, 0, 0};   // left, bottom, right, top
};
