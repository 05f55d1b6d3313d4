// The control and definition tags the movie writer uses, besides shapes:
// frames, labels, placements with clip actions, removals, actions,
// sprites, buttons, bitmaps, the font and its texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/swf/swflib/swf_actions.h"
#include "exchange/swf/swflib/swf_shape.h"
#include "exchange/swf/swflib/swf_tag.h"

namespace swf {

class ShowFrame : public Tag {
 public:
  void Write(BitWriter& out) const override;
  bool IsShowFrame() const override { return true; }
};

class FrameLabel : public Tag {
 public:
  explicit FrameLabel(std::string name) : m_name(std::move(name)) {}
  void Write(BitWriter& out) const override;

 private:
  std::string m_name;
};

class RemoveObject : public Tag {
 public:
  RemoveObject(std::uint16_t characterId, std::uint16_t depth) : m_characterId(characterId), m_depth(depth) {}
  void Write(BitWriter& out) const override;

 private:
  std::uint16_t m_characterId, m_depth;
};

class RemoveObject2 : public Tag {
 public:
  explicit RemoveObject2(std::uint16_t depth) : m_depth(depth) {}
  void Write(BitWriter& out) const override;

 private:
  std::uint16_t m_depth;
};

class DoAction : public Tag {
 public:
  DoAction() = default;
  explicit DoAction(ActionList actions) : m_actions(std::move(actions)) {}
  void Add(Action action) { m_actions.push_back(std::move(action)); }
  const ActionList& Actions() const { return m_actions; }
  void Write(BitWriter& out) const override;

 private:
  ActionList m_actions;
};

// One clip-event handler of a placed sprite (version 5: 16-bit events).
struct ClipAction {
  enum : std::uint16_t { kLoad = 0x0001, kEnterFrame = 0x0002, kMouseUp = 0x0020 };
  std::uint16_t events = 0;
  ActionList actions;
};

// PlaceObject2; with clip actions it always takes the long record header.
class PlaceObject2 : public Tag {
 public:
  std::uint16_t depth = 0;
  bool move = false;
  std::optional<std::uint16_t> characterId;
  std::optional<Matrix> matrix;
  std::optional<CxFormWithAlpha> colorTransform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clipDepth;
  std::vector<ClipAction> clipActions;

  // The handler appended last, to be filled by the caller.
  ClipAction& AddClipAction(std::uint16_t events);
  void Write(BitWriter& out) const override;
};

// A sprite owns its control tags; its frame count is the number of
// ShowFrame tags among them, and an End tag closes them in the file.
class DefineSprite : public DefinitionTag {
 public:
  using DefinitionTag::DefinitionTag;
  Tag& Append(std::unique_ptr<Tag> tag);
  const std::vector<std::unique_ptr<Tag>>& Tags() const { return m_tags; }
  std::uint16_t FrameCount() const;
  void Write(BitWriter& out) const override;

 private:
  std::vector<std::unique_ptr<Tag>> m_tags;
};

struct ButtonRecord {
  bool hitTest = true, down = true, over = true, up = true;
  std::uint16_t characterId = 0;
  std::uint16_t depth = 1;
  Matrix matrix;
  CxFormWithAlpha colorTransform;
};

struct ButtonCondAction {
  // Condition bits as the record's 16-bit field holds them.
  enum : std::uint16_t {
    kOverUpToIdle = 0x0002,
    kIdleToOverUp = 0x0001,
    kOverDownToOverUp = 0x0008,
  };
  std::uint16_t conditions = 0;
  ActionList actions;
};

class DefineButton2 : public DefinitionTag {
 public:
  using DefinitionTag::DefinitionTag;
  bool trackAsMenu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonCondAction> conditions;
  void Write(BitWriter& out) const override;
};

// Lossless bitmaps: format 3 (colour-mapped, 8 bits a pixel) or 5 (32 bits a
// pixel, bytes alpha or reserved, red, green, blue), zlib-compressed.
class DefineBitsLossless : public DefinitionTag {
 public:
  // `withAlpha` picks DefineBitsLossless2 (RGBA colour table).
  DefineBitsLossless(std::uint16_t id, bool withAlpha, std::uint8_t format, std::uint16_t width,
                     std::uint16_t height, std::vector<Rgba> colorTable, std::vector<std::uint8_t> pixels);
  void Write(BitWriter& out) const override;

 private:
  bool m_withAlpha;
  std::uint8_t m_format;
  std::uint16_t m_width, m_height;
  std::uint8_t m_colorTableSize = 0;       // format 3: entries - 1
  std::vector<std::uint8_t> m_compressed;  // colour table and rows, deflated once
};

class DefineBitsJpeg2 : public DefinitionTag {
 public:
  DefineBitsJpeg2(std::uint16_t id, std::vector<std::uint8_t> data) : DefinitionTag(id), m_data(std::move(data)) {}
  void Write(BitWriter& out) const override;

 private:
  std::vector<std::uint8_t> m_data;
};

class DefineFont : public DefinitionTag {
 public:
  using DefinitionTag::DefinitionTag;
  void AddGlyph(ShapeRecords glyph) { m_glyphs.push_back(std::move(glyph)); }
  std::size_t GlyphCount() const { return m_glyphs.size(); }
  void Write(BitWriter& out) const override;

 private:
  std::vector<ShapeRecords> m_glyphs;
};

// Font information: 8-bit codes while every code fits, else the whole
// table in 16-bit codes with the wide-codes flag set.
class DefineFontInfo : public Tag {
 public:
  static constexpr std::uint8_t kWideCodes = 0x01;
  DefineFontInfo(std::uint16_t fontId, std::string name, std::uint8_t flags)
      : m_fontId(fontId), m_name(std::move(name)), m_flags(flags) {}
  void AddCode(std::uint16_t code) { m_codes.push_back(code); }
  void Write(BitWriter& out) const override;

 private:
  std::uint16_t m_fontId;
  std::string m_name;
  std::uint8_t m_flags;
  std::vector<std::uint16_t> m_codes;
};

struct GlyphEntry {
  std::uint32_t index = 0;
  std::int32_t advance = 0;
};

// A text record: its style fields (each optional) and glyph entries.
struct TextRecord {
  std::optional<std::uint16_t> fontId;  // with the text height
  std::uint16_t textHeight = 0;
  std::optional<Rgba> color;
  std::optional<std::int16_t> xOffset, yOffset;
  std::vector<GlyphEntry> glyphs;
};

class DefineText2 : public DefinitionTag {
 public:
  DefineText2(std::uint16_t id, const Rect& bounds, const Matrix& matrix, int glyphBits)
      : DefinitionTag(id), m_bounds(bounds), m_matrix(matrix), m_glyphBits(glyphBits) {}
  void AddRecord(TextRecord record) { m_records.push_back(std::move(record)); }
  void Write(BitWriter& out) const override;

 private:
  Rect m_bounds;
  Matrix m_matrix;
  int m_glyphBits;
  std::vector<TextRecord> m_records;
};

}  // namespace swf
