#include "model/document/doc_props.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/object_stream.h"
#include "core/util/units.h"
#include "model/document/mv_page.h"
#include "model/shapes/place_object.h"

namespace {

constexpr std::int32_t kStandardPaperCount = 10;
constexpr std::int32_t kUnitFeetFractional = 3;
constexpr std::int32_t kLastLengthUnit = 11;

struct ScaleEntry {
  const char16_t* page;
  const char16_t* drawing;
};

const ScaleEntry kMetric[] = {{u"1", u"1000"}, {u"1", u"500"}, {u"1", u"200"}, {u"1", u"100"}, {u"1", u"50"},
                              {u"1", u"25"},   {u"1", u"20"},  {u"1", u"10"},  {u"1", u"5"},   {u"1", u"2.5"},
                              {u"1", u"2"},    {u"1", u"1"},   {u"2", u"1"},   {u"5", u"1"},   {u"10", u"1"},
                              {u"20", u"1"},   {u"50", u"1"}};
const ScaleEntry kCivil[] = {{u"1\"", u"10'0\""}, {u"1\"", u"20'0\""}, {u"1\"", u"30'0\""}, {u"1\"", u"40'0\""},
                             {u"1\"", u"50'0\""}, {u"1\"", u"60'0\""}, {u"1\"", u"70'0\""}, {u"1\"", u"80'0\""},
                             {u"1\"", u"90'0\""}, {u"1\"", u"100'0\""}};
const ScaleEntry kMechanical[] = {{u"1/32", u"1"}, {u"1/16", u"1"}, {u"1/8", u"1"}, {u"1/4", u"1"}, {u"1/2", u"1"},
                                  {u"2", u"1"},    {u"4", u"1"},    {u"6", u"1"},   {u"8", u"1"},   {u"10", u"1"}};
const ScaleEntry kArchitectural[] = {{u"3/32\"", u"1'0\""}, {u"1/8\"", u"1'0\""}, {u"3/16\"", u"1'0\""},
                                     {u"1/4\"", u"1'0\""},  {u"3/8\"", u"1'0\""}, {u"1/2\"", u"1'0\""},
                                     {u"3/4\"", u"1'0\""},  {u"1\"", u"1'0\""},   {u"3/2\"", u"1'0\""},
                                     {u"3\"", u"1'0\""}};

std::span<const ScaleEntry> FamilyEntries(std::int32_t family) {
  switch (family) {
    case CMVDocProps::kFamilyMetric: return kMetric;
    case CMVDocProps::kFamilyCivil: return kCivil;
    case CMVDocProps::kFamilyMechanical: return kMechanical;
    case CMVDocProps::kFamilyArchitectural: return kArchitectural;
    default: return {};
  }
}

std::u16string Abbreviation(std::int32_t unit) {
  const mv::UnitInfo* info = mv::GetUnitInfo(unit);
  return info != nullptr ? info->abbreviation : u"";
}

// Every object of the pages united, in page coordinates; false when there
// is none.
bool DrawingExtent(const std::vector<CMVPage*>* pages, double& width, double& height) {
  if (pages == nullptr) return false;
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  for (CMVPage* page : *pages) {
    if (page == nullptr) continue;
    for (std::size_t i = 0; i < page->GetObjectCount(); ++i) {
      const auto* object = dynamic_cast<const CMVPlaceObject*>(page->GetObjectAt(i));
      if (object == nullptr) continue;
      MVDRect r = object->GetExtentBoundsIn(nullptr);
      r.Normalize();
      if (!any) {
        left = r.left, top = r.top, right = r.right, bottom = r.bottom;
        any = true;
      } else {
        left = std::min(left, r.left), top = std::min(top, r.top);
        right = std::max(right, r.right), bottom = std::max(bottom, r.bottom);
      }
    }
  }
  width = right - left;
  height = bottom - top;
  return any;
}

bool IsPositiveLength(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

// --- DocImageExportSettings ---------------------------------------------------

mv::Status DocImageExportSettings::Serialize(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    out.U8(prompt);
    out.I32(sizeMode);
    out.I32(colorType);
    out.I32(imageFormat);
    out.I32(objectScope);
    out.F64(width);
    out.F64(height);
    out.I16(quality);
    out.U32(background.GetCode());
    out.U8(exportHyperlinks);
    out.U8(addPrevNextLinks);
    out.U8(exportLinkedDocuments);
    out.U8(createFolder);
    return mv::Status::Ok();
  }
  mv::LeReader& in = ar.In();
  DocImageExportSettings read;
  read.prompt = in.U8();
  read.sizeMode = in.I32();
  read.colorType = in.I32();
  read.imageFormat = in.I32();
  read.objectScope = in.I32();
  read.width = in.F64();
  read.height = in.F64();
  read.quality = in.I16();
  read.background.SetCode(in.U32());
  read.exportHyperlinks = in.U8();
  read.addPrevNextLinks = in.U8();
  read.exportLinkedDocuments = in.U8();
  read.createFolder = in.U8();
  if (!in.Ok()) return ar.Check();
  if (read.imageFormat < 0 || read.imageFormat > 2) read.imageFormat = 0;
  *this = read;
  return mv::Status::Ok();
}

bool DocImageExportSettings::operator==(const DocImageExportSettings& o) const {
  return prompt == o.prompt && sizeMode == o.sizeMode && colorType == o.colorType && imageFormat == o.imageFormat &&
         objectScope == o.objectScope && width == o.width && height == o.height && quality == o.quality &&
         background.GetCode() == o.background.GetCode() && exportHyperlinks == o.exportHyperlinks &&
         addPrevNextLinks == o.addPrevNextLinks && exportLinkedDocuments == o.exportLinkedDocuments &&
         createFolder == o.createFolder;
}

// --- CMVDocProps -----------------------------------------------------------------

CMVDocProps::CMVDocProps()
    : m_customWidth(GetPaperWidthText(5)), m_customHeight(GetPaperHeightText(5)) {
  (void)SetPredefinedScale(kFamilyMetric, 11);
}

CMVDocProps::CMVDocProps(const CMVDocProps& other) { CopyFrom(other); }

CMVDocProps& CMVDocProps::operator=(const CMVDocProps& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

CMVDocProps::~CMVDocProps() = default;

void CMVDocProps::CopyFrom(const CMVDocProps& other) {
  m_paperKind = other.m_paperKind;
  m_paperIndex = other.m_paperIndex;
  m_customWidth = other.m_customWidth;
  m_customHeight = other.m_customHeight;
  m_orientation = other.m_orientation;
  m_measureUnit = other.m_measureUnit;
  m_angleUnit = other.m_angleUnit;
  m_scaleKind = other.m_scaleKind;
  m_scaleFamily = other.m_scaleFamily;
  m_scaleIndex = other.m_scaleIndex;
  m_pageScale = other.m_pageScale;
  m_drawingScale = other.m_drawingScale;
  m_scaleFactor = other.m_scaleFactor;
  UsePlacing = other.UsePlacing;
  PlacementMethod = other.PlacementMethod;
  Type = other.Type;
  Zoom = other.Zoom;
  FitToPages = other.FitToPages;
  Justification = other.Justification;
  PaperWidth = other.PaperWidth;
  PaperHeight = other.PaperHeight;
  PaperOrientation = other.PaperOrientation;
  PrintBackgroundSeparately = other.PrintBackgroundSeparately;
  m_previewMode = other.m_previewMode;
  m_preview = other.m_preview ? std::make_unique<MVPreviewBitmap>(*other.m_preview) : nullptr;
}

void CMVDocProps::SetStandardPaperIndex(std::int32_t index) {
  if (index >= 0 && index < kStandardPaperCount) m_paperIndex = index;
}

void CMVDocProps::SetCustomSizeTexts(std::u16string width, std::u16string height) {
  m_customWidth = std::move(width);
  m_customHeight = std::move(height);
}

void CMVDocProps::GetPageSize(double& width, double& height, bool applyOrientation,
                              const std::vector<CMVPage*>* pages) const {
  width = 0;
  height = 0;
  switch (m_paperKind) {
    case kPaperStandard:
      width = ParseMeasure(GetPaperWidthText(m_paperIndex), m_measureUnit);
      height = ParseMeasure(GetPaperHeightText(m_paperIndex), m_measureUnit);
      break;
    case kPaperPrinter:
      width = PaperWidth;
      height = PaperHeight;
      break;
    case kPaperDrawing:
      if (!DrawingExtent(pages, width, height)) width = height = 0;
      break;
    case kPaperCustom:
      width = ParseMeasure(m_customWidth, m_measureUnit);
      height = ParseMeasure(m_customHeight, m_measureUnit);
      break;
    default: break;
  }
  if (applyOrientation && m_orientation == 0) std::swap(width, height);
}

bool CMVDocProps::GetPageSizeTexts(std::u16string& width, std::u16string& height,
                                   const std::vector<CMVPage*>* pages) const {
  switch (m_paperKind) {
    case kPaperStandard:
      width = GetPaperWidthText(m_paperIndex);
      height = GetPaperHeightText(m_paperIndex);
      return true;
    case kPaperPrinter:
      width = FormatMeasure(PaperWidth, m_measureUnit, true);
      height = FormatMeasure(PaperHeight, m_measureUnit, true);
      return true;
    case kPaperDrawing: {
      double w = 0, h = 0;
      if (!DrawingExtent(pages, w, h)) return false;
      width = FormatMeasure(w, m_measureUnit, true);
      height = FormatMeasure(h, m_measureUnit, true);
      return true;
    }
    default:
      width = m_customWidth;
      height = m_customHeight;
      return true;
  }
}

void CMVDocProps::SetMeasureUnit(std::int32_t unit) {
  if (unit >= 0 && unit <= kLastLengthUnit) m_measureUnit = unit;
}

void CMVDocProps::SetAngleUnit(std::int32_t unit) {
  if (unit == kUnitRadians || unit == kUnitDegrees) m_angleUnit = unit;
}

std::int32_t CMVDocProps::GetPredefinedCount(std::int32_t family) {
  return static_cast<std::int32_t>(FamilyEntries(family).size());
}

bool CMVDocProps::GetPredefinedTexts(std::int32_t family, std::int32_t index, std::int32_t unit,
                                     std::u16string& pageText, std::u16string& drawingText) {
  const auto entries = FamilyEntries(family);
  if (index < 0 || index >= static_cast<std::int32_t>(entries.size())) return false;
  pageText = entries[static_cast<std::size_t>(index)].page;
  drawingText = entries[static_cast<std::size_t>(index)].drawing;
  if (family == kFamilyMetric) {
    const std::u16string suffix = u" " + Abbreviation(unit);
    pageText += suffix;
    drawingText += suffix;
  }
  return true;
}

std::int32_t CMVDocProps::GetFamilyDefaultUnit(std::int32_t family, std::int32_t currentUnit) {
  return family == kFamilyCivil || family == kFamilyArchitectural ? kUnitFeetFractional : currentUnit;
}

std::int32_t CMVDocProps::GetScaleTextUnit() const {
  switch (m_scaleFamily) {
    case kFamilyMetric:
    case kFamilyMechanical: return m_measureUnit;
    case kFamilyCivil:
    case kFamilyArchitectural: return kUnitFeetFractional;
    default: return -1;
  }
}

CMVDocProps::ScaleState CMVDocProps::GetScaleState() const {
  return {m_scaleKind, m_scaleFamily, m_scaleIndex, m_pageScale, m_drawingScale, m_scaleFactor};
}

void CMVDocProps::SetScaleState(const ScaleState& state) {
  m_scaleKind = state.kind;
  m_scaleFamily = state.family;
  m_scaleIndex = state.index;
  m_pageScale = state.pageText;
  m_drawingScale = state.drawingText;
  m_scaleFactor = state.factor;
}

void CMVDocProps::SetNoScale() {
  m_scaleKind = kScaleNone;
  m_scaleFactor = 1.0;
  RecomputeScaleTexts();
}

bool CMVDocProps::SetPredefinedScale(std::int32_t family, std::int32_t index) {
  std::u16string page, drawing;
  if (!GetPredefinedTexts(family, index, m_measureUnit, page, drawing)) return false;
  const double pageLength = ParseMeasure(page, m_measureUnit);
  const double drawingLength = ParseMeasure(drawing, m_measureUnit);
  if (!IsPositiveLength(pageLength) || !IsPositiveLength(drawingLength)) return false;
  m_scaleKind = kScalePredefined;
  m_scaleFamily = family;
  m_scaleIndex = index;
  m_scaleFactor = drawingLength / pageLength;
  m_pageScale = std::move(page);
  m_drawingScale = std::move(drawing);
  return true;
}

bool CMVDocProps::SetCustomScale(std::u16string pageText, std::u16string drawingText) {
  const double pageLength = ParseMeasure(pageText, m_measureUnit);
  const double drawingLength = ParseMeasure(drawingText, m_measureUnit);
  if (!IsPositiveLength(pageLength) || !IsPositiveLength(drawingLength)) return false;
  m_scaleKind = kScaleCustom;
  m_scaleFactor = drawingLength / pageLength;
  m_pageScale = std::move(pageText);
  m_drawingScale = std::move(drawingText);
  return true;
}

void CMVDocProps::RecomputeScaleTexts() {
  if (m_scaleKind == kScaleNone) {
    m_pageScale = u"1 " + Abbreviation(m_measureUnit);
    m_drawingScale = m_pageScale;
  } else if (m_scaleKind == kScalePredefined) {
    std::u16string page, drawing;
    if (!GetPredefinedTexts(m_scaleFamily, m_scaleIndex, m_measureUnit, page, drawing)) return;
    const double pageLength = ParseMeasure(page, m_measureUnit);
    if (!IsPositiveLength(pageLength)) return;
    const double s = ParseMeasure(u"1 " + Abbreviation(m_measureUnit), m_measureUnit) / pageLength;
    m_pageScale = FormatMeasure(pageLength * s, m_measureUnit, true);
    m_drawingScale = FormatMeasure(ParseMeasure(drawing, m_measureUnit) * s, m_measureUnit, true);
  }
}

void CMVDocProps::SetScaleTexts(std::u16string pageText, std::u16string drawingText) {
  m_pageScale = std::move(pageText);
  m_drawingScale = std::move(drawingText);
}

void CMVDocProps::SetPreviewMode(std::int32_t mode) {
  if (mode >= kPreviewNone && mode <= kPreviewCustom) m_previewMode = mode;
}

mv::Status CMVDocProps::Serialize(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    out.I32(m_paperKind);
    out.I32(m_paperIndex);
    ar.WriteString(m_customWidth);
    ar.WriteString(m_customHeight);
    out.I32(m_orientation);
    out.I32(m_measureUnit);
    out.I32(m_angleUnit);
    out.I32(m_scaleKind);
    out.I32(m_scaleFamily);
    out.I32(m_scaleIndex);
    ar.WriteString(m_pageScale);
    ar.WriteString(m_drawingScale);
    out.F64(m_scaleFactor);
    out.U8(UsePlacing);
    out.I32(PlacementMethod);
    out.I32(Type);
    out.F64(Zoom);
    out.I32(FitToPages);
    out.I32(Justification);
    out.I32(PaperWidth);
    out.I32(PaperHeight);
    out.I32(PaperOrientation);
    out.U8(PrintBackgroundSeparately);
    return mv::Status::Ok();
  }

  mv::LeReader& in = ar.In();
  CMVDocProps read;
  read.m_paperKind = in.I32();
  read.m_paperIndex = in.I32();
  read.m_customWidth = ar.ReadString();
  read.m_customHeight = ar.ReadString();
  read.m_orientation = in.I32();
  read.m_measureUnit = in.I32();
  read.m_angleUnit = in.I32();
  read.m_scaleKind = in.I32();
  read.m_scaleFamily = in.I32();
  read.m_scaleIndex = in.I32();
  read.m_pageScale = ar.ReadString();
  read.m_drawingScale = ar.ReadString();
  read.m_scaleFactor = in.F64();
  read.UsePlacing = in.U8();
  read.PlacementMethod = in.I32();
  read.Type = in.I32();
  read.Zoom = in.F64();
  read.FitToPages = in.I32();
  read.Justification = in.I32();
  read.PaperWidth = in.I32();
  read.PaperHeight = in.I32();
  read.PaperOrientation = in.I32();
  read.PrintBackgroundSeparately = in.U8();
  if (!in.Ok()) return ar.Check();
  if (read.m_measureUnit < 0 || read.m_measureUnit > kLastLengthUnit) read.m_measureUnit = kUnitCentimetres;
  if (read.m_angleUnit != kUnitRadians && read.m_angleUnit != kUnitDegrees) read.m_angleUnit = kUnitDegrees;
  const bool sound = read.m_paperKind >= kPaperStandard && read.m_paperKind <= kPaperCustom &&
                     read.m_paperIndex >= 0 && read.m_paperIndex < kStandardPaperCount &&
                     (read.m_orientation == 0 || read.m_orientation == 1) && read.m_scaleKind >= kScaleNone &&
                     read.m_scaleKind <= kScaleCustom && read.m_scaleFamily >= 0 &&
                     read.m_scaleFamily < kFamilyCount && read.m_scaleIndex >= 0 &&
                     read.m_scaleIndex < GetPredefinedCount(read.m_scaleFamily) &&
                     IsPositiveLength(read.m_scaleFactor) && read.PlacementMethod >= 0 &&
                     read.PlacementMethod <= 3 && read.Type >= 0 && read.Type <= 2 && IsPositiveLength(read.Zoom) &&
                     read.FitToPages >= 1 && read.Justification >= 0 && read.Justification <= 8 &&
                     read.PaperWidth >= 0 && read.PaperHeight >= 0 &&
                     (read.PaperOrientation == 0 || read.PaperOrientation == 1);
  if (!sound) return in.Fail("document properties: a setting is out of range");
  // The preview has its own record and stays as it is.
  read.m_previewMode = m_previewMode;
  read.m_preview = std::move(m_preview);
  *this = std::move(read);
  return mv::Status::Ok();
}

void GetPaperName(std::u16string& name, int paperIndex) {
  const std::u16string paper = GetPaperNameText(paperIndex);
  name = paper.empty() ? std::u16string() : paper + u" " + GetPaperWidthText(paperIndex) + u" x " +
                                                  GetPaperHeightText(paperIndex);
}
