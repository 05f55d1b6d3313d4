// CMVDocProps: the page, paper, drawing-scale, print and preview settings of
// a document, and DocImageExportSettings, the image and HTML export options
// every document keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mv_color.h"
#include "platform/base/result.h"

class CMVPage;

namespace mv {
class ObjectStream;
}

// A document's preview picture: 32-bit pixels, rows top first, 4 bytes a
// pixel (blue, green, red, fourth byte), no row padding.
struct MVPreviewBitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // 4 x width x height bytes
};

struct DocImageExportSettings {
  std::uint8_t prompt = 1;        // ask for the options on export
  std::int32_t sizeMode = 0;      // scaling mode
  std::int32_t colorType = 3;     // colour depth / format code
  std::int32_t imageFormat = 0;   // 0 GIF, 1 PNG, 2 JPEG
  std::int32_t objectScope = 0;   // what is exported
  double width = 794;             // pixels
  double height = 1123;           // pixels
  std::int16_t quality = 75;      // JPEG quality
  MV_COLOR background{kColorRgb | 0x00FFFFFFu};  // RGB white
  std::uint8_t exportHyperlinks = 1;
  std::uint8_t addPrevNextLinks = 1;
  std::uint8_t exportLinkedDocuments = 1;
  std::uint8_t createFolder = 1;

  // Stored form, fields in the order above (colour as its u32 code, the
  // flag bytes as bytes). An image format outside 0..2 reads as 0.
  mv::Status Serialize(mv::ObjectStream& ar);
  bool operator==(const DocImageExportSettings& other) const;
};

class CMVDocProps {
 public:
  // Paper kinds.
  static constexpr std::int32_t kPaperStandard = 0;
  static constexpr std::int32_t kPaperPrinter = 1;
  static constexpr std::int32_t kPaperDrawing = 2;
  static constexpr std::int32_t kPaperCustom = 3;
  // Scale kinds.
  static constexpr std::int32_t kScaleNone = 0;
  static constexpr std::int32_t kScalePredefined = 1;
  static constexpr std::int32_t kScaleCustom = 2;
  // Predefined scale families.
  static constexpr std::int32_t kFamilyMetric = 0;
  static constexpr std::int32_t kFamilyCivil = 1;
  static constexpr std::int32_t kFamilyMechanical = 2;
  static constexpr std::int32_t kFamilyArchitectural = 3;
  static constexpr std::int32_t kFamilyCount = 4;
  // Preview modes.
  static constexpr std::int32_t kPreviewNone = 0;
  static constexpr std::int32_t kPreviewAutomatic = 1;
  static constexpr std::int32_t kPreviewCustom = 2;
  static constexpr std::int32_t kUnitCentimetres = 7;
  static constexpr std::int32_t kUnitRadians = 13;
  static constexpr std::int32_t kUnitDegrees = 14;

  // A4 portrait standard paper, predefined scale 1 : 1, centimetres.
  CMVDocProps();
  // Copies every member; the preview picture is duplicated, so each record
  // owns its own.
  CMVDocProps(const CMVDocProps& other);
  CMVDocProps& operator=(const CMVDocProps& other);
  ~CMVDocProps();

  // --- Paper --------------------------------------------------------------
  std::int32_t GetPaperKind() const { return m_paperKind; }
  void SetPaperKind(std::int32_t kind) { m_paperKind = kind; }
  std::int32_t GetStandardPaperIndex() const { return m_paperIndex; }
  // 0..9; other values are ignored.
  void SetStandardPaperIndex(std::int32_t index);
  const std::u16string& GetCustomWidthText() const { return m_customWidth; }
  const std::u16string& GetCustomHeightText() const { return m_customHeight; }
  void SetCustomSizeTexts(std::u16string width, std::u16string height);
  std::int32_t GetOrientation() const { return m_orientation; }  // 1 portrait, 0 landscape
  void SetOrientation(std::int32_t orientation) { m_orientation = orientation != 0 ? 1 : 0; }

  // Page width and height in document units for the paper kind: standard
  // paper, the printer paper numbers, the extent of every object of
  // `pages` ((0, 0) when none), or the custom texts read in the measure
  // unit; (0, 0) for an unknown kind. With `applyOrientation` a landscape
  // page has the two exchanged.
  void GetPageSize(double& width, double& height, bool applyOrientation, const std::vector<CMVPage*>* pages) const;
  // The two size texts the paper kind shows (not swapped for landscape);
  // false, leaving them alone, for the drawing's size of an empty drawing.
  bool GetPageSizeTexts(std::u16string& width, std::u16string& height, const std::vector<CMVPage*>* pages) const;

  // --- Units ----------------------------------------------------------------
  std::int32_t GetMeasureUnit() const { return m_measureUnit; }
  // 0..11; other values are ignored.
  void SetMeasureUnit(std::int32_t unit);
  std::int32_t GetAngleUnit() const { return m_angleUnit; }
  // 13 radians or 14 degrees; other values are ignored.
  void SetAngleUnit(std::int32_t unit);

  // --- Drawing scale -------------------------------------------------------
  std::int32_t GetScaleKind() const { return m_scaleKind; }
  std::int32_t GetScaleFamily() const { return m_scaleFamily; }
  std::int32_t GetScaleIndex() const { return m_scaleIndex; }
  const std::u16string& GetPageScaleText() const { return m_pageScale; }
  const std::u16string& GetDrawingScaleText() const { return m_drawingScale; }
  // Drawing length per page length: 1.0 without a drawing scale.
  double GetScaleFactor() const { return m_scaleKind == kScaleNone ? 1.0 : m_scaleFactor; }
  // Scale kind 0: "1 <unit>" on both sides, factor 1.
  void SetNoScale();
  // Kind 1 from a family's entry: its texts rescaled so the page side reads
  // one unit, and the entry's factor. False, changing nothing, for an
  // entry that does not exist.
  bool SetPredefinedScale(std::int32_t family, std::int32_t index);
  // Kind 2 from two measure texts: factor drawing / page. False, changing
  // nothing, when either side is not a positive length.
  bool SetCustomScale(std::u16string pageText, std::u16string drawingText);
  // The texts a dialog shows for the kind (see SetNoScale and
  // SetPredefinedScale); custom texts as they are.
  void RecomputeScaleTexts();
  // Texts shown beside the scale; kind and factor unchanged.
  void SetScaleTexts(std::u16string pageText, std::u16string drawingText);
  // Everything the drawing scale is, for undo to put back as it was.
  struct ScaleState {
    std::int32_t kind = kScalePredefined;
    std::int32_t family = kFamilyMetric;
    std::int32_t index = 11;
    std::u16string pageText, drawingText;
    double factor = 1.0;
    bool operator==(const ScaleState&) const = default;
  };
  ScaleState GetScaleState() const;
  void SetScaleState(const ScaleState& state);

  // Entries of a predefined family; 0 for an unknown family.
  static std::int32_t GetPredefinedCount(std::int32_t family);
  // The entry's own two texts (Metric entries get " <unit>" appended);
  // false for an unknown entry.
  static bool GetPredefinedTexts(std::int32_t family, std::int32_t index, std::int32_t unit, std::u16string& pageText,
                                 std::u16string& drawingText);
  // The unit a family starts with: feet and fractional inches for Civil
  // Engineering and Architectural, else `currentUnit`.
  static std::int32_t GetFamilyDefaultUnit(std::int32_t family, std::int32_t currentUnit);
  // The unit scale texts are written in: the measure unit for families 0
  // and 2, 3 for 1 and 3, -1 otherwise.
  std::int32_t GetScaleTextUnit() const;

  // --- Print record ----------------------------------------------------------
  std::uint8_t UsePlacing = 0;            // layout direction enabled
  std::int32_t PlacementMethod = 0;       // layout direction 0..3
  std::int32_t Type = 0;                  // 0 Actual, 1 Zoom, 2 FitToPages
  double Zoom = 100.0;                    // percent
  std::int32_t FitToPages = 1;            // pages per sheet
  std::int32_t Justification = 0;         // 0..8
  std::int32_t PaperWidth = 2100;         // printer paper, 0.1 mm
  std::int32_t PaperHeight = 2970;        // printer paper, 0.1 mm
  std::int32_t PaperOrientation = 1;      // 1 portrait
  std::uint8_t PrintBackgroundSeparately = 0;

  // --- Preview ----------------------------------------------------------------
  std::int32_t GetPreviewMode() const { return m_previewMode; }
  // 0..2; other values are ignored.
  void SetPreviewMode(std::int32_t mode);
  const MVPreviewBitmap* GetPreviewPicture() const { return m_preview.get(); }
  // Stores the picture (none clears it); the previous one is freed.
  void SetPreviewPicture(std::unique_ptr<MVPreviewBitmap> picture) { m_preview = std::move(picture); }
  // Hands the picture over and forgets it; null when there is none.
  std::unique_ptr<MVPreviewBitmap> DetachPreviewPicture() { return std::move(m_preview); }

  // Stored form of everything but the preview (which has its own record):
  // paper, units, scale, then the print record. Reading checks the ranges:
  // an unknown unit reads as centimetres, other bad values fail the read.
  mv::Status Serialize(mv::ObjectStream& ar);

 private:
  void CopyFrom(const CMVDocProps& other);

  std::int32_t m_paperKind = kPaperStandard;
  std::int32_t m_paperIndex = 5;  // A4
  std::u16string m_customWidth;
  std::u16string m_customHeight;
  std::int32_t m_orientation = 1;
  std::int32_t m_measureUnit = kUnitCentimetres;
  std::int32_t m_angleUnit = kUnitDegrees;
  std::int32_t m_scaleKind = kScalePredefined;
  std::int32_t m_scaleFamily = kFamilyMetric;
  std::int32_t m_scaleIndex = 11;  // 1 : 1
  std::u16string m_pageScale;
  std::u16string m_drawingScale;
  double m_scaleFactor = 1.0;
  std::int32_t m_previewMode = kPreviewAutomatic;
  std::unique_ptr<MVPreviewBitmap> m_preview;
};

// "Letter: 8.5 in x 11 in" for paper 0..9; empty outside.
void GetPaperName(std::u16string& name, int paperIndex);
