// The page walk: the objects of a page or group in stacking order become
// SWF objects of the frame being filled; after each its text block and its
// hyperlink. Pictures that are not raster images become ordinary shapes.
#include <cmath>

#include "core/hyperlink_book.h"
#include "core/mv_color.h"
#include "exchange/swf/flash_export.h"
#include "exchange/swf/flash_movie.h"
#include "exchange/swf/flash_picture.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/bitmap_record.h"
#include "model/pictures/picture_shapes_group.h"
#include "model/pictures/picture.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/raster_resource.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vector_stand_in.h"
#include "model/pictures/vf_picture.h"
#include "model/text/char_format_set.h"
#include "model/text/text_fragments.h"
#include "model/text/text_object.h"
#include "platform/gdi/gdi.h"

namespace {

// Link targets go to the movie as 8-bit text: Latin-1, '?' for the rest.
std::string NarrowText(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

std::uint8_t AlphaOfPercent(std::uint8_t transparency) {
  return static_cast<std::uint8_t>(std::trunc((100 - std::min<int>(transparency, 100)) * 2.55));
}

// The page angle of a placed object: its local x axis mapped.
double PageAngle(const CMVPlaceObject& object) {
  const MVDPoint o = object.LocalToWorld(MVDPoint{0, 0}), x = object.LocalToWorld(MVDPoint{1, 0});
  return std::atan2(x.y - o.y, x.x - o.x);
}

// The link of the model's table as the movie's: kinds 1 and 2 keep their
// text, kind 3 names the target page by its index among all pages.
bool MovieLink(CMVDocument& document, std::int32_t id, CMVSIOwner* object, CFlashHyperLink& out) {
  const CMVHyperLink* link = id > 0 ? document.GetHyperlinkBook()->FindLink(id) : nullptr;
  if (link == nullptr) return false;
  switch (link->GetKind()) {
    case CMVHyperLink::kFile:
      out = CFlashHyperLink(NarrowText(link->GetTargetText(object)), CFlashHyperLink::kOther);
      return true;
    case CMVHyperLink::kUrl:
      out = CFlashHyperLink(NarrowText(link->GetTargetText(object)), CFlashHyperLink::kUrl);
      return true;
    case CMVHyperLink::kPage: {
      const CMVPage* page = document.FindPageById(link->GetTargetPageId());
      out = CFlashHyperLink(page != nullptr ? std::max(0, document.GetPageIndex(page)) : 0, CFlashHyperLink::kPage);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

CFlashObject& CFlashExport::AddObject(std::unique_ptr<CFlashObject> object) {
  CFlashObject& added = *object;
  m_frame->AddClip(std::move(object), m_targetGroup);
  m_object = &added;
  return added;
}

int CFlashExport::ExportContainer() {
  CMVMasterGroup* container = m_sourceGroup != nullptr ? m_sourceGroup : m_sourcePage;
  if (container == nullptr) return 0;
  std::vector<CMVPaint*> paints;
  const int count = container->GetPaintCount();
  for (int i = 0; i < count; ++i) paints.push_back(container->GetPaintAt(i));
  ExportPaints(paints);
  return count;
}

void CFlashExport::ExportPaints(const std::vector<CMVPaint*>& paints) {
  for (CMVPaint* paint : paints) {
    if (paint == nullptr || !paint->IsOnVisibleLayer()) continue;
    switch (paint->GetObjectKind()) {
      case CMVCommonObj::kKindPaint:
      case CMVCommonObj::kKindConnector:
      case CMVCommonObj::kKindSmartConnector: {
        m_shape = paint;
        AddObject(std::make_unique<CFlashObject>());
        ApplyStyle(false);
        if (paint->GetObjectKind() == CMVCommonObj::kKindConnector)
          ExportConnector();
        else if (paint->GetObjectKind() == CMVCommonObj::kKindSmartConnector)
          ExportSmartConnector();
        else
          ExportGeometry();
        break;
      }
      case CMVCommonObj::kKindGroup:
        if (CMVGroup* group = paint->AsGroup()) BeginGroup(*group);
        m_shape = paint;
        break;
      case CMVCommonObj::kKindVectorPicture:
      case CMVCommonObj::kKindPictPicture:
        ExportPictureAsShapes(*paint);
        m_shape = paint;
        break;
      case CMVCommonObj::kKindRasterPicture:
        m_shape = paint;
        AddObject(std::make_unique<CFlashPicture>());
        ExportRasterPicture();
        break;
      case CMVCommonObj::kKindMetafilePicture:
      case CMVCommonObj::kKindOle: {
        // The metafile, or the embedded object's presentation, as a vector
        // picture made for this walk only.
        CMVResourceTable table;
        const std::unique_ptr<CMVVFPicture> standIn = mv::MakeVectorStandIn(*paint, table);
        if (standIn) ExportPictureAsShapes(*standIn);
        // An embedded object exports no text block.
        m_shape = paint->GetObjectKind() == CMVCommonObj::kKindOle ? nullptr : paint;
        break;
      }
      default:
        continue;  // guides and anything else
    }
    ExportText();
    ApplyHyperlink(paint->GetHyperlink());
  }
}

void CFlashExport::BeginGroup(CMVMasterGroup& group) {
  auto owned = std::make_unique<CFlashGroup>();
  CFlashGroup* flashGroup = owned.get();
  m_frame->AddClip(std::move(owned), m_targetGroup);
  // Not restored afterwards: objects after the group in the same container
  // join the innermost group made during its walk.
  m_sourceGroup = &group;
  m_targetGroup = flashGroup;
  ExportContainer();
}

void CFlashExport::ExportPictureAsShapes(CMVPaint& paint) {
  auto* picture = dynamic_cast<CMVPicture*>(&paint);
  CMVPaintOwner* owner = paint.GetOwner();
  if (picture == nullptr || owner == nullptr) return;
  std::vector<std::unique_ptr<CMVPaint>> made;
  if (!picture->ConvertToShapes(*owner, made, nullptr) || made.empty()) return;
  auto owned = std::make_unique<CFlashGroup>();
  CFlashGroup* flashGroup = owned.get();
  m_frame->AddClip(std::move(owned), m_targetGroup);
  m_targetGroup = flashGroup;
  std::vector<CMVPaint*> paints;
  for (const auto& p : made) paints.push_back(p.get());
  CMVMasterGroup* keptSource = m_sourceGroup;
  ExportPaints(paints);
  // The converted shapes live only for this walk.
  for (const auto& p : made) {
    if (m_shape == p.get()) m_shape = nullptr;
    mv::LeaveFormulaGraph(*p);
  }
  m_sourceGroup = keptSource;
}

void CFlashExport::ExportRasterPicture() {
  auto* picture = dynamic_cast<CFlashPicture*>(m_object);
  CMVRasterPicture* raster = m_shape != nullptr ? m_shape->AsRasterPicture() : nullptr;
  if (picture == nullptr || raster == nullptr) return;
  picture->m_width = raster->GetWidth();
  picture->m_height = raster->GetHeight();
  const MVDPoint origin = raster->LocalToWorld(MVDPoint{0, 0});
  picture->m_x = origin.x;
  picture->m_y = origin.y;
  picture->m_angle = PageAngle(*raster);
  picture->m_flipX = raster->GetFlipX() ? -1 : 1;
  picture->m_flipY = raster->GetFlipY() ? -1 : 1;
  const MVDPoint local[4] = {{0, 0}, {raster->GetWidth(), 0}, {raster->GetWidth(), raster->GetHeight()},
                             {0, raster->GetHeight()}};
  for (int i = 0; i < 4; ++i) {
    const MVDPoint p = raster->LocalToWorld(local[i]);
    picture->m_corners[i] = {p.x, p.y};
  }
  picture->m_line.kind = 0;
  MVDPoint minimum, maximum;
  raster->GetExtentCornersIn(nullptr, minimum, maximum);
  picture->SetBounds(minimum.x, minimum.y, maximum.x, maximum.y);
  const CMVResIfcRaster* ifc = raster->GetRasterInterface();
  const mv::BitmapRecord* bitmap = ifc != nullptr ? ifc->GetBestBitmap() : nullptr;
  if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0 || bitmap->Width() > 65535 ||
      bitmap->Height() > 65535)
    return;
  const std::int32_t w = bitmap->Width(), h = bitmap->Height();
  picture->m_pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = bitmap->Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->Stride());
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = row + 4 * x;
      picture->m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }
  }
  picture->m_pixelWidth = w;
  picture->m_pixelHeight = h;
  picture->m_bottomUp = false;
}

void CFlashExport::ApplyHyperlink(std::int32_t id) {
  if (m_object == nullptr) return;  // nothing made yet in this run
  CFlashHyperLink link;
  if (MovieLink(*m_document, id, m_shape, link)) m_object->SetHyperLink(link);
}

void CFlashExport::ExportText() {
  CMVText* text = m_shape != nullptr ? m_shape->GetTextBlockIfAny() : nullptr;
  if (text == nullptr || !text->OwnerShowsText() || text->GetString().empty()) return;
  CIndexDecoder& decoder = m_document->GetIndexDecoder();
  text->UpdateLayout(&decoder);
  CFlashObject& object = AddObject(std::make_unique<CFlashObject>());

  const MVDRect& box = text->GetTextBounds();
  const MVDPoint local[4] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
  DoublePoint corners[4];
  for (int i = 0; i < 4; ++i) {
    const MVDPoint p = text->LocalToWorld(local[i]);
    corners[i] = {p.x, p.y};
  }
  object.SetTextBoxCorners(corners);
  object.SetTextBounds(box.left, box.top, box.right, box.bottom);

  std::vector<CMVTextFragment> collected;
  text->CollectFragments(collected);
  std::vector<FlashTextFragment> fragments;
  for (const CMVTextFragment& f : collected) {
    FlashTextFragment fragment;
    fragment.x = f.corners[0].x;
    fragment.y = f.corners[0].y;
    fragment.first = f.first;
    fragment.end = f.end;
    fragments.push_back(fragment);
    CFlashHyperLink target;
    if (f.run != nullptr && MovieLink(*m_document, f.run->GetHyperlink(), m_shape, target)) {
      CFlashHyperLinkAria area;
      static_cast<CFlashHyperLink&>(area) = target;
      area.SetMovie(m_movie.get());
      DoublePoint quad[4];
      for (int i = 0; i < 4; ++i) quad[i] = {f.corners[i].x, f.corners[i].y};
      area.SetCorners(quad);
      object.AddLinkArea(area);
    }
  }

  const MV_COLOR_STORAGE* palette = decoder.GetPalette();
  const auto runOf = [&](const CharFormatSet& format, std::int32_t end) {
    FlashTextRun run;
    const COLORREF rgb = format.GetColor().GetRGB(palette);
    run.color = {static_cast<std::int32_t>(rgb & 0xFF), static_cast<std::int32_t>((rgb >> 8) & 0xFF),
                 static_cast<std::int32_t>((rgb >> 16) & 0xFF),
                 static_cast<std::int32_t>(std::trunc((100 - std::min<int>(format.GetAlpha(), 100)) * 2.55)), true};
    run.style = static_cast<std::uint8_t>(format.GetStyle() & 7);
    run.size = format.GetSize();
    run.end = end;
    run.face = format.GetFontRef(decoder).FaceName();
    return run;
  };
  std::vector<FlashTextRun> runs;
  std::int32_t total = 0;
  for (std::int32_t r = 0; r < text->GetCharacterCount(); ++r) {
    const CharFormatSet* format = text->GetCharacter(r);
    if (format == nullptr) continue;
    total += std::max(0, format->GetCount());
    runs.push_back(runOf(*format, total));
  }
  // Bullets follow the string as characters of their own, one fragment
  // each where the page drawing puts them.
  std::u16string characters = text->GetString();
  if (!runs.empty()) runs.back().end = std::max(runs.back().end, static_cast<std::int32_t>(characters.size()));
  for (const CMVTextBullet& bullet : text->PlaceBullets(&decoder)) {
    if (bullet.format.GetColor().IsNone()) continue;
    FlashTextFragment fragment;
    const MVDPoint top = text->LocalToWorld(MVDPoint{bullet.x, bullet.baseline - bullet.ascent});
    fragment.x = top.x;
    fragment.y = top.y;
    fragment.first = static_cast<std::int32_t>(characters.size());
    characters += bullet.glyph;
    fragment.end = static_cast<std::int32_t>(characters.size());
    fragments.push_back(fragment);
    runs.push_back(runOf(bullet.format, fragment.end));
  }
  object.m_angle = PageAngle(*text);
  object.SetText(characters, std::move(runs), std::move(fragments));

  const MV_COLOR background = text->TextBlock().background.GetColor();
  const COLORREF rgb = background.GetRGB(palette);
  object.SetTextBox(static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                    static_cast<std::uint8_t>((rgb >> 16) & 0xFF),
                    background.IsNone() ? 0 : AlphaOfPercent(text->TextBlock().backgroundAlpha.GetByte()));
}
