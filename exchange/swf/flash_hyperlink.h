// Clickable objects and text of the SWF export: the link value, the
// clickable quadrilateral of a stretch of text, and the DefineButton2 each
// of them becomes. A click opens an address in the viewer, or plays the
// main timeline towards another page; nothing in the movie runs a program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "exchange/swf/flash_curves.h"
#include "exchange/swf/swflib/swf_stream.h"
#include "exchange/swf/swflib/swf_tags.h"

class CFlashMovie;

class CFlashButton {
 public:
  // Appends a DefineButton2 over the shape: pushed on release inside (the
  // actions added later), and setting the movie's Btn while the pointer is
  // over it.
  CFlashButton(swf::Stream& stream, std::uint16_t shapeId, bool visible);
  void AddRecord(std::uint16_t characterId, bool visible);
  void AddAction(swf::Action action);
  // A PlaceObject2 of the button at the depth (identity matrix, ratio 0),
  // for the caller to append where it places.
  std::unique_ptr<swf::PlaceObject2> MakePlacement(std::int32_t depth) const;
  std::uint16_t Id() const { return m_tag->Id(); }

 private:
  swf::DefineButton2* m_tag;  // owned by the stream
};

class CFlashHyperLink {
 public:
  enum Type : std::int32_t { kNone = 0, kUrl = 1, kPage = 2, kOther = 3 };

  CFlashHyperLink() = default;
  CFlashHyperLink(std::int32_t frameNumber, std::int32_t type) : m_type(type), m_frameNumber(frameNumber) {}
  // Lower-cased; a web address without a scheme gets "http://".
  CFlashHyperLink(std::string_view address, std::int32_t type);
  CFlashHyperLink(const CFlashHyperLink& other);
  CFlashHyperLink& operator=(const CFlashHyperLink& other);
  virtual ~CFlashHyperLink();

  virtual bool IsVisible() const { return true; }
  // The button of the link over the shape; nothing for type 0.
  void MakeButton(swf::Stream& stream, std::uint16_t shapeId);

  std::int32_t GetType() const { return m_type; }
  const std::string& GetAddress() const { return m_address; }
  std::int32_t GetFrameNumber() const { return m_frameNumber; }
  CFlashButton* GetButton() const { return m_button.get(); }
  void SetMovie(CFlashMovie* movie) { m_movie = movie; }
  CFlashMovie* GetMovie() const { return m_movie; }

 protected:
  std::int32_t m_type = kNone;
  std::string m_address;
  std::int32_t m_frameNumber = 0;
  std::unique_ptr<CFlashButton> m_button;
  CFlashMovie* m_movie = nullptr;
};

// A clickable quadrilateral (twips) that shows nothing.
class CFlashHyperLinkAria : public CFlashHyperLink {
 public:
  using CFlashHyperLink::CFlashHyperLink;
  bool IsVisible() const override { return false; }
  // Corners in document units, converted by the area's movie.
  void SetCorners(const DoublePoint corners[4]);
  const DoublePoint* Corners() const { return m_corners; }
  // The hit rectangle and its button; nothing for type 0.
  void Define(swf::Stream& stream);

 private:
  DoublePoint m_corners[4];
};
