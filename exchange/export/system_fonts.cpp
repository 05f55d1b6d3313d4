#include "exchange/export/system_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/base/utf16.h"

namespace mv {

FontFileData LoadSystemFont(std::u16string_view face, std::uint8_t style, bool symbol) {
  FontFileData result;
  if (!FcInit()) return result;
  const std::string family = Utf16ToUtf8(face);
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
  if (!pattern) return result;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, (style & kFontStyleBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, (style & kFontStyleItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Only outline fonts carry the tables an embedded subset needs.
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  if (symbol) FcPatternAddBool(pattern.get(), FC_SYMBOL, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult match = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> found(FcFontMatch(nullptr, pattern.get(), &match),
                                                                FcPatternDestroy);
  if (!found) return result;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return result;
  if (FcPatternGetInteger(found.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  std::ifstream in(reinterpret_cast<const char*>(file), std::ios::binary);
  if (!in) return result;
  result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  result.faceIndex = static_cast<std::uint32_t>(index & 0xFFFF);
  return result;
}

namespace {

struct OutlineSink {
  std::vector<OutlinePoint>* points;
  double scale;
};

OutlinePoint Point(const FT_Vector* v, const OutlineSink& sink, std::int32_t kind) {
  return {static_cast<double>(v->x) * sink.scale, static_cast<double>(v->y) * sink.scale, kind};
}

int OnMove(const FT_Vector* to, void* user) {
  auto& sink = *static_cast<OutlineSink*>(user);
  sink.points->push_back(Point(to, sink, kOutlineStart));
  return 0;
}

int OnLine(const FT_Vector* to, void* user) {
  auto& sink = *static_cast<OutlineSink*>(user);
  sink.points->push_back(Point(to, sink, kOutlineOn));
  return 0;
}

int OnConic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto& sink = *static_cast<OutlineSink*>(user);
  sink.points->push_back(Point(control, sink, kOutlineQuad));
  sink.points->push_back(Point(to, sink, kOutlineOn));
  return 0;
}

int OnCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto& sink = *static_cast<OutlineSink*>(user);
  sink.points->push_back(Point(c1, sink, kOutlineCubic));
  sink.points->push_back(Point(c2, sink, kOutlineCubic));
  sink.points->push_back(Point(to, sink, kOutlineOn));
  return 0;
}

}  // namespace

bool CollectOutlinesFromData(const FontFileData& data, CEpsFontDesc& font) {
  if (data.bytes.empty()) return false;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryGuard(library, FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, data.bytes.data(), static_cast<FT_Long>(data.bytes.size()),
                         static_cast<FT_Long>(data.faceIndex), &face) != 0)
    return false;
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, FT_Done_Face);
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  const double scale = kType3UnitsPerEm / face->units_per_EM;
  font.fontBox[0] = static_cast<float>(face->bbox.xMin * scale);
  font.fontBox[1] = static_cast<float>(face->bbox.yMin * scale);
  font.fontBox[2] = static_cast<float>(face->bbox.xMax * scale);
  font.fontBox[3] = static_cast<float>(face->bbox.yMax * scale);
  font.widths.clear();
  font.outlines.clear();
  FT_Outline_Funcs funcs{};
  funcs.move_to = OnMove;
  funcs.line_to = OnLine;
  funcs.conic_to = OnConic;
  funcs.cubic_to = OnCubic;
  for (const char16_t ch : font.usedChars) {
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
      font.widths.push_back(0);
      continue;
    }
    font.widths.push_back(static_cast<std::int32_t>(face->glyph->advance.x * scale));
    // A character the face lacks draws nothing (not the .notdef box).
    if (glyph == 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    std::vector<OutlinePoint> points;
    OutlineSink sink{&points, scale};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) == 0 && !points.empty())
      font.outlines[ch] = std::move(points);
  }
  return true;
}

}  // namespace mv
