#include "exchange/swf/flash_movie.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

using swf::Op;
using swf::Push;

namespace {

std::string Label(std::int32_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "Frame%d", number);
  return text;
}

std::unique_ptr<swf::DoAction> Script(swf::ActionList actions) {
  return std::make_unique<swf::DoAction>(std::move(actions));
}


constexpr std::int32_t kPageContentDepth = 990;
constexpr std::int32_t kRootTransitionDepth = 991;
constexpr std::int32_t kControlSpriteDepth = 1;

}  // namespace

// --- Movie -----------------------------------------------------------------------

CFlashMovie::CFlashMovie(double width, double height, std::int32_t unitMode, std::int32_t frameRate, double axisX,
                         double axisY, double lengthScale)
    : m_width(static_cast<std::int32_t>(width)),
      m_height(static_cast<std::int32_t>(height)),
      m_axisX(axisX),
      m_axisY(axisY),
      m_unitMode(unitMode),
      m_stream(std::make_unique<swf::Stream>()),
      m_frameRate(frameRate),
      m_lengthFactor(lengthScale * lengthScale) {
  m_glyphs = std::make_unique<CFlashGlyphTable>(*this);
  const std::int32_t d = ToTwipsX(m_width), e = ToTwipsY(m_height);
  const std::int32_t m = std::max(d, e);
  if (m > 15000)
    m_fitScale = 15000.0 / m;
  else if (d < 2000 && e < 2000 && m > 0)
    m_fitScale = 2000.0 / m;
}

CFlashMovie::~CFlashMovie() = default;

std::int32_t CFlashMovie::ToTwipsX(double x) const {
  const double v = x * m_lengthFactor;
  switch (m_unitMode) {
    case 0:
      return static_cast<std::int32_t>(std::trunc(v * 8.0) * m_axisX * m_fitScale);
    case 1:
      return static_cast<std::int32_t>(std::trunc(v * 20.0) * m_axisX * m_fitScale);
    case 2:
      return static_cast<std::int32_t>(std::trunc(v) * m_axisX * m_fitScale);
    default:
      return -1;
  }
}

std::int32_t CFlashMovie::ToTwipsY(double y) const {
  const double v = y * m_lengthFactor;
  switch (m_unitMode) {
    case 0:
      return static_cast<std::int32_t>(std::trunc(v * 8.0) * m_axisY * m_fitScale);
    case 1:
      return static_cast<std::int32_t>(std::trunc(v * 20.0) * m_axisY * m_fitScale);
    case 2:
      return static_cast<std::int32_t>(std::trunc(v) * m_axisY * m_fitScale);
    default:
      return -1;
  }
}

std::int32_t CFlashMovie::AddFrame(std::unique_ptr<CFlashFrame> frame, std::int32_t number) {
  frame->m_movie = this;
  if (!frame->IsPageFrame()) {
    m_background = std::move(frame);
    return -1;
  }
  frame->m_previous = m_frames.empty() ? nullptr : m_frames.back().get();
  frame->m_index = static_cast<std::int32_t>(m_frames.size());
  frame->m_number = number == -1 ? frame->m_index : number;
  m_frames.push_back(std::move(frame));
  return m_frames.back()->m_index;
}

void CFlashMovie::PlaceAt(std::uint16_t character, std::int32_t depth) {
  auto place = std::make_unique<swf::PlaceObject2>();
  place->characterId = character;
  place->depth = static_cast<std::uint16_t>(depth);
  m_stream->Append(std::move(place));
}

void CFlashMovie::RemoveAt(std::int32_t depth) {
  m_stream->Append(std::make_unique<swf::RemoveObject2>(static_cast<std::uint16_t>(depth)));
}

void CFlashMovie::WriteTimeline() {
  // The frames write their tags once; a second Write serialises them again.
  if (m_written) return;
  m_written = true;
  m_glyphs->AppendTo(*m_stream);
  if (m_background) m_background->Write(*m_stream);
  for (const auto& frame : m_frames) frame->Write(*m_stream);
}

std::vector<std::uint8_t> CFlashMovie::Serialize() {
  WriteTimeline();
  return m_stream->Serialize({0, ToTwipsX(m_width), 0, ToTwipsY(m_height)}, m_frameRate);
}

bool CFlashMovie::Write(const std::string& fileName) {
  WriteTimeline();
  return m_stream->WriteFile(fileName, {0, ToTwipsX(m_width), 0, ToTwipsY(m_height)}, m_frameRate);
}

// --- Frames ------------------------------------------------------------------------

CFlashFrame::~CFlashFrame() = default;

void CFlashFrame::SetRoot(std::unique_ptr<CFlashGroup> group) {
  m_root = std::move(group);
  m_root->m_frame = this;
  m_root->m_appearance.m_owner = m_root.get();
  m_root->m_disappearance.m_owner = m_root.get();
  m_root->m_bounds = {0, m_movie->ToTwipsX(m_movie->Width()), 0, m_movie->ToTwipsY(m_movie->Height())};
  m_root->m_depth = 65280;
  m_root->m_name = "Root";
}

std::int32_t CFlashFrame::AddClip(std::unique_ptr<CFlashObject> object, CFlashGroup* group) {
  object->m_frame = this;
  object->m_appearance.m_owner = object.get();
  object->m_disappearance.m_owner = object.get();
  if (group != nullptr) group->m_children.push_back(object.get());
  const auto position = static_cast<std::int32_t>(m_clips.size());
  char name[24];
  std::snprintf(name, sizeof name, IsPageFrame() ? "Clip%d" : "bgClip%d", position);
  object->m_name = name;
  m_clips.push_back(std::move(object));
  return position;
}

void CFlashFrame::AssignDepths() {
  // Background blocks stay below the page content sprite, page blocks below the root.
  std::int32_t depth = IsPageFrame() ? 1000 : 1;
  const std::int32_t limit = IsPageFrame() ? 65280 : kPageContentDepth;
  for (const auto& clip : m_clips) {
    clip->m_depth = depth;
    depth += clip->DepthSpan();
    if (depth > limit) throw std::length_error("too many objects on one page for an SWF movie");
  }
}

bool CFlashFrame::AnyClipAnimated() const {
  for (const auto& clip : m_clips)
    if (clip->m_appearance.m_kind != -1) return true;
  return false;
}

void CFlashFrame::DefineClips() {
  // A group's sprite needs its members' shapes: groups come last.
  for (const auto& clip : m_clips)
    if (clip->Kind() != 1) clip->Define();
  for (const auto& clip : m_clips)
    if (clip->Kind() == 1) clip->Define();
}

void CFlashBackground::Write(swf::Stream& stream) {
  AssignDepths();
  DefineClips();
  for (const auto& clip : m_clips) clip->WriteAnimationClip();
  if (m_clips.empty()) return;
  if (m_root) m_root->Place(0, 0, false, 1);
  // The first background clip masks everything above it.
  auto mask = std::make_unique<swf::PlaceObject2>();
  mask->depth = 0;
  mask->characterId = m_clips.front()->m_shapeId;
  mask->clipDepth = 65535;
  stream.Append(std::move(mask));
}

void CFlashFrame::Write(swf::Stream& stream) {
  stream.Append(std::make_unique<swf::FrameLabel>(Label(m_number)));
  AssignDepths();
  DefineClips();
  WriteRootTransition(stream);
  stream.Append(std::make_unique<swf::RemoveObject2>(kPageContentDepth));
  for (const auto& clip : m_clips) clip->WriteAnimationClip();
  if (m_root) m_root->Place(0, 0, false, 1);

  const auto& frames = m_movie->Frames();
  std::int32_t next = m_index + 1;
  if (next == static_cast<std::int32_t>(frames.size())) next = 0;
  const std::string nextLabel = next == 0 ? std::string() : Label(frames[static_cast<std::size_t>(next)]->m_number);
  swf::ActionList enter = {Push("NF"), Push(nextLabel), Op(swf::kActionSetVariable),
                           Push("Btn"), Push("0"), Op(swf::kActionSetVariable)};
  if (CFlashFrame* background = m_movie->Background()) {
    for (const auto& clip : background->m_clips) {
      if (clip->m_appearance.m_kind == -1) continue;
      enter.push_back(Push("/" + clip->m_name));
      enter.push_back(Op(swf::kActionSetTarget2));
      enter.push_back(Push("1"));
      enter.push_back(swf::Action::GotoFrame2(true));
    }
  }
  stream.Append(Script(std::move(enter)));
  stream.Append(std::make_unique<swf::ShowFrame>());

  swf::ActionList wait = {Push("/"), Op(swf::kActionSetTarget2)};
  if (m_delay != 0) {
    // FN := the main timeline's current frame.
    for (swf::Action a : {Push("FN"), Push(""), Push("4"), Op(swf::kActionGetProperty), Op(swf::kActionSetVariable)})
      wait.push_back(a);
  } else {
    wait.push_back(Op(swf::kActionStop));
  }
  stream.Append(Script(std::move(wait)));

  if (m_advanceOnClick) {
    m_controlSpriteId = WriteControlSprite(stream);
    auto place = std::make_unique<swf::PlaceObject2>();
    place->depth = kControlSpriteDepth;
    place->characterId = m_controlSpriteId;
    place->matrix = swf::Matrix::Translation(2000, 1000);
    place->AddClipAction(swf::ClipAction::kMouseUp).actions.push_back(Op(swf::kActionPlay));
    stream.Append(std::move(place));
  }
  if (m_delay != 0) {
    const auto count = static_cast<std::int64_t>(m_movie->FrameRate()) * m_delay / 1000;
    for (std::int64_t i = 0; i < count; ++i) stream.Append(std::make_unique<swf::ShowFrame>());
  }
  stream.Append(std::make_unique<swf::ShowFrame>());
  RemoveClips(stream);
  m_movie->PlaceAt(MakeRootSprite(stream, 2, false), kPageContentDepth);
  stream.Append(std::make_unique<swf::ShowFrame>());
  stream.Append(Script({Push("NF"), Op(swf::kActionGetVariable), swf::Action::GotoFrame2(true)}));
  stream.Append(std::make_unique<swf::ShowFrame>());
}

std::uint16_t CFlashFrame::WriteControlSprite(swf::Stream& stream) {
  const bool animated = AnyClipAnimated();
  swf::ActionList rest;
  if (animated) {
    rest.push_back(Push("Cont"));
    rest.push_back(Push("1"));
    rest.push_back(Op(swf::kActionSetVariable));
  }
  for (const auto& clip : m_clips) {
    if (clip->m_appearance.m_kind == -1) continue;
    char count[24];
    std::snprintf(count, sizeof count, "%d", clip->m_animationFrameCount - 1);
    for (swf::Action a : {Push("/" + clip->m_name), Push("4"), Op(swf::kActionGetProperty), Push(count),
                          Op(swf::kActionLess), Op(swf::kActionNot), swf::Action::If(16), Push("Cont"), Push("0"),
                          Op(swf::kActionSetVariable)})
      rest.push_back(a);
  }
  if (animated) {
    rest.push_back(Push("Cont"));
    rest.push_back(Op(swf::kActionGetVariable));
    rest.push_back(Op(swf::kActionNot));
  }
  if (m_delay != 0) {
    if (animated) rest.push_back(swf::Action::If(12));
    rest.push_back(Push("NF"));
    rest.push_back(Op(swf::kActionGetVariable));
    rest.push_back(swf::Action::GotoFrame2(true));
  } else {
    if (animated) rest.push_back(swf::Action::If(1));
    rest.push_back(Op(swf::kActionPlay));
  }
  std::size_t skip = 0;
  for (const swf::Action& a : rest) skip += a.Size();
  swf::ActionList program = {Push("/"), Op(swf::kActionSetTarget2), Push("Btn"), Op(swf::kActionGetVariable),
                             swf::Action::If(static_cast<std::int16_t>(skip))};
  program.insert(program.end(), rest.begin(), rest.end());

  auto sprite = std::make_unique<swf::DefineSprite>(stream.NewId());
  sprite->Append(Script({Op(swf::kActionStop)}));
  sprite->Append(std::make_unique<swf::ShowFrame>());
  sprite->Append(Script(std::move(program)));
  sprite->Append(std::make_unique<swf::ShowFrame>());
  return stream.Append(std::move(sprite)).Id();
}

void CFlashFrame::RemoveClips(swf::Stream& stream) {
  for (const auto& clip : m_clips) clip->Remove();
  stream.Append(std::make_unique<swf::RemoveObject>(m_controlSpriteId, kControlSpriteDepth));
}

std::uint16_t CFlashFrame::MakeRootSprite(swf::Stream& stream, int phase, bool withBackground) {
  if (!IsPageFrame() || !m_root) return 0;
  auto sprite = std::make_unique<swf::DefineSprite>(stream.NewId());
  const auto place = [&](CFlashGroup& root, int rootPhase, bool treatAsStill) {
    const std::int32_t kept = root.m_appearance.m_kind;
    if (treatAsStill) root.m_appearance.m_kind = -1;
    root.PushContainer();
    root.SetContainer(sprite.get());
    root.Place(0, 0, false, rootPhase);
    root.PopContainer();
    root.m_appearance.m_kind = kept;
  };
  if (withBackground) {
    if (CFlashFrame* background = m_movie->Background(); background != nullptr && background->GetRoot() != nullptr)
      place(*background->GetRoot(), 1, false);
  }
  place(*m_root, phase, true);
  sprite->Append(std::make_unique<swf::ShowFrame>());
  return stream.Append(std::move(sprite)).Id();
}

void CFlashFrame::WriteRootTransition(swf::Stream& stream) {
  if (!m_root || m_root->m_appearance.m_kind == -1 || m_root->m_appearance.m_kind == 0) return;
  CFlashObject copy(*m_root);
  copy.m_appearance.m_owner = &copy;
  copy.m_disappearance.m_owner = &copy;
  copy.m_disappearance.m_kind = -1;
  copy.m_depth = 1;
  const std::uint16_t transition = MakeRootSprite(stream, 0, true);
  // The copy's content sprite is the transition sprite; it lives in the stream.
  for (const auto& tag : stream.Tags())
    if (auto* sprite = dynamic_cast<swf::DefineSprite*>(tag.get()); sprite != nullptr && sprite->Id() == transition)
      copy.m_contentSprite = sprite;
  auto container = std::make_unique<swf::DefineSprite>(stream.NewId());
  copy.m_container = container.get();
  copy.m_ownedContainer = std::move(container);
  m_writingRootTransition = true;
  copy.WriteAnimationClip();
  m_writingRootTransition = false;
  m_movie->PlaceAt(copy.m_animationSpriteId, kRootTransitionDepth);
  for (std::int32_t i = 0; i < copy.m_animationFrameCount - 2; ++i) stream.Append(std::make_unique<swf::ShowFrame>());
  m_movie->RemoveAt(kRootTransitionDepth);
}
