#include "exchange/powerpoint/escher_properties.h"

#include <algorithm>
#include <cmath>

#include "exchange/powerpoint/records.h"
#include "model/document/mv_document.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"

namespace {

constexpr double kMasterFactor = 0.44097222;
// Complex values larger than this are damage: no shape holds that many
// vertices or that much text.
constexpr std::uint32_t kMaxComplexBytes = 1u << 22;

enum PropertyId : std::uint16_t {
  kRotation = 0x0004,
  kTextLeft = 0x0081, kTextTop = 0x0082, kTextRight = 0x0083, kTextBottom = 0x0084,
  kWrapText = 0x0085, kAnchorText = 0x0087, kTextFlow = 0x0088, kTextBooleans = 0x00BF,
  kGtextUnicode = 0x00C0, kGtextFont = 0x00C5,
  kGeoRight = 0x0142, kGeoBottom = 0x0143, kVertices = 0x0145, kSegmentInfo = 0x0146,
  kFillType = 0x0180, kFillColor = 0x0181, kFillOpacity = 0x0182, kFillBackColor = 0x0183,
  kFillBackOpacity = 0x0184, kFillBlip = 0x0186, kFillAngle = 0x018B, kFillFocus = 0x018C,
  kFillToLeft = 0x018D, kFillToBottom = 0x0190, kFillBooleans = 0x01BF,
  kLineColor = 0x01C0, kLineWidth = 0x01CB, kLineDashing = 0x01CE, kLineStartArrow = 0x01D0,
  kLineEndArrow = 0x01D1, kLineBooleans = 0x01FF,
  kShadowColor = 0x0201, kShadowOpacity = 0x0204, kShadowBooleans = 0x023F,
};

// 8 x 8 fill bitmaps (bottom row first) and the document pattern each stands for.
struct PatternEntry {
  std::uint8_t rows[8];
  int pattern;
};
constexpr PatternEntry kPatterns[] = {
    {{0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F}, 10}, {{0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF, 0x7F}, 10},
    {{0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77}, 10}, {{0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}, 9},
    {{0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}, 9},  {{0xEA, 0x55, 0xAA, 0x55, 0xAE, 0x55, 0xAA, 0x55}, 9},
    {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, 8},  {{0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}, 8},
    {{0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}, 8},  {{0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88}, 11},
    {{0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x00, 0x10}, 11}, {{0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}, 11},
    {{0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}, 32}, {{0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}, 33},
    {{0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33}, 32}, {{0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC}, 33},
    {{0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E}, 4},  {{0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1, 0xF8, 0x7C}, 5},
    {{0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}, 31}, {{0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00}, 30},
    {{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, 31}, {{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}, 30},
    {{0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}, 23}, {{0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}, 22},
    {{0xFF, 0xFF, 0xEE, 0xDD, 0xBB, 0x77, 0xFF, 0xFF}, 15}, {{0xFF, 0xFF, 0x77, 0xBB, 0xDD, 0xEE, 0xFF, 0xFF}, 15},
    {{0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0x0F}, 15}, {{0xF7, 0xF7, 0xF7, 0xF7, 0x7F, 0x7F, 0x7F, 0x7F}, 15},
    {{0xFB, 0xDF, 0xFE, 0xEF, 0xFD, 0xBF, 0xF7, 0x7F}, 11}, {{0x72, 0xF3, 0x3F, 0x27, 0xE4, 0xFC, 0xCF, 0x4E}, 14},
    {{0xE7, 0xDB, 0xBD, 0x7E, 0xE7, 0xDB, 0xBD, 0x7E}, 35}, {{0x3F, 0xDA, 0xE7, 0xFF, 0x3F, 0xDA, 0xE7, 0xFF}, 35},
    {{0x7E, 0xBD, 0xDB, 0xE7, 0xF7, 0xFB, 0xFD, 0xFE}, 7},  {{0xF7, 0xF7, 0xF7, 0x00, 0x7F, 0x7F, 0x7F, 0x00}, 13},
    {{0xAE, 0xDD, 0xEB, 0x77, 0xBA, 0xDD, 0xAB, 0x77}, 36}, {{0x0F, 0x0F, 0x0F, 0x0F, 0xAA, 0x55, 0xAA, 0x55}, 28},
    {{0x7F, 0xFE, 0x7F, 0xFF, 0xEF, 0xF7, 0xEF, 0xFF}, 16}, {{0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x55}, 6},
    {{0xFF, 0xDD, 0xFF, 0xF7, 0xFF, 0xDD, 0xFF, 0x7F}, 14}, {{0xFE, 0xFE, 0xFD, 0xF3, 0xCF, 0xB7, 0x7B, 0xFC}, 36},
    {{0x66, 0x00, 0x99, 0x00, 0x66, 0x00, 0x99, 0x00}, 29}, {{0x07, 0x07, 0x67, 0x88, 0x70, 0x70, 0x76, 0x88}, 19},
    {{0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77, 0x00}, 6},  {{0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00}, 6},
    {{0x66, 0x99, 0x99, 0x66, 0x66, 0x99, 0x99, 0x66}, 11}, {{0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}, 13},
    {{0xFE, 0x7D, 0xBB, 0xD7, 0xEF, 0xD7, 0xBB, 0x7D}, 7},  {{0xFF, 0xEF, 0xC7, 0x83, 0x01, 0x83, 0xC7, 0xEF}, 26},
};

// Rounded to the nearest per cent: an opacity of 30 % is stored as 0x4CCD,
// a hair above 0.3, which must not become a transparency of 69.
std::uint8_t Transparency(std::uint32_t opacity) {
  const std::int64_t t = ((65536 - static_cast<std::int64_t>(opacity)) * 100 + 32768) >> 16;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(t, 0, 100));
}

int LinePatternOfDashing(std::uint32_t dashing) {
  static constexpr int kMap[] = {1, 2, 10, 4, 4, 5, 5, 11, 3, 3, 13};
  return dashing < std::size(kMap) ? kMap[dashing] : -1;
}

int ArrowOf(std::uint32_t value) {
  switch (value) {
    case 1: return 4;
    case 2: return 5;
    case 3: return 26;
    case 4: return 12;
    case 5: return 3;
    default: return -1;
  }
}

}  // namespace

int EscherPropertyReader::AngleDegrees(std::int32_t v) {
  if (v >= 0) return (v >> 16) % 360;
  return ((((v >> 16) & 0xFFFF) - 65175) % 360 + 360) % 360;
}

int EscherPropertyReader::PatternOfRows(const std::vector<std::uint32_t>& rows) {
  if (rows.size() < 8) return 0;
  for (const PatternEntry& entry : kPatterns) {
    bool equal = true;
    for (int i = 0; i < 8 && equal; ++i) equal = (rows[i] & 0xFF) == entry.rows[i];
    if (equal) return entry.pattern;
  }
  return 0;
}

void EscherPropertyReader::Clear() {
  m_store.clear();
  m_swapColors = false;
}

const EscherPropertyReader::Property* EscherPropertyReader::Find(std::uint16_t id) const {
  auto it = m_store.find(id & 0x3FFF);
  return it == m_store.end() ? nullptr : &it->second;
}

bool EscherPropertyReader::GetProperty(std::uint16_t id, std::uint32_t& value) const {
  const Property* p = Find(id);
  if (p == nullptr) return false;
  value = p->value;
  return true;
}

void EscherPropertyReader::SetProperty(std::uint16_t idWord, std::uint32_t value) {
  Property& p = m_store[idWord & 0x3FFF];
  p = Property{};
  p.value = value;
}

int EscherPropertyReader::GetRotationDegrees() const {
  std::uint32_t v = 0;
  return GetProperty(kRotation, v) ? AngleDegrees(static_cast<std::int32_t>(v)) : 0;
}

void EscherPropertyReader::ReadTable(StorageStreamAccessor& accessor, std::uint32_t count, std::uint64_t end,
                                     bool keepPosition) {
  if (keepPosition) accessor.PushPosition();
  m_store.clear();
  m_tableStart = accessor.Tell();
  m_complexCursor = count * 6;
  int previous = -1;
  for (std::uint32_t i = 0; i < count && accessor.Good(); ++i) {
    if (m_tableStart + 6ull * (i + 1) > end) break;
    accessor.SeekTo(m_tableStart + 6 * i);
    std::uint16_t idWord = 0;
    std::uint32_t value = 0;
    accessor.ReadUInt16(idWord).ReadUInt32(value);
    if (!accessor.Good()) break;
    const std::uint16_t id = idWord & 0x3FFF;
    if (static_cast<int>(id) < previous) continue;
    Property property;
    property.value = value;
    ReadComplexValue(accessor, idWord, property, end);
    m_store.try_emplace(id, std::move(property));
    previous = id;
  }
  accessor.ClearResult();
  if (keepPosition) accessor.PopPosition();
}

void EscherPropertyReader::ReadComplexValue(StorageStreamAccessor& accessor, std::uint16_t idWord,
                                            Property& property, std::uint64_t end) {
  const std::uint16_t id = idWord & 0x3FFF;
  const bool complex = (idWord & 0x8000) != 0;
  const std::uint32_t value = property.value;
  const std::uint64_t dataStart = static_cast<std::uint64_t>(m_tableStart) + m_complexCursor;
  SavedPosition saved(accessor);
  auto advance = [this](std::uint64_t bytes) {
    m_complexCursor = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_complexCursor + bytes, 0xFFFFFFF0u));
  };
  const bool fits = dataStart + value <= end && value <= kMaxComplexBytes;
  if (id == kGtextUnicode || id == kGtextFont) {
    if (fits) {
      accessor.SeekTo(static_cast<std::uint32_t>(dataStart));
      std::vector<std::uint8_t> bytes(value + 2, 0);
      if (value == 0 || accessor.ReadBytes(bytes.data(), value) == NOERROR) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
          const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
          if (c == 0) break;
          property.text.push_back(c);
        }
        property.hasComplex = true;
      }
    }
    advance(value);
  } else if (id == kVertices && complex) {
    accessor.SeekTo(static_cast<std::uint32_t>(dataStart));
    std::uint16_t n = 0, alloc = 0, cb = 0;
    accessor.ReadUInt16(n).ReadUInt16(alloc).ReadUInt16(cb);
    const std::uint32_t pointBytes = cb == 8 ? 8 : 4;
    if (accessor.Good() && dataStart + 6 + static_cast<std::uint64_t>(n) * pointBytes <= end) {
      auto vertices = std::make_unique<Vertices>();
      vertices->points.reserve(n);
      for (std::uint16_t k = 0; k < n && accessor.Good(); ++k) {
        double x = 0, y = 0;
        if (cb == 8) {
          std::int32_t a = 0, b = 0;
          accessor.ReadInt32(a).ReadInt32(b);
          x = a, y = b;
        } else {
          std::uint16_t a = 0, b = 0;
          accessor.ReadUInt16(a).ReadUInt16(b);
          x = a, y = b;
        }
        vertices->points.emplace_back(x * kMasterFactor, y * kMasterFactor);
      }
      if (accessor.Good()) {
        property.vertices = std::move(vertices);
        property.hasComplex = true;
      }
    }
    advance(6 + static_cast<std::uint64_t>(n) * pointBytes);
  } else if (id == kSegmentInfo && complex) {
    accessor.SeekTo(static_cast<std::uint32_t>(dataStart));
    std::uint16_t n = 0, alloc = 0, cb = 0;
    accessor.ReadUInt16(n).ReadUInt16(alloc).ReadUInt16(cb);
    if (accessor.Good() && dataStart + 6 + 2ull * n <= end) {
      property.segments.resize(n);
      for (std::uint16_t& s : property.segments) accessor.ReadUInt16(s);
      property.hasComplex = accessor.Good();
      if (!property.hasComplex) property.segments.clear();
    }
    advance(value);
  } else if (id == kFillBlip && (idWord & 0x4000) && !complex) {
    const std::int64_t offset = m_host.GetBlipOffset(static_cast<std::int32_t>(value));
    StorageStreamAccessor* pictures = m_host.GetPicturesAccessor();
    if (offset >= 0 && pictures) {
      SavedPosition picturePosition(*pictures);
      pictures->SeekTo(static_cast<std::uint32_t>(offset));
      std::vector<std::uint32_t> rows;
      if (ReadPatternBitmap(*pictures, rows, 8)) {
        property.patternRows = std::move(rows);
        property.hasComplex = true;
      }
      pictures->ClearResult();
    }
  } else if (complex) {
    advance(value);
  }
  accessor.ClearResult();
}

bool EscherPropertyReader::ReadPatternBitmap(StorageStreamAccessor& a, std::vector<std::uint32_t>& rows,
                                             int rowCount) {
  DffRecordHeader header;
  if (!ReadRecordHeader(a, header) || header.type < 0xF018) return false;
  if (header.instance != 0x7A8 && header.instance != 0x7A9) return false;
  const std::uint32_t identifiers = header.instance == 0x7A8 ? 17 : 33;
  a.SeekBy(static_cast<std::int32_t>(identifiers));
  std::uint32_t headerSize = 0;
  a.ReadUInt32(headerSize);
  std::uint32_t bitCount = 0, colorsUsed = 0, paletteEntry = 4;
  if (headerSize == 12) {
    std::uint16_t w = 0, h = 0, planes = 0, bits = 0;
    a.ReadUInt16(w).ReadUInt16(h).ReadUInt16(planes).ReadUInt16(bits);
    bitCount = bits;
    paletteEntry = 3;
  } else if (headerSize == 40 || headerSize == 108) {
    std::uint32_t w = 0, h = 0, compression = 0, image = 0, xr = 0, yr = 0, important = 0;
    std::uint16_t planes = 0, bits = 0;
    a.ReadUInt32(w).ReadUInt32(h).ReadUInt16(planes).ReadUInt16(bits).ReadUInt32(compression).ReadUInt32(image);
    a.ReadUInt32(xr).ReadUInt32(yr).ReadUInt32(colorsUsed).ReadUInt32(important);
    bitCount = bits;
  } else {
    return false;
  }
  if (!a.Good()) return false;
  std::uint64_t palette = 0;
  if (bitCount <= 8) palette = static_cast<std::uint64_t>(colorsUsed ? colorsUsed : (1u << bitCount)) * paletteEntry;
  if (static_cast<std::int64_t>(header.length) - static_cast<std::int64_t>(palette) - identifiers - headerSize != 32)
    return false;
  a.SeekTo(static_cast<std::uint32_t>(header.BodyStart() + identifiers + headerSize + palette));
  rows.assign(rowCount > 0 ? rowCount : 8, 0);
  for (std::uint32_t& row : rows) a.ReadUInt32(row);
  return a.Good();
}

void EscherPropertyReader::ApplyToShape(CMVPaint& shape, double width, double height, bool importingMasters,
                                        bool placeholder) {
  m_importingMasters = importingMasters;
  m_placeholder = placeholder;
  if (auto it = m_store.find(kVertices); it != m_store.end() && it->second.vertices) {
    std::uint32_t geo = 0;
    Vertices& v = *it->second.vertices;
    v.scaleX = GetProperty(kGeoRight, geo) && geo != 0 ? width / (geo * kMasterFactor) : width * 0.00010498687716948767;
    v.scaleY = GetProperty(kGeoBottom, geo) && geo != 0 ? height / (geo * kMasterFactor)
                                                        : height * 0.00010498687716948767;
  }
  for (const auto& [id, property] : m_store) ApplyProperty(shape, id, property);
  ApplyTextFrame(shape);
}

void EscherPropertyReader::ApplyProperty(CMVPaint& shape, std::uint16_t id, const Property& p) {
  const std::uint32_t v = p.value;
  auto color = [this, v] { return static_cast<COLORREF>(m_host.ResolveColor(v)); };
  switch (id) {
    case kRotation: {
      const int degrees = AngleDegrees(static_cast<std::int32_t>(v));
      if (degrees != 0) (void)shape.RotateBy(nullptr, degrees * 0.01745329252);
      break;
    }
    case kAnchorText:
      if (CMVText* text = shape.GetTextBlockIfAny()) {
        const std::uint8_t align = (v == 1 || v == 4) ? 1 : (v == 2 || v == 5 || v == 7 || v == 9) ? 2 : 0;
        if (align != text->TextBlock().verticalAlign.GetByte()) text->EditTextBlock().verticalAlign.SetByte(align);
      }
      break;
    case kTextFlow:
      if (v == 1)
        if (CMVText* text = shape.GetTextBlockIfAny()) (void)text->RotateTo(nullptr, 1.57079632675);
      break;
    case kGtextUnicode:
      if (p.hasComplex) {
        if (shape.GetTextBlockIfAny() == nullptr)
          if (auto block = CMVText::CreateForPaint(shape)) shape.SetTextBlock(std::move(block));
        if (CMVText* text = shape.GetTextBlockIfAny()) (void)text->SetText(p.text, nullptr);
      }
      break;
    case kGtextFont:
      if (p.hasComplex && m_document)
        if (CMVText* text = shape.GetTextBlockIfAny()) {
          const int font = m_document->GetIndexDecoder().FindFont(p.text);
          for (std::int32_t i = 0; font >= 0 && i < text->GetCharacterCount(); ++i)
            text->GetCharacter(i)->SetFont(font);
        }
      break;
    case kVertices: ApplyGeometry(shape, p); break;
    case kFillType: ApplyFillType(shape, v); break;
    case kFillColor:
      if (m_swapColors) shape.SetFillPatRGB(nullptr, color());
      else shape.SetFillRGB(nullptr, color());
      break;
    case kFillOpacity:
      if (m_swapColors) shape.SetFillPatAlpha(nullptr, Transparency(v));
      else shape.SetFillAlpha(nullptr, Transparency(v));
      break;
    case kFillBackColor:
      if (m_swapColors) shape.SetFillRGB(nullptr, color());
      else shape.SetFillPatRGB(nullptr, color());
      break;
    case kFillBackOpacity:
      if (m_swapColors) shape.SetFillAlpha(nullptr, Transparency(v));
      else shape.SetFillPatAlpha(nullptr, Transparency(v));
      break;
    case kFillBlip:
      if (const int pattern = PatternOfRows(p.patternRows); pattern != 0) {
        shape.SetFillPattern(nullptr, pattern);
        const MV_COLOR fill = *shape.GetFillColor(), back = *shape.GetFillPatColor();
        shape.SetFillColor(nullptr, back);
        shape.SetFillPatColor(nullptr, fill);
      }
      break;
    case kFillBooleans:
      if (m_placeholder && !m_importingMasters && (v & 0x110011) == 0x10001) break;
      if (v & 0x10) {
        if (shape.GetFillPattern() == 0) shape.SetFillPattern(nullptr, 1);
      } else {
        shape.SetFillPattern(nullptr, 0);
      }
      break;
    case kLineColor: shape.SetLineRGB(nullptr, color()); break;
    case kLineWidth: shape.SetLineWeight(nullptr, static_cast<std::int32_t>(v / 3600)); break;
    case kLineDashing:
      if (const int pattern = LinePatternOfDashing(v); pattern >= 0) shape.SetLinePattern(nullptr, pattern);
      break;
    case kLineStartArrow:
      if (const int arrow = ArrowOf(v); arrow >= 0) shape.SetLineBegin(nullptr, arrow);
      break;
    case kLineEndArrow:
      if (const int arrow = ArrowOf(v); arrow >= 0) shape.SetLineEnd(nullptr, arrow);
      break;
    case 0x01D2: case 0x01D3: case 0x01D4: case 0x01D5:
      if (v <= 2) shape.SetLineEndsSize(nullptr, static_cast<std::int32_t>(v));
      break;
    case kLineBooleans: {
      if (!m_placeholder || m_importingMasters) {
        if ((v & 0x8) == 0) shape.SetLinePattern(nullptr, 0);
        else if (shape.GetLinePattern() == 0) shape.SetLinePattern(nullptr, 1);
      } else if ((v & 0x90009) == 0x90001) {
        shape.SetLinePattern(nullptr, 0);
      } else if ((v & 0x90009) == 0x90009 && shape.GetLinePattern() == 0) {
        shape.SetLinePattern(nullptr, 1);
      }
      break;
    }
    case kShadowColor: shape.SetShadowRGB(nullptr, color()); break;
    case kShadowOpacity: shape.SetShadowAlpha(nullptr, Transparency(v)); break;
    case kShadowBooleans:
      if (v & 0xF) shape.SetShadowPattern(nullptr, 1);
      break;
    default: break;
  }
}

void EscherPropertyReader::ApplyFillType(CMVPaint& shape, std::uint32_t fillType) {
  std::uint32_t angleValue = 0, focusValue = 0;
  const int angle = GetProperty(kFillAngle, angleValue) ? AngleDegrees(static_cast<std::int32_t>(angleValue)) : 0;
  const std::int32_t focus = GetProperty(kFillFocus, focusValue) ? static_cast<std::int32_t>(focusValue) : 0;
  int pattern = -1;
  if (fillType == 5) {
    const bool left = Has(kFillToLeft), bottom = Has(kFillToBottom);
    pattern = left && bottom ? 59 : left ? 57 : bottom ? 58 : 56;
    m_swapColors = true;
  } else if (fillType == 6) {
    pattern = 60;
    if (focus == 100) m_swapColors = true;
  } else if (fillType == 7) {
    struct Row {
      int angle, f0, f100, fPlus50, fMinus50;
      bool swapPlus50, swapMinus50;
    };
    static constexpr Row kRows[] = {
        {0, 52, 53, 55, 55, false, true},
        {271, 50, 51, 54, 54, true, false},
        {226, 56, 59, 60, 60, true, false},
        {316, 58, 57, 60, 60, true, false},
    };
    for (const Row& row : kRows) {
      if (row.angle != angle) continue;
      if (focus == 0) pattern = row.f0;
      else if (focus == 100) pattern = row.f100;
      else if (focus == 50) pattern = row.fPlus50, m_swapColors = m_swapColors || row.swapPlus50;
      else if (focus == -50) pattern = row.fMinus50, m_swapColors = m_swapColors || row.swapMinus50;
    }
  }
  if (pattern >= 0) shape.SetFillPattern(nullptr, pattern);
}

void EscherPropertyReader::ApplyGeometry(CMVPaint& paint, const Property& p) {
  auto* shape = dynamic_cast<CMVShape*>(&paint);
  const Property* segments = Find(kSegmentInfo);
  if (shape == nullptr || !p.vertices || segments == nullptr || !segments->hasComplex) return;
  const Vertices& v = *p.vertices;
  auto point = [&v](std::size_t i) {
    return std::pair<double, double>{v.points[i].first * v.scaleX, v.points[i].second * v.scaleY};
  };
  if (shape->GetSectionCount() == 0) shape->InsertGeometrySection(shape->AddGeometrySection(0, 0), -1);
  std::size_t i = 0;
  std::pair<double, double> sectionStart{0, 0};
  bool started = false;  // the last section has more than its start row
  auto ensureStart = [&](std::pair<double, double> at) {
    if (!started && shape->GetSectionCount() > 0 && shape->GetSection(shape->GetSectionCount() - 1)->GetSegmentCount() <= 1)
      shape->SetSectionStart(shape->GetSectionCount() - 1, at.first, at.second);
    sectionStart = at;
  };
  for (std::uint16_t entry : segments->segments) {
    const std::uint16_t kind = entry & 0xF000;
    if (kind < 0x1000) {
      for (int n = 0; n < (entry & 0xFF) && i < v.points.size(); ++n, ++i) {
        const auto [x, y] = point(i);
        if (!started && i == 0) {
          ensureStart({x, y});
          started = true;
          continue;
        }
        shape->AppendLineTo(x, y);
        started = true;
      }
    } else if (kind == 0x2000) {
      for (int n = 0; n < (entry & 0xFFF) && i + 2 < v.points.size() && i >= 1; ++n, i += 3) {
        const auto start = point(i - 1), c1 = point(i), c2 = point(i + 1), end = point(i + 2);
        (void)start;
        // A cubic piece becomes a spline through its end with its controls.
        shape->AppendSplineStart(c1.first, c1.second, c2.first, c2.second);
        shape->AppendSplineTo(end.first, end.second, c2.first, c2.second);
        started = true;
      }
    } else if (kind == 0x4000) {
      if (i >= v.points.size()) continue;
      const auto at = point(i++);
      const bool lone = shape->GetSection(shape->GetSectionCount() - 1)->GetSegmentCount() <= 1;
      if (lone) {
        shape->SetSectionStart(shape->GetSectionCount() - 1, at.first, at.second);
      } else {
        shape->InsertGeometrySection(shape->AddGeometrySection(at.first, at.second), -1);
      }
      sectionStart = at;
      started = true;
    } else if (kind == 0x6000) {
      if (i > 0) {
        const auto last = point(std::min(i, v.points.size()) - 1);
        if (last != sectionStart) shape->AppendLineTo(sectionStart.first, sectionStart.second);
      }
    }
  }
  shape->FitToGeometryNoUndo();
}

void EscherPropertyReader::TurnTextFrame(CMVPaint& shape, CMVText& text) {
  // Text running top to bottom is turned by a quarter: its frame takes the
  // shape's height as its width and the width as its height, by formula and,
  // as formulas are not evaluated during the import, by value.
  CMVProperty* width = text.GetCell(26, 0, 0);
  CMVProperty* height = text.GetCell(27, 0, 0);
  if (width == nullptr || height == nullptr) return;
  const std::u16string widthFormula = width->GetFormulaText(), heightFormula = height->GetFormulaText();
  if (!widthFormula.empty() && !heightFormula.empty()) {
    (void)text.SetCellFormula(nullptr, width, 26, heightFormula, true, true);
    (void)text.SetCellFormula(nullptr, height, 27, widthFormula, true, true);
  }
  const double w = shape.GetWidth(), h = shape.GetHeight();
  const std::pair<int, double> values[] = {{26, h}, {27, w}, {29, h / 2}, {30, w / 2}};  // size, local pin
  for (const auto& [number, v] : values)
    if (CMVProperty* cell = text.GetCell(number, 0, 0)) cell->SetDouble(v);
  text.RecalcBounds();
}

void EscherPropertyReader::ApplyTextFrame(CMVPaint& shape) {
  CMVText* text = shape.GetTextBlockIfAny();
  if (text == nullptr) return;
  std::uint32_t value = 0;
  if (GetProperty(kTextFlow, value) && value == 1) TurnTextFrame(shape, *text);
  const bool noWrap = GetProperty(kWrapText, value) && value == 2;
  if (noWrap) {
    // Text that does not wrap must fit its frame on its one line: the frame
    // grows to the text's natural width (its height, for upright text).
    double naturalWidth = 0, naturalHeight = 0;
    text->GetTextSize(naturalWidth, naturalHeight);
    if (naturalWidth > text->GetWidth()) {
      if (GetProperty(kTextFlow, value) && value == 1) (void)text->SetHeight(nullptr, naturalWidth);
      else (void)text->SetWidth(nullptr, naturalWidth);
    }
  }
  PptTextMargins margins;
  margins.shape = &shape;
  margins.left = static_cast<std::int32_t>((GetProperty(kTextLeft, value) ? value : 91440) / 3600);
  margins.right = static_cast<std::int32_t>((GetProperty(kTextRight, value) ? value : 91440) / 3600);
  margins.top = static_cast<std::int32_t>((GetProperty(kTextTop, value) ? value : 45720) / 3600);
  margins.bottom = static_cast<std::int32_t>((GetProperty(kTextBottom, value) ? value : 45720) / 3600);
  margins.noWrap = noWrap;
  margins.downward = GetProperty(kTextFlow, value) && value == 1;
  // fFitShapeToText with its use bit; text running top to bottom keeps its frame.
  constexpr std::uint32_t kFitShapeToText = 0x00020002;
  margins.fitShape = GetProperty(kTextBooleans, value) && (value & kFitShapeToText) == kFitShapeToText &&
                     !(GetProperty(kTextFlow, value) && value == 1);
  if (margins.left != margins.right || margins.top != margins.bottom || noWrap || margins.fitShape) {
    m_host.AddPostProcess(margins);
    return;
  }
  // Even insets need no second pass, but the text keeps them: a new text
  // block starts from the document's margins, not the format's.
  text->AssignMargins(static_cast<float>(margins.left), static_cast<float>(margins.top),
                      static_cast<float>(margins.right), static_cast<float>(margins.bottom));
}
