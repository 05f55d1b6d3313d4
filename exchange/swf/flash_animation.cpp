#include "exchange/swf/flash_animation.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "exchange/swf/flash_movie.h"
#include "exchange/swf/flash_object.h"

using swf::Op;
using swf::Push;

namespace {

std::string Decimal(long long v) { return std::to_string(v); }

// A routine that cannot step (a zero step) stops the effect.
struct StopRoutine {};

}  // namespace

int CFlashAnimation::Category() const {
  if (m_kind == 0) return 4;
  if (m_kind >= 1 && m_kind <= 8) return 1;
  if (m_kind == 10 || m_kind == 15 || m_kind == 16) return 3;
  if (m_kind == 9 || (m_kind >= 11 && m_kind <= 14) || (m_kind >= 17 && m_kind <= 28)) return 2;
  return 0;
}

int CFlashAnimation::FrameCount() const {
  const int rate = m_owner != nullptr && m_owner->m_frame != nullptr ? m_owner->Movie().FrameRate() : 20;
  const int n = static_cast<int>(std::int64_t{rate} * m_duration / 1000);
  if (Role() == 1) {
    if (Category() == 2) return n > 0 ? n - 1 : 0;
    if (Category() == 4) return 0;
  }
  return n;
}

void CFlashAnimation::ShowFrames(int count) {
  for (int i = 0; i < count; ++i) m_owner->AppendTag(std::make_unique<swf::ShowFrame>());
  m_owner->m_animationFrameCount += count;
}

void CFlashAnimation::PlaceStep(std::int32_t dx, std::int32_t dy, int i) {
  switch (Category()) {
    case 1:
      m_owner->PlaceInstance(dx, dy, i != 0, -1);
      break;
    case 4:
      if (i == 0)
        m_owner->RemoveInstance();
      else
        m_owner->PlaceInstance(0, 0, false, -1);
      break;
    default:
      if (i == 0) m_owner->PlaceInstance(0, 0, false, -1);
      break;
  }
  ShowFrames(1);
}

void CFlashAnimation::PlaceMask(std::uint16_t shapeId, std::int32_t depth, std::int32_t span, bool move) {
  auto place = std::make_unique<swf::PlaceObject2>();
  place->depth = static_cast<std::uint16_t>(depth);
  place->characterId = shapeId;
  place->move = move;
  place->clipDepth = static_cast<std::uint16_t>(depth + span);
  m_owner->AppendTag(std::move(place));
}

void CFlashAnimation::RemoveMask(std::uint16_t shapeId, std::int32_t depth) {
  m_owner->AppendTag(std::make_unique<swf::RemoveObject>(shapeId, static_cast<std::uint16_t>(depth)));
}

void CFlashAnimation::HoldLoop(CFlashObject& owner) {
  owner.AppendTag(std::make_unique<swf::ShowFrame>());
  owner.AppendTag(std::make_unique<swf::DoAction>(swf::ActionList{Op(swf::kActionPrevFrame)}));
  owner.AppendTag(std::make_unique<swf::ShowFrame>());
  owner.m_animationFrameCount += 2;
}

std::uint16_t CFlashAnimation::MaskShape(swf::Stream& stream, const std::vector<MaskRect>& rects) {
  auto shape = std::make_unique<swf::DefineShape3>(stream.NewId(), m_owner->m_bounds);
  shape->AddLineStyle({20, {0, 0, 0, 255}});
  const std::uint32_t fill = shape->AddFillStyle(swf::FillStyle::Solid({0, 0, 0, 255}));
  for (const MaskRect& r : rects) {
    swf::ShapeRecord start;
    start.moveTo = true;
    start.moveX = r.x;
    start.moveY = r.y;
    start.hasFill1 = start.hasLine = true;
    start.fill1 = fill;
    start.line = 0;
    shape->Records().StyleChange(start);
    shape->Records().Line(0, r.h);
    shape->Records().Line(r.w, 0);
    shape->Records().Line(0, -r.h);
    shape->Records().Line(-r.w, 0);
  }
  return stream.Append(std::move(shape)).Id();
}

std::vector<CFlashAnimation::MaskRect> CFlashAnimation::MaskRects(int i, int n, bool appearing) {
  const CFlashObject& o = *m_owner;
  const std::int32_t x0 = o.m_bounds.xmin, y0 = o.m_bounds.ymin, w = o.Width(), h = o.Height();
  // Progress of frame i: growing while appearing, shrinking while disappearing.
  const std::int32_t k = appearing ? i + 1 : n - i;
  const std::int32_t rest = appearing ? n - i : i + 1;
  std::vector<MaskRect> r;
  switch (m_kind) {
    case 11:
      for (int s = 0; s < 12; ++s) r.push_back({x0 + s * (w / 12), y0, k * (w / 12) / n, h});
      break;
    case 12:
      for (int s = 0; s < 12; ++s) r.push_back({x0, y0 + s * (h / 12), w, k * (h / 12) / n});
      break;
    case 17:
      r.push_back({x0 + w / 2 - k * w / n / 2, y0 + h / 2 - k * h / n / 2, k * w / n, k * h / n});
      break;
    case 18:
      r.push_back({x0, y0, w, h});
      r.push_back({x0 + w / 2 - w * rest / n / 2, y0 + h / 2 - h * rest / n / 2, w * rest / n, h * rest / n});
      break;
    case 19: r.push_back({x0, y0, w, k * h / n}); break;
    case 20: r.push_back({x0, y0 + h - k * h / n, w, k * h / n}); break;
    case 21: r.push_back({x0 + w - k * w / n, y0, k * w / n, h}); break;
    case 22: r.push_back({x0, y0, k * w / n, h}); break;
    case 23: r.push_back({x0 + w / 2 - k * w / n / 2, y0, k * w / n, h}); break;
    case 24: r.push_back({x0, y0 + h / 2 - k * h / n / 2, w, k * h / n}); break;
    case 25:
      r.push_back({x0, y0, w, h});
      r.push_back({x0 + w / 2 - w * rest / n / 2, y0, w * rest / n, h});
      break;
    case 26:
      r.push_back({x0, y0, w, h});
      r.push_back({x0, y0 + h / 2 - h * rest / n / 2, w, h * rest / n});
      break;
    case 27:
    case 28: {
      const std::int32_t c = w / 500, rows = h / 500;
      if (c == 0 || rows == 0) throw StopRoutine{};
      const std::int32_t cw = w / c, ch = h / rows, percent = 100 * k / n;
      if (m_kind == 27) {
        for (std::int32_t j = 0; j <= c; ++j)
          for (std::int32_t q = 0; q < rows; ++q)
            if ((j + q) % 2 == 1) r.push_back({x0 - cw + j * cw, y0 + q * ch, cw + percent * cw / 100, ch});
      } else {
        for (std::int32_t q = 0; q <= rows; ++q)
          for (std::int32_t j = 0; j < c; ++j)
            if ((j + q) % 2 == 1) r.push_back({x0 + j * cw, y0 - ch + q * ch, cw, ch + percent * ch / 100});
      }
      break;
    }
    case 9:
    case 13:
    case 14: {
      const std::size_t cells = m_cells.size();
      if (cells == 0) break;
      const std::size_t step = cells / static_cast<std::size_t>(n);
      for (std::size_t added = 0; added < step && m_cellsToggled < cells; ++added)
        m_cells[m_cellOrder[m_cellsToggled++]] = appearing;
      if (m_kind == 9) {
        for (std::size_t b = 0; b < cells; ++b)
          if (m_cells[b])
            r.push_back({x0 + static_cast<std::int32_t>(b % 10) * (w / 10), y0 + static_cast<std::int32_t>(b / 10) * (h / 10),
                         w / 10, h / 10});
      } else {
        for (std::size_t f = 0; f < cells;) {
          if (!m_cells[f]) {
            ++f;
            continue;
          }
          std::size_t m = 0;
          while (f + m < cells && m_cells[f + m]) ++m;
          const auto at = static_cast<std::int32_t>(20 * f), across = static_cast<std::int32_t>(20 * m);
          r.push_back(m_kind == 13 ? MaskRect{x0 + at, y0, across, h} : MaskRect{x0, y0 + at, w, across});
          f += m;
        }
      }
      break;
    }
    default:
      break;
  }
  return r;
}

void CFlashAnimation::RunRoutine(swf::Stream& stream, bool appearing) {
  CFlashObject& o = *m_owner;
  const int n = FrameCount();
  const int category = Category();
  const CFlashMovie& movie = o.Movie();
  if (category == 4) {
    if (appearing) {
      o.PlaceInstance(0, 0, false, -1);
      ShowFrames(o.m_disappearance.m_kind == -1 ? 4 : 1);
    } else {
      o.RemoveInstance();
      ShowFrames(4);
    }
    return;
  }
  if (category == 1) {
    if (n < 2) throw StopRoutine{};
    const std::int32_t pageW = movie.ToTwipsX(movie.Width()), pageH = movie.ToTwipsY(movie.Height());
    std::int32_t fromX = 0, fromY = 0;
    const int k = m_kind;
    if (k == 1 || k == 5 || k == 8) fromX = -(o.Width() + o.m_bounds.xmin);
    if (k == 2 || k == 6 || k == 7) fromX = pageW - o.m_bounds.xmin;
    if (k == 3 || k == 5 || k == 6) fromY = -(o.Height() + o.m_bounds.ymin);
    if (k == 4 || k == 7 || k == 8) fromY = pageH - o.m_bounds.ymin;
    const std::int32_t stepX = -fromX / (n - 1), stepY = -fromY / (n - 1);
    if (stepX == 0 && stepY == 0) throw StopRoutine{};
    std::int32_t x = appearing ? fromX : 0, y = appearing ? fromY : 0;
    for (int i = 0; i < n; ++i) {
      PlaceStep(x, y, i);
      x += appearing ? stepX : -stepX;
      y += appearing ? stepY : -stepY;
    }
    return;
  }
  if (category == 3 && m_kind == 10) {
    if (n < 2) throw StopRoutine{};
    const std::string target = "/" + o.m_name + "/Obj";
    const int frames = appearing ? n : n - 1;
    for (int i = 0; i < frames; ++i) {
      const int value = appearing ? 100 * i / (n - 1) : 100 * (n - 1 - i) / (n - 1);
      o.AppendTag(std::make_unique<swf::DoAction>(
          swf::ActionList{Push(target), Push("6"), Push(Decimal(value)), Op(swf::kActionSetProperty)}));
      PlaceStep(0, 0, i);
    }
    return;
  }
  if (category == 3) {
    // Fade by strips: ten clipped copies, each fading in after the one before.
    if (n < 2 || o.m_contentSprite == nullptr) throw StopRoutine{};
    const bool across = m_kind == 15;
    const double fullW = o.Width() + o.m_shadowDx, fullH = o.Height() + o.m_shadowDy;
    const DoublePoint corners[4] = {{0, 0}, {across ? fullW : fullW / 10, 0},
                                    {across ? fullW : fullW / 10, across ? fullH / 10 : fullH},
                                    {0, across ? fullH / 10 : fullH}};
    const std::uint16_t strip = stream.Append(MakeRectangleShape(stream, corners, nullptr)).Id();
    for (int k = 0; k < 10; ++k) {
      const auto d = static_cast<std::uint16_t>(2 * (k + 1));
      auto copy = std::make_unique<swf::PlaceObject2>();
      copy->depth = d;
      copy->characterId = o.m_contentSprite->Id();
      copy->name = "is" + std::to_string(k);
      o.AppendTag(std::move(copy));
      auto mask = std::make_unique<swf::PlaceObject2>();
      mask->depth = static_cast<std::uint16_t>(d - 1);
      mask->characterId = strip;
      mask->clipDepth = d;
      mask->matrix = across ? swf::Matrix::Translation(o.m_bounds.xmin, o.m_bounds.ymin + k * static_cast<std::int32_t>(fullH / 10))
                            : swf::Matrix::Translation(o.m_bounds.xmin + k * static_cast<std::int32_t>(fullW / 10), o.m_bounds.ymin);
      o.AppendTag(std::move(mask));
    }
    int last[10];
    std::fill(std::begin(last), std::end(last), -1);
    for (int i = 0; i < n; ++i) {
      auto script = std::make_unique<swf::DoAction>();
      for (int k = 0; k < 10; ++k) {
        int value = (2 * i - k * n / 10) * 100 / (n - 1);
        value = std::clamp(value, 0, 100);
        if (!appearing) value = 100 - value;
        if (value == last[k]) continue;
        last[k] = value;
        script->Add(Push("/" + o.m_name + "/is" + std::to_string(k)));
        script->Add(Push("6"));
        script->Add(Push(Decimal(value)));
        script->Add(Op(swf::kActionSetProperty));
      }
      if (i + 1 == n) {
        for (int depth = 1; depth <= 20; ++depth) o.AppendTag(std::make_unique<swf::RemoveObject2>(static_cast<std::uint16_t>(depth)));
        if (appearing) o.PlaceInstance(0, 0, false, -1);
      }
      o.AppendTag(std::move(script));
      ShowFrames(1);
    }
    return;
  }
  if (category == 2) {
    if (n == 0) throw StopRoutine{};
    if (m_kind == 9 || m_kind == 13 || m_kind == 14) {
      const std::size_t cells = m_kind == 9 ? 100 : static_cast<std::size_t>(std::max(0, (m_kind == 13 ? o.Width() : o.Height()) / 20));
      m_cells.assign(cells, !appearing);
      m_cellOrder.resize(cells);
      std::iota(m_cellOrder.begin(), m_cellOrder.end(), std::size_t{0});
      // A fixed seed: the same drawing exports to the same file.
      std::shuffle(m_cellOrder.begin(), m_cellOrder.end(), std::minstd_rand(20030526));
      m_cellsToggled = 0;
    }
    if (appearing) ShowFrames(1);
    const std::int32_t depth = o.m_depth - 1, span = o.TopDepth() - o.m_depth + 2;
    for (int i = 0; i < n; ++i) {
      const std::uint16_t mask = MaskShape(stream, MaskRects(i, n, appearing));
      PlaceMask(mask, depth, span, false);
      PlaceStep(0, 0, i);
      RemoveMask(mask, depth);
    }
  }
}

void CFlashAnimAppearance::Generate(swf::Stream& stream, swf::DefineSprite&) {
  if (m_kind == -1 || m_owner == nullptr) return;
  CFlashObject& o = *m_owner;
  if (o.m_frame != nullptr && o.m_frame->m_writingRootTransition) return;
  if (o.m_animationPlacement != nullptr) {
    swf::ClipAction& load = o.m_animationPlacement->AddClipAction(swf::ClipAction::kLoad);
    swf::ClipAction& enter = o.m_animationPlacement->AddClipAction(swf::ClipAction::kEnterFrame);
    swf::ClipAction& up = o.m_animationPlacement->AddClipAction(swf::ClipAction::kMouseUp);
    up.actions = {Push("Event"), Op(swf::kActionGetVariable), Push("/"), Op(swf::kActionSetTarget2), Push("Btn"),
                  Op(swf::kActionGetVariable), Push(""), Op(swf::kActionSetTarget2), Op(swf::kActionOr),
                  swf::Action::If(1), Op(swf::kActionPlay)};
    if (m_trigger == 2) {
      const long long wait = std::int64_t{o.Movie().FrameRate()} * m_delay / 1000;
      o.AppendTag(std::make_unique<swf::DoAction>(
          swf::ActionList{Push("Event"), Push("1"), Op(swf::kActionSetVariable)}));
      const bool hide = m_kind == 0 && wait != 0;
      load.actions = {Push("fd"), Push(Decimal(wait)), Op(swf::kActionSetVariable)};
      if (wait != 0) {
        if (m_kind == 0)
          for (swf::Action a : {Push(""), Push("7"), Push("0"), Op(swf::kActionSetProperty)}) load.actions.push_back(a);
        load.actions.push_back(Op(swf::kActionStop));
      }
      enter.actions = {Push("fd"), Push("fd"), Op(swf::kActionGetVariable), Push("1"), Op(swf::kActionSubtract),
                       Op(swf::kActionSetVariable), Push("fd"), Op(swf::kActionGetVariable),
                       swf::Action::If(hide ? 19 : 1), Op(swf::kActionPlay)};
      if (hide)
        for (swf::Action a : {Push(""), Push("7"), Push("1"), Op(swf::kActionSetProperty)}) enter.actions.push_back(a);
    }
  }
  if (m_trigger == 1) {
    o.AppendTag(std::make_unique<swf::DoAction>(swf::ActionList{Push("Event"), Push("0"), Op(swf::kActionSetVariable)}));
    o.AppendTag(std::make_unique<swf::DoAction>(swf::ActionList{Op(swf::kActionStop)}));
    ShowFrames(1);
  }
  try {
    RunRoutine(stream, true);
  } catch (const StopRoutine&) {
    // The frames written so far stay.
  }
}

void CFlashAnimDisappearance::Generate(swf::Stream& stream, swf::DefineSprite&) {
  if (m_kind == -1 || m_owner == nullptr) return;
  CFlashObject& o = *m_owner;
  if (o.m_frame != nullptr && o.m_frame->m_writingRootTransition) return;
  if (m_trigger == 2) {
    const long long wait = std::int64_t{o.Movie().FrameRate()} * m_delay / 1000;
    if (wait > 2) {
      o.AppendTag(std::make_unique<swf::DoAction>(
          swf::ActionList{Push("fd"), Push(Decimal(wait - 2)), Op(swf::kActionSetVariable), Op(swf::kActionStop)}));
      ShowFrames(1);
    }
  } else if (m_trigger == 1) {
    o.AppendTag(std::make_unique<swf::DoAction>(swf::ActionList{Op(swf::kActionStop)}));
    ShowFrames(1);
  }
  o.RemoveInstance();
  try {
    RunRoutine(stream, false);
  } catch (const StopRoutine&) {
    // The frames written so far stay.
  }
  o.RemoveInstance();
  ShowFrames(1);
}
