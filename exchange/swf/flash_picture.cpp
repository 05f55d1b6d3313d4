#include "exchange/swf/flash_picture.h"

#include <cmath>

#include "exchange/swf/flash_movie.h"

void CFlashPicture::Define() {
  swf::Stream& stream = Stream();
  const CFlashMovie& movie = Movie();
  if (m_appearance.m_kind != -1) {
    m_ownedContainer = std::make_unique<swf::DefineSprite>(stream.NewId());
    m_container = m_ownedContainer.get();
  }
  auto item = std::make_unique<CFlashPathItem>();
  item->m_points.assign(m_corners, m_corners + 4);
  item->m_points.push_back(m_corners[0]);
  CFlashPath& path = item->GetPath();
  path.Add(std::make_unique<CFlashPoint>(m_corners[0].x, m_corners[0].y));
  for (int i = 0; i < 4; ++i) path.Add(std::make_unique<CFlashLine>(m_corners[i], m_corners[(i + 1) % 4]));
  CFlashPathItem& frameItem = *item;
  AddPathItem(std::move(item));

  StartShape();
  m_shapeId = m_currentShape->Id();
  if (m_pixelWidth > 0 && m_pixelHeight > 0 && !m_pixels.empty()) {
    // Blue, green, red, alpha in memory become alpha, red, green, blue.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_pixels.size() * 4);
    for (std::uint32_t p : m_pixels) {
      bytes.push_back(static_cast<std::uint8_t>(p >> 24));
      bytes.push_back(static_cast<std::uint8_t>(p >> 16));
      bytes.push_back(static_cast<std::uint8_t>(p >> 8));
      bytes.push_back(static_cast<std::uint8_t>(p));
    }
    const std::uint16_t bitmap =
        stream
            .Append(std::make_unique<swf::DefineBitsLossless>(stream.NewId(), true, 5,
                                                              static_cast<std::uint16_t>(m_pixelWidth),
                                                              static_cast<std::uint16_t>(m_pixelHeight),
                                                              std::vector<swf::Rgba>{}, std::move(bytes)))
            .Id();
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    std::int64_t sx = std::int64_t{movie.ToTwipsX(m_width)} * 65536 / m_pixelWidth * m_flipX;
    std::int64_t sy = std::int64_t{movie.ToTwipsY(m_height)} * 65536 / m_pixelHeight * m_flipY;
    if (m_bottomUp) sy = -sy;
    const double c = std::cos(m_angle), s = std::sin(m_angle);
    swf::Matrix m;
    m.hasScale = true;
    m.scaleX = static_cast<std::int32_t>(sx * c);
    m.scaleY = static_cast<std::int32_t>(sy * c);
    m.hasRotate = true;
    m.rotateSkew0 = static_cast<std::int32_t>(sx * s);
    m.rotateSkew1 = static_cast<std::int32_t>(-sy * s);
    m.translateX = movie.ToTwipsX(m_x);
    m.translateY = movie.ToTwipsY(m_y);
    m_fillStyleIndex = static_cast<std::int32_t>(m_currentShape->AddFillStyle(swf::FillStyle::Bitmap(bitmap, m)));
    m_hasFillStyle = true;
    m_fill.type = FlashFill::kBitmap;
  } else {
    m_fill.type = FlashFill::kNone;
  }
  BuildStyles(0);
  frameItem.Emit(stream, 0);
  FinishShape();
  DefineShadow();
  DefineLinks();
  if (m_appearance.m_kind != -1) MakeContentSprite();
}
