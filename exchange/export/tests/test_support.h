// Test helpers of the export tests: a synthetic TrueType font built in
// memory (so no test depends on installed fonts), file and command helpers
// and a PPM reader for rendered pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CUniWriter;

namespace mv::test {

// Glyphs of the synthetic font (1000 units per em, short loca):
//   0 .notdef (a frame), 1 'A' a full square 100..900, 2 'B' a quadratic
//   bump, 3 'C' composite of glyph 1, 4 'D' a square never used by tests,
//   5 'E' composite of itself and glyph 2 (a reference cycle).
// Advances 500, 600, 700, 800, 900, 1000.
struct TestFontOptions {
  bool withCmap = true;
  std::uint16_t cmapFormat = 4;
  bool withLoca = true;
  std::string subfamily = "Regular";  // 8-bit name record, name id 2
  bool truncateGlyf = false;           // glyf's directory length runs past the file
  // Glyphs 6.. each a composite of the next, the last of glyph 1; 'F' maps
  // to glyph 6.
  int compositeChain = 0;
};
std::vector<std::uint8_t> BuildTestFont(const TestFontOptions& options = {});
// The same font wrapped in a one-face TrueType collection.
std::vector<std::uint8_t> WrapInCollection(const std::vector<std::uint8_t>& font);

// Table `tag` of an sfnt at `directory`; empty when absent.
std::vector<std::uint8_t> FindTable(const std::vector<std::uint8_t>& font, const char* tag, std::size_t directory = 0);
std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t at);
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at);

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Runs a shell command; its exit status, with stdout+stderr in `output`.
int RunCommand(const std::string& command, std::string* output = nullptr);
bool HaveTool(const char* name);
// A fresh empty folder under the test binary folder.
std::string TempDir(const std::string& name);

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* At(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};
bool ReadPpm(const std::string& path, Image& image);

// Fills the rectangle from (x0, y0) to (x1, y1) with the writer's current paint.
void FillRect(CUniWriter& writer, double x0, double y0, double x1, double y1);

// zlib inflate of a whole buffer.
std::vector<std::uint8_t> Inflate(const std::string& bytes);
// The body of stream object `number` of a PDF file written by CPDFWriter.
std::string StreamOf(const std::string& pdf, unsigned number, bool inflate);

}  // namespace mv::test
