// The SWF object tree: one CFlashObject per converted drawing object, with
// its line, fill, shadow, text, link and path data, and how it turns into
// DefineShape3 tags and is placed on and removed from a timeline. Groups
// nest objects; every object is owned by its frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/swf/flash_animation.h"
#include "exchange/swf/flash_hyperlink.h"
#include "exchange/swf/flash_path_item.h"
#include "exchange/swf/flash_text.h"
#include "exchange/swf/swflib/swf_stream.h"
#include "exchange/swf/swflib/swf_tags.h"

class CFlashFrame;
class CFlashMovie;

// Colours are 0xAARRGGBB.
swf::Rgba ToRgba(std::uint32_t argb);

// A DefineShape3 over four corners (twips) filled with the colour (opaque
// black without one) and no line, not yet appended.
std::unique_ptr<swf::DefineShape3> MakeRectangleShape(swf::Stream& stream, const DoublePoint corners[4],
                                                      const swf::Rgba* color);

struct FlashLine {
  std::uint32_t color = 0xFF000000;
  double width = 1.0;      // document units
  std::int32_t kind = 1;   // 0 none, 1 solid, 2 dashed
};

struct FlashFill {
  enum Type : std::int32_t { kNone = 0, kSolid = 1, kPattern = 2, kGradient = 3, kBitmap = 4, kTexture = 5 };
  std::uint32_t color1 = 0xFFFFFFFF;
  std::uint32_t color2 = 0xFF000000;
  std::array<std::uint8_t, 64> pattern{};  // 8 by 8, each 0 or 1
  std::int32_t type = kSolid;
  std::int32_t gradientKind = 0;          // 0..23
  std::vector<std::uint32_t> pixels;      // gradient image or texture, 32-bit
  std::vector<std::uint8_t> data;         // texture as a JPEG stream
  std::int32_t pixelWidth = 0, pixelHeight = 0;
  std::int32_t dataSize = 0;
  bool isJpeg = false;
  double textureScaleX = 1.0, textureScaleY = 1.0, textureAngle = 0;
  double textureOffsetX = 0, textureOffsetY = 0;  // twips

  // One byte per row, bit 7 the leftmost pixel.
  void SetPattern(const std::uint8_t rows[8]);
  void SetGradientImage(const std::uint32_t* pixels, std::int32_t width, std::int32_t height);
};

class CFlashObject {
 public:
  CFlashObject();
  // Takes every field but the path items, link areas and sprites.
  CFlashObject(const CFlashObject& other);
  CFlashObject& operator=(const CFlashObject&) = delete;
  virtual ~CFlashObject();

  virtual void Define();
  virtual int Kind() const { return 0; }
  virtual void SetHyperLink(const CFlashHyperLink& link);
  virtual void SetContainer(swf::DefineSprite* sprite) { m_container = sprite; }
  // Depths the object's own parts take: text, its box and link buttons, then
  // per path item a dash shape and two arrowheads, the main shape, and the
  // shadow's text, arrowheads and shape. A group's own block holds only its sprite.
  virtual std::int32_t DepthSpan() const;
  // The highest depth used by the object and, for a group, by its members.
  virtual std::int32_t TopDepth() const { return m_depth + DepthSpan() - 1; }
  virtual void SetAlpha(std::int32_t alpha) { m_alpha = alpha; }
  virtual void ClearAnimations();
  virtual void Place(std::int32_t x, std::int32_t y, bool move, int phase);
  virtual void Remove();
  virtual void PushContainer() { m_containerStack.push_back(m_container); }
  virtual void PopContainer();

  // --- configuration ---
  void SetLineColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  void SetBounds(double left, double top, double right, double bottom);
  void SetText(std::u16string_view text, std::vector<FlashTextRun> runs, std::vector<FlashTextFragment> fragments);
  void SetTextBox(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  void SetTextBoxCorners(const DoublePoint corners[4]);
  void SetTextBounds(double left, double top, double right, double bottom);
  void SetFillBitmap(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, bool shadowPass);
  std::int32_t AddPathItem(std::unique_ptr<CFlashPathItem> item);
  void AddLinkArea(const CFlashHyperLinkAria& area);

  // --- services ---
  CFlashMovie& Movie() const;
  swf::Stream& Stream() const;
  void AppendTag(std::unique_ptr<swf::Tag> tag);
  void PlaceInstance(std::int32_t x, std::int32_t y, bool move, int number);
  void RemoveInstance();
  std::int32_t Width() const { return m_bounds.xmax - m_bounds.xmin; }
  std::int32_t Height() const { return m_bounds.ymax - m_bounds.ymin; }
  void WriteAnimationClip();
  void MakeContentSprite();
  // A PlaceObject2 of the character at this object's depth with the
  // translation and, unless opaque, the alpha transform.
  std::unique_ptr<swf::PlaceObject2> MakePlacement(std::uint16_t id, std::int32_t x, std::int32_t y, bool move,
                                                    std::uint16_t depth) const;

  // --- definitions (public for the frame, pictures and tests) ---
  void StartShape();
  void DefineLinks();
  void DefineText();
  void BuildStyles(int pass);
  void BuildLineStyle(const FlashLine& line);
  void EmitPaths(int pass);
  // Depth of the part at `slot` in placing order; the first placed is uppermost.
  std::uint16_t PartDepth(std::int32_t slot) const;
  std::int32_t TextSlots() const;
  std::int32_t ShapeSlot() const;
  void PlaceText(std::int32_t x, std::int32_t y, int pass, bool move);
  void RemoveText();
  // Shadow preparation and the shadow shape.
  void DefineShadow();

  std::vector<std::unique_ptr<CFlashPathItem>> m_pathItems;
  CFlashFrame* m_frame = nullptr;
  std::int32_t m_depth = 0;
  double m_angle = 0;
  std::int32_t m_alpha = 256;
  std::int8_t m_flipX = 1, m_flipY = 1;
  swf::DefineShape3* m_currentShape = nullptr;  // owned by the stream once appended
  std::unique_ptr<swf::DefineShape3> m_shapeBeingBuilt;
  swf::DefineSprite* m_container = nullptr;
  // The animation sprite until the animation clip appends it to the stream.
  std::unique_ptr<swf::DefineSprite> m_ownedContainer;
  swf::DefineSprite* m_contentSprite = nullptr;
  swf::PlaceObject2* m_animationPlacement = nullptr;
  FlashLine m_line, m_shadowLine;
  const std::int32_t* m_dashPattern = nullptr;  // twelve dash and gap lengths
  std::array<std::int32_t, 12> m_dashStore{};
  FlashFill m_fill;
  FlashFill m_shadowFill;  // type none (no shadow) until the style export gives one
  double m_shadowDx = 0, m_shadowDy = 0;
  bool m_hasShadow = false;
  bool m_placeable = true;
  // Text.
  std::vector<FlashTextRun> m_textRuns;
  std::vector<FlashTextFragment> m_textFragments;
  std::string m_text;  // UTF-8
  bool m_hasText = false;
  swf::Rgba m_textBoxColor;
  bool m_hasTextBox = false;
  swf::Rect m_textBounds;
  DoublePoint m_textBoxCorners[4];
  std::uint16_t m_textBoxId = 0, m_textSpriteId = 0;
  std::vector<std::unique_ptr<CFlashHyperLinkAria>> m_linkAreas;
  std::vector<swf::DefineSprite*> m_containerStack;
  swf::Rect m_bounds;
  std::int32_t m_fillStyleIndex = 0, m_lineStyleIndex = 0;
  bool m_hasFillStyle = false, m_hasLineStyle = false;
  std::uint16_t m_shapeId = 0, m_shadowShapeId = 0;
  std::uint16_t m_animationSpriteId = 0;
  std::int32_t m_animationFrameCount = 0;
  std::string m_name;
  CFlashHyperLink m_link;
  CFlashAnimAppearance m_appearance;
  CFlashAnimDisappearance m_disappearance;

 protected:
  // Appends the shape being built to the stream.
  void FinishShape();
  bool SuppressedBy(int phase) const;
};

class CFlashGroup : public CFlashObject {
 public:
  void Define() override;
  int Kind() const override { return 1; }
  void SetHyperLink(const CFlashHyperLink& link) override;
  void SetContainer(swf::DefineSprite* sprite) override;
  std::int32_t DepthSpan() const override { return 1; }
  std::int32_t TopDepth() const override;
  void SetAlpha(std::int32_t alpha) override;
  void ClearAnimations() override;
  void Place(std::int32_t x, std::int32_t y, bool move, int phase) override;
  void Remove() override;
  void PushContainer() override;
  void PopContainer() override;

  std::vector<CFlashObject*> m_children;  // owned by the frame
};
