// PptColorResolver: the 32-bit colour values of a presentation (scheme
// indexes, RGB values, references to another colour of the same shape with
// a modification) turned into plain RGB 0x00BBGGRR.
#pragma once

#include <cstdint>

#include "exchange/powerpoint/records.h"

// What the resolver asks of its reader: a colour property of the shape
// being imported.
class IPptShapeColors {
 public:
  virtual ~IPptShapeColors() = default;
  virtual bool GetShapeColor(std::uint16_t propertyId, std::uint32_t& value) = 0;
};

class PptColorResolver {
 public:
  static constexpr PptColorScheme kDefaultScheme = {0xFFFFFF, 0x000000, 0x808080, 0x000000,
                                                    0x00CC99, 0x3333CC, 0xCCCCFF, 0xB2B2B2};

  explicit PptColorResolver(IPptShapeColors* shapeColors) : m_shapeColors(shapeColors) {}
  void SetBaseScheme(const PptColorScheme& scheme) { m_base = scheme; }
  void SetCurrentScheme(const PptColorScheme& scheme) { m_current = scheme; }
  const PptColorScheme& GetCurrentScheme() const { return m_current; }
  std::uint32_t ResolveColor(std::uint32_t value) const { return Resolve(value, 0); }

 private:
  std::uint32_t Resolve(std::uint32_t value, int depth) const;

  IPptShapeColors* m_shapeColors;  // not owned; may be null
  PptColorScheme m_base = kDefaultScheme;
  PptColorScheme m_current = kDefaultScheme;
};
