// Small presentations built record by record for the tests: the document
// stream of a show with one main master and a few slides, whose drawings
// the tests fill with the shape containers they need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ppttest {

// Shape record flags of the drawing records the builder writes.
constexpr std::uint32_t kGroup = 0x1, kChild = 0x2, kAnchor = 0x200, kBackgroundShape = 0x400, kHaveSpt = 0x800;

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline std::uint16_t Get16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return Get16(b, at) | (static_cast<std::uint32_t>(Get16(b, at + 2)) << 16);
}
inline Bytes U32s(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (std::uint32_t v : values) Put32(b, v);
  return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// An atom (version 0) or a container (version 15) around `body`.
inline Bytes Record(std::uint16_t type, const Bytes& body, std::uint16_t instance = 0, std::uint8_t version = 0) {
  Bytes b;
  Put16(b, static_cast<std::uint16_t>((instance << 4) | version));
  Put16(b, type);
  Put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
inline Bytes Container(std::uint16_t type, std::initializer_list<Bytes> children, std::uint16_t instance = 0) {
  return Record(type, Cat(children), instance, 15);
}
inline Bytes Utf16(const std::u16string& text) {
  Bytes b;
  for (char16_t c : text) Put16(b, c);
  return b;
}

// Drawing properties: (id word, value) pairs followed by complex data.
struct Property {
  Property(std::uint16_t idWord, std::uint32_t v, Bytes data = {}) : id(idWord), value(v), complex(std::move(data)) {}
  std::uint16_t id;
  std::uint32_t value;
  Bytes complex;
};
inline Bytes Options(const std::vector<Property>& properties) {
  Bytes entries, complex;
  for (const Property& p : properties) {
    Put16(entries, p.id);
    Put32(entries, p.value);
    complex.insert(complex.end(), p.complex.begin(), p.complex.end());
  }
  return Record(0xF00B, Cat({entries, complex}), static_cast<std::uint16_t>(properties.size()), 3);
}

// A shape container: its msofbtSp (type, spid, flags), properties, an
// anchor (client anchor top, left, right, bottom in master units, or a
// child anchor left, top, right, bottom) and optional extra children.
inline Bytes ClientAnchor(std::int16_t top, std::int16_t left, std::int16_t right, std::int16_t bottom) {
  Bytes b;
  for (std::int16_t v : {top, left, right, bottom}) Put16(b, static_cast<std::uint16_t>(v));
  return Record(0xF010, b);
}
inline Bytes ChildAnchor(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return Record(0xF00F, U32s({static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                              static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(bottom)}));
}
inline Bytes Sp(std::uint16_t type, std::uint32_t spid, std::uint32_t flags) {
  return Record(0xF00A, U32s({spid, flags}), type, 2);
}
inline Bytes Shape(std::uint16_t type, std::uint32_t spid, std::uint32_t flags, const Bytes& anchor,
                   const std::vector<Property>& properties = {}, const Bytes& extra = {}) {
  return Container(0xF004, {Sp(type, spid, flags), Options(properties), anchor, extra});
}
inline Bytes Spgr(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return Record(0xF009, U32s({static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                              static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(bottom)}), 0, 1);
}
// The patriarch group shape that opens a drawing's top group container.
inline Bytes Patriarch(std::uint32_t spid) {
  return Container(0xF004, {Spgr(0, 0, 0, 0), Sp(0, spid, 0x5)});
}
// Text of a shape: a text header of `textType` and UTF-16 characters, and
// any further text records.
inline Bytes TextBox(std::uint32_t textType, const std::u16string& text, const Bytes& more = {}) {
  return Container(0xF00D, {Record(3999, U32s({textType})), Record(4000, Utf16(text)), more});
}

inline Bytes SlideAtom(std::uint32_t masterId, std::uint16_t flags) {
  Bytes b = U32s({0});
  for (int i = 0; i < 8; ++i) b.push_back(0);
  Put32(b, masterId);
  Put32(b, 0);
  Put16(b, flags);
  Put16(b, 0);
  return Record(1007, b, 0, 2);
}
inline Bytes Drawing(const Bytes& topGroupChildren, const Bytes& solver = {}) {
  return Container(1036, {Container(0xF002, {Record(0xF008, U32s({2, 0}), 0, 0),
                                             Container(0xF003, {topGroupChildren}), solver})});
}

inline Bytes SlidePersist(std::uint32_t persistId, std::uint32_t slideId) {
  return Record(1011, U32s({persistId, 0, 0, slideId, 0}), 0, 0);
}

struct Slide {
  Bytes shapes;  // shape containers after the patriarch
  Bytes solver;  // an msofbtSolverContainer, or nothing
  std::uint16_t flags = 0x7;  // master objects, scheme and background
  Bytes slideListText;        // records of this slide in the slide list
};

// What the main master holds besides its shapes: the background shape, a
// direct child of its drawing as the format places it, its colour scheme
// and its text styles (RT_TextMasterStyleAtom records).
struct Master {
  Bytes background;
  std::vector<std::uint32_t> scheme = {0xFFFFFF, 0x000000, 0x808080, 0x000000, 0x00CC99, 0x3333CC, 0xCCCCFF, 0xB2B2B2};
  Bytes textStyles;
};

// The document stream of a show: a 10 x 7.5 inch slide size, one main
// master (slide id 0x80000000, persist id 2) holding `masterShapes`, and the
// slides (slide ids 256..., persist ids 3...). `documentExtra` joins the
// document container's children.
inline Bytes Presentation(const Bytes& masterShapes, const std::vector<Slide>& slides,
                          const Bytes& documentExtra = {}, const Master& masterParts = {}) {
  Bytes atom = U32s({5760, 4320, 4320, 5760, 1, 2, 0, 0});
  Put16(atom, 1);
  Put16(atom, 0);  // slide size type: on-screen show
  for (int i = 0; i < 4; ++i) atom.push_back(0);
  Bytes slideList;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    slideList = Cat({slideList, SlidePersist(static_cast<std::uint32_t>(3 + i), static_cast<std::uint32_t>(256 + i)),
                     slides[i].slideListText});
  }
  const Bytes document = Container(1000, {Record(1001, atom, 0, 1),
                                          Container(4080, {SlidePersist(2, 0x80000000)}, 1),
                                          Container(4080, {slideList}, 0), documentExtra});
  Bytes schemeColors;
  for (std::uint32_t c : masterParts.scheme) Put32(schemeColors, c);
  const Bytes scheme = Record(2032, schemeColors, 1);
  const Bytes master = Container(1016, {SlideAtom(0, 0), masterParts.textStyles,
                                        Drawing(Cat({Patriarch(1024), masterShapes}), masterParts.background), scheme});
  Bytes stream;
  std::vector<std::uint32_t> offsets;
  offsets.push_back(0);
  stream = document;
  offsets.push_back(static_cast<std::uint32_t>(stream.size()));
  stream = Cat({stream, master});
  for (std::size_t i = 0; i < slides.size(); ++i) {
    offsets.push_back(static_cast<std::uint32_t>(stream.size()));
    const Bytes slide = Container(1006, {SlideAtom(0x80000000, slides[i].flags),
                                         Drawing(Cat({Patriarch(static_cast<std::uint32_t>(2048 + 1024 * i)), slides[i].shapes}),
                                                 slides[i].solver),
                                         scheme});
    stream = Cat({stream, slide});
  }
  Bytes directory;
  Put32(directory, 1u | (static_cast<std::uint32_t>(offsets.size()) << 20));
  for (std::uint32_t o : offsets) Put32(directory, o);
  const std::uint32_t directoryOffset = static_cast<std::uint32_t>(stream.size());
  stream = Cat({stream, Record(6002, directory)});
  Bytes edit = U32s({256, 0x03000000, 0, directoryOffset, 1, static_cast<std::uint32_t>(offsets.size())});
  Put16(edit, 1);
  Put16(edit, 0);
  return Cat({stream, Record(4085, edit)});
}

}  // namespace ppttest
