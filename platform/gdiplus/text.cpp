// Font families, fonts, string formats and string drawing. Faces are found
// through fontconfig (Arial, Times New Roman and Courier New resolve to the
// metric-compatible Liberation faces); glyphs are drawn by cairo.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/emfplus.h"
#include "platform/gdiplus/gdiplus_internal.h"

using namespace Gdiplus;

namespace mv::gp {

std::string Utf8(const WCHAR* text, int length) {
  std::string out;
  if (!text) return out;
  const size_t n = length < 0 ? std::char_traits<char16_t>::length(text) : size_t(length);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace mv::gp

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Whether fontconfig has the family, directly or through one of the
// metric-compatible substitutes.
bool FamilyExists(const std::string& name) {
  static const char* const kGeneric[] = {"sans-serif", "serif", "monospace"};
  for (const char* g : kGeneric)
    if (SameName(name, g)) return true;
  static const std::pair<const char*, const char*> kMetricAliases[] = {
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Times", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},
  };
  std::string lookFor = name;
  for (const auto& [alias, real] : kMetricAliases)
    if (SameName(name, alias)) lookFor = real;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(lookFor.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

GpStatus NewFamily(const std::string& name, GpFontFamily** family) {
  if (!family) return InvalidParameter;
  *family = new GpFontFamily{name, false};
  return Ok;
}

GpStringFormat& SharedFormat(bool typographic) {
  static GpStringFormat defaultFormat = [] {
    GpStringFormat f;
    f.shared = true;
    return f;
  }();
  static GpStringFormat typographicFormat = [] {
    GpStringFormat f;
    f.shared = true;
    f.typographic = true;
    f.flags = StringFormatFlagsLineLimit | StringFormatFlagsNoClip;
    f.trimming = StringTrimmingNone;
    return f;
  }();
  return typographic ? typographicFormat : defaultFormat;
}

}  // namespace

GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection*, GpFontFamily** family) {
  if (!name || !family) return InvalidParameter;
  const std::string utf8 = mv::gp::Utf8(name, -1);
  if (utf8.empty() || !FamilyExists(utf8)) return FontFamilyNotFound;
  return NewFamily(utf8, family);
}

GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** family) { return NewFamily("sans-serif", family); }
GpStatus GdipGetGenericFontFamilySerif(GpFontFamily** family) { return NewFamily("serif", family); }
GpStatus GdipGetGenericFontFamilyMonospace(GpFontFamily** family) { return NewFamily("monospace", family); }

GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR* name, WORD) {
  if (!family || !name) return InvalidParameter;
  // UTF-8 to UTF-16, at most 31 units and a terminating zero.
  const std::string& s = family->name;
  size_t n = 0;
  for (size_t i = 0; i < s.size() && n < 31;) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    i += size_t(extra) + 1;
    if (c >= 0x10000) {
      if (n + 2 > 31) break;
      name[n++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
      name[n++] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      name[n++] = char16_t(c);
    }
  }
  name[n] = 0;
  return Ok;
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family) {
  if (!family) return InvalidParameter;
  delete family;
  return Ok;
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, GpUnit unit, GpFont** font) {
  if (!family || !font || !(emSize > 0) || !std::isfinite(emSize) || unit == UnitDisplay || unit < UnitWorld ||
      unit > UnitMillimeter)
    return InvalidParameter;
  *font = new GpFont{family->name, emSize, style, unit};
  return Ok;
}

GpStatus GdipCloneFont(const GpFont* font, GpFont** clone) {
  if (!font || !clone) return InvalidParameter;
  *clone = new GpFont(*font);
  return Ok;
}

GpStatus GdipDeleteFont(GpFont* font) {
  if (!font) return InvalidParameter;
  delete font;
  return Ok;
}

GpStatus GdipGetFontSize(const GpFont* font, REAL* size) {
  if (!font || !size) return InvalidParameter;
  *size = font->size;
  return Ok;
}

GpStatus GdipGetFontStyle(const GpFont* font, INT* style) {
  if (!font || !style) return InvalidParameter;
  *style = font->style;
  return Ok;
}

GpStatus GdipGetFontUnit(const GpFont* font, GpUnit* unit) {
  if (!font || !unit) return InvalidParameter;
  *unit = font->unit;
  return Ok;
}

// ---- String formats -------------------------------------------------------------

GpStatus GdipCreateStringFormat(INT flags, WORD, GpStringFormat** format) {
  if (!format) return InvalidParameter;
  *format = new GpStringFormat;
  (*format)->flags = flags;
  return Ok;
}

GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** format) {
  if (!format) return InvalidParameter;
  *format = &SharedFormat(false);
  return Ok;
}

GpStatus GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
  if (!format) return InvalidParameter;
  *format = &SharedFormat(true);
  return Ok;
}

GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone) {
  if (!format || !clone) return InvalidParameter;
  *clone = new GpStringFormat(*format);
  (*clone)->shared = false;
  return Ok;
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format) {
  if (!format) return InvalidParameter;
  if (!format->shared) delete format;
  return Ok;
}

GpStatus GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
  if (!format || format->shared) return InvalidParameter;
  format->flags = flags;
  return Ok;
}

GpStatus GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags) {
  if (!format || !flags) return InvalidParameter;
  *flags = format->flags;
  return Ok;
}

GpStatus GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  if (!format || format->shared || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  format->align = align;
  return Ok;
}

GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
  if (!format || format->shared || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  format->lineAlign = align;
  return Ok;
}

GpStatus GdipSetStringFormatTabStops(GpStringFormat* format, REAL firstTabOffset, INT count, const REAL* tabStops) {
  if (!format || format->shared || count < 0 || count > 1024 || (count > 0 && !tabStops) ||
      !std::isfinite(firstTabOffset))
    return InvalidParameter;
  for (INT i = 0; i < count; ++i) {
    if (!std::isfinite(tabStops[i]) || tabStops[i] < 0) return InvalidParameter;
  }
  format->firstTabOffset = firstTabOffset;
  format->tabStops.assign(tabStops, tabStops + count);
  return Ok;
}

GpStatus GdipGetStringFormatTabStopCount(const GpStringFormat* format, INT* count) {
  if (!format || !count) return InvalidParameter;
  *count = INT(format->tabStops.size());
  return Ok;
}

GpStatus GdipGetStringFormatTabStops(const GpStringFormat* format, INT count, REAL* firstTabOffset, REAL* tabStops) {
  if (!format || !firstTabOffset || count < 0 || (count > 0 && !tabStops)) return InvalidParameter;
  *firstTabOffset = format->firstTabOffset;
  for (INT i = 0; i < count && size_t(i) < format->tabStops.size(); ++i) tabStops[i] = format->tabStops[size_t(i)];
  return Ok;
}

GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, StringTrimming trimming) {
  if (!format || format->shared || trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath)
    return InvalidParameter;
  format->trimming = trimming;
  return Ok;
}

// ---- Layout and drawing ---------------------------------------------------------

namespace {

struct Layout {
  std::vector<std::string> lines;
  std::vector<double> widths;
  double lineHeight = 0, ascent = 0, em = 0, padding = 0;
  double maxWidth = 0;
};

// The em size in world units of the graphics.
double EmInWorld(const GpGraphics& g, const GpFont& font) {
  if (font.unit == UnitWorld) return font.size;
  const double pixels = font.size * g.dpiY / mv::gp::UnitsPerInch(font.unit, g.dpiY);
  const cairo_matrix_t page = g.PageMatrix();
  return pixels / page.yy;
}

void SelectFont(cairo_t* cr, const GpGraphics& g, const GpFont& font, double em) {
  cairo_select_font_face(cr, font.family.c_str(), (font.style & FontStyleItalic) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         (font.style & FontStyleBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, em);
  cairo_font_options_t* options = cairo_font_options_create();
  const bool mono = g.state.textHint == TextRenderingHintSingleBitPerPixel ||
                    g.state.textHint == TextRenderingHintSingleBitPerPixelGridFit;
  cairo_font_options_set_antialias(options, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double Advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

// The first tab stop right of x (line-relative); x itself when the stops
// cannot move on.
double NextTabStop(const GpStringFormat& f, double x) {
  double pos = f.firstTabOffset;
  for (REAL d : f.tabStops) {
    pos += d;
    if (pos > x + 1e-9) return pos;
  }
  const double last = f.tabStops.back();
  if (!(last > 0)) return x;
  return pos + (std::floor((x - pos) / last) + 1) * last;
}

// Pieces of a line between tabs, each with its line-relative start.
std::vector<std::pair<double, std::string>> TabPieces(cairo_t* cr, const std::string& text, const GpStringFormat& f) {
  std::vector<std::pair<double, std::string>> out;
  double x = 0;
  size_t start = 0;
  for (;;) {
    const size_t tab = text.find('\t', start);
    const std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    out.emplace_back(x, piece);
    x += Advance(cr, piece);
    if (tab == std::string::npos) break;
    x = NextTabStop(f, x);
    start = tab + 1;
  }
  return out;
}

// Advance of a line under the format's tab stops.
double Advance(cairo_t* cr, const std::string& text, const GpStringFormat& f) {
  if (f.tabStops.empty() || text.find('\t') == std::string::npos) return Advance(cr, text);
  const auto pieces = TabPieces(cr, text, f);
  return pieces.back().first + Advance(cr, pieces.back().second);
}

size_t NextCharEnd(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Splits at line feeds, then wraps at spaces (or inside over-long words)
// to the available width; width <= 0 does not wrap.
Layout Lay(cairo_t* cr, const std::string& text, double width, const GpStringFormat& format, double em) {
  Layout l;
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  l.lineHeight = fe.height;
  l.ascent = fe.ascent;
  l.em = em;
  l.padding = format.typographic ? 0.0 : em / 6.0;
  const bool wrap = width > 0 && !(format.flags & StringFormatFlagsNoWrap);
  const double avail = width - 2 * l.padding;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string para = text.substr(start, end - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    while (wrap && Advance(cr, para, format) > avail && !para.empty()) {
      // Longest prefix that fits, preferring a break after a space.
      size_t fit = 0, lastSpace = std::string::npos;
      for (size_t i = 0; i < para.size(); i = NextCharEnd(para, i)) {
        const size_t next = NextCharEnd(para, i);
        if (Advance(cr, para.substr(0, next), format) > avail) break;
        fit = next;
        if (para[i] == ' ') lastSpace = next;
      }
      size_t cut = lastSpace != std::string::npos ? lastSpace : std::max<size_t>(fit, NextCharEnd(para, 0));
      std::string line = para.substr(0, cut);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      l.lines.push_back(line);
      para.erase(0, cut);
      while (!para.empty() && para.front() == ' ') para.erase(0, 1);
    }
    l.lines.push_back(para);
    if (end == text.size()) break;
    start = end + 1;
  }
  for (const std::string& line : l.lines) {
    l.widths.push_back(Advance(cr, line, format));
    l.maxWidth = std::max(l.maxWidth, l.widths.back());
  }
  return l;
}

// The last line shown in a rectangle of `height` (all of them when the
// height is 0) is cut to the width, with an ellipsis when the format asks
// for one, whenever text is lost: lines below it, or a line too wide
// for an unwrapped layout.
void Trim(cairo_t* cr, Layout& l, double width, double height, const GpStringFormat& format) {
  const StringTrimming t = format.trimming;
  if (t == StringTrimmingNone || l.lines.empty()) return;
  const double avail = width - 2 * l.padding;
  size_t keep = l.lines.size();
  if (height > 0 && l.lineHeight > 0) {
    // A partly visible last line stays unless whole lines are asked for; a
    // small allowance absorbs rounding of the line height.
    const double lines = height / l.lineHeight;
    const auto fits = size_t((format.flags & StringFormatFlagsLineLimit) ? std::floor(std::min(lines + 1e-3, 1e9))
                                                                          : std::ceil(std::min(lines - 1e-3, 1e9)));
    keep = std::clamp<size_t>(fits, 1, l.lines.size());
  }
  const bool dropped = keep < l.lines.size();
  l.lines.resize(keep);
  const bool ellipsis = t == StringTrimmingEllipsisCharacter || t == StringTrimmingEllipsisWord ||
                        t == StringTrimmingEllipsisPath;
  const bool byWord = t == StringTrimmingWord || t == StringTrimmingEllipsisWord;
  const std::string mark = ellipsis ? "\u2026" : "";
  for (size_t i = 0; i < l.lines.size(); ++i) {
    std::string& line = l.lines[i];
    const bool last = i + 1 == l.lines.size();
    const bool tooWide = width > 0 && Advance(cr, line, format) > avail;
    if (!tooWide && !(last && dropped)) continue;
    // Longest prefix (at a character, or after a word) that fits with the mark.
    size_t best = 0, bestWord = 0;
    for (size_t at = 0; at < line.size();) {
      const size_t next = NextCharEnd(line, at);
      if (width > 0 && Advance(cr, line.substr(0, next) + mark, format) > avail) break;
      best = next;
      if (next == line.size() || line[next] == ' ') bestWord = next;
      at = next;
    }
    size_t cut = byWord && bestWord > 0 ? bestWord : best;
    if (!tooWide && !ellipsis) cut = line.size();  // whole words already; nothing to mark
    line.erase(cut);
    while (byWord && !line.empty() && line.back() == ' ') line.pop_back();
    line += mark;
  }
  l.widths.clear();
  l.maxWidth = 0;
  for (const std::string& line : l.lines) {
    l.widths.push_back(Advance(cr, line, format));
    l.maxWidth = std::max(l.maxWidth, l.widths.back());
  }
}

// Origin of the text block for the alignments: a zero-sized rectangle
// anchors the block at its point.
void BlockOrigin(const RectF& rect, const GpStringFormat& format, double blockW, double blockH, double* x, double* y) {
  auto place = [](double start, double size, double block, StringAlignment a) {
    const double room = size > 0 ? size : 0;
    switch (a) {
      case StringAlignmentCenter: return start + (room - block) / 2;
      case StringAlignmentFar: return start + room - block;
      default: return start;
    }
  };
  *x = place(rect.X, rect.Width, blockW, format.align);
  *y = place(rect.Y, rect.Height, blockH, format.lineAlign);
}

GpStatus CheckText(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font, const GpRectF* rect) {
  if (!graphics || !string || !font || !rect || length < -1) return InvalidParameter;
  if (!std::isfinite(rect->X) || !std::isfinite(rect->Y) || !std::isfinite(rect->Width) || !std::isfinite(rect->Height))
    return InvalidParameter;
  return Ok;
}

}  // namespace

GpStatus GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height) {
  if (!font || !height) return InvalidParameter;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  GpGraphics dummy;
  const GpGraphics& g = graphics ? *graphics : dummy;
  SelectFont(cr, g, *font, font->size);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  *height = REAL(fe.height);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return Ok;
}

GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                        const GpRectF* layoutRect, const GpStringFormat* format, const GpBrush* brush) {
  if (GpStatus s = CheckText(graphics, string, length, font, layoutRect); s != Ok) return s;
  if (!brush) return InvalidParameter;
  const GpStringFormat& f = format ? *format : SharedFormat(false);
  const std::string text = mv::gp::Utf8(string, length);
  if (text.empty()) return Ok;
  if (auto* plus = mv::gp::PlusWriter(*graphics)) {
    const size_t units = length < 0 ? std::char_traits<char16_t>::length(string) : size_t(length);
    plus->String(*graphics, std::u16string_view(string, units), *font, *layoutRect, f, *brush);
    if (!plus->Dual()) return Ok;
  }
  mv::gp::PaintScope paint(*graphics);
  cairo_t* cr = paint.Cr();
  const double em = EmInWorld(*graphics, *font);
  if (!(em > 0) || !std::isfinite(em)) return Ok;
  SelectFont(cr, *graphics, *font, em);
  Layout l = Lay(cr, text, layoutRect->Width, f, em);
  Trim(cr, l, layoutRect->Width, layoutRect->Height, f);
  const double blockW = l.maxWidth + 2 * l.padding, blockH = l.lineHeight * double(l.lines.size());
  double x0, y0;
  BlockOrigin(*layoutRect, f, blockW, blockH, &x0, &y0);
  if (!(f.flags & StringFormatFlagsNoClip) && layoutRect->Width > 0 && layoutRect->Height > 0) {
    cairo_rectangle(cr, layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    cairo_clip(cr);
  }
  cairo_pattern_t* pattern = brush->MakePattern(graphics->Context(cr));
  cairo_set_source(cr, pattern);
  for (size_t i = 0; i < l.lines.size(); ++i) {
    double x = x0 + l.padding;
    if (f.align == StringAlignmentCenter) x = x0 + (blockW - l.widths[i]) / 2;
    if (f.align == StringAlignmentFar) x = x0 + blockW - l.padding - l.widths[i];
    const double baseline = y0 + l.ascent + l.lineHeight * double(i);
    if (graphics->recordDc) {
      (void)mv::gp::RecordText(*graphics, *font, em, x, baseline, l.lines[i], *brush);
      continue;
    }
    if (!f.tabStops.empty() && l.lines[i].find('\t') != std::string::npos) {
      for (const auto& [at, piece] : TabPieces(cr, l.lines[i], f)) {
        cairo_move_to(cr, x + at, baseline);
        cairo_show_text(cr, piece.c_str());
      }
    } else {
      cairo_move_to(cr, x, baseline);
      cairo_show_text(cr, l.lines[i].c_str());
    }
    // Underline and strike-out: thickness and offsets as fractions of the em.
    const double thickness = std::max(em / 14.0, 1e-3);
    if (font->style & FontStyleUnderline) {
      cairo_rectangle(cr, x, baseline + em * 0.1, l.widths[i], thickness);
      cairo_fill(cr);
    }
    if (font->style & FontStyleStrikeout) {
      cairo_rectangle(cr, x, baseline - em * 0.28, l.widths[i], thickness);
      cairo_fill(cr);
    }
  }
  cairo_pattern_destroy(pattern);
  return Ok;
}

GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                           const GpRectF* layoutRect, const GpStringFormat* format, GpRectF* boundingBox,
                           INT* codepointsFitted, INT* linesFilled) {
  if (GpStatus s = CheckText(graphics, string, length, font, layoutRect); s != Ok) return s;
  if (!boundingBox) return InvalidParameter;
  const GpStringFormat& f = format ? *format : SharedFormat(false);
  const INT units = length < 0 ? INT(std::char_traits<char16_t>::length(string)) : length;
  const std::string text = mv::gp::Utf8(string, units);
  cairo_t* cr = graphics->cr;
  cairo_save(cr);
  const cairo_matrix_t m = graphics->SurfaceMatrix();
  cairo_set_matrix(cr, &m);
  const double em = EmInWorld(*graphics, *font);
  Layout l;
  if (em > 0 && std::isfinite(em) && !text.empty()) {
    SelectFont(cr, *graphics, *font, em);
    l = Lay(cr, text, layoutRect->Width, f, em);
    Trim(cr, l, layoutRect->Width, layoutRect->Height, f);
  }
  cairo_restore(cr);
  const double blockW = text.empty() ? 0 : l.maxWidth + 2 * l.padding;
  const double blockH = l.lineHeight * double(l.lines.size());
  double x0, y0;
  BlockOrigin(*layoutRect, f, blockW, blockH, &x0, &y0);
  *boundingBox = {REAL(x0), REAL(y0), REAL(blockW), REAL(blockH)};
  if (codepointsFitted) *codepointsFitted = units;
  if (linesFilled) *linesFilled = INT(l.lines.size());
  return Ok;
}
