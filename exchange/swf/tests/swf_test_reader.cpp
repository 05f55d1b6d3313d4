#include "exchange/swf/tests/swf_test_reader.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace swftest {

namespace {

struct Truncated : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Bits {
 public:
  Bits(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint32_t UB(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (m_pos >= m_size) throw Truncated("bits past the end");
      v = v << 1 | ((m_data[m_pos] >> (7 - m_bit)) & 1u);
      if (++m_bit == 8) {
        m_bit = 0;
        ++m_pos;
      }
    }
    return v;
  }
  std::int32_t SB(int n) {
    if (n == 0) return 0;
    const std::uint32_t v = UB(n);
    return (v & (1u << (n - 1))) ? static_cast<std::int32_t>(v | ~((1u << n) - 1)) : static_cast<std::int32_t>(v);
  }
  void Align() {
    if (m_bit != 0) {
      m_bit = 0;
      ++m_pos;
    }
  }
  std::uint8_t U8() {
    Align();
    if (m_pos >= m_size) throw Truncated("byte past the end");
    return m_data[m_pos++];
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | U8() << 8); }
  std::uint32_t U32() { return U16() | static_cast<std::uint32_t>(U16()) << 16; }
  std::string String() {
    std::string s;
    for (std::uint8_t c = U8(); c != 0; c = U8()) s.push_back(static_cast<char>(c));
    return s;
  }
  void Skip(std::size_t n) {
    Align();
    if (m_pos + n > m_size) throw Truncated("skip past the end");
    m_pos += n;
  }
  std::size_t Pos() const { return m_pos; }
  std::size_t Left() const { return m_size - m_pos; }
  const std::uint8_t* Here() const { return m_data + m_pos; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  int m_bit = 0;
};

void ReadRect(Bits& in, std::int32_t r[4]) {
  in.Align();
  const int n = static_cast<int>(in.UB(5));
  for (int i = 0; i < 4; ++i) r[i] = in.SB(n);
  in.Align();
}

void ReadMatrix(Bits& in, std::int32_t* tx = nullptr, std::int32_t* ty = nullptr) {
  in.Align();
  if (in.UB(1)) {
    const int n = static_cast<int>(in.UB(5));
    in.SB(n);
    in.SB(n);
  }
  if (in.UB(1)) {
    const int n = static_cast<int>(in.UB(5));
    in.SB(n);
    in.SB(n);
  }
  const int n = static_cast<int>(in.UB(5));
  const std::int32_t x = in.SB(n), y = in.SB(n);
  if (tx) *tx = x;
  if (ty) *ty = y;
  in.Align();
}

void ReadCxForm(Bits& in) {
  in.Align();
  const bool add = in.UB(1), mult = in.UB(1);
  const int n = static_cast<int>(in.UB(4));
  for (int i = 0; i < (add ? 4 : 0) + (mult ? 4 : 0); ++i) in.SB(n);
  in.Align();
}

std::vector<Action> ReadActions(Bits& in) {
  std::vector<Action> actions;
  for (std::uint8_t code = in.U8(); code != 0; code = in.U8()) {
    Action a;
    a.code = code;
    if (code >= 0x80) {
      const std::uint16_t length = in.U16();
      const std::size_t end = in.Pos() + length;
      if (code == 0x96) {
        while (in.Pos() < end) {
          if (in.U8() != 0) throw Truncated("push of a type other than string");
          a.strings.push_back(in.String());
        }
      } else if (code == 0x83) {
        a.strings.push_back(in.String());
        a.strings.push_back(in.String());
      } else if (code == 0x9D) {
        a.offset = static_cast<std::int16_t>(in.U16());
      } else {
        in.Skip(length);
      }
      if (in.Pos() != end) throw Truncated("action payload length mismatch");
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

Shape ReadShape(Bits& in, bool glyph) {
  Shape s;
  int fillBits = 1, lineBits = 0;
  if (!glyph) {
    s.id = in.U16();
    std::int32_t r[4];
    ReadRect(in, r);
    s.xmin = r[0], s.xmax = r[1], s.ymin = r[2], s.ymax = r[3];
    std::size_t fills = in.U8();
    if (fills == 0xFF) fills = in.U16();
    for (std::size_t i = 0; i < fills; ++i) {
      const std::uint8_t type = in.U8();
      s.fillTypes.push_back(type);
      if (type == 0x00) {
        in.Skip(4);
      } else if (type == 0x10 || type == 0x12) {
        ReadMatrix(in);
        const int stops = in.U8() & 0x0F;
        in.Skip(static_cast<std::size_t>(stops) * 5);
      } else if (type >= 0x40 && type <= 0x43) {
        in.U16();
        ReadMatrix(in);
      } else {
        throw Truncated("unknown fill style");
      }
    }
    std::size_t lines = in.U8();
    if (lines == 0xFF) lines = in.U16();
    for (std::size_t i = 0; i < lines; ++i) {
      s.lineWidths.push_back(in.U16());
      in.Skip(4);
    }
  }
  in.Align();
  fillBits = static_cast<int>(in.UB(4));
  lineBits = static_cast<int>(in.UB(4));
  Point pen;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  for (;;) {
    if (in.UB(1) == 0) {
      const std::uint32_t flags = in.UB(5);
      if (flags == 0) break;
      if (flags & 0x10) throw Truncated("new styles are never written");
      if (flags & 0x01) {
        const int n = static_cast<int>(in.UB(5));
        pen.x = in.SB(n);
        pen.y = in.SB(n);
      }
      if (flags & 0x02) fill0 = in.UB(fillBits);
      if (flags & 0x04) fill1 = in.UB(fillBits);
      if (flags & 0x08) line = in.UB(lineBits);
      if ((flags & 0x01) || s.paths.empty()) s.paths.push_back({pen, {}, fill0, fill1, line});
      s.paths.back().fill0 = fill0, s.paths.back().fill1 = fill1, s.paths.back().line = line;
      if (fill0 > s.fillTypes.size() || fill1 > s.fillTypes.size() || line > s.lineWidths.size()) {
        if (!glyph) throw Truncated("style index past the style arrays");
      }
    } else if (in.UB(1) == 1) {
      const int n = static_cast<int>(in.UB(4)) + 2;
      double dx = 0, dy = 0;
      if (in.UB(1)) {
        dx = in.SB(n);
        dy = in.SB(n);
      } else if (in.UB(1)) {
        dy = in.SB(n);
      } else {
        dx = in.SB(n);
      }
      pen = {pen.x + dx, pen.y + dy};
      if (s.paths.empty()) s.paths.push_back({{0, 0}, {}, fill0, fill1, line});
      s.paths.back().edges.push_back({pen, pen, false});
    } else {
      const int n = static_cast<int>(in.UB(4)) + 2;
      const double cx = in.SB(n), cy = in.SB(n), ax = in.SB(n), ay = in.SB(n);
      const Point control{pen.x + cx, pen.y + cy};
      pen = {control.x + ax, control.y + ay};
      if (s.paths.empty()) s.paths.push_back({{0, 0}, {}, fill0, fill1, line});
      s.paths.back().edges.push_back({control, pen, true});
    }
  }
  in.Align();
  return s;
}

Place ReadPlace(Bits& in, std::uint8_t version) {
  Place p;
  const std::uint32_t flags = in.U8();
  p.depth = in.U16();
  p.move = flags & 0x01;
  if (flags & 0x02) p.character = in.U16();
  if (flags & 0x04) {
    p.hasMatrix = true;
    ReadMatrix(in, &p.tx, &p.ty);
  }
  if (flags & 0x08) {
    p.hasColorTransform = true;
    ReadCxForm(in);
  }
  if (flags & 0x10) in.U16();
  if (flags & 0x40) p.clipDepth = in.U16();
  if (flags & 0x20) p.name = in.String();
  if (flags & 0x80) {
    if (in.U16() != 0) throw Truncated("clip actions' reserved word");
    const std::uint32_t all = version <= 5 ? in.U16() : in.U32();
    std::uint32_t seen = 0;
    for (;;) {
      const std::uint32_t events = version <= 5 ? in.U16() : in.U32();
      if (events == 0) break;
      const std::uint32_t size = in.U32();
      const std::size_t start = in.Pos();
      p.clipActions.push_back({static_cast<std::uint16_t>(events), ReadActions(in)});
      if (in.Pos() - start != size) throw Truncated("clip action record size mismatch");
      seen |= events;
    }
    if (seen != all) throw Truncated("AllEventFlags is not the union of the events");
  }
  return p;
}

Button ReadButton(Bits& in, std::size_t tagEnd) {
  Button b;
  b.id = in.U16();
  in.U8();
  const std::size_t offsetAt = in.Pos();
  const std::uint16_t actionOffset = in.U16();
  for (std::uint8_t flags = in.U8(); flags != 0; flags = in.U8()) {
    Button::Record r;
    r.states = flags & 0x0F;
    r.character = in.U16();
    in.U16();
    ReadMatrix(in);
    ReadCxForm(in);
    b.records.push_back(r);
  }
  if (actionOffset != 0 && in.Pos() != offsetAt + actionOffset) throw Truncated("button ActionOffset mismatch");
  while (actionOffset != 0 && in.Pos() < tagEnd) {
    const std::size_t start = in.Pos();
    const std::uint16_t size = in.U16();
    const std::uint16_t conditions = static_cast<std::uint16_t>(in.U8() | in.U8() << 8);
    b.conditions.push_back({conditions, ReadActions(in)});
    if (size == 0) break;
    if (in.Pos() != start + size) throw Truncated("CondActionSize mismatch");
  }
  return b;
}

std::vector<Tag> ReadTags(Bits& in, Movie& movie, bool inSprite);

Tag ReadTag(Bits& in, Movie& movie, std::uint16_t code, std::uint32_t length, bool inSprite) {
  Tag tag;
  tag.code = code;
  tag.length = length;
  if (in.Left() < length) throw Truncated("tag longer than the file");
  Bits body(in.Here(), length);
  in.Skip(length);
  const auto definition = [&] {
    if (inSprite) movie.errors.push_back("definition tag " + std::to_string(code) + " inside a sprite");
  };
  switch (code) {
    case 1:
      break;
    case 5:
      tag.removeCharacter = body.U16();
      tag.removeDepth = body.U16();
      break;
    case 28:
      tag.removeDepth = body.U16();
      break;
    case 43:
      tag.label = body.String();
      break;
    case 12:
      tag.actions = ReadActions(body);
      break;
    case 26:
      tag.place = ReadPlace(body, movie.version);  // the caller checks the long header
      break;
    case 32: {
      definition();
      Shape s = ReadShape(body, false);
      tag.id = s.id;
      movie.shapes[s.id] = std::move(s);
      break;
    }
    case 34: {
      definition();
      Button b = ReadButton(body, length);
      tag.id = b.id;
      movie.buttons[b.id] = std::move(b);
      break;
    }
    case 39: {
      definition();
      tag.id = body.U16();
      const std::uint16_t frames = body.U16();
      Bits rest(body.Here(), body.Left());
      tag.children = ReadTags(rest, movie, true);
      body.Skip(rest.Pos());
      std::uint16_t shown = 0;
      for (const Tag& t : tag.children) shown = static_cast<std::uint16_t>(shown + (t.code == 1));
      if (shown != frames) movie.errors.push_back("sprite " + std::to_string(tag.id) + " frame count mismatch");
      movie.spriteFrames[tag.id] = frames;
      break;
    }
    case 10: {
      definition();
      tag.id = body.U16();
      if (body.Left() > 0) {
        const std::uint16_t first = body.U16();
        const std::size_t glyphs = first / 2;
        std::vector<std::uint16_t> offsets{first};
        for (std::size_t i = 1; i < glyphs; ++i) offsets.push_back(body.U16());
        for (std::size_t i = 0; i < glyphs; ++i) {
          if (body.Pos() != static_cast<std::size_t>(2 + offsets[i])) throw Truncated("glyph offset mismatch");
          ReadShape(body, true);
        }
      }
      break;
    }
    case 13: {
      tag.id = body.U16();
      body.Skip(body.U8());
      const bool wide = (body.U8() & 0x01) != 0;
      if (wide && body.Left() % 2 != 0) movie.errors.push_back("odd length of a wide code table");
      while (body.Left() > 0) tag.fontCodes.push_back(wide ? body.U16() : body.U8());
      break;
    }
    case 33: {
      definition();
      tag.id = body.U16();
      std::int32_t r[4];
      ReadRect(body, r);
      ReadMatrix(body);
      const int glyphBits = body.U8(), advanceBits = body.U8();
      for (std::uint8_t flags = body.U8(); flags != 0; flags = body.U8()) {
        if (flags & 0x08) body.U16();
        if (flags & 0x04) body.Skip(4);
        if (flags & 0x01) body.U16();
        if (flags & 0x02) body.U16();
        if (flags & 0x08) body.U16();
        const int count = body.U8();
        for (int i = 0; i < count; ++i) {
          body.UB(glyphBits);
          body.SB(advanceBits);
        }
        body.Align();
      }
      break;
    }
    case 20:
    case 36:
    case 21:
      definition();
      tag.id = body.U16();
      body.Skip(body.Left());
      break;
    default:
      movie.errors.push_back("unexpected tag code " + std::to_string(code));
      body.Skip(body.Left());
      break;
  }
  if (body.Left() != 0)
    movie.errors.push_back("tag " + std::to_string(code) + " leaves " + std::to_string(body.Left()) + " bytes");
  return tag;
}

std::vector<Tag> ReadTags(Bits& in, Movie& movie, bool inSprite) {
  std::vector<Tag> tags;
  for (;;) {
    const std::uint16_t header = in.U16();
    const std::uint16_t code = header >> 6;
    std::uint32_t length = header & 0x3F;
    const bool longForm = length == 0x3F;
    if (longForm) length = in.U32();
    if (code == 0) break;
    Tag tag = ReadTag(in, movie, code, length, inSprite);
    if (code == 26 && tag.place && !tag.place->clipActions.empty() && !longForm)
      movie.errors.push_back("placement with clip actions in a short header");
    tags.push_back(std::move(tag));
  }
  return tags;
}

}  // namespace

Movie Read(const std::vector<std::uint8_t>& bytes) {
  Movie movie;
  try {
    Bits in(bytes.data(), bytes.size());
    for (int i = 0; i < 3; ++i) movie.signature.push_back(static_cast<char>(in.U8()));
    movie.version = in.U8();
    movie.fileLength = in.U32();
    if (movie.fileLength != bytes.size()) movie.errors.push_back("file length field differs from the file");
    std::int32_t r[4];
    ReadRect(in, r);
    movie.frameWidth = r[1] - r[0];
    movie.frameHeight = r[3] - r[2];
    movie.frameRate = in.U16() / 256.0;
    movie.frameCount = in.U16();
    movie.tags = ReadTags(in, movie, false);
    std::uint16_t shown = 0;
    for (const Tag& t : movie.tags) shown = static_cast<std::uint16_t>(shown + (t.code == 1));
    if (shown != movie.frameCount) movie.errors.push_back("frame count differs from the ShowFrame tags");
    if (in.Left() != 0) movie.errors.push_back("bytes after the End tag");
  } catch (const std::exception& e) {
    movie.errors.push_back(std::string("malformed: ") + e.what());
  }
  return movie;
}

Movie ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Read(bytes);
}

std::vector<Point> Sample(const SubPath& path) {
  std::vector<Point> points{path.start};
  Point pen = path.start;
  for (const Edge& e : path.edges) {
    if (e.curved) {
      for (double t : {0.25, 0.5, 0.75}) {
        const double u = 1 - t;
        points.push_back({u * u * pen.x + 2 * u * t * e.control.x + t * t * e.anchor.x,
                          u * u * pen.y + 2 * u * t * e.control.y + t * t * e.anchor.y});
      }
    }
    points.push_back(e.anchor);
    pen = e.anchor;
  }
  return points;
}

}  // namespace swftest
