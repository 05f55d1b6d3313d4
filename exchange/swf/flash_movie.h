// The SWF movie: length conversion to twips, one frame per page and a
// background frame, the glyph table, and the frames' timeline with the
// actions that stop, wait for a click or a delay, follow links and go on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/swf/flash_object.h"
#include "exchange/swf/flash_text.h"
#include "exchange/swf/swflib/swf_stream.h"

class CFlashMovie;

class CFlashFrame {
 public:
  virtual ~CFlashFrame();
  virtual void Write(swf::Stream& stream);
  virtual bool IsPageFrame() const { return true; }

  void SetRoot(std::unique_ptr<CFlashGroup> group);
  CFlashGroup* GetRoot() const { return m_root.get(); }
  // Takes the object, under `group` when one is given; its position.
  std::int32_t AddClip(std::unique_ptr<CFlashObject> object, CFlashGroup* group);
  // Gives every clip its block of depths, in clip order; runs once the
  // clips are complete, since a block's size follows the clip's parts.
  void AssignDepths();
  bool AnyClipAnimated() const;

  std::vector<std::unique_ptr<CFlashObject>> m_clips;
  CFlashMovie* m_movie = nullptr;
  std::int32_t m_delay = 0;  // milliseconds
  bool m_advanceOnClick = true;
  CFlashFrame* m_previous = nullptr;
  std::int32_t m_index = 0;
  std::uint16_t m_controlSpriteId = 0;
  std::int32_t m_number = 0;
  // Set while the root transition is written: animations write nothing then.
  bool m_writingRootTransition = false;

 protected:
  void DefineClips();
  void WriteRootTransition(swf::Stream& stream);
  std::uint16_t WriteControlSprite(swf::Stream& stream);
  void RemoveClips(swf::Stream& stream);
  std::uint16_t MakeRootSprite(swf::Stream& stream, int phase, bool withBackground);
  std::unique_ptr<CFlashGroup> m_root;
};

class CFlashBackground : public CFlashFrame {
 public:
  void Write(swf::Stream& stream) override;
  bool IsPageFrame() const override { return false; }
};

class CFlashMovie {
 public:
  // Sizes in document units; unit mode 0: a unit is 8 twips, 1: 20, 2: 1.
  CFlashMovie(double width, double height, std::int32_t unitMode, std::int32_t frameRate, double axisX,
              double axisY, double lengthScale);
  ~CFlashMovie();

  std::int32_t ToTwipsX(double x) const;
  std::int32_t ToTwipsY(double y) const;
  std::int32_t ToTwips(double length) const { return (ToTwipsY(length) + ToTwipsX(length)) / 2; }

  // A page frame's index, or -1 for the background frame.
  std::int32_t AddFrame(std::unique_ptr<CFlashFrame> frame, std::int32_t number);
  void PlaceAt(std::uint16_t character, std::int32_t depth);
  void RemoveAt(std::int32_t depth);
  // Writes the file (complete or not at all); false when it cannot be written.
  bool Write(const std::string& fileName);
  // The whole movie's bytes, as Write would store them.
  std::vector<std::uint8_t> Serialize();

  swf::Stream& Stream() { return *m_stream; }
  CFlashGlyphTable& Glyphs() { return *m_glyphs; }
  const std::vector<std::unique_ptr<CFlashFrame>>& Frames() const { return m_frames; }
  CFlashFrame* Background() const { return m_background.get(); }
  std::int32_t Width() const { return m_width; }
  std::int32_t Height() const { return m_height; }
  double FitScale() const { return m_fitScale; }
  double AxisX() const { return m_axisX; }
  double AxisY() const { return m_axisY; }
  std::int32_t FrameRate() const { return m_frameRate; }

 private:
  void WriteTimeline();
  std::vector<std::unique_ptr<CFlashFrame>> m_frames;
  std::unique_ptr<CFlashFrame> m_background;
  std::int32_t m_width, m_height;
  double m_fitScale = 1;
  double m_axisX, m_axisY;
  std::int32_t m_unitMode;
  std::unique_ptr<swf::Stream> m_stream;  // ids count from the movie's creation
  std::unique_ptr<CFlashGlyphTable> m_glyphs;
  std::int32_t m_frameRate;
  double m_lengthFactor;
  bool m_written = false;
};
