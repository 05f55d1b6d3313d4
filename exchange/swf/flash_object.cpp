#include "exchange/swf/flash_object.h"

#include <algorithm>
#include <stdexcept>

#include "exchange/swf/flash_movie.h"

swf::Rgba ToRgba(std::uint32_t argb) {
  return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
          static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

void FlashFill::SetPattern(const std::uint8_t rows[8]) {
  for (int r = 0; r < 8; ++r) {
    pattern[static_cast<std::size_t>(8 * r)] = (rows[r] >> 7) & 1;
    for (int j = 0; j < 7; ++j) pattern[static_cast<std::size_t>(8 * r + 1 + j)] = (rows[r] >> (6 - j)) & 1;
  }
  type = kPattern;
}

void FlashFill::SetGradientImage(const std::uint32_t* source, std::int32_t width, std::int32_t height) {
  pixels.assign(source, source + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  pixelWidth = width;
  pixelHeight = height;
  dataSize = 4 * width * height;
}

// --- Construction and configuration ------------------------------------------------

CFlashObject::CFlashObject() {
  m_shadowFill.type = FlashFill::kNone;
  m_appearance.m_owner = this;
  m_disappearance.m_owner = this;
}

CFlashObject::CFlashObject(const CFlashObject& other)
    : m_frame(other.m_frame),
      m_depth(other.m_depth),
      m_angle(other.m_angle),
      m_alpha(other.m_alpha),
      m_flipX(other.m_flipX),
      m_flipY(other.m_flipY),
      m_line(other.m_line),
      m_shadowLine(other.m_shadowLine),
      m_dashStore(other.m_dashStore),
      m_fill(other.m_fill),
      m_shadowFill(other.m_shadowFill),
      m_shadowDx(other.m_shadowDx),
      m_shadowDy(other.m_shadowDy),
      m_hasShadow(other.m_hasShadow),
      m_placeable(other.m_placeable),
      m_textRuns(other.m_textRuns),
      m_textFragments(other.m_textFragments),
      m_text(other.m_text),
      m_hasText(other.m_hasText),
      m_textBoxColor(other.m_textBoxColor),
      m_hasTextBox(other.m_hasTextBox),
      m_textBounds(other.m_textBounds),
      m_textBoxId(other.m_textBoxId),
      m_textSpriteId(other.m_textSpriteId),
      m_bounds(other.m_bounds),
      m_fillStyleIndex(other.m_fillStyleIndex),
      m_lineStyleIndex(other.m_lineStyleIndex),
      m_hasFillStyle(other.m_hasFillStyle),
      m_hasLineStyle(other.m_hasLineStyle),
      m_shapeId(other.m_shapeId),
      m_shadowShapeId(other.m_shadowShapeId),
      m_animationSpriteId(other.m_animationSpriteId),
      m_animationFrameCount(other.m_animationFrameCount),
      m_name(other.m_name),
      m_link(other.m_link),
      m_appearance(other.m_appearance),
      m_disappearance(other.m_disappearance) {
  if (other.m_dashPattern != nullptr) m_dashPattern = m_dashStore.data();
  for (int i = 0; i < 4; ++i) m_textBoxCorners[i] = other.m_textBoxCorners[i];
  m_appearance.m_owner = this;
  m_disappearance.m_owner = this;
}

CFlashObject::~CFlashObject() = default;

void CFlashObject::SetLineColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  m_line.color = std::uint32_t{a} << 24 | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

void CFlashObject::SetBounds(double left, double top, double right, double bottom) {
  const CFlashMovie& movie = Movie();
  m_bounds = {movie.ToTwipsX(left), movie.ToTwipsX(right), movie.ToTwipsY(top), movie.ToTwipsY(bottom)};
}

void CFlashObject::SetTextBox(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  m_textBoxColor = {r, g, b, a};
  m_hasTextBox = true;
}

void CFlashObject::SetTextBoxCorners(const DoublePoint corners[4]) {
  for (int i = 0; i < 4; ++i) m_textBoxCorners[i].SetTwips(corners[i].x, corners[i].y, Movie());
}

void CFlashObject::SetTextBounds(double left, double top, double right, double bottom) {
  const CFlashMovie& movie = Movie();
  m_textBounds = {movie.ToTwipsX(left), movie.ToTwipsX(right), movie.ToTwipsY(top), movie.ToTwipsY(bottom)};
}

void CFlashObject::SetFillBitmap(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                                 bool shadowPass) {
  (shadowPass ? m_shadowFill : m_fill).SetGradientImage(pixels, width, height);
}

std::int32_t CFlashObject::AddPathItem(std::unique_ptr<CFlashPathItem> item) {
  item->m_owner = this;
  item->m_index = static_cast<std::int32_t>(m_pathItems.size());
  m_pathItems.push_back(std::move(item));
  return m_pathItems.back()->m_index;
}

void CFlashObject::AddLinkArea(const CFlashHyperLinkAria& area) {
  auto copy = std::make_unique<CFlashHyperLinkAria>(area);
  copy->SetMovie(&Movie());
  m_linkAreas.push_back(std::move(copy));
}

void CFlashObject::SetHyperLink(const CFlashHyperLink& link) { m_link = link; }

void CFlashObject::ClearAnimations() { m_appearance.m_kind = m_disappearance.m_kind = -1; }

void CFlashObject::PopContainer() {
  if (m_containerStack.empty()) throw std::out_of_range("container stack is empty");
  m_container = m_containerStack.back();
  m_containerStack.pop_back();
}

// --- Services -------------------------------------------------------------------------

CFlashMovie& CFlashObject::Movie() const {
  if (m_frame == nullptr || m_frame->m_movie == nullptr) throw std::logic_error("object is in no movie");
  return *m_frame->m_movie;
}

swf::Stream& CFlashObject::Stream() const { return Movie().Stream(); }

void CFlashObject::AppendTag(std::unique_ptr<swf::Tag> tag) {
  if (m_container != nullptr)
    m_container->Append(std::move(tag));
  else
    Stream().Append(std::move(tag));
}

std::unique_ptr<swf::PlaceObject2> CFlashObject::MakePlacement(std::uint16_t id, std::int32_t x, std::int32_t y,
                                                               bool move, std::uint16_t depth) const {
  auto place = std::make_unique<swf::PlaceObject2>();
  place->depth = depth;
  place->characterId = id;
  place->move = move;
  if (x != 0 || y != 0) place->matrix = swf::Matrix::Translation(x, y);
  if (m_alpha != 256) {
    swf::CxFormWithAlpha cx;
    cx.hasMult = cx.hasAdd = true;
    cx.mult[3] = m_alpha;
    place->colorTransform = cx;
  }
  return place;
}

void CFlashObject::PlaceInstance(std::int32_t x, std::int32_t y, bool move, int number) {
  auto place = MakePlacement(m_contentSprite != nullptr ? m_contentSprite->Id() : 0, x, y, move,
                             static_cast<std::uint16_t>(m_depth));
  char name[24];
  if (number == -1)
    std::snprintf(name, sizeof name, "Obj");
  else
    std::snprintf(name, sizeof name, "Obj%d", number);
  place->name = name;
  AppendTag(std::move(place));
}

void CFlashObject::RemoveInstance() {
  if (m_contentSprite != nullptr)
    AppendTag(std::make_unique<swf::RemoveObject>(m_contentSprite->Id(), static_cast<std::uint16_t>(m_depth)));
}

std::unique_ptr<swf::DefineShape3> MakeRectangleShape(swf::Stream& stream, const DoublePoint corners[4],
                                                      const swf::Rgba* color) {
  std::int32_t c[4][2];
  for (int i = 0; i < 4; ++i) {
    c[i][0] = static_cast<std::int32_t>(corners[i].x);
    c[i][1] = static_cast<std::int32_t>(corners[i].y);
  }
  swf::Rect bounds{c[0][0], c[0][0], c[0][1], c[0][1]};
  for (auto& p : c) {
    bounds.xmin = std::min(bounds.xmin, p[0]);
    bounds.xmax = std::max(bounds.xmax, p[0]);
    bounds.ymin = std::min(bounds.ymin, p[1]);
    bounds.ymax = std::max(bounds.ymax, p[1]);
  }
  auto shape = std::make_unique<swf::DefineShape3>(stream.NewId(), bounds);
  const std::uint32_t fill = shape->AddFillStyle(swf::FillStyle::Solid(color ? *color : swf::Rgba{0, 0, 0, 255}));
  swf::ShapeRecord start;
  start.moveTo = true;
  start.moveX = c[0][0];
  start.moveY = c[0][1];
  start.hasFill1 = true;
  start.fill1 = fill;
  shape->Records().StyleChange(start);
  for (int i = 1; i <= 4; ++i) {
    const auto& from = c[i - 1];
    const auto& to = c[i % 4];
    shape->Records().Line(to[0] - from[0], to[1] - from[1]);
  }
  return shape;
}

// --- Definitions ----------------------------------------------------------------------

void CFlashObject::StartShape() {
  m_shapeBeingBuilt = std::make_unique<swf::DefineShape3>(Stream().NewId(), m_bounds);
  m_currentShape = m_shapeBeingBuilt.get();
}

void CFlashObject::FinishShape() {
  if (m_shapeBeingBuilt) Stream().Append(std::move(m_shapeBeingBuilt));
}

void CFlashObject::DefineLinks() {
  m_link.SetMovie(&Movie());
  m_link.MakeButton(Stream(), m_shapeId);
  for (const auto& area : m_linkAreas) area->Define(Stream());
}

void CFlashObject::EmitPaths(int pass) {
  for (const auto& item : m_pathItems)
    if (item->m_closed) item->Emit(Stream(), pass);
  if (pass != 0) return;
  for (const auto& item : m_pathItems)
    if (!item->m_closed) item->Emit(Stream(), pass);
}

void CFlashObject::DefineShadow() {
  m_hasShadow = m_shadowFill.type != FlashFill::kNone;
  if (!m_hasShadow) return;
  if (m_fill.type != FlashFill::kNone) {
    m_shadowLine.kind = 0;  // a filled shadow has no outline
  } else {
    // An unfilled object casts its outline.
    m_shadowLine = m_line;
    m_shadowLine.color = m_shadowFill.color1;
    m_shadowFill.type = FlashFill::kNone;
  }
  StartShape();
  m_shadowShapeId = m_currentShape->Id();
  BuildStyles(1);
  EmitPaths(1);
  FinishShape();
}

void CFlashObject::Define() {
  if (m_appearance.m_kind != -1) {
    m_ownedContainer = std::make_unique<swf::DefineSprite>(Stream().NewId());
    m_container = m_ownedContainer.get();
  }
  StartShape();
  m_shapeId = m_currentShape->Id();
  DefineLinks();
  DefineText();
  BuildStyles(0);
  EmitPaths(0);
  FinishShape();
  DefineShadow();
  if (m_appearance.m_kind != -1) MakeContentSprite();
}

void CFlashObject::MakeContentSprite() {
  if (m_contentSprite != nullptr) return;
  PushContainer();
  auto sprite = std::make_unique<swf::DefineSprite>(Stream().NewId());
  m_contentSprite = sprite.get();
  SetContainer(m_contentSprite);
  Place(0, 0, false, 1);
  PopContainer();
  Stream().Append(std::move(sprite));
}

// --- Timeline ----------------------------------------------------------------------

bool CFlashObject::SuppressedBy(int phase) const {
  if (phase == 0) return m_appearance.m_kind != -1;
  if (phase == 2) return m_disappearance.m_kind != -1;
  return false;
}

namespace {
// The alpha of arrowheads: the object's when it is not opaque, else the colour's own.
std::uint32_t ArrowColor(std::uint32_t argb, std::int32_t objectAlpha) {
  const std::uint32_t alpha = objectAlpha != 256 ? static_cast<std::uint32_t>(objectAlpha) & 0xFF : argb >> 24;
  const std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return alpha << 24 | b << 16 | g << 8 | r;
}
}  // namespace

std::int32_t CFlashObject::TextSlots() const { return 2 + static_cast<std::int32_t>(m_linkAreas.size()); }

std::int32_t CFlashObject::DepthSpan() const {
  // The lowest depth stays free for the object's content sprite instance.
  return TextSlots() + 5 * static_cast<std::int32_t>(m_pathItems.size()) + 4;
}

std::int32_t CFlashObject::ShapeSlot() const { return TextSlots() + 3 * static_cast<std::int32_t>(m_pathItems.size()); }

std::uint16_t CFlashObject::PartDepth(std::int32_t slot) const {
  return static_cast<std::uint16_t>(m_depth + DepthSpan() - 1 - slot);
}

// Slots in placing order: text parts, then per item its dash shape, then two
// arrowheads per item, the main shape, the shadow's text, arrowheads and shape.
void CFlashObject::Place(std::int32_t x, std::int32_t y, bool move, int phase) {
  if (!m_placeable || SuppressedBy(phase)) return;
  const auto items = static_cast<std::int32_t>(m_pathItems.size());
  const std::int32_t dashes = TextSlots(), arrows = dashes + items, shape = ShapeSlot();
  PlaceText(x, y, 0, move);
  if (m_line.kind == 2)
    for (std::int32_t i = 0; i < items; ++i)
      if (const auto id = m_pathItems[i]->m_dashShapeId; id != 0)
        AppendTag(MakePlacement(id, x, y, move, PartDepth(dashes + i)));
  const std::uint32_t arrowColor = ArrowColor(m_line.color, m_alpha);
  for (std::int32_t i = 0; i < items; ++i) {
    m_pathItems[i]->m_begin.Place(x, y, arrowColor, PartDepth(arrows + 2 * i));
    m_pathItems[i]->m_end.Place(x, y, arrowColor, PartDepth(arrows + 2 * i + 1));
  }
  const bool linked = m_link.GetType() != 0 && m_link.GetButton() != nullptr;
  AppendTag(MakePlacement(linked ? m_link.GetButton()->Id() : m_shapeId, x, y, move, PartDepth(shape)));
  if (m_hasShadow) {
    if (m_fill.type == FlashFill::kNone) PlaceText(x, y, 1, false);
    const CFlashMovie& movie = Movie();
    const std::int32_t sx = x + movie.ToTwipsX(m_shadowDx), sy = y + movie.ToTwipsY(m_shadowDy);
    const std::uint32_t shadowColor = ArrowColor(m_shadowFill.color1, m_alpha);
    for (std::int32_t i = 0; i < items; ++i) {
      m_pathItems[i]->m_begin.Place(sx, sy, shadowColor, PartDepth(shape + 2 + 2 * i));
      m_pathItems[i]->m_end.Place(sx, sy, shadowColor, PartDepth(shape + 3 + 2 * i));
    }
    AppendTag(MakePlacement(m_shadowShapeId, x, y, move, PartDepth(shape + 2 + 2 * items)));
  }
}

void CFlashObject::Remove() {
  if (!m_placeable) return;
  const auto items = static_cast<std::int32_t>(m_pathItems.size());
  const std::int32_t dashes = TextSlots(), arrows = dashes + items, shape = ShapeSlot();
  const bool linked = m_link.GetType() != 0 && m_link.GetButton() != nullptr;
  AppendTag(std::make_unique<swf::RemoveObject>(linked ? m_link.GetButton()->Id() : m_shapeId, PartDepth(shape)));
  if (m_hasShadow) {
    AppendTag(std::make_unique<swf::RemoveObject>(m_shadowShapeId, PartDepth(shape + 2 + 2 * items)));
    if (m_fill.type == FlashFill::kNone && m_hasText)
      AppendTag(std::make_unique<swf::RemoveObject>(m_textSpriteId, PartDepth(shape + 1)));
    for (std::int32_t i = 0; i < items; ++i) {
      m_pathItems[i]->m_begin.Remove(PartDepth(shape + 2 + 2 * i));
      m_pathItems[i]->m_end.Remove(PartDepth(shape + 3 + 2 * i));
    }
  }
  RemoveText();
  for (std::int32_t i = 0; i < items; ++i) {
    m_pathItems[i]->m_begin.Remove(PartDepth(arrows + 2 * i));
    m_pathItems[i]->m_end.Remove(PartDepth(arrows + 2 * i + 1));
  }
  if (m_line.kind == 2)
    for (std::int32_t i = 0; i < items; ++i)
      if (const auto id = m_pathItems[i]->m_dashShapeId; id != 0)
        AppendTag(std::make_unique<swf::RemoveObject>(id, PartDepth(dashes + i)));
  if (m_container != nullptr)
    Stream().Append(std::make_unique<swf::RemoveObject>(m_container->Id(), static_cast<std::uint16_t>(m_depth)));
  RemoveInstance();
}

void CFlashObject::WriteAnimationClip() {
  m_animationFrameCount = 0;
  if (m_appearance.m_kind == -1 || !m_ownedContainer) return;
  swf::DefineSprite& sprite = *m_ownedContainer;
  auto placement = std::make_unique<swf::PlaceObject2>();
  placement->depth = static_cast<std::uint16_t>(m_depth);
  placement->characterId = sprite.Id();
  placement->name = m_name;
  m_animationPlacement = placement.get();
  m_appearance.Generate(Stream(), sprite);
  if (m_disappearance.m_kind == -1) CFlashAnimation::HoldLoop(*this);
  m_disappearance.Generate(Stream(), sprite);
  if (m_disappearance.m_kind != -1) CFlashAnimation::HoldLoop(*this);
  m_animationSpriteId = sprite.Id();
  Stream().Append(std::move(m_ownedContainer));
  Stream().Append(std::move(placement));
}

// --- Groups --------------------------------------------------------------------------

void CFlashGroup::Define() {
  if (m_appearance.m_kind == -1) return;
  m_ownedContainer = std::make_unique<swf::DefineSprite>(Stream().NewId());
  m_container = m_ownedContainer.get();
  for (CFlashObject* child : m_children) {
    child->SetContainer(m_container);
    child->ClearAnimations();
  }
  MakeContentSprite();
}

void CFlashGroup::SetHyperLink(const CFlashHyperLink& link) {
  for (CFlashObject* child : m_children)
    if (child->m_link.GetType() == 0) child->SetHyperLink(link);
}

void CFlashGroup::SetContainer(swf::DefineSprite* sprite) {
  for (CFlashObject* child : m_children) child->SetContainer(sprite);
}

std::int32_t CFlashGroup::TopDepth() const {
  std::int32_t top = m_depth;
  for (const CFlashObject* child : m_children) top = std::max(top, child->TopDepth());
  return top;
}

void CFlashGroup::SetAlpha(std::int32_t alpha) {
  for (CFlashObject* child : m_children) child->SetAlpha(alpha);
}

void CFlashGroup::ClearAnimations() {
  for (CFlashObject* child : m_children) child->ClearAnimations();
}

void CFlashGroup::Place(std::int32_t x, std::int32_t y, bool move, int phase) {
  if (SuppressedBy(phase)) return;
  for (CFlashObject* child : m_children) child->Place(x, y, move, phase);
}

void CFlashGroup::Remove() {
  for (CFlashObject* child : m_children) child->Remove();
}

void CFlashGroup::PushContainer() {
  CFlashObject::PushContainer();
  for (CFlashObject* child : m_children) child->PushContainer();
}

void CFlashGroup::PopContainer() {
  CFlashObject::PopContainer();
  for (CFlashObject* child : m_children) child->PopContainer();
}
