// CUniSave: the page walk shared by the PDF and EPS exports. It visits the
// objects of a page twice: a registration pass that tells the exporter which
// shared resources (gradients, hatches, opacity states, pictures, textures,
// fonts, links) the page needs, and a drawing pass that turns every visible
// object into path, paint, image and text calls on a CUniWriter.
//
// Coordinates: a document point (x, y) reaches the writer as
// ((x + offset x) * scale, page height - (y + offset y) * scale); the offset
// is the document shadow offset while a shadow is drawn, else 0. Line widths
// and dashes use the fixed factor kLineUnit instead of the scale.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "core/mv_color.h"
#include "exchange/export/uni_writer.h"
#include "platform/gdi/gdi_types.h"

class CMVArrow;
class CMVConnector;
class CMVDocument;
class CMVDrawPaint;
class CMVGeometrySection;
class CMVMasterGroup;
class CMVOlePaint;
class CMVPage;
class CMVPaint;
class CMVPlaceObject;
class CMVRasterPicture;
class CMVResourceTable;
class CMVSegment;
class CMVShape;
class CMVSmartConnector;
class CMVText;
class CMVVectorFormat;
class CMVVFPicture;

// One colour as the writers take it.
struct ExportColor {
  float c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  std::int32_t model = 0;  // 0 RGB, kColorModelCmyk
};

// A point of the path point list (document units, on the page).
struct ExportPathPoint {
  static constexpr std::int32_t kLine = 1;
  static constexpr std::int32_t kMove = 2;
  static constexpr std::int32_t kCurve = 4;  // one of the three points of a cubic piece
  double x = 0, y = 0;
  std::int32_t kind = kLine;
};

class CUniSave {
 public:
  // Points per document unit for line widths and dash lengths.
  static constexpr double kLineUnit = 0.2835;
  static constexpr double kDefaultScale = 72.0 / 254.0;
  // Transparency cells hold a percentage; above 100 means none.
  static constexpr int kNoTransparency = 100;
  // Rendered fills and shadows are made at 96 dpi, or at the resolution that
  // keeps them within this many pixels (64 MiB of 32-bit pixels).
  static constexpr std::int64_t kMaxRenderPixels = std::int64_t{1} << 24;

  CUniSave();
  CUniSave(const CUniSave&) = delete;
  CUniSave& operator=(const CUniSave&) = delete;
  virtual ~CUniSave();

  // --- Registration slots, implemented by the exporters ------------------
  virtual void RegisterGradient(CMVDrawPaint& object, int pass) = 0;  // pass 1 shadow, 0 fill
  virtual void RegisterHatch(std::int32_t pattern) = 0;
  virtual void RegisterOpacity(int percent, int kind) = 0;  // kind 1 fill, 0 stroke
  virtual void RegisterPicture(CMVRasterPicture& picture) = 0;
  virtual void RegisterTextureImage(const PdfImageEntry& image) = 0;
  virtual void RegisterTexture(const PdfTextureEntry& texture) = 0;
  virtual void RegisterImage(const PdfImageEntry& image) = 0;
  virtual void RegisterTextFonts(CMVText& text) = 0;
  virtual void RegisterVectorPicture(CMVVFPicture& picture) = 0;
  virtual void RegisterLink(double x0, double y0, double x1, double y1, std::int32_t hyperlinkId) = 0;
  virtual void RegisterObjectLink(CMVPaint& object);

  // The two passes over the objects of one container, in stacking order.
  void RegisterPageObjects(CMVMasterGroup& objects);
  void DrawPageObjects(CMVMasterGroup& objects);

  // --- Mapping and conversions ---------------------------------------------
  double MapX(double x) const { return (x + m_offsetX) * m_scale; }
  double MapY(double y) const { return m_pageHeight - (y + m_offsetY) * m_scale; }
  ExportColor ColorToComponents(const MV_COLOR& color) const;
  // 2 pi - angle; 0 for 0.
  static double WriterAngle(double angle);
  // The dash array of a line pattern (points); empty for a solid line.
  static std::vector<float> LinePatternDashes(std::int32_t pattern, std::int32_t weight);

  // --- Path point list -------------------------------------------------------
  // Appends one row of a shape's geometry, mapped by `owner` to the page.
  void SegmentToPathPoints(const CMVSegment& segment, const CMVPlaceObject& owner);
  // Appends an elliptic arc as cubic pieces (local coordinates of `owner`).
  void ArcToPathPoints(MVDPoint centre, double rx, double ry, double start, double sweep, double rotation,
                       const CMVPlaceObject& owner);
  void EmitPathPoints();
  // Shortens the path point list at one end for an arrowhead; gives the
  // line's end point and the direction from it into the line.
  void ClipLineForArrow(bool atBegin, int sizeIndex, const CMVArrow& arrow, MVDPoint& tip, double& direction);
  void DrawArrowhead(const CMVArrow& arrow, bool atBegin, int sizeIndex);
  std::vector<ExportPathPoint>& PathPoints() { return m_path; }

  double GetScale() const { return m_scale; }
  void SetScale(double scale) { m_scale = scale; }
  void SetPageHeight(double height) { m_pageHeight = height; }
  void SetWriter(CUniWriter* writer) { m_writer = writer; }
  void SetDocument(CMVDocument* document) { m_document = document; }
  CMVDocument* GetDocument() const { return m_document; }
  const std::vector<PdfImageEntry>& Images() const { return m_images; }
  const std::vector<PdfImageEntry>& TextureImages() const { return m_textureImages; }
  const std::vector<PdfTextureEntry>& Textures() const { return m_textures; }
  const std::vector<PdfGradientEntry>& Gradients() const { return m_gradients; }
  // What the export changed to keep going, one line each (for the log file).
  const std::vector<std::string>& Log() const { return m_log; }

  // Image key of a raster picture: its resource index above a base that
  // object identifiers (the keys of rendered shadows) stay below.
  static constexpr std::int32_t kPictureKeyBase = 0x20000000;
  static std::int32_t PictureKey(const CMVRasterPicture& picture);

 protected:
  // Registration and drawing of one object (with its members and text).
  void RegisterObject(CMVPaint& object);
  void DrawObject(CMVPaint& object);

  // Drawing of the object kinds (uni_save_paths.cpp, uni_save_text.cpp).
  // The shape's shadow beneath it: an offset copy of its filled outline
  // (and of its line where the shadow takes one) in the shadow's paint, or
  // the rendered picture where paths cannot give its look.
  void DrawShapeShadow(CMVShape& shape);
  void DrawShapeFill(CMVShape& shape);
  void DrawShapeOutline(CMVShape& shape);
  void DrawLine(CMVConnector& connector, int pass);
  // A smart connector along its route, line jumps included; nothing when
  // the route is empty.
  void DrawRoute(CMVSmartConnector& connector, int pass);
  // The connector's line (pass 0) or shadow (pass 1) through page points
  // running from its begin to its end, with its arrowheads.
  void StrokeConnector(CMVConnector& connector, int pass, const std::vector<MVDPoint>& points);
  void DrawRasterPicture(CMVRasterPicture& picture, int pass);
  void DrawTextBlock(CMVText& text);
  void DrawVectorPicture(CMVVFPicture& picture);
  // Resolution of the rendered fill and shadow of a shape: 96 dpi, lower when
  // that would pass kMaxRenderPixels.
  double RenderDpi(CMVShape& shape) const;
  // One shape range [first, last) of a vector picture in a pass (0 lines,
  // 1 fill background, 2 fill pattern), its points scaled by (sx, sy).
  void DrawPictureItems(const CMVVectorFormat& format, std::size_t first, std::size_t last, int pass, double sx,
                        double sy, CMVVFPicture& picture);
  // The vector data a picture shows; null when none is loaded.
  static const CMVVectorFormat* VectorFormatOf(CMVVFPicture& picture);

  // A gradient record of the object built from its fill (pass 0) or shadow
  // (pass 1), in page points with the current offset.
  PdfGradientEntry MakeGradient(CMVDrawPaint& object, int pass) const;
  // The text's characters, run by run, with their face names: `visit`
  // gets (face, style byte, language byte, characters).
  void CollectTextFonts(CMVText& text, const std::function<void(std::u16string_view, std::uint8_t, std::uint8_t,
                                                                std::u16string_view)>& visit) const;
  const PdfImageEntry* FindImage(std::int32_t key) const;
  const PdfGradientEntry* FindGradient(std::int32_t key) const;
  void SetColor(const MV_COLOR& color, bool forFill);
  // Keeps a copy of rendered pixels alive until ReleasePixels lets it go.
  const std::uint8_t* KeepPixels(std::vector<std::uint8_t> pixels);
  // Frees the rendered pixels of images already written; their entries
  // keep their sizes but no data.
  void ReleasePixels(std::vector<PdfImageEntry>& written);

 public:
  // Shadows that paths cannot give: a texture as shadow colour, or a
  // see-through gradient or hatch (as for fills). They are rendered.
  static bool IsRenderedShadow(CMVShape& shape);

 protected:

  CUniWriter* m_writer = nullptr;      // not owned
  CMVDocument* m_document = nullptr;   // not owned
  double m_offsetX = 0, m_offsetY = 0; // document units
  double m_scale = kDefaultScale;      // points per document unit
  double m_pageHeight = 0;             // points
  std::vector<ExportPathPoint> m_path;
  std::vector<PdfImageEntry> m_images;
  std::vector<PdfImageEntry> m_textureImages;
  std::vector<PdfTextureEntry> m_textures;
  std::vector<std::string> m_log;
  std::vector<PdfGradientEntry> m_gradients;

 private:
  void RegisterShape(CMVShape& shape);
  void RegisterTexture(CMVShape& shape);
  void RegisterText(CMVText& text);
  // The shape's fill (or shadow) drawn into a bitmap; registered as a
  // texture (fill) or an image (shadow).
  void RenderToImage(CMVShape& shape, bool shadow);
  // Draws the shape's fill or shadow into pixels kept for the export.
  bool RenderPixels(CMVShape& shape, bool shadow, double dpi, const RECT& box, PdfImageEntry& image);
  // The shape's visible filled sections as one path in the path point list.
  void AppendFilledSections(CMVShape& shape);
  double DrawingScale() const;

  // Rendered pixels by the address of their first byte (stable: the
  // vectors are only ever moved).
  std::map<const std::uint8_t*, std::vector<std::uint8_t>> m_pixelCopies;
  // The font of vector-picture text: it carries over from one range and
  // picture to the next. Size in points of the picture's records, angle in
  // the picture's frame.
  std::int32_t m_pictureFontKey = 0;
  double m_pictureFontSize = 0;
  double m_pictureFontAngle = 0;
  MV_COLOR m_pictureFontColor{kColorRgb};

  // Embedded objects (their cached picture), metafile and PICT pictures are
  // exported as a vector picture made once for both passes, so that rasters
  // inside it are registered and found under one key, on a table of the
  // export's own (declared first: the pictures must go before it).
  static bool HasStandIn(CMVPaint& object);
  CMVVFPicture* StandInFor(CMVPaint& object);
  std::unique_ptr<CMVResourceTable> m_standInTable;
  std::map<const CMVPaint*, std::unique_ptr<CMVVFPicture>> m_standIns;
};

namespace mv {
// Cubic pieces of an elliptic arc: n = |sweep| * 4 / pi pieces plus one;
// each piece as P0, C1, C2, P3 before rotation and placement. Pieces whose
// quadratic control point coincides with an end are left out.
struct ArcPiece {
  MVDPoint p0, c1, c2, p3;
  bool flat = false;  // its quadratic control point coincides with an end
};
// Flat pieces are left out unless `keepFlat`.
std::vector<ArcPiece> ArcPieces(double rx, double ry, double start, double sweep, bool keepFlat = false);
}  // namespace mv
