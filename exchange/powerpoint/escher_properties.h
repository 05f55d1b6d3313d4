// EscherPropertyReader: one drawing property table (the shape options of
// a shape container) read into an ordered store with the complex data the
// import needs, then applied to a shape of the document: line, fill,
// shadow, rotation, text anchoring, word-art text and free-form geometry.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exchange/powerpoint/storage_stream.h"

class CMVDocument;
class CMVPaint;
class CMVText;

// Text margins a shape needs after its page is built (0.1 mm).
struct PptTextMargins {
  CMVPaint* shape = nullptr;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool noWrap = false;
  bool downward = false;  // the text runs top to bottom: its line is along the frame's height
  bool fitShape = false;  // the shape's height follows its text
};

// What the property reader asks of the presentation reader.
class IPptPropertyHost {
 public:
  virtual ~IPptPropertyHost() = default;
  virtual std::uint32_t ResolveColor(std::uint32_t value) = 0;
  // Offset of the blip in the pictures stream, -1 for none.
  virtual std::int64_t GetBlipOffset(std::int32_t blipIndex) = 0;
  // Null when the file has no pictures stream.
  virtual StorageStreamAccessor* GetPicturesAccessor() = 0;
  virtual void AddPostProcess(const PptTextMargins& margins) = 0;
};

namespace ppt {
// Master units (576 per inch) to 0.1 mm.
inline constexpr double kMasterToDoc = 0.4409722223064357;
}  // namespace ppt

class EscherPropertyReader {
 public:
  struct Vertices {
    std::vector<std::pair<double, double>> points;  // 0.1 mm
    double scaleX = 1.0, scaleY = 1.0;
  };
  struct Property {
    std::uint32_t value = 0;
    std::u16string text;                   // gtextUNICODE, gtextFont
    std::unique_ptr<Vertices> vertices;    // pVertices
    std::vector<std::uint16_t> segments;   // pSegmentInfo
    std::vector<std::uint32_t> patternRows;  // fillBlip: 8 rows of an 8 x 8 bitmap
    bool hasComplex = false;
  };

  EscherPropertyReader(CMVDocument* document, IPptPropertyHost& host) : m_document(document), m_host(host) {}

  void Clear();
  // Reads `count` entries of 6 bytes at the position; their complex data
  // follow the entries. With `keepPosition` the stream returns afterwards.
  // `end` bounds the complex data (the record's end).
  void ReadTable(StorageStreamAccessor& accessor, std::uint32_t count, std::uint64_t end, bool keepPosition);
  bool GetProperty(std::uint16_t id, std::uint32_t& value) const;
  bool Has(std::uint16_t id) const { return m_store.count(id & 0x3FFF) != 0; }
  const Property* Find(std::uint16_t id) const;
  void SetProperty(std::uint16_t idWord, std::uint32_t value);
  int GetRotationDegrees() const;
  double GetRotationRadians() const { return GetRotationDegrees() * 0.01745329252; }

  // Applies every known property in ascending id order, then the text
  // frame settings. Width and height are the shape's size in 0.1 mm.
  void ApplyToShape(CMVPaint& shape, double width, double height, bool importingMasters, bool placeholder);

  // The 8 rows of a blip holding an 8 x 8 one-bit DIB; false otherwise.
  static bool ReadPatternBitmap(StorageStreamAccessor& accessor, std::vector<std::uint32_t>& rows, int rowCount);
  // Whole degrees of a 16.16 angle, as the fill and rotation handlers use them.
  static int AngleDegrees(std::int32_t value);
  // The document pattern of 8 bitmap rows, 0 when none matches.
  static int PatternOfRows(const std::vector<std::uint32_t>& rows);

 private:
  void ReadComplexValue(StorageStreamAccessor& accessor, std::uint16_t idWord, Property& property,
                        std::uint64_t end);
  void ApplyProperty(CMVPaint& shape, std::uint16_t id, const Property& property);
  void ApplyFillType(CMVPaint& shape, std::uint32_t fillType);
  void ApplyGeometry(CMVPaint& shape, const Property& vertices);
  void ApplyTextFrame(CMVPaint& shape);
  void TurnTextFrame(CMVPaint& shape, CMVText& text);

  CMVDocument* m_document;  // not owned
  IPptPropertyHost& m_host;
  std::map<std::uint16_t, Property> m_store;
  std::uint32_t m_complexCursor = 0;
  std::uint32_t m_tableStart = 0;
  bool m_swapColors = false;
  bool m_importingMasters = false;
  bool m_placeholder = false;
};
