#include "test_support.h"

#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "exchange/export/uni_writer.h"

namespace mv::test {
namespace {

void U16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void U32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  U16(out, v >> 16);
  U16(out, v & 0xFFFF);
}

// A simple glyph of one contour; `onCurve` flags per point.
std::vector<std::uint8_t> SimpleGlyph(const std::vector<std::array<int, 3>>& points) {
  std::vector<std::uint8_t> g;
  int xMin = 10000, yMin = 10000, xMax = -10000, yMax = -10000;
  for (const auto& p : points) {
    xMin = std::min(xMin, p[0]);
    yMin = std::min(yMin, p[1]);
    xMax = std::max(xMax, p[0]);
    yMax = std::max(yMax, p[1]);
  }
  U16(g, 1);
  U16(g, static_cast<std::uint16_t>(xMin));
  U16(g, static_cast<std::uint16_t>(yMin));
  U16(g, static_cast<std::uint16_t>(xMax));
  U16(g, static_cast<std::uint16_t>(yMax));
  U16(g, static_cast<std::uint32_t>(points.size() - 1));
  U16(g, 0);  // no instructions
  for (const auto& p : points) g.push_back(p[2] ? 0x01 : 0x00);
  int last = 0;
  for (const auto& p : points) {
    U16(g, static_cast<std::uint16_t>(p[0] - last));
    last = p[0];
  }
  last = 0;
  for (const auto& p : points) {
    U16(g, static_cast<std::uint16_t>(p[1] - last));
    last = p[1];
  }
  return g;
}

std::vector<std::uint8_t> CompositeGlyph(const std::vector<std::pair<int, int>>& components) {
  std::vector<std::uint8_t> g;
  U16(g, 0xFFFF);
  for (int i = 0; i < 4; ++i) U16(g, 0);
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool more = i + 1 < components.size();
    U16(g, 0x0001 | 0x0002 | (more ? 0x0020 : 0));
    U16(g, static_cast<std::uint32_t>(components[i].first));
    U16(g, static_cast<std::uint16_t>(components[i].second));
    U16(g, 0);
  }
  return g;
}

std::uint32_t Checksum(const std::vector<std::uint8_t>& t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t w = 0;
    for (std::size_t j = 0; j < 4; ++j) w = w << 8 | (i + j < t.size() ? t[i + j] : 0);
    sum += w;
  }
  return sum;
}

}  // namespace

std::vector<std::uint8_t> BuildTestFont(const TestFontOptions& options) {
  std::vector<std::vector<std::uint8_t>> glyphs = {
      SimpleGlyph({{50, 0, 1}, {50, 700, 1}, {450, 700, 1}, {450, 0, 1}}),
      SimpleGlyph({{100, 0, 1}, {100, 800, 1}, {900, 800, 1}, {900, 0, 1}}),
      SimpleGlyph({{100, 0, 1}, {350, 900, 0}, {600, 0, 1}}),
      CompositeGlyph({{1, 0}}),
      SimpleGlyph({{0, 0, 1}, {0, 500, 1}, {500, 500, 1}, {500, 0, 1}}),
      CompositeGlyph({{5, 0}, {2, 10}}),
  };
  for (int i = 0; i < options.compositeChain; ++i)
    glyphs.push_back(CompositeGlyph({{i + 1 < options.compositeChain ? 7 + i : 1, 0}}));
  const auto glyphCount = static_cast<std::uint32_t>(glyphs.size());
  const std::uint32_t lastCode = options.compositeChain > 0 ? 0x46 : 0x45;
  std::vector<std::uint8_t> glyf, loca;
  for (const auto& g : glyphs) {
    U16(loca, static_cast<std::uint32_t>(glyf.size() / 2));
    glyf.insert(glyf.end(), g.begin(), g.end());
    glyf.resize((glyf.size() + 3) & ~std::size_t{3}, 0);
  }
  U16(loca, static_cast<std::uint32_t>(glyf.size() / 2));

  std::vector<std::uint8_t> head;
  U32(head, 0x00010000);
  U32(head, 0x00010000);
  U32(head, 0);           // checksum adjustment
  U32(head, 0x5F0F3CF5);  // magic
  U16(head, 0x000B);
  U16(head, 1000);  // units per em
  for (int i = 0; i < 16; ++i) head.push_back(0);  // dates
  U16(head, 0);
  U16(head, 0);
  U16(head, 1000);
  U16(head, 900);
  U16(head, 0);
  U16(head, 8);
  U16(head, 2);
  U16(head, 0);  // short loca
  U16(head, 0);

  std::vector<std::uint8_t> hhea;
  U32(hhea, 0x00010000);
  U16(hhea, 900);
  U16(hhea, static_cast<std::uint16_t>(-100));
  U16(hhea, 0);
  U16(hhea, 1000);
  for (int i = 0; i < 10; ++i) U16(hhea, i == 3 ? 1 : 0);  // caret slope rise 1
  U16(hhea, 0);
  U16(hhea, 6);  // number of h metrics

  std::vector<std::uint8_t> hmtx;
  static constexpr int kLeftBearings[6] = {50, 100, 100, 0, 0, 0};  // each glyph's xMin
  for (int i = 0; i < 6; ++i) {
    U16(hmtx, static_cast<std::uint32_t>(500 + 100 * i));
    U16(hmtx, kLeftBearings[i]);
  }

  std::vector<std::uint8_t> maxp;
  U32(maxp, 0x00010000);
  U16(maxp, glyphCount);
  for (int i = 0; i < 13; ++i) U16(maxp, i == 4 ? 1 : 0);  // one zone

  std::vector<std::uint8_t> cmap;
  U16(cmap, 0);
  U16(cmap, 1);
  U16(cmap, 3);
  U16(cmap, 1);
  U32(cmap, 12);
  U16(cmap, options.cmapFormat);
  U16(cmap, 32);  // length: 16 + 8 * 2 segments
  U16(cmap, 0);
  U16(cmap, 4);  // segCountX2
  U16(cmap, 4);
  U16(cmap, 1);
  U16(cmap, 0);
  U16(cmap, lastCode);
  U16(cmap, 0xFFFF);  // end codes
  U16(cmap, 0);
  U16(cmap, 0x41);
  U16(cmap, 0xFFFF);  // start codes
  U16(cmap, static_cast<std::uint16_t>(1 - 0x41));
  U16(cmap, 1);  // deltas
  U16(cmap, 0);
  U16(cmap, 0);  // range offsets

  std::vector<std::uint8_t> name;
  U16(name, 0);
  U16(name, 1);
  U16(name, 18);
  U16(name, 1);
  U16(name, 0);
  U16(name, 0);
  U16(name, 2);
  U16(name, static_cast<std::uint32_t>(options.subfamily.size()));
  U16(name, 0);
  name.insert(name.end(), options.subfamily.begin(), options.subfamily.end());

  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> tables;
  if (options.withCmap) tables.emplace_back("cmap", cmap);
  tables.emplace_back("glyf", glyf);
  tables.emplace_back("head", head);
  tables.emplace_back("hhea", hhea);
  tables.emplace_back("hmtx", hmtx);
  if (options.withLoca) tables.emplace_back("loca", loca);
  tables.emplace_back("maxp", maxp);
  tables.emplace_back("name", name);

  std::vector<std::uint8_t> out;
  U32(out, 0x00010000);
  U16(out, static_cast<std::uint32_t>(tables.size()));
  U16(out, 128);
  U16(out, 3);
  U16(out, static_cast<std::uint32_t>(tables.size() * 16 - 128));
  std::size_t offset = 12 + 16 * tables.size();
  for (const auto& [tag, data] : tables) {
    out.insert(out.end(), tag.begin(), tag.end());
    U32(out, Checksum(data));
    U32(out, static_cast<std::uint32_t>(offset));
    const bool longer = options.truncateGlyf && tag == "glyf";
    U32(out, static_cast<std::uint32_t>(data.size() + (longer ? 100000 : 0)));
    offset += (data.size() + 3) & ~std::size_t{3};
  }
  for (const auto& [tag, data] : tables) {
    out.insert(out.end(), data.begin(), data.end());
    out.resize((out.size() + 3) & ~std::size_t{3}, 0);
  }
  return out;
}

std::vector<std::uint8_t> WrapInCollection(const std::vector<std::uint8_t>& font) {
  std::vector<std::uint8_t> out = {'t', 't', 'c', 'f'};
  U32(out, 0x00010000);
  U32(out, 1);
  U32(out, 16);
  std::vector<std::uint8_t> shifted = font;
  const std::size_t tables = ReadU16(font, 4);
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t at = 12 + 16 * i + 8;
    const std::uint32_t v = ReadU32(font, at) + 16;
    shifted[at] = static_cast<std::uint8_t>(v >> 24);
    shifted[at + 1] = static_cast<std::uint8_t>(v >> 16);
    shifted[at + 2] = static_cast<std::uint8_t>(v >> 8);
    shifted[at + 3] = static_cast<std::uint8_t>(v);
  }
  out.insert(out.end(), shifted.begin(), shifted.end());
  return out;
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) << 8 | b.at(at + 1));
}
std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(ReadU16(b, at)) << 16 | ReadU16(b, at + 2);
}

std::vector<std::uint8_t> FindTable(const std::vector<std::uint8_t>& font, const char* tag, std::size_t dir) {
  const std::size_t count = ReadU16(font, dir + 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = dir + 12 + 16 * i;
    if (std::string(font.begin() + static_cast<std::ptrdiff_t>(at), font.begin() + static_cast<std::ptrdiff_t>(at) + 4) != tag)
      continue;
    const std::size_t offset = ReadU32(font, at + 8), length = ReadU32(font, at + 12);
    return {font.begin() + static_cast<std::ptrdiff_t>(offset),
            font.begin() + static_cast<std::ptrdiff_t>(offset + length)};
  }
  return {};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const char* name) { return RunCommand(std::string("command -v ") + name + " >/dev/null") == 0; }

std::string TempDir(const std::string& name) {
  const std::string dir = std::string(MV_TEST_BINARY_DIR) + "/tmp_" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

bool ReadPpm(const std::string& path, Image& image) {
  const std::string data = ReadFile(path);
  std::istringstream in(data);
  std::string magic;
  int maxValue = 0;
  const auto field = [&in](auto& value) {
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
    in >> value;
  };
  field(magic);
  field(image.width);
  field(image.height);
  field(maxValue);
  if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return false;
  in.get();
  const std::size_t size = 3 * static_cast<std::size_t>(image.width) * image.height;
  const auto start = static_cast<std::size_t>(in.tellg());
  if (data.size() < start + size) return false;
  image.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                   data.begin() + static_cast<std::ptrdiff_t>(start + size));
  return true;
}

std::vector<std::uint8_t> Inflate(const std::string& bytes) {
  std::vector<std::uint8_t> out(bytes.size() * 8 + 300000);
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size())) !=
      Z_OK)
    return {};
  out.resize(size);
  return out;
}

std::string StreamOf(const std::string& pdf, unsigned number, bool inflate) {
  const std::string header = "\n" + std::to_string(number) + " 0 obj\r\n";
  const auto at = pdf.find(header);
  if (at == std::string::npos) return {};
  const auto start = pdf.find("stream\r\n", at);
  if (start == std::string::npos) return {};
  const std::string lengthHeader = "\n" + std::to_string(number + 1) + " 0 obj\r\n";
  const auto lengthAt = pdf.find(lengthHeader);
  if (lengthAt == std::string::npos) return {};
  const std::size_t length = std::stoul(pdf.substr(lengthAt + lengthHeader.size(), 20));
  const std::string body = pdf.substr(start + 8, length);
  if (!inflate) return body;
  const auto bytes = Inflate(body);
  return std::string(bytes.begin(), bytes.end());
}

void FillRect(CUniWriter& writer, double x0, double y0, double x1, double y1) {
  writer.NewPath();
  writer.MoveTo(x0, y0);
  writer.LineTo(x1, y0);
  writer.LineTo(x1, y1);
  writer.LineTo(x0, y1);
  writer.ClosePath();
  writer.FillEvenOdd();
}

}  // namespace mv::test
