#include "model/text/rtf_converter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Written(CRtfConverter& c) {
  mv::RtfMemoryOutput out;
  EXPECT_EQ(c.Write(out), 0);
  return out.Bytes();
}

void ReadInto(CRtfConverter& c, const std::string& rtf) {
  mv::RtfMemoryInput in(rtf);
  ASSERT_EQ(c.Read(in), 0);
}

// Runs never claim more characters than the text holds (characters before
// the first change of format belong to no run).
void ExpectRunsWithinText(const CRtfConverter& c) {
  long long total = 0;
  for (const RtfRun& r : c.Runs()) {
    EXPECT_GE(r.count, 0);
    total += r.count;
  }
  EXPECT_LE(total, static_cast<long long>(c.Text().size()));
}

TEST(RtfWrite, Layout) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<RtfRun> runs;  // font/colour of each: Arial charset 0 / black
    std::string want;
  };
  const std::string head = "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\n{\\colortbl\\red0\\green0\\blue0;}\n";
  const Case kCases[] = {
      {"bold first run, escaped braces", u"a{b}", {{4, 10, 0, 0, RTF_BOLD}}, head + "\\f0\\fs20\\cf0\\b a\\{b\\}}"},
      {"second run adds italic", u"ab", {{1, 10, 0, 0, RTF_BOLD}, {1, 10, 0, 0, RTF_BOLD | RTF_ITALIC}},
       head + "\\f0\\fs20\\cf0\\b a\\i b}"},
      {"equal runs write no words", u"ab", {{1, 10, 0, 0, 0}, {1, 10, 0, 0, 0}}, head + "\\f0\\fs20\\cf0 ab}"},
      {"effects switched off", u"ab",
       {{1, 10, 0, 0, RTF_UNDERLINE | RTF_SUPERSCRIPT | RTF_STRIKE}, {1, 10, 0, 0, RTF_SUBSCRIPT}},
       head + "\\f0\\fs20\\cf0\\strike\\ul\\super a\\strike0\\ulnone\\sub b}"},
      {"never-written effects", u"a", {{1, 10, 0, 0, RTF_SMALLCAPS | RTF_CAPS | RTF_HIDDEN}}, head + "\\f0\\fs20\\cf0 a}"},
      {"CR LF and lone CR", u"x\r\ny\rz", {{5, 10, 0, 0, 0}}, head + "\\f0\\fs20\\cf0 x\\par\r\ny\\par\r\nz}"},
      {"tab and backslash", u"a\tb\\", {{4, 10, 0, 0, 0}}, head + "\\f0\\fs20\\cf0 a\\tab b\\\\}"},
      {"fallback length written once", u"\u00e9\u00e9", {{2, 10, 0, 0, 0}},
       head + "\\f0\\fs20\\cf0 \\uc1\\u233\\'e9\\u233\\'e9}"},
      {"character outside the code page", u"\u4e00\u00e9", {{2, 10, 0, 0, 0}},
       head + "\\f0\\fs20\\cf0 \\uc0\\u19968 \\uc1\\u233\\'e9}"},
      {"text beyond the last run", u"ab", {{1, 10, 0, 0, 0}}, head + "\\f0\\fs20\\cf0 ab}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CRtfConverter conv;
    conv.Text() = c.text;
    for (const RtfRun& r : c.runs) conv.AddRun(r.count, r.size, r.effects, "Arial", 0, 0, 0);
    EXPECT_EQ(Written(conv), c.want);
  }
}

TEST(RtfWrite, EmptyAndTables) {
  CRtfConverter empty;
  EXPECT_EQ(Written(empty), "{\\rtf1\\ansi }");

  CRtfConverter c;
  EXPECT_EQ(c.FindOrAddFont("Arial", 0, 2), 0);
  EXPECT_EQ(c.FindOrAddFont("arial", 0, 2), 1);  // names compare case-sensitively
  EXPECT_EQ(c.FindOrAddFont("Arial", 128, 2), 2);
  EXPECT_EQ(c.FindOrAddFont("Arial", 0, 2), 0);
  EXPECT_EQ(c.FindOrAddColor(0x0000FF), 0);
  EXPECT_EQ(c.FindOrAddColor(0x00FF00), 1);
  EXPECT_EQ(c.FindOrAddColor(0x0000FF), 0);
  EXPECT_EQ(c.FindFont(-1)->name, "Arial");
  EXPECT_EQ(c.FindFont(2)->codePage, 932);
  EXPECT_EQ(c.FindFont(7), nullptr);
  EXPECT_EQ(c.FindColor(1)->colour, 0x00FF00u);
  EXPECT_EQ(Written(c),
            "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 arial;}"
            "{\\f2\\fnil\\fcharset128 Arial;}}\n{\\colortbl\\red255\\green0\\blue0;\\red0\\green255\\blue0;}\n}");
}

TEST(RtfWrite, ShiftJisFontWritesDoubleByteFallback) {
  CRtfConverter c;
  c.Text() = u"\u65e5\u672c";  // "Japan"
  c.AddRun(2, 12, 0, "MS Mincho", 128, 0, 0);
  const std::string rtf = Written(c);
  EXPECT_NE(rtf.find("\\uc2\\u26085\\'93\\'fa\\u26412\\'96\\'7b}"), std::string::npos) << rtf;
}

struct ReadCase {
  const char* name;
  std::string rtf;
  std::u16string text;
  std::vector<RtfRun> runs;
};

TEST(RtfRead, Cases) {
  const ReadCase kCases[] = {
      {"paragraph", "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0\\fs24 Hello\\par World}", u"Hello\nWorld",
       {{11, 12, 0, -1, 0}}},
      {"bold switched by digit", "{\\rtf1\\b a\\b0 b\\b1 c}", u"abc",
       {{1, 12, -1, -1, RTF_BOLD}, {1, 12, -1, -1, 0}, {1, 12, -1, -1, RTF_BOLD}}},
      {"group restores the state", "{\\rtf1{\\b bold}plain}", u"boldplain",
       {{4, 12, -1, -1, RTF_BOLD}, {5, 12, -1, -1, 0}}},
      {"text before any format has no run", "{\\rtf1 ab\\i c}", u"abc", {{1, 12, -1, -1, RTF_ITALIC}}},
      {"unicode with fallback", "{\\rtf1\\plain \\u8364?x}", u"\u20acx", {{2, 12, -1, -1, 0}}},
      {"two fallback bytes", "{\\rtf1\\plain \\uc2\\u8364??x}", u"\u20acx", {{2, 12, -1, -1, 0}}},
      {"negative unicode", "{\\rtf1\\plain \\u-1?}", u"\uffff", {{1, 12, -1, -1, 0}}},
      {"ignorable destination", "{\\rtf1\\plain {\\*\\generator Writer;}a}", u"a", {{1, 12, -1, -1, 0}}},
      {"footnote text is kept", "{\\rtf1\\plain {\\footnote note}}", u"note", {{4, 12, -1, -1, 0}}},
      {"unknown words and groups", "{\\rtf1\\plain\\zzunknown12 a{\\*\\zzdest{x}y}{\\pict 0123}\\qc\\sa120 b}", u"ab",
       {{2, 12, -1, -1, 0}}},
      {"info and stylesheet skipped", "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}\\plain a}", u"a",
       {{1, 12, -1, -1, 0}}},
      {"raw line breaks ignored, escaped ones are paragraphs", "{\\rtf1\\plain a\r\nb\\\nc\\'0ad}", u"ab\ncd",
       {{5, 12, -1, -1, 0}}},
      {"tabs and quotes", "{\\rtf1\\plain a\tb\\tab\\lquote x\\rdblquote}", u"a\tb\t\u2018x\u201d",
       {{7, 12, -1, -1, 0}}},
      {"escaped specials", "{\\rtf1\\plain \\{\\}\\\\\\:}", u"{}\\:", {{4, 12, -1, -1, 0}}},
      {"ANSI hex escape", "{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset0 Times;}}\\f0 caf\\'e9}", u"caf\u00e9",
       {{4, 12, 0, -1, 0}}},
      {"Shift-JIS font", "{\\rtf1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset128 M;}}\\f1\\'93\\'fa\\'96\\'7b\\f0 x}",
       u"\u65e5\u672cx", {{2, 12, 1, -1, 0}, {1, 12, 0, -1, 0}}},
      {"size colour and script", "{\\rtf1\\fs33\\cf2\\up6 a\\nosupersub\\dn b\\ulw\\ulnone c}", u"abc",
       {{1, 16, -1, 2, RTF_SUPERSCRIPT}, {1, 16, -1, 2, RTF_SUBSCRIPT}, {1, 16, -1, 2, RTF_SUBSCRIPT}}},
      {"extra group ends ignored", "}}{\\rtf1\\b a}}}\\i b", u"ab", {{1, 12, -1, -1, RTF_BOLD}, {1, 12, -1, -1, RTF_ITALIC}}},
  };
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CRtfConverter conv;
    ReadInto(conv, c.rtf);
    EXPECT_EQ(conv.Text(), c.text);
    EXPECT_EQ(conv.Runs(), c.runs);
  }
}

TEST(RtfRead, FontAndColourTables) {
  CRtfConverter c;
  ReadInto(c,
           "{\\rtf1{\\fonttbl{\\f3\\fmodern\\fcharset161{\\*\\falt Alt Face}Greek Face;}{\\f1\\fnil ;}"
           "{\\f0\\froman{\\*\\panose 0203}Times;}}{\\colortbl;\\red255\\green0\\blue0;\\blue9;}\\f3\\'e1}");
  ASSERT_EQ(c.Fonts().size(), 2u);  // the entry without a name adds nothing
  EXPECT_EQ(c.Fonts()[0].number, 0);
  EXPECT_EQ(c.Fonts()[0].name, "Times");
  EXPECT_EQ(c.Fonts()[0].family, 1);
  const RtfFontEntry& greek = c.Fonts()[1];
  EXPECT_EQ(greek.number, 3);
  EXPECT_EQ(greek.name, "Greek Face");
  EXPECT_EQ(greek.altName, "Alt Face");
  EXPECT_EQ(greek.charset, 161);
  EXPECT_EQ(greek.codePage, 1253);
  EXPECT_EQ(greek.family, 3);
  ASSERT_EQ(c.Colors().size(), 2u);
  EXPECT_EQ(c.Colors()[0].index, 1);
  EXPECT_EQ(c.Colors()[0].colour, 0x0000FFu);
  EXPECT_EQ(c.Colors()[1].index, 2);
  EXPECT_EQ(c.Colors()[1].colour, 0x090000u);
  EXPECT_EQ(c.FindColor(0), nullptr);
  EXPECT_EQ(c.Text(), u"\u03b1");  // 0xE1 in 1253
}

TEST(RtfRead, FontTableWithoutEntryGroups) {
  CRtfConverter c;
  ReadInto(c, "{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fcharset204 Cyr;}\\f1\\'c0}");
  ASSERT_EQ(c.Fonts().size(), 2u);
  EXPECT_EQ(c.Fonts()[1].name, "Cyr");
  EXPECT_EQ(c.Text(), u"\u0410");
}

TEST(RtfRoundTrip, FormattedText) {
  CRtfConverter src;
  struct Piece {
    std::u16string text;
    int size, effects;
    const char* face;
    std::uint8_t charset;
    std::uint32_t colour;
  };
  const Piece kPieces[] = {
      {u"Plain {braces} \\ and\ttab\n", 10, 0, "Arial", 0, 0},
      {u"bold caf\u00e9 ", 10, RTF_BOLD, "Arial", 0, 0x0000FF},
      {u"italic underline", 14, RTF_ITALIC | RTF_UNDERLINE, "Times New Roman", 0, 0x00FF00},
      {u"2", 8, RTF_SUPERSCRIPT | RTF_STRIKE, "Times New Roman", 0, 0x00FF00},
      {u"\u65e5\u672c\u8a9e", 12, RTF_OUTLINE | RTF_SHADOW, "MS Mincho", 128, 0xFF0000},
      {u"\u03b1\u03b2 \u4e00 \U0001F600", 12, RTF_SUBSCRIPT, "Greek", 161, 0},
      {u"\n\u201cend\u201d", 72, 0, "Arial", 0, 0x123456},
  };
  for (const Piece& p : kPieces) {
    src.Text() += p.text;
    src.AddRun(static_cast<int>(p.text.size()), p.size, p.effects, p.face, p.charset, 0, p.colour);
  }
  const std::string rtf = Written(src);

  CRtfConverter back;
  ReadInto(back, rtf);
  EXPECT_EQ(back.Text(), src.Text());
  ASSERT_EQ(back.Runs().size(), src.Runs().size());
  for (std::size_t i = 0; i < src.Runs().size(); ++i) {
    SCOPED_TRACE(i);
    const RtfRun& a = src.Runs()[i];
    const RtfRun& b = back.Runs()[i];
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(b.size, a.size);
    EXPECT_EQ(b.effects, a.effects);
    ASSERT_NE(back.FindFont(b.font), nullptr);
    EXPECT_EQ(back.FindFont(b.font)->name, src.FindFont(a.font)->name);
    EXPECT_EQ(back.FindFont(b.font)->charset, src.FindFont(a.font)->charset);
    ASSERT_NE(back.FindColor(b.colour), nullptr);
    EXPECT_EQ(back.FindColor(b.colour)->colour, src.FindColor(a.colour)->colour);
  }
}

TEST(RtfRoundTrip, FaceNamesWithDelimiters) {
  CRtfConverter src;
  src.Text() = u"ab";
  src.AddRun(1, 10, 0, "A;B{c}\\d", 0, 0, 0);
  src.AddRun(1, 10, 0, "Plain", 0, 0, 0);
  CRtfConverter back;
  ReadInto(back, Written(src));
  ASSERT_EQ(back.Fonts().size(), 2u);
  EXPECT_EQ(back.Fonts()[0].name, "A;B{c}\\d");
  EXPECT_EQ(back.Fonts()[1].name, "Plain");
  EXPECT_EQ(back.Text(), u"ab");
}

// A document touching every reader path, damaged in many ways.
const char kSample[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fcharset128{\\*\\falt M}Mincho;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator G;}{\\info{\\author A}}\\pard\\plain\\f0\\fs20 "
    "Hello {\\b\\i bold \\ul under\\ulnone}\\par\\f1\\'93\\'fa\\f0 caf\\'e9\\uc1\\u8364?\\tab{\\pict ffd8}"
    "\\lquote q\\rquote{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt link}}\\cf1 red\\super 2\\nosupersub}";

TEST(RtfRead, TruncatedAtEveryLength) {
  const std::string full = kSample;
  CRtfConverter whole;
  ReadInto(whole, full);
  EXPECT_EQ(whole.Text(), u"Hello bold under\n\u65e5caf\u00e9\u20ac\t\u2018q\u2019linkred2");
  for (std::size_t n = 0; n <= full.size(); ++n) {
    CRtfConverter c;
    ReadInto(c, full.substr(0, n));
    ExpectRunsWithinText(c);
    if (HasFailure()) {
      ADD_FAILURE() << "at length " << n;
      return;
    }
  }
}

constexpr int kRounds = 400;
constexpr unsigned kSeed = 20261214;

TEST(RtfRead, RandomDamageNeverBreaksTheModel) {
  std::mt19937 rng(kSeed);
  const std::string base = kSample;
  const char kNoise[] = "{}\\'*;0123456789abcdefu-\r\n \t\x80\xff";
  for (int round = 0; round < kRounds; ++round) {
    std::string damaged = base;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits && !damaged.empty(); ++e) {
      const std::size_t at = rng() % damaged.size();
      switch (rng() % 4) {
        case 0: damaged[at] = kNoise[rng() % (sizeof kNoise - 1)]; break;
        case 1: damaged.insert(at, 1, kNoise[rng() % (sizeof kNoise - 1)]); break;
        case 2: damaged.erase(at, 1 + rng() % 6); break;
        default: damaged[at] = static_cast<char>(rng() & 0xFF); break;
      }
    }
    CRtfConverter c;
    ReadInto(c, damaged);
    ExpectRunsWithinText(c);

    // Whatever was read must survive its own writing and reading again.
    // A "\u0" unit has no written form; CR LF and lone CRs become paragraph ends.
    std::u16string want;
    const std::u16string& got = c.Text();
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] == u'\0' || (got[i] == u'\r' && i + 1 < got.size() && got[i + 1] == u'\n')) continue;
      want += got[i] == u'\r' ? u'\n' : got[i];
    }
    CRtfConverter again;
    ReadInto(again, Written(c));
    EXPECT_EQ(again.Text(), want);
    if (HasFailure()) {
      ADD_FAILURE() << "round " << round << ": " << damaged;
      return;
    }
  }
}

TEST(RtfRead, OverlongWordsAndNamesStayBounded) {
  const std::string longWord = "\\" + std::string(5000, 'x') + "123456789012345 ";
  const std::string longName = std::string(3000, 'N');
  CRtfConverter c;
  ReadInto(c, "{\\rtf1{\\fonttbl{\\f0 " + longName + ";}}" + longWord + "\\f0 a}");
  ASSERT_EQ(c.Fonts().size(), 1u);
  EXPECT_EQ(c.Fonts()[0].name.size(), 1023u);
  EXPECT_EQ(c.Text(), u"a");
}

}  // namespace
