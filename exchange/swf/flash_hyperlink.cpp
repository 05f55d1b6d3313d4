#include "exchange/swf/flash_hyperlink.h"

#include <cstdio>

#include "exchange/swf/flash_object.h"

namespace {
swf::ActionList BtnFlag(const char* value) {
  return {swf::Action::PushString("/"), swf::Action::Simple(swf::kActionSetTarget2), swf::Action::PushString("Btn"),
          swf::Action::PushString(value), swf::Action::Simple(swf::kActionSetVariable)};
}
}  // namespace

// --- Buttons ----------------------------------------------------------------------------

CFlashButton::CFlashButton(swf::Stream& stream, std::uint16_t shapeId, bool visible) {
  auto tag = std::make_unique<swf::DefineButton2>(stream.NewId());
  m_tag = tag.get();
  AddRecord(shapeId, visible);
  m_tag->conditions.push_back({swf::ButtonCondAction::kOverDownToOverUp, {}});
  m_tag->conditions.push_back({swf::ButtonCondAction::kIdleToOverUp, BtnFlag("1")});
  m_tag->conditions.push_back({swf::ButtonCondAction::kOverUpToIdle, BtnFlag("0")});
  stream.Append(std::move(tag));
}

void CFlashButton::AddRecord(std::uint16_t characterId, bool visible) {
  swf::ButtonRecord record;
  record.hitTest = true;
  record.down = record.over = record.up = visible;
  record.characterId = characterId;
  record.depth = 1;
  m_tag->records.push_back(record);
}

void CFlashButton::AddAction(swf::Action action) { m_tag->conditions.front().actions.push_back(std::move(action)); }

std::unique_ptr<swf::PlaceObject2> CFlashButton::MakePlacement(std::int32_t depth) const {
  auto place = std::make_unique<swf::PlaceObject2>();
  place->depth = static_cast<std::uint16_t>(depth);
  place->characterId = m_tag->Id();
  place->ratio = 0;
  place->matrix = swf::Matrix{};
  return place;
}

// --- Links ------------------------------------------------------------------------------

CFlashHyperLink::CFlashHyperLink(std::string_view address, std::int32_t type) : m_type(type) {
  // Lower-cased whole, at most 255 characters.
  std::string text(address.substr(0, 255));
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (type == kUrl) {
    bool schemed = false;
    for (const char* scheme : {"http://", "ftp://", "file:///", "mailto:"})
      if (text.find(scheme) != std::string::npos) schemed = true;
    m_address = schemed ? text : "http://" + text;
  } else if (type == kOther) {
    m_address = text;
  }
}

CFlashHyperLink::CFlashHyperLink(const CFlashHyperLink& other)
    : m_type(other.m_type), m_address(other.m_address), m_frameNumber(other.m_frameNumber), m_movie(other.m_movie) {}

CFlashHyperLink& CFlashHyperLink::operator=(const CFlashHyperLink& other) {
  if (this == &other) return *this;
  m_type = other.m_type;
  m_address = other.m_address;
  m_frameNumber = other.m_frameNumber;
  m_movie = other.m_movie;
  m_button.reset();
  return *this;
}

CFlashHyperLink::~CFlashHyperLink() = default;

void CFlashHyperLink::MakeButton(swf::Stream& stream, std::uint16_t shapeId) {
  if (m_type == kNone) return;
  m_button = std::make_unique<CFlashButton>(stream, shapeId, IsVisible());
  m_button->AddAction(swf::Action::PushString("/"));
  m_button->AddAction(swf::Action::Simple(swf::kActionSetTarget2));
  if (m_type == kPage) {
    char label[32];
    std::snprintf(label, sizeof label, "Frame%d", m_frameNumber);
    m_button->AddAction(swf::Action::PushString("NF"));
    m_button->AddAction(swf::Action::PushString(label));
    m_button->AddAction(swf::Action::Simple(swf::kActionSetVariable));
    m_button->AddAction(swf::Action::Simple(swf::kActionPlay));
  } else {
    m_button->AddAction(swf::Action::GetUrl(m_address, ""));
  }
}

void CFlashHyperLinkAria::SetCorners(const DoublePoint corners[4]) {
  for (int i = 0; i < 4; ++i) m_corners[i].SetTwips(corners[i].x, corners[i].y, *m_movie);
}

void CFlashHyperLinkAria::Define(swf::Stream& stream) {
  if (m_type == kNone) return;
  const std::uint16_t id = stream.Append(MakeRectangleShape(stream, m_corners, nullptr)).Id();
  MakeButton(stream, id);
}
