// Primitives of a space drawn through a view into a vector picture.
#include <cmath>
#include <vector>

#include "core/dc/render_dc.h"
#include "exchange/dxf/dxf_import_state.h"
#include "model/document/mv_document.h"
#include "model/pictures/vf_recorder.h"

namespace mv::dxf {
namespace {

constexpr double kPI = 3.1415926535;
constexpr double kPointsToDocUnits = 254.0 / 72.0;
// A DXF text height is the height of the capitals. Arial at 1.5 times it
// draws capitals of about that height, in TEXT and MTEXT alike.
constexpr double kFaceScale = 1.5;
// Arial's capitals and ascent, in parts of its size: a text record's point
// is the top of the ascent, above the capitals.
constexpr double kArialCapHeight = 0.716, kArialAscent = 0.905;
// MTEXT lines at the standard spacing lie 5/3 of the text height apart.
constexpr double kLinePitch = 5.0 / 3.0;

// "By block" left without a block to give it a colour draws black.
std::uint32_t Rgb(std::uint32_t colour) { return colour == kByBlockColour ? 0 : colour & kColorValueMask; }

VF_PEN MakePen(const std::optional<PenSpec>& spec) {
  const PenSpec p = spec.value_or(PenSpec{0, 1, 1});
  VF_PEN pen;
  pen.m_color = MV_COLOR(kColorRgb | Rgb(p.colour));
  pen.m_width = p.width;
  pen.m_style = p.style;
  return pen;
}

VF_BRUSH MakeBrush(const BrushSpec& b) {
  VF_BRUSH brush;
  brush.m_pattern = b.style;
  brush.m_foreColor = MV_COLOR(kColorRgb | Rgb(b.colour1));
  brush.m_backColor = MV_COLOR(kColorRgb | Rgb(b.colour2));
  return brush;
}

// The advance of every character of `text` in Arial of the given height
// (drawing units), measured on the screen-compatible context.
std::vector<double> PlainTextAdvances(std::u16string_view text, double height, const std::u16string& face = u"Arial",
                                      std::uint8_t style = 0) {
  constexpr int kMeasureHeight = 1000;
  CMVRenderDC& dc = CMVRenderDC::Shared();
  CMVFont font;
  font.m_faceName = face;
  font.m_style = style;
  font.m_size = kMeasureHeight;
  CMVFont* previous = dc.SelectFont(&font);
  dc.SetTextRun(text.data(), static_cast<int>(text.size()));
  std::vector<double> advances(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    advances[i] = dc.GetTextCharWidth(static_cast<int>(i)) * height / kMeasureHeight;
  dc.SetTextRun(nullptr, 0);
  dc.SelectFont(previous);
  return advances;
}

struct Drawer {
  CMVVFResArtist& artist;
  const Matrix4& view;
  const CMVDocument& doc;
  double units;

  Vec3 At(const Vec3& p) const { return view.Map(p); }
  void Move(const Vec3& p) {
    const Vec3 v = At(p);
    artist.MoveTo(v.x, v.y);
  }
  void LineTo(const Vec3& p) {
    const Vec3 v = At(p);
    artist.LineTo(v.x, v.y);
  }
  void Style(const CPrimitive3D& p, VF_PEN pen, const BrushSpec& brush) {
    artist.SetPen(pen);
    artist.SetBrush(MakeBrush(brush));
    (void)p;
  }

  void Outline(const std::vector<Vec3>& pts, bool closed) {
    Move(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i) LineTo(pts[i]);
    if (closed) LineTo(pts[0]);
  }

  void Draw(CPrimitive3D& p) {
    const auto& pts = p.m_points;
    const BrushSpec brush = p.brush.value_or(BrushSpec{1, 0, 1});
    switch (p.Kind()) {
      case PrimitiveKind::kDot:
        return;
      case PrimitiveKind::kLine:
        if (pts.size() < 2) return;
        Style(p, MakePen(p.pen), brush);
        Move(pts[0]);
        LineTo(pts[1]);
        artist.EndFigure(false, true);
        return;
      case PrimitiveKind::kPolyline: {
        if (pts.size() < 2) return;
        const auto& line = static_cast<const Polyline3D&>(p);
        Style(p, MakePen(p.pen), brush);
        // A filled outline is a shape of its own: the figures of one shape
        // are filled together, even-odd, so two overlapping solids (or the
        // bands of a wide polyline) would leave their overlap empty.
        if (line.filled) artist.CloseShape();
        Outline(pts, line.closed);
        artist.EndFigure(line.filled, true);
        if (line.filled) artist.CloseShape();
        return;
      }
      case PrimitiveKind::kHatch: {
        if (pts.size() < 2) return;
        auto& hatch = static_cast<Hatch3D&>(p);
        if (hatch.brush && hatch.brush->style < 0) {
          const Vec3 dir = view.MapDirection(hatch.reference);
          const double angle = std::atan2(dir.y, dir.x) * 180 / kPI + hatch.patternAngle;
          hatch.brush->style = HatchPatternForAngle(hatch.brush->style + 4096, angle);
          // A solid fill paints with the second colour: the hatch's own.
          if (hatch.brush->style == 1) hatch.brush->colour2 = hatch.brush->colour1;
        }
        const BrushSpec b = hatch.brush.value_or(BrushSpec{1, 0, 1});
        Style(p, MakePen(PenSpec{0, 1, 0}), b);
        Outline(pts, true);
        artist.EndFigure(b.style != 0, true);
        return;
      }
      case PrimitiveKind::kGrid: {
        if (pts.size() < 2) return;
        const auto& mesh = static_cast<const Mesh3D&>(p);
        Style(p, MakePen(p.pen), brush);
        const std::size_t m = static_cast<std::size_t>(std::max(mesh.m, 0));
        const std::size_t n = static_cast<std::size_t>(std::max(mesh.n, 0));
        // Only the vertices delivered are drawn.
        for (std::size_t row = 0; row < m && row * n < pts.size(); ++row) {
          Move(pts[row * n]);
          for (std::size_t col = 1; col < n && row * n + col < pts.size(); ++col) LineTo(pts[row * n + col]);
        }
        for (std::size_t col = 0; col < n && col < pts.size(); ++col) {
          Move(pts[col]);
          for (std::size_t row = 1; row < m && row * n + col < pts.size(); ++row) LineTo(pts[row * n + col]);
        }
        artist.EndFigure(false, true);
        return;
      }
      case PrimitiveKind::kPolyface: {
        if (pts.size() < 2) return;
        const auto& mesh = static_cast<const Mesh3D&>(p);
        Style(p, MakePen(p.pen), brush);
        auto vertex = [&](std::int32_t index, Vec3& out) {
          const std::int64_t k = std::llabs(static_cast<long long>(index));
          if (k < 1 || k > static_cast<std::int64_t>(pts.size())) return false;  // outside: skipped
          out = pts[static_cast<std::size_t>(k - 1)];
          return true;
        };
        for (const auto& f : mesh.faces) {
          Vec3 first, v;
          if (f[0] == 0 || !vertex(f[0], first)) continue;
          Move(first);
          std::int32_t previous = f[0];
          for (int k = 1; k < 4 && f[static_cast<std::size_t>(k)] != 0; ++k) {
            const std::int32_t index = f[static_cast<std::size_t>(k)];
            if (!vertex(index, v)) continue;
            if (previous > 0) LineTo(v);
            else Move(v);
            previous = index;
          }
          if (previous > 0) LineTo(first);
        }
        artist.EndFigure(false, true);
        return;
      }
      case PrimitiveKind::kText:
        if (static_cast<const Text3D&>(p).rich) DrawRich(static_cast<const Text3D&>(p));
        else DrawPlain(static_cast<const Text3D&>(p));
        return;
    }
  }

  void DrawPlain(const Text3D& t) {
    if (t.m_points.size() < 4) return;
    const Vec3 normal = view.MapDirection(t.normal);
    if (std::fabs(normal.z) < 1.0 / 64) return;
    Vec3 c[4];
    for (int i = 0; i < 4; ++i) c[i] = At(t.m_points[static_cast<std::size_t>(i)]);
    const std::u16string text = DecodeDxfText(t.text);
    if (text.empty()) return;
    bool upsideDown = t.upsideDown, backward = t.backward;
    // A box seen mirrored (placed by a mirroring insert, or seen from
    // behind) turns from its baseline to its top the other way on the page
    // (y down). Letters cannot be mirrored, but a mirror image is the text
    // turned upside down about its baseline: the top goes to the other side
    // and the text is drawn upside down there.
    const Vec3 base = c[3] - c[0], top = c[1] - c[0];
    if (base.x * top.y - base.y * top.x > 0) {
      c[1] = c[0] * 2 - c[1];
      c[2] = c[3] * 2 - c[2];
      upsideDown = !upsideDown;
    }
    double a = std::atan2(c[3].y - c[0].y, c[3].x - c[0].x);
    const double L = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
    const Vec3 side = c[1] - c[0];
    const double sideAngle = std::atan2(side.y, side.x);
    const double h = std::hypot(side.x, side.y) * std::fabs(std::sin(sideAngle - a));
    if (upsideDown) backward = !backward, a += kPI;
    artist.m_faceName = u"Arial";
    artist.m_size = kFaceScale * h / kPointsToDocUnits;
    artist.m_textColor = MV_COLOR(kColorRgb | (t.pen ? Rgb(t.pen->colour) : 7));
    // The picture measures a text's turn as the baseline's angle on the page
    // (y down), the angle the characters are laid out along.
    artist.SetFont(0, a, 0);
    // The text record's point is the top of its face's ascent, that far
    // from the baseline towards the tops of the letters as they are drawn.
    const Vec3 origin = upsideDown ? c[3] : c[0];
    Vec3 pen = origin + Vec3{std::sin(a), -std::cos(a), 0} * (kArialAscent * kFaceScale * h);
    // Each character takes the share of the baseline its advance in the
    // drawn face asks for, and sits in the middle of it.
    std::vector<double> advances = PlainTextAdvances(text, kFaceScale * h);
    double total = 0;
    for (double advance : advances) total += advance;
    const Vec3 along{std::cos(a), std::sin(a), 0};
    double length = L;
    if (t.natural && total > 0) {
      length = total * t.widthFactor;
      pen = pen + along * ((L - length) * (upsideDown ? 1 - t.slackBefore : t.slackBefore));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t k = backward ? text.size() - 1 - i : i;
      const double share = total > 0 ? length * advances[k] / total : length / static_cast<double>(text.size());
      const Vec3 at = pen + along * ((share - advances[k]) / 2);
      artist.DrawText(at.x, at.y, std::u16string(1, text[k]));
      pen = pen + along * share;
    }
  }

  void DrawRich(const Text3D& t);
};

// MTEXT: format codes decoded into lines of runs, each run written with its
// own font and colour, the block placed by its attachment point.
void Drawer::DrawRich(const Text3D& t) {
  if (t.m_points.size() < 2) return;
  const Vec3 normal = view.MapDirection(t.normal);
  if (normal.z < 63.0 / 64) return;
  const Vec3 c0 = At(t.m_points[0]), c1 = At(t.m_points[1]);
  const Vec3 towards = t.m_points.size() > 2 ? At(t.m_points[2]) : c1;
  const double a = std::atan2(towards.y - c0.y, towards.x - c0.x);
  const double W = std::hypot(c1.x - c0.x, c1.y - c0.y);
  const double F = doc.GetScaleFactor();
  double h = t.height;
  if (h == 0) h = doc.GetPageWidth() / units;
  // Sizes in drawing units, scaled by the view like the corners.
  const double viewScale = Length(view.Map({1, 0, 0}) - view.Map({0, 0, 0}));
  struct Run {
    std::u16string text;
    std::u16string face = u"Arial";
    std::uint32_t colour = 0;
    double size = 0;
    std::uint8_t style = 0;
  };
  std::vector<std::vector<Run>> lines(1);
  // Each line's paragraph alignment (0 left, 1 centred, 2 right), -1 where
  // the attachment point decides; a setting holds for the paragraphs after.
  std::vector<int> aligns(1, -1);
  int paragraphAlign = -1;
  Run current;
  current.size = h;
  const auto& palette = doc.GetIndexDecoder().GetPalette();
  current.colour = palette[7].GetCode() & 0xFFFFFF;
  auto push = [&]() {
    if (!current.text.empty()) lines.back().push_back(current);
    current.text.clear();
  };
  // A format set inside braces holds to the closing brace. Groups nested
  // deeper than any drawing needs are read as plain braces.
  constexpr std::size_t kMaxGroupDepth = 64;
  std::vector<Run> groups;
  std::size_t flatBraces = 0;
  const std::string& s = t.text;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch == '{') {
      if (groups.size() < kMaxGroupDepth) {
        push();
        groups.push_back(current);
      } else {
        ++flatBraces;
      }
      continue;
    }
    if (ch == '}') {
      if (flatBraces > 0) {
        --flatBraces;
      } else if (!groups.empty()) {
        push();
        current = std::move(groups.back());
        groups.pop_back();
      }
      continue;
    }
    if (ch == '\n') {  // a line feed written as "^J" breaks the line as \P does
      push();
      lines.emplace_back();
      aligns.push_back(paragraphAlign);
      continue;
    }
    if (ch != '\\' || i + 1 >= s.size()) {
      current.text += static_cast<char16_t>(static_cast<unsigned char>(ch));
      continue;
    }
    const char code = s[++i];
    auto argument = [&]() {
      const std::size_t end = s.find(';', i + 1);
      const std::string arg = s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? s.size() : end;
      return arg;
    };
    switch (code) {
      case 'P':
        push();
        lines.emplace_back();
        aligns.push_back(paragraphAlign);
        break;
      case 'U':
      case 'u': {
        const std::u16string decoded = DecodeDxfText(s.substr(i - 1, 7));
        if (decoded.size() == 1) {
          current.text += decoded;
          i += 5;
        }
        break;
      }
      case 'C': {
        push();
        const int n = std::atoi(argument().c_str());
        if (n >= 0 && n < 256) current.colour = palette[n].GetCode() & 0xFFFFFF;
        break;
      }
      case 'H': {
        push();
        // "2x" is twice the height in force, "2" a height of 2 units.
        const std::string arg = argument();
        const double x = std::atof(arg.c_str());
        const bool relative = arg.find_first_of("xX") != std::string::npos;
        if (std::isfinite(x) && x > 0 && x < 100 * (relative ? 1 : h)) current.size = relative ? current.size * x : x;
        break;
      }
      case 'c': {
        // A true colour, red in the low byte.
        push();
        const long long v = std::atoll(argument().c_str());
        if (v >= 0) current.colour = static_cast<std::uint32_t>(v) & 0xFFFFFF;
        break;
      }
      case 'L':
      case 'l':
        push();
        current.style = code == 'L' ? (current.style | 4) : (current.style & ~4);
        break;
      case 'K':
      case 'k':
        push();
        current.style = code == 'K' ? (current.style | 8) : (current.style & ~8);
        break;
      case 'p': {
        // Paragraph settings: of them the alignment "q" and a letter is
        // applied (justified and distributed lines are drawn left-aligned).
        const std::string arg = argument();
        const std::size_t q = arg.find('q');
        if (q != std::string::npos && q + 1 < arg.size()) {
          const char how = arg[q + 1];
          paragraphAlign = how == 'c' ? 1 : how == 'r' ? 2 : how == '*' ? -1 : 0;
          aligns.back() = paragraphAlign;
        }
        break;
      }
      case 'A':
      case 'Q':
      case 'T':
      case 'W':
        // Alignment of runs in their line, slant, tracking and width: their
        // values are not shown as text.
        (void)argument();
        break;
      case 'S': {
        // A stacked fraction, written on the line: "1/2" for 1/2 and 1#2,
        // "1 2" for the tolerance form 1^2.
        const std::string arg = argument();
        const std::size_t split = arg.find_first_of("/#^");
        std::string shown = arg;
        if (split != std::string::npos) shown[split] = arg[split] == '^' ? ' ' : '/';
        for (char c : shown) current.text += static_cast<char16_t>(static_cast<unsigned char>(c));
        break;
      }
      case 'N':
        // A column break: the next column is drawn as the next line.
        push();
        lines.emplace_back();
        aligns.push_back(paragraphAlign);
        break;
      case '~':
        current.text += u' ';
        break;
      case '{':
      case '}':
        current.text += static_cast<char16_t>(code);
        break;
      case 'f':
      case 'F': {
        push();
        const std::string arg = argument();
        const std::size_t bar = arg.find('|');
        const std::string face = arg.substr(0, bar);
        current.face.assign(face.begin(), face.end());
        if (arg.find("|b1") != std::string::npos) current.style |= 1;
        if (arg.find("|b0") != std::string::npos) current.style &= ~1;
        if (arg.find("|i1") != std::string::npos) current.style |= 2;
        if (arg.find("|i0") != std::string::npos) current.style &= ~2;
        break;
      }
      case '\\':
        current.text += u'\\';
        break;
      default:
        // An unknown code is dropped with its backslash.
        break;
    }
  }
  push();
  // Lines wider than the reference width wrap at their blanks, as a text
  // box of that width lays them out; widths are measured in the run's face
  // at the size it is drawn.
  const auto advance = [&](const Run& r, std::size_t from, std::size_t to) {
    double sum = 0;
    for (double w : PlainTextAdvances(std::u16string_view(r.text).substr(from, to - from), kFaceScale * r.size * viewScale,
                                      r.face.empty() ? u"Arial" : r.face, r.style))
      sum += w;
    return sum;
  };
  if (W > 0) {
    std::vector<std::vector<Run>> wrapped;
    std::vector<int> wrappedAligns;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::vector<Run>& line = lines[k];
      wrapped.emplace_back();
      wrappedAligns.push_back(aligns[k]);
      double used = 0;
      for (const Run& r : line) {
        std::size_t at = 0;
        while (at < r.text.size()) {
          // One word with the blanks after it.
          std::size_t end = r.text.find(u' ', at);
          end = end == std::u16string::npos ? r.text.size() : r.text.find_first_not_of(u' ', end);
          if (end == std::u16string::npos) end = r.text.size();
          const double width = advance(r, at, end);
          // Blanks at the end of a line hang past the box's edge.
          std::size_t stem = end;
          while (stem > at && r.text[stem - 1] == u' ') --stem;
          if (used > 0 && used + advance(r, at, stem) > W * 1.0001) {
            wrapped.emplace_back();
            wrappedAligns.push_back(aligns[k]);
            used = 0;
          }
          std::vector<Run>& out = wrapped.back();
          if (out.empty() || out.back().face != r.face || out.back().colour != r.colour ||
              out.back().size != r.size || out.back().style != r.style) {
            out.push_back(r);
            out.back().text.clear();
          }
          out.back().text += r.text.substr(at, end - at);
          used += width;
          at = end;
        }
      }
    }
    lines = std::move(wrapped);
    aligns = std::move(wrappedAligns);
  }
  // The block runs from the first line's capitals to the last line's
  // baseline; each run is advanced by its measured width.
  const double lineHeight = kLinePitch * t.lineSpacing * h * viewScale;
  const double face = kFaceScale * h * viewScale;
  const double Hb = lineHeight * static_cast<double>(lines.size() - 1) + kArialCapHeight * face;
  double ox = 0, oy = 0;
  const int att = t.attachment;
  if (att == 2 || att == 5 || att == 8) ox -= W / 2 * std::cos(a), oy -= W / 2 * std::sin(a);
  if (att == 3 || att == 6 || att == 9) ox -= W * std::cos(a), oy -= W * std::sin(a);
  if (att == 4 || att == 5 || att == 6) ox += Hb / 2 * std::sin(a), oy -= Hb / 2 * std::cos(a);
  if (att == 7 || att == 8 || att == 9) ox += Hb * std::sin(a), oy -= Hb * std::cos(a);
  const double X0 = c0.x + ox, Y0 = c0.y + oy;
  (void)F;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    double width = 0;
    for (const Run& r : lines[li]) width += advance(r, 0, r.text.size());
    // Aligned by what the line shows: its trailing blanks hang outside.
    for (auto r = lines[li].rbegin(); r != lines[li].rend(); ++r) {
      const std::size_t shown = r->text.find_last_not_of(u' ') + 1;  // 0 when all blanks
      width -= advance(*r, shown, r->text.size());
      if (shown > 0) break;
    }
    const int column = aligns[li] >= 0 ? aligns[li] : att >= 1 && att <= 9 ? (att - 1) % 3 : 0;
    double x = 0;
    if (column == 1) x = (W - width) / 2;
    if (column == 2) x = W - width;
    if (W == 0) x = 0;
    // Runs of other sizes share the line's baseline: each text record's
    // point is the top of its own face's ascent.
    const double baseline = lineHeight * static_cast<double>(li) + kArialCapHeight * face;
    for (const Run& r : lines[li]) {
      const double y = baseline - kArialAscent * kFaceScale * r.size * viewScale;
      artist.m_faceName = r.face.empty() ? u"Arial" : r.face;
      artist.m_size = kFaceScale * r.size * viewScale / kPointsToDocUnits;
      artist.m_textColor = MV_COLOR(kColorRgb | r.colour);
      artist.SetFont(r.style, a, 0);
      artist.DrawText(X0 + x * std::cos(a) - y * std::sin(a), Y0 + x * std::sin(a) + y * std::cos(a), r.text);
      x += advance(r, 0, r.text.size());
    }
  }
}

}  // namespace

void EmitPrimitives(CSpace3D& space, const Matrix4& view, CMVVFResArtist& artist, const CMVDocument& doc,
                    double units) {
  Drawer drawer{artist, view, doc, units};
  for (auto& p : space.Primitives()) drawer.Draw(*p);
}

}  // namespace mv::dxf
