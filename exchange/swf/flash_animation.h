// Appearance and disappearance effects of an SWF object. The export sets
// none of them (kind -1); when one is set the object is wrapped in an
// animation sprite that the effect fills with its frames.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/swf/swflib/swf_stream.h"
#include "exchange/swf/swflib/swf_tags.h"

class CFlashObject;

class CFlashAnimation {
 public:
  virtual ~CFlashAnimation() = default;
  virtual int Role() const { return 0; }
  virtual void Generate(swf::Stream&, swf::DefineSprite&) {}

  std::int32_t m_kind = -1;  // 0..28; -1 none
  std::int32_t m_trigger = 0;
  std::int32_t m_delay = 0;      // milliseconds
  std::int32_t m_duration = 1000;
  CFlashObject* m_owner = nullptr;

  // 4 at once, 1 motion, 2 mask, 3 alpha by script, 0 none.
  int Category() const;
  int FrameCount() const;
  void ShowFrames(int count);
  void PlaceStep(std::int32_t dx, std::int32_t dy, int i);
  void PlaceMask(std::uint16_t shapeId, std::int32_t depth, std::int32_t span, bool move);
  void RemoveMask(std::uint16_t shapeId, std::int32_t depth);
  // Adds ShowFrame, DoAction with ActionPrevFrame, ShowFrame.
  static void HoldLoop(CFlashObject& owner);

 protected:
  struct MaskRect {
    std::int32_t x, y, w, h;
  };
  // A DefineShape3 over the owner's bounds filling the rectangles; its id.
  std::uint16_t MaskShape(swf::Stream& stream, const std::vector<MaskRect>& rects);
  // The rectangles of mask kind `kind` at frame i of n (appearance progress).
  std::vector<MaskRect> MaskRects(int i, int n, bool appearing);
  void RunRoutine(swf::Stream& stream, bool appearing);
  std::vector<bool> m_cells;  // random masks: cells set so far
  // Random masks toggle their cells in this shuffled order, a frame's share
  // at a time, so no draw is ever rejected however many cells there are.
  std::vector<std::size_t> m_cellOrder;
  std::size_t m_cellsToggled = 0;
};

class CFlashAnimAppearance : public CFlashAnimation {
 public:
  CFlashAnimAppearance() { m_trigger = 1; }
  int Role() const override { return 1; }
  void Generate(swf::Stream& stream, swf::DefineSprite& sprite) override;
};

class CFlashAnimDisappearance : public CFlashAnimation {
 public:
  int Role() const override { return 2; }
  void Generate(swf::Stream& stream, swf::DefineSprite& sprite) override;
};
