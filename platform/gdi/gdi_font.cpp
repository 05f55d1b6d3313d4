// Face matching through fontconfig, FreeType face loading and metrics, font
// enumeration with the character sets each face supports, and the charset
// tables.
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/font_substitute.h"

#include <fontconfig/fontconfig.h>

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "platform/base/utf16.h"

namespace mv::gdi {

std::mutex& FontMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::string ToUtf8(const char16_t* s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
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

namespace {

struct Library {
  FT_Library ft = nullptr;
  std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> byFile;
  std::map<std::tuple<std::string, int, bool>, std::shared_ptr<FontFace>> byRequest;
  int nextId = 1;
};

Library& Lib() {
  static Library* lib = [] {
    auto* l = new Library;
    FT_Init_FreeType(&l->ft);
    FcInit();
    return l;
  }();
  return *lib;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::shared_ptr<FontFace> LoadFace(const std::string& file, int index) {
  Library& lib = Lib();
  auto key = std::make_pair(file, index);
  if (auto it = lib.byFile.find(key); it != lib.byFile.end()) return it->second;
  FT_Face face = nullptr;
  if (!lib.ft || FT_New_Face(lib.ft, file.c_str(), index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  auto f = std::make_shared<FontFace>();
  f->face = face;
  f->file = file;
  f->index = index;
  f->id = lib.nextId++;
  f->family = face->family_name ? face->family_name : "";
  f->unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
  f->hheaAscender = face->ascender;
  f->hheaDescender = face->descender;
  f->hheaLineGap = face->height - (face->ascender - face->descender);
  f->underlinePosition = face->underline_position;
  f->underlineSize = face->underline_thickness;
  f->fixedPitch = FT_IS_FIXED_WIDTH(face);
  f->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  f->bboxXMin = int(face->bbox.xMin);
  f->bboxYMin = int(face->bbox.yMin);
  f->bboxXMax = int(face->bbox.xMax);
  f->bboxYMax = int(face->bbox.yMax);
  f->winAscent = face->ascender;
  f->winDescent = -face->descender;
  f->strikeoutSize = f->underlineSize;
  f->strikeoutPosition = f->unitsPerEm / 4;
  f->avgWidth = f->unitsPerEm / 2;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent || os2->usWinDescent) {
      f->winAscent = os2->usWinAscent;
      f->winDescent = os2->usWinDescent;
    }
    f->avgWidth = os2->xAvgCharWidth;
    f->weightClass = os2->usWeightClass;
    f->strikeoutSize = os2->yStrikeoutSize;
    f->strikeoutPosition = os2->yStrikeoutPosition;
    f->signature.fsUsb[0] = DWORD(os2->ulUnicodeRange1);
    f->signature.fsUsb[1] = DWORD(os2->ulUnicodeRange2);
    f->signature.fsUsb[2] = DWORD(os2->ulUnicodeRange3);
    f->signature.fsUsb[3] = DWORD(os2->ulUnicodeRange4);
    if (os2->version >= 1) {
      f->signature.fsCsb[0] = DWORD(os2->ulCodePageRange1);
      f->signature.fsCsb[1] = DWORD(os2->ulCodePageRange2);
    }
  }
  if (f->winAscent + f->winDescent <= 0) {
    f->winAscent = f->unitsPerEm * 4 / 5;
    f->winDescent = f->unitsPerEm / 5;
  }
  lib.byFile.emplace(key, f);
  return f;
}

// fontconfig's pick for a family, weight and slant; metric aliases (Arial,
// Times New Roman, Courier New) come from fontconfig's own rules.
std::shared_ptr<FontFace> Match(const std::string& family, int weight, bool italic) {
  Library& lib = Lib();
  auto key = std::make_tuple(Lower(family), weight >= 600 ? 700 : 400, italic);
  if (auto it = lib.byRequest.find(key); it != lib.byRequest.end()) return it->second;
  std::shared_ptr<FontFace> result;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.empty() ? "Arial" : family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      result = LoadFace(reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  if (!result && !family.empty()) result = Match("", weight, italic);
  lib.byRequest.emplace(key, result);
  return result;
}

int Scale(int units, int ppem, int upem) { return int(std::lround(double(units) * ppem / upem)); }

}  // namespace

}  // namespace mv::gdi

namespace mv {

std::u16string SubstituteFontFace(std::u16string_view face) {
  const std::string family = gdi::ToUtf8(face.data(), face.size());
  if (family.empty()) return {};
  std::lock_guard<std::mutex> lock(gdi::FontMutex());
  const std::shared_ptr<gdi::FontFace> named = gdi::Match(family, FW_NORMAL, false);
  if (!named || named->family.empty() || gdi::Lower(named->family) == gdi::Lower(family)) return {};
  return Utf8ToUtf16(named->family);
}

}  // namespace mv

namespace mv::gdi {

int RealFont::Advance(char32_t ch) const {
  if (!face) return 0;
  // Cached per face, size and character; FreeType's unhinted advance rounded
  // to whole pixels, as both measuring and drawing use it.
  static std::unordered_map<std::uint64_t, int>* cache = new std::unordered_map<std::uint64_t, int>;
  const std::uint64_t key = (std::uint64_t(face->id) << 48) ^ (std::uint64_t(ppem) << 32) ^ std::uint64_t(ch);
  // The thread's last answers by character, before the shared map.
  struct Recent {
    std::uint64_t key = ~std::uint64_t{0};
    int advance = 0;
  };
  thread_local std::array<Recent, 256> recent{};
  Recent& slot = recent[ch % recent.size()];
  if (slot.key == key) return slot.advance;
  if (auto it = cache->find(key); it != cache->end()) {
    slot = {key, it->second};
    return it->second;
  }
  FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(ppem));
  const FT_UInt gi = FT_Get_Char_Index(face->face, FT_ULong(ch));
  FT_Fixed adv = 0;
  int result = 0;
  if (FT_Get_Advance(face->face, gi, FT_LOAD_NO_HINTING, &adv) == 0) result = int(std::lround(adv / 65536.0));
  cache->emplace(key, result);
  slot = {key, result};
  return result;
}

int RealFont::UnderlineOffset() const {
  return face ? std::max(1, Scale(-face->underlinePosition, ppem, face->unitsPerEm)) : 1;
}
int RealFont::UnderlineThickness() const {
  return face ? std::max(1, Scale(face->underlineSize, ppem, face->unitsPerEm)) : 1;
}
int RealFont::StrikeOffset() const {
  return face ? Scale(face->strikeoutPosition, ppem, face->unitsPerEm) : ppem / 4;
}
int RealFont::StrikeThickness() const {
  return face ? std::max(1, Scale(face->strikeoutSize, ppem, face->unitsPerEm)) : 1;
}

const RealFont& Realise(const DC& dc) {
  RealFont rf;
  LOGFONTW lf{};
  if (const FontObj* f = GetFont(dc.st.font)) lf = f->lf;
  else if (const FontObj* s = GetFont(GetStockObject(SYSTEM_FONT))) lf = s->lf;
  const Xform x = dc.Full();
  // Text is measured and drawn run by run, each call realising the font
  // again; the last realisation answers while font, transform and
  // resolution stay. Faces never change once matched.
  struct Last {
    LOGFONTW lf{};
    double m11 = 0, m12 = 0, m21 = 0, m22 = 0;
    int dpi = 0;
    RealFont font;
    bool valid = false;
  };
  static_assert(sizeof(LOGFONTW) == 5 * sizeof(LONG) + 8 + LF_FACESIZE * sizeof(WCHAR), "compared byte by byte");
  thread_local Last last;
  if (last.valid && std::memcmp(&last.lf, &lf, sizeof lf) == 0 && last.m11 == x.m11 && last.m12 == x.m12 &&
      last.m21 == x.m21 && last.m22 == x.m22 && last.dpi == dc.dpi)
    return last.font;
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  const std::string family = ToUtf8(lf.lfFaceName, n);
  const int weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp(int(lf.lfWeight), 1, 1000);
  {
    std::lock_guard<std::mutex> lock(FontMutex());
    rf.face = Match(family, weight, lf.lfItalic != 0);
  }
  const double sy = std::hypot(x.m21, x.m22), sx = std::hypot(x.m11, x.m12);
  rf.logicalPerPixel = sy > 0 ? 1 / sy : 1;
  rf.logicalPerPixelX = sx > 0 ? 1 / sx : 1;
  double h = std::fabs(double(lf.lfHeight)) * sy;
  if (lf.lfHeight == 0) h = 16 * dc.dpi / 96.0;
  if (rf.face && lf.lfHeight > 0) h = h * rf.face->unitsPerEm / (rf.face->winAscent + rf.face->winDescent);
  rf.ppem = std::clamp(int(std::lround(h)), 1, 4096);
  const double esc = std::fmod(double(lf.lfEscapement), 3600.0) * M_PI / 1800.0;
  // The baseline turns with a rotating transform as well as by the escapement.
  rf.angle = esc - std::atan2(x.m12, x.m11);
  rf.binary = lf.lfQuality == NONANTIALIASED_QUALITY;
  rf.underline = lf.lfUnderline != 0;
  rf.strikeOut = lf.lfStrikeOut != 0;
  rf.weight = weight;
  rf.italic = lf.lfItalic != 0;
  rf.charSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  if (rf.face) {
    const FontFace& f = *rf.face;
    rf.ascent = Scale(f.winAscent, rf.ppem, f.unitsPerEm);
    rf.descent = Scale(f.winDescent, rf.ppem, f.unitsPerEm);
    rf.internalLeading = std::max(0, rf.ascent + rf.descent - rf.ppem);
    const int hhea = f.hheaAscender - f.hheaDescender + f.hheaLineGap;
    rf.externalLeading = std::max(0, Scale(hhea - (f.winAscent + f.winDescent), rf.ppem, f.unitsPerEm));
    rf.aveCharWidth = Scale(f.avgWidth, rf.ppem, f.unitsPerEm);
    rf.maxCharWidth = Scale(f.bboxXMax - f.bboxXMin, rf.ppem, f.unitsPerEm);
  } else {
    rf.ascent = rf.ppem * 4 / 5;
    rf.descent = rf.ppem - rf.ascent;
  }
  last = Last{lf, x.m11, x.m12, x.m21, x.m22, dc.dpi, std::move(rf), true};
  return last.font;
}

}  // namespace mv::gdi

using namespace mv::gdi;

namespace {

struct CharsetEntry {
  BYTE charset;
  UINT codePage;
  int bit;
  const char16_t* script;
};

constexpr CharsetEntry kCharsets[] = {
    {ANSI_CHARSET, 1252, 0, u"Western"},
    {EASTEUROPE_CHARSET, 1250, 1, u"Central European"},
    {RUSSIAN_CHARSET, 1251, 2, u"Cyrillic"},
    {GREEK_CHARSET, 1253, 3, u"Greek"},
    {TURKISH_CHARSET, 1254, 4, u"Turkish"},
    {HEBREW_CHARSET, 1255, 5, u"Hebrew"},
    {ARABIC_CHARSET, 1256, 6, u"Arabic"},
    {BALTIC_CHARSET, 1257, 7, u"Baltic"},
    {VIETNAMESE_CHARSET, 1258, 8, u"Vietnamese"},
    {THAI_CHARSET, 874, 16, u"Thai"},
    {SHIFTJIS_CHARSET, 932, 17, u"Japanese"},
    {GB2312_CHARSET, 936, 18, u"CHINESE_GB2312"},
    {HANGUL_CHARSET, 949, 19, u"Hangul"},
    {CHINESEBIG5_CHARSET, 950, 20, u"CHINESE_BIG5"},
    {JOHAB_CHARSET, 1361, 21, u"Johab"},
    {SYMBOL_CHARSET, 42, 31, u"Symbol"},
};

void CopyFace(WCHAR* dst, size_t cap, const std::string& utf8) {
  // Faces are ASCII or Latin-1 in practice; decode UTF-8 into UTF-16.
  size_t o = 0;
  for (size_t i = 0; i < utf8.size() && o + 1 < cap;) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    int len = 1;
    if (c >= 0xF0) { cp = c & 0x07; len = 4; }
    else if (c >= 0xE0) { cp = c & 0x0F; len = 3; }
    else if (c >= 0xC0) { cp = c & 0x1F; len = 2; }
    for (int k = 1; k < len && i + size_t(k) < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + size_t(k)] & 0x3F);
    i += size_t(len);
    dst[o++] = cp > 0xFFFF ? u'?' : char16_t(cp);
  }
  dst[o] = 0;
}

// What enumeration reports of a face beyond fontconfig's names.
struct EnumFace {
  std::string family;
  FONTSIGNATURE signature;
  bool fixedPitch;
  int unitsPerEm;
  int weight;
  bool italic;
  std::string style;
};

// Type 1 faces are described from fontconfig's cache, as opening one makes
// FreeType decrypt and parse the whole font (over 90% of listing every face).
// Such a face has no OS/2 table, so no code page bits; fontconfig's spacing
// stands for FreeType's fixed-width flag and the usual 1000-unit FontMatrix
// for its em (text_test checks both against FreeType on the installed faces).
// A list of its own: more objects in the faces' list would reorder it.
std::map<std::pair<std::string, int>, bool> Type1FixedPitch(FcPattern* scalable) {
  std::map<std::pair<std::string, int>, bool> out;
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_SPACING, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, scalable, os)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      FcChar8* format = nullptr;
      int index = 0, spacing = FC_PROPORTIONAL;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
          FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
          std::strcmp(reinterpret_cast<const char*>(format), "Type 1") != 0) {
        continue;
      }
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
      out.emplace(std::make_pair(std::string(reinterpret_cast<const char*>(file)), index), spacing == FC_MONO);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  return out;
}

std::vector<EnumFace> InstalledFaces() {
  std::vector<EnumFace> out;
  std::lock_guard<std::mutex> lock(FontMutex());
  Lib();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  const std::map<std::pair<std::string, int>, bool> type1 = Type1FixedPitch(pat);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* fam = nullptr;
      FcChar8* file = nullptr;
      FcChar8* style = nullptr;
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch ||
          FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
        continue;
      }
      FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style);
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
      EnumFace entry{reinterpret_cast<const char*>(fam), FONTSIGNATURE{}, false, 0, weight >= FC_WEIGHT_BOLD ? 700 : 400,
                     slant != FC_SLANT_ROMAN, style ? reinterpret_cast<const char*>(style) : ""};
      if (const auto t1 = type1.find({reinterpret_cast<const char*>(file), index}); t1 != type1.end()) {
        entry.fixedPitch = t1->second;
        entry.unitsPerEm = 1000;
      } else {
        const auto face = LoadFace(reinterpret_cast<const char*>(file), index);
        if (!face) continue;
        entry.signature = face->signature;
        entry.fixedPitch = face->fixedPitch;
        entry.unitsPerEm = face->unitsPerEm;
      }
      out.push_back(std::move(entry));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  // Present the metric-compatible faces under the names documents use.
  static const std::pair<const char*, const char*> kAliases[] = {
      {"Liberation Sans", "Arial"}, {"Liberation Serif", "Times New Roman"}, {"Liberation Mono", "Courier New"}};
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    for (auto [real, alias] : kAliases) {
      if (out[i].family == real) {
        EnumFace copy = out[i];
        copy.family = alias;
        out.push_back(copy);
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const EnumFace& a, const EnumFace& b) {
    return std::tie(a.family, a.weight, a.italic, a.style) < std::tie(b.family, b.weight, b.italic, b.style);
  });
  return out;
}

}  // namespace

int EnumFontFamiliesExW(HDC, const LOGFONTW* query, FONTENUMPROCW proc, LPARAM data, DWORD) {
  if (!query || !proc) return 0;
  size_t n = 0;
  while (n < LF_FACESIZE && query->lfFaceName[n]) ++n;
  const std::string wanted = Lower(ToUtf8(query->lfFaceName, n));
  const std::vector<EnumFace> faces = InstalledFaces();
  int last = 1;
  std::set<std::pair<std::string, int>> seen;
  for (const EnumFace& f : faces) {
    if (!wanted.empty() && Lower(f.family) != wanted) continue;
    for (const CharsetEntry& cs : kCharsets) {
      const bool supported = (f.signature.fsCsb[0] >> cs.bit) & 1;
      const bool first = cs.charset == ANSI_CHARSET && f.signature.fsCsb[0] == 0;
      if (!supported && !first) continue;
      if (query->lfCharSet != DEFAULT_CHARSET && query->lfCharSet != cs.charset) continue;
      // Without a face name: one call per family and character set.
      if (wanted.empty() && !seen.insert({f.family, cs.charset}).second) continue;
      ENUMLOGFONTEXW elf{};
      LOGFONTW& lf = elf.elfLogFont;
      lf.lfHeight = -16;
      lf.lfWeight = f.weight;
      lf.lfItalic = f.italic;
      lf.lfCharSet = cs.charset;
      lf.lfOutPrecision = 3;
      lf.lfQuality = PROOF_QUALITY;
      lf.lfPitchAndFamily = BYTE(f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH);
      CopyFace(lf.lfFaceName, LF_FACESIZE, f.family);
      CopyFace(elf.elfFullName, 64, f.family + (f.style.empty() ? "" : " " + f.style));
      CopyFace(elf.elfStyle, LF_FACESIZE, f.style);
      for (int i = 0; cs.script[i] && i < LF_FACESIZE - 1; ++i) elf.elfScript[i] = cs.script[i];
      NEWTEXTMETRICEXW tm{};
      tm.ntmTm.tmWeight = f.weight;
      tm.ntmTm.tmItalic = f.italic;
      tm.ntmTm.tmCharSet = cs.charset;
      tm.ntmTm.tmPitchAndFamily = BYTE(TMPF_TRUETYPE | TMPF_VECTOR | (f.fixedPitch ? 0 : TMPF_FIXED_PITCH));
      tm.ntmTm.ntmSizeEM = UINT(f.unitsPerEm);
      tm.ntmFontSig = f.signature;
      last = proc(&elf.elfLogFont, &tm.ntmTm, TRUETYPE_FONTTYPE, data);
      if (last == 0) return 0;
    }
  }
  return last;
}

BOOL TranslateCharsetInfo(DWORD* src, CHARSETINFO* out, DWORD flags) {
  if (!out) return FALSE;
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(src);
  for (const CharsetEntry& cs : kCharsets) {
    bool hit = false;
    switch (flags) {
      case TCI_SRCCHARSET: hit = value == cs.charset; break;
      case TCI_SRCCODEPAGE: hit = value == cs.codePage; break;
      case TCI_SRCFONTSIG: {
        if (!src) return FALSE;
        DWORD bits = src[0];
        if (bits == 0) return FALSE;
        int low = 0;
        while (!((bits >> low) & 1)) ++low;
        hit = low == cs.bit;
        break;
      }
      default: return FALSE;
    }
    if (!hit) continue;
    *out = CHARSETINFO{};
    out->ciCharset = cs.charset;
    out->ciACP = cs.codePage;
    out->fs.fsCsb[0] = DWORD(1u) << cs.bit;
    return TRUE;
  }
  return FALSE;
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const long long p = static_cast<long long>(number) * numerator;
  long long q = p / denominator;
  const long long rem = p % denominator;
  // Round half away from zero.
  if (2 * std::llabs(rem) >= std::llabs(static_cast<long long>(denominator))) q += ((p < 0) != (denominator < 0)) ? -1 : 1;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int(q);
}
