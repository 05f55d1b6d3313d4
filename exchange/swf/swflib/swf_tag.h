// The base of every tag the writer holds: tags are kept as objects until
// the file is written, so a sprite or button may still receive records
// after it was appended to a timeline.
#pragma once

#include <cstdint>

#include "exchange/swf/swflib/swf_bits.h"

namespace swf {

enum TagCode : std::uint16_t {
  kTagEnd = 0,
  kTagShowFrame = 1,
  kTagRemoveObject = 5,
  kTagDefineFont = 10,
  kTagDoAction = 12,
  kTagDefineFontInfo = 13,
  kTagDefineBitsLossless = 20,
  kTagDefineBitsJpeg2 = 21,
  kTagPlaceObject2 = 26,
  kTagRemoveObject2 = 28,
  kTagDefineShape3 = 32,
  kTagDefineText2 = 33,
  kTagDefineButton2 = 34,
  kTagDefineBitsLossless2 = 36,
  kTagDefineSprite = 39,
  kTagFrameLabel = 43,
};

class Tag {
 public:
  virtual ~Tag() = default;
  // Appends the whole tag, header included.
  virtual void Write(BitWriter& out) const = 0;
  virtual bool IsShowFrame() const { return false; }
};

// Definitions carry the character id given when they were made.
class DefinitionTag : public Tag {
 public:
  explicit DefinitionTag(std::uint16_t id) : m_id(id) {}
  std::uint16_t Id() const { return m_id; }

 private:
  std::uint16_t m_id;
};

}  // namespace swf
