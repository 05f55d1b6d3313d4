// Text formats and colours as scripts see them: PARAGRAPH, CHARACTER,
// TEXTBLOCK and TABSTOP (of a shape's text or of a style), COLOR (a colour
// word inside a model object) and COLORENTRY (a palette entry), and the
// SHAPE members that reach a shape's paragraphs and character runs. Format
// and colour setters write the value itself, without undo; the range
// setters of SHAPE are one undoable step.
#include <algorithm>
#include <memory>
#include <type_traits>

#include "core/hyperlink_book.h"
#include "core/mv_color.h"
#include "core/mv_property.h"
#include "core/text_attribute_groups.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/document/style_script.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_row_accessors.h"
#include "model/text/char_format_set.h"
#include "model/text/paint_script_text.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_object.h"
#include "script/objmodel/objmodel_internal.h"

namespace mv::objmodel {
namespace {

// The cells of one character format: a run of a text or a style's
// character group (which has no count and no hyperlink), while the run or
// the style lives.
struct CharacterCells {
  std::weak_ptr<const void> alive;
  CMVProperty* font;
  CMVProperty* size;
  CMVColorProp* color;
  CMVProperty* style;
  CMVProperty* pos;
  CMVProperty* language;
  CMVProperty* spacing;
  CMVProperty* hyperlink;
  CMVProperty* count;
};

void StoreCounted(CBValue& result, void* handle) {
  CClassItem* cls = result.cls;
  result = CBValue::ObjectRef(handle, cls);
  result.flags |= kFlagCounted;
  result.AddObjectRef();
}

void StoreRun(CBValue& r, CharFormatSet* run) {
  if (run == nullptr) return StoreObject(r, nullptr);
  StoreCounted(r, new CharacterCells{run->LifetimeToken(), &run->font, &run->size, &run->color, &run->style, &run->pos, &run->language,
                                     &run->spacing, &run->hyperlink, &run->count});
}

// The colour word of a colour cell, which COLOR members change in place.
MV_COLOR* ColorWord(CMVColorProp& cell) { return const_cast<MV_COLOR*>(&cell.GetValue()); }

void RegisterParagraphClass() {
  using P = CMVParaProps;
  ClassBuilder c("PARAGRAPH");
  c.Watched<P>();
  auto single = [&c](const char* name, CMVFloatProp P::*cell) {
    c.Property(name, "S", On<P>([cell](P& p, Args, CBValue& r) { r.StoreDouble((p.*cell).GetFloat(), kTypeSingle); }),
               On<P>([cell](P& p, Args a, CBValue&) { (p.*cell).SetFloat(static_cast<float>(ArgDouble(a, 0))); }));
  };
  single("FIRSTIND", &P::firstIndent);
  single("LEFTIND", &P::leftIndent);
  single("RIGHTIND", &P::rightIndent);
  single("BEFORESPACING", &P::spaceBefore);
  single("AFTERSPACING", &P::spaceAfter);
  single("LINESPACING", &P::lineSpacing);
  c.Property("HALIGN", "y", On<P>([](P& p, Args, CBValue& r) { r.StoreInt(kTypeByte, p.horizontalAlign.GetByte()); }),
             On<P>([](P& p, Args a, CBValue&) { p.horizontalAlign.SetByte(static_cast<std::uint8_t>(ArgLong(a, 0))); }));
  c.Property("COUNT", "L", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(p.charCount.GetLong()); }));
}

// A CHARACTER member: refused once the run has left its text (a removal or
// a split) or the style has gone.
template <typename F>
HostMethod OnCharacter(F f) {
  return On<CharacterCells>([f](CharacterCells& ch, Args a, CBValue& r) {
    if (ch.alive.expired()) throw CBException(45, u"");
    f(ch, a, r);
  });
}

void RegisterCharacterClass() {
  using C = CharacterCells;
  ClassBuilder c("CHARACTER", {}, [](void* p) { delete static_cast<C*>(p); });
  auto cell = [&c](const char* name, const char* type, CMVProperty* C::*member) {
    const std::string code = type;
    c.Property(
        name, type,
        OnCharacter([member, code](C& ch, Args, CBValue& r) {
          const CMVProperty* p = ch.*member;
          if (code == "S") return r.StoreDouble(p ? p->GetFloat() : 0.0, kTypeSingle);
          const std::int32_t v = p ? p->GetLong() : 0;
          if (code == "I") StoreInteger(r, v);
          else if (code == "y") r.StoreInt(kTypeByte, v & 0xFF);
          else r.StoreLong(v);
        }),
        OnCharacter([member, code](C& ch, Args a, CBValue&) {
          CMVProperty* p = ch.*member;
          if (p == nullptr) return;
          if (code == "S") p->SetFloat(static_cast<float>(ArgDouble(a, 0)));
          else p->SetLong(ArgLong(a, 0));
        }));
  };
  cell("FONT", "L", &C::font);
  cell("SIZE", "I", &C::size);
  cell("STYLE", "y", &C::style);
  cell("POS", "y", &C::pos);
  cell("LANGUAGE", "y", &C::language);
  cell("SPACING", "S", &C::spacing);
  cell("HYPERLINK", "L", &C::hyperlink);
  c.Property("COUNT", "L", OnCharacter([](C& ch, Args, CBValue& r) { r.StoreLong(ch.count ? ch.count->GetLong() : 0); }));
  c.Property("COLOR", "COLOR", OnCharacter([](C& ch, Args, CBValue& r) { StoreObject(r, ColorWord(*ch.color), ch.alive); }));
}

void RegisterTextBlockClasses() {
  using T = CMVTextBlockProps;
  ClassBuilder c("TEXTBLOCK");
  c.Property("VALIGN", "y", On<T>([](T& t, Args, CBValue& r) { r.StoreInt(kTypeByte, ScriptTextBlock(t).GetVAlign()); }),
             On<T>([](T& t, Args a, CBValue&) { ScriptTextBlock(t).SetVAlign(static_cast<std::uint8_t>(ArgLong(a, 0))); }));
  static const char* const kMargins[] = {"TOPMARGIN", "BOTTOMMARGIN", "LEFTMARGIN", "RIGHTMARGIN"};
  for (int which = 0; which < 4; ++which) {
    c.Property(kMargins[which], "S",
               On<T>([which](T& t, Args, CBValue& r) { r.StoreDouble(ScriptTextBlock(t).GetMargin(which), kTypeSingle); }),
               On<T>([which](T& t, Args a, CBValue&) {
                 ScriptTextBlock(t).SetMargin(which, static_cast<float>(ArgDouble(a, 0)));
               }));
  }
  c.Property("TEXTBKGND", "COLOR", On<T>([](T& t, Args, CBValue& r) { StoreObject(r, ColorWord(t.background)); }));
  c.Property("DEFTABSTOP", "S", On<T>([](T& t, Args, CBValue& r) { r.StoreDouble(ScriptTextBlock(t).GetDefTabStop(), kTypeSingle); }),
             On<T>([](T& t, Args a, CBValue&) { ScriptTextBlock(t).SetDefTabStop(ArgDouble(a, 0)); }));
  c.Method("TABSTOPSNUM", "L", "", On<T>([](T& t, Args, CBValue& r) { r.StoreLong(t.GetTabStopCount()); }));
  c.Method("TABSTOP", "TABSTOP", "L", On<T>([](T& t, Args a, CBValue& r) { StoreObject(r, ScriptTextBlock(t).GetTabStop(ArgLong(a, 0))); }));
  c.Method("ADDTABSTOP", "TABSTOP", "", On<T>([](T& t, Args, CBValue& r) { StoreObject(r, &t.AddTabStop()); }));
  c.Method("REMOVETABSTOP", "L", "L", On<T>([](T& t, Args a, CBValue& r) { r.StoreLong(t.RemoveTabStop(ArgLong(a, 0))); }));

  using S = CMVTabStop;
  ClassBuilder tab("TABSTOP");
  tab.Property("ALIGN", "y", On<S>([](S& s, Args, CBValue& r) { r.StoreInt(kTypeByte, ScriptTabStop(s).GetAlign()); }),
               On<S>([](S& s, Args a, CBValue&) { ScriptTabStop(s).SetAlign(static_cast<std::uint8_t>(ArgLong(a, 0))); }));
  tab.Property("POS", "S", On<S>([](S& s, Args, CBValue& r) { r.StoreDouble(ScriptTabStop(s).GetPos(), kTypeSingle); }),
               On<S>([](S& s, Args a, CBValue&) { ScriptTabStop(s).SetPos(ArgDouble(a, 0)); }));
}

// The palette an entry argument starts, when it is an entry of an open
// document's palette and the colour's slot lies inside that palette: the
// entry is taken as entry 0 and the slot counted from it.
const MV_COLOR_STORAGE* PaletteFrom(Args a, std::size_t i, const MV_COLOR& color) {
  const auto* entry = ArgAs<const MV_COLOR_STORAGE>(a, i, "COLORENTRY");
  ScriptApplication* app = GetScriptApplication();
  if (entry == nullptr || app == nullptr) return nullptr;
  for (int d = 0; d < app->DocumentCount(); ++d) {
    const MV_COLOR_STORAGE* first = app->DocumentAt(d)->GetIndexDecoder().GetPalette();
    if (entry >= first && entry < first + kPaletteSize) {
      return entry - first + PaletteSlot(color.GetCode()) < kPaletteSize ? entry : nullptr;
    }
  }
  return nullptr;
}

// The members COLOR and COLORENTRY share; `full` adds those of COLOR alone.
template <typename W>
void RegisterColorMembers(ClassBuilder& c, bool full) {
  c.Property("ISRGB", "B", On<W>([](W& w, Args, CBValue& r) { r.StoreBoolean(w.IsRGB()); }));
  c.Property("ISCMYK", "B", On<W>([](W& w, Args, CBValue& r) { r.StoreBoolean(w.IsCMYK()); }));
  c.Property("ISTRANSPARENT", "B", On<W>([](W& w, Args, CBValue& r) { r.StoreBoolean(w.IsNone()); }),
             On<W>([](W& w, Args a, CBValue&) { w.SetNone(ArgBool(a, 0)); }));
  struct Component {
    const char* name;
    std::uint8_t (MV_COLOR::*get)() const;
    void (MV_COLOR::*set)(std::uint8_t);
    std::uint8_t (MV_COLOR::*resolve)(const MV_COLOR_STORAGE*) const;
    const char* getter;
  };
  static const Component kComponents[] = {
      {"RED", &MV_COLOR::GetRed, &MV_COLOR::SetRed, &MV_COLOR::GetRed, "GETRED"},
      {"GREEN", &MV_COLOR::GetGreen, &MV_COLOR::SetGreen, &MV_COLOR::GetGreen, "GETGREEN"},
      {"BLUE", &MV_COLOR::GetBlue, &MV_COLOR::SetBlue, &MV_COLOR::GetBlue, "GETBLUE"},
      {"CYAN", &MV_COLOR::GetCyan, &MV_COLOR::SetCyan, &MV_COLOR::GetCyan, "GETCYAN"},
      {"MAGENTA", &MV_COLOR::GetMagenta, &MV_COLOR::SetMagenta, &MV_COLOR::GetMagenta, "GETMAGENTA"},
      {"YELLOW", &MV_COLOR::GetYellow, &MV_COLOR::SetYellow, &MV_COLOR::GetYellow, "GETYELLOW"},
      {"BLACK", &MV_COLOR::GetBlack, &MV_COLOR::SetBlack, &MV_COLOR::GetBlack, "GETBLACK"},
  };
  for (const Component& k : kComponents) {
    const Component* comp = &k;
    c.Property(k.name, "I", On<W>([comp](W& w, Args, CBValue& r) { StoreInteger(r, (w.*comp->get)()); }),
               On<W>([comp](W& w, Args a, CBValue&) { (w.*comp->set)(static_cast<std::uint8_t>(ArgLong(a, 0))); }));
    if (full) {
      c.Method(k.getter, "I", "o", On<W>([comp](W& w, Args a, CBValue& r) {
                 StoreInteger(r, (w.*comp->resolve)(PaletteFrom(a, 0, w)));
               }));
    }
  }
  c.Method("SETRGB", "N", "I,I,I", On<W>([](W& w, Args a, CBValue&) {
             const auto clamp = [&](std::size_t i) { return static_cast<std::int16_t>(std::clamp(ArgLong(a, i), 0, 255)); };
             w.SetRGB(clamp(0), clamp(1), clamp(2));
           }));
  c.Method("SETCMYK", "N", "I,I,I,I", On<W>([](W& w, Args a, CBValue&) {
             const auto clamp = [&](std::size_t i) { return std::clamp(ArgLong(a, i), 0, 100); };
             const bool none = w.IsNone();
             w.SetCMYK(clamp(0), clamp(1), clamp(2), clamp(3));
             w.SetNone(none);
           }));
  if (!full) return;
  c.Property("ISINDEX", "B", On<W>([](W& w, Args, CBValue& r) { r.StoreBoolean(w.IsIndex()); }));
  c.Property("INDEX", "I", On<W>([](W& w, Args, CBValue& r) { StoreInteger(r, static_cast<std::int16_t>(w.GetIndex())); }),
             On<W>([](W& w, Args a, CBValue&) { w.SetFromIndex(static_cast<std::int16_t>(ArgLong(a, 0))); }));
}

void RegisterColorClasses() {
  ClassBuilder color("COLOR");
  RegisterColorMembers<MV_COLOR>(color, true);
  ClassBuilder entry("COLORENTRY");
  RegisterColorMembers<MV_COLOR_STORAGE>(entry, false);
}

void RegisterStyleClass() {
  using St = CMVStyle;
  ClassBuilder c("STYLE");
  c.Watched<St>();
  auto view = [](St& s) -> std::unique_ptr<CMVStyleScript> {
    CMVDocument* d = s.GetDocument();
    return d ? std::make_unique<CMVStyleScript>(*d, s) : nullptr;
  };
  c.Property("NAME", "s", On<St>([](St& s, Args, CBValue& r) { r.StoreText(s.GetName()); }));
  struct Flag {
    const char* name;
    std::uint8_t group;
  };
  static const Flag kFlags[] = {{"HASPENATTR", CMVStyle::kLine},     {"HASENDSATTR", CMVStyle::kLineEnds},
                                {"HASFILLATTR", CMVStyle::kFill},    {"HASSHADOWATTR", CMVStyle::kShadow},
                                {"HASCHARATTR", CMVStyle::kCharacter}, {"HASPARAATTR", CMVStyle::kParagraph},
                                {"HASTXTBLOCKATTR", CMVStyle::kTextBlock}};
  for (const Flag& f : kFlags) {
    const std::uint8_t group = f.group;
    c.Property(f.name, "B", On<St>([group](St& s, Args, CBValue& r) { r.StoreBoolean((s.GetIncludes() & group) != 0); }),
               On<St>([group, view](St& s, Args a, CBValue&) {
                 // Only 1 (True) stores the flag: the setter takes the number as given.
                 const std::int16_t value = static_cast<std::int16_t>(ArgLong(a, 0));
                 if (auto v = view(s)) return v->SetHasAttribute(group, value);
                 s.SetIncludes(static_cast<std::uint8_t>(value == 1 ? s.GetIncludes() | group : s.GetIncludes() & ~group));
               }));
    // The flag setter sees the number itself, not its truth.
    CBValue asInteger;
    asInteger.type = kTypeInteger;
    c.Item().FindProperty(f.name)->setter->SetParam(0, asInteger);
  }
  struct Cell {
    const char* name;
    std::int32_t (CMVStyleScript::*get)() const;
    bool (CMVStyleScript::*set)(std::int32_t);
  };
  static const Cell kCells[] = {
      {"PENPATTERN", &CMVStyleScript::GetPenPattern, &CMVStyleScript::SetPenPattern},
      {"PENWEIGHT", &CMVStyleScript::GetPenWeight, &CMVStyleScript::SetPenWeight},
      {"LINEBEGIN", &CMVStyleScript::GetLineBegin, &CMVStyleScript::SetLineBegin},
      {"LINEEND", &CMVStyleScript::GetLineEnd, &CMVStyleScript::SetLineEnd},
      {"ENDSSIZE", &CMVStyleScript::GetEndsSize, &CMVStyleScript::SetEndsSize},
      {"FILLPATTERN", &CMVStyleScript::GetFillPattern, &CMVStyleScript::SetFillPattern},
      {"SHADOWPATTERN", &CMVStyleScript::GetShadowPattern, &CMVStyleScript::SetShadowPattern},
  };
  for (const Cell& k : kCells) {
    const Cell* cell = &k;
    c.Property(k.name, "L", On<St>([cell, view](St& s, Args, CBValue& r) {
                 auto v = view(s);
                 r.StoreLong(v ? ((*v).*cell->get)() : 0);
               }),
               On<St>([cell, view](St& s, Args a, CBValue&) {
                 if (auto v = view(s)) (void)((*v).*cell->set)(ArgLong(a, 0));
               }));
  }
  struct Colour {
    const char* name;
    const char* setter;
    CMVColorProp* (*cell)(St&);
    bool (CMVStyleScript::*set)(std::int32_t, std::int32_t, std::int32_t);
  };
  static const Colour kColours[] = {
      {"PENCOLOR", "SETPENCOLOR", [](St& s) { return &s.line.lineColor; }, &CMVStyleScript::SetPenColor},
      {"FILLCOLOR", "SETFILLCOLOR", [](St& s) { return &s.fill.fillColor; }, &CMVStyleScript::SetFillColor},
      {"FILLPATCOLOR", "SETFILLPATCOLOR", [](St& s) { return &s.fill.patColor; }, &CMVStyleScript::SetFillPatColor},
      {"SHADOWCOLOR", "SETSHADOWCOLOR", [](St& s) { return &s.shadow.fillColor; }, &CMVStyleScript::SetShadowColor},
      {"SHADOWPATCOLOR", "SETSHADOWPATCOLOR", [](St& s) { return &s.shadow.patColor; },
       &CMVStyleScript::SetShadowPatColor},
  };
  for (const Colour& k : kColours) {
    const Colour* colour = &k;
    c.Property(k.name, "COLOR", On<St>([colour](St& s, Args, CBValue& r) {
                 StoreObject(r, ColorWord(*colour->cell(s)), s.LifetimeToken());
               }));
    c.Method(k.setter, "N", "y,y,y", On<St>([colour, view](St& s, Args a, CBValue&) {
               if (auto v = view(s)) (void)((*v).*colour->set)(ArgLong(a, 0), ArgLong(a, 1), ArgLong(a, 2));
             }));
  }
  c.Property("CHARACTER", "CHARACTER", On<St>([](St& s, Args, CBValue& r) {
               auto& ch = s.character;
               StoreCounted(r, new CharacterCells{s.LifetimeToken(), &ch.font, &ch.size, &ch.color, &ch.style, &ch.position, &ch.language,
                                                  &ch.spacing, nullptr, nullptr});
             }));
  c.Property("PARAGRAPH", "PARAGRAPH", On<St>([](St& s, Args, CBValue& r) { StoreObject(r, &s.paragraph); }));
  c.Property("TEXTBLOCK", "TEXTBLOCK", On<St>([](St& s, Args, CBValue& r) { StoreObject(r, &s.textBlock, s.LifetimeToken()); }));
}

// --- SHAPE: paragraphs and character runs -----------------------------------

// The text of a shape with one; shapes without text answer 0 or none.
CMVText* TextOf(CMVPaint& p) { return p.GetTextBlockIfAny(); }

// Removes record n (from 1) of a list of at least two, giving its characters
// to the previous record (the next one for the first); undoable. 0 when
// refused, else the records left.
template <typename Record, typename Count>
int RemoveRecord(CMVPaint& p, int n, bool paragraphs, Count count) {
  CMVText* text = TextOf(p);
  if (text == nullptr) return 0;
  const int total = paragraphs ? text->GetParagraphCount() : text->GetCharacterCount();
  if (n < 1 || n > total || total < 2) return 0;
  auto record = [&](int i) -> Record* {
    if constexpr (std::is_same_v<Record, CMVParaProps>) return text->GetParagraph(i);
    else return text->GetCharacter(i);
  };
  const int neighbour = n == 1 ? 1 : n - 2;
  const std::int32_t sum = count(*record(neighbour)) + count(*record(n - 1));
  CMVDocument* d = DocumentOf(p);
  CMVEditTransaction transaction(d, true);
  CMVUndoManager* undo = RecordingUndo(d);
  const int kept = n == 1 ? 0 : neighbour;  // its index once record n is gone
  if (paragraphs) {
    text->RemoveParagraph(n - 1, undo);
    text->SetParagraphCount(kept, sum, undo);
    return text->GetParagraphCount();
  }
  text->RemoveCharacter(n - 1, undo);
  text->SetRunCount(kept, sum, undo);
  return text->GetCharacterCount();
}

// The text and the character range [first, end) of a range setter's
// arguments (first from 1; a count of 0 or less reaches the end); null when
// the first position is outside the text.
CMVText* RangeOf(CMVPaint& p, Args a, std::int32_t& first, std::int32_t& end) {
  CMVText* text = TextOf(p);
  const std::int32_t pos = ArgLong(a, 0), count = ArgLong(a, 1);
  if (text == nullptr || pos < 1 || pos > text->GetLength()) return nullptr;
  first = pos - 1;
  end = count > 0 ? std::min(text->GetLength(), first + count) : text->GetLength();
  return text;
}

void ApplyChar(CMVPaint& p, Args a, CMVCharCommand command) {
  CMVText* text = RangeOf(p, a, command.first, command.end);
  if (text == nullptr) return;
  CMVDocument* d = DocumentOf(p);
  CMVEditTransaction transaction(d, true);
  command.undo = RecordingUndo(d);
  text->ApplyCharFormat(command);
}

}  // namespace

void RegisterFormatClasses() {
  RegisterColorClasses();
  RegisterParagraphClass();
  RegisterCharacterClass();
  RegisterTextBlockClasses();
  RegisterStyleClass();
}

void RegisterShapeTextMembers(ClassBuilder& c) {
  using P = CMVPaint;
  c.Method("PARAGRAPHSNUM", "L", "", On<P>([](P& p, Args, CBValue& r) {
             CMVText* t = TextOf(p);
             r.StoreLong(t ? t->GetParagraphCount() : 0);
           }));
  c.Method("CHARACTERSNUM", "L", "", On<P>([](P& p, Args, CBValue& r) {
             CMVText* t = TextOf(p);
             r.StoreLong(t ? t->GetCharacterCount() : 0);
           }));
  c.Method("PARAGRAPH", "PARAGRAPH", "L", On<P>([](P& p, Args a, CBValue& r) {
             CMVText* t = TextOf(p);
             StoreObject(r, t ? t->GetParagraph(ArgLong(a, 0) - 1) : nullptr);
           }));
  c.Method("CHARACTER", "CHARACTER", "L", On<P>([](P& p, Args a, CBValue& r) {
             CMVText* t = TextOf(p);
             StoreRun(r, t ? t->GetCharacter(ArgLong(a, 0) - 1) : nullptr);
           }));
  c.Method("REMOVEPARAGRAPH", "L", "L", On<P>([](P& p, Args a, CBValue& r) {
             r.StoreLong(RemoveRecord<CMVParaProps>(p, ArgLong(a, 0), true, [](CMVParaProps& x) { return x.charCount.GetLong(); }));
           }));
  c.Method("REMOVECHARACTER", "L", "L", On<P>([](P& p, Args a, CBValue& r) {
             r.StoreLong(RemoveRecord<CharFormatSet>(p, ArgLong(a, 0), false, [](CharFormatSet& x) { return x.GetCount(); }));
           }));
  auto indexAt = [](P& p, std::int32_t pos, bool paragraph) {
    CMVText* t = TextOf(p);
    if (t == nullptr || pos < 1 || pos > t->GetLength()) return 0;
    return (paragraph ? t->GetParagraphIndex(pos - 1) : t->GetCharacterIndex(pos - 1)) + 1;
  };
  c.Method("GETPARAGRAPHINDEX", "L", "L", On<P>([indexAt](P& p, Args a, CBValue& r) { r.StoreLong(indexAt(p, ArgLong(a, 0), true)); }));
  c.Method("GETCHARACTERINDEX", "L", "L", On<P>([indexAt](P& p, Args a, CBValue& r) { r.StoreLong(indexAt(p, ArgLong(a, 0), false)); }));
  c.Property("TEXTBLOCK", "TEXTBLOCK", On<P>([](P& p, Args, CBValue& r) {
               CMVText* t = TextOf(p);
               if (t == nullptr) return StoreObject(r, nullptr);
               // The block is written through: the text makes its group.
               StoreObject(r, &t->EditTextBlock(), t->LifetimeToken());
             }));

  struct Para {
    const char* name;
    int type;
  };
  static const Para kParas[] = {{"SETPARAFIRSTIND", CMVParaCommand::kFirstIndent},
                                {"SETPARALEFTIND", CMVParaCommand::kLeftIndent},
                                {"SETPARARIGHTIND", CMVParaCommand::kRightIndent},
                                {"SETPARABEFORESPACING", CMVParaCommand::kSpaceBefore},
                                {"SETPARAAFTERSPACING", CMVParaCommand::kSpaceAfter},
                                {"SETPARALINESPACING", CMVParaCommand::kLineSpacing},
                                {"SETPARAHALIGN", CMVParaCommand::kAlign}};
  for (const Para& k : kParas) {
    const int type = k.type;
    c.Method(k.name, "N", type == CMVParaCommand::kAlign ? "L,L,y" : "L,L,S", On<P>([type](P& p, Args a, CBValue&) {
               CMVParaCommand command;
               CMVText* text = RangeOf(p, a, command.first, command.end);
               if (text == nullptr) return;
               command.type = type;
               command.value = static_cast<std::uint8_t>(ArgLong(a, 2));
               command.real = ArgDouble(a, 2);
               CMVDocument* d = DocumentOf(p);
               CMVEditTransaction transaction(d, true);
               command.undo = RecordingUndo(d);
               text->ApplyParaFormat(command);
             }));
  }
  struct Char {
    const char* name;
    int type;
    const char* params;
  };
  static const Char kChars[] = {{"SETCHARFONT", CMVCharCommand::kFont, "L,L,L"},
                                {"SETCHARSIZE", CMVCharCommand::kSize, "L,L,I"},
                                {"SETCHARSTYLE", CMVCharCommand::kStyle, "L,L,y"},
                                {"SETCHARPOS", CMVCharCommand::kPos, "L,L,y"},
                                {"SETCHARLANGUAGE", CMVCharCommand::kLanguage, "L,L,y"},
                                {"SETCHARSPACING", CMVCharCommand::kSpacing, "L,L,S"}};
  for (const Char& k : kChars) {
    const int type = k.type;
    c.Method(k.name, "N", k.params, On<P>([type](P& p, Args a, CBValue&) {
               CMVCharCommand command;
               command.type = type;
               command.value = ArgLong(a, 2);
               command.real = ArgDouble(a, 2);
               ApplyChar(p, a, command);
             }));
  }
  c.Method("SETCHARHYPERLINK", "N", "L,L,L", On<P>([](P& p, Args a, CBValue&) {
             const std::int32_t id = ArgLong(a, 2);
             CMVDocument* d = DocumentOf(p);
             if (id != 0 && (d == nullptr || d->GetHyperlinkBook()->FindLink(id) == nullptr)) return;
             CMVCharCommand command;
             command.type = CMVCharCommand::kHyperlink;
             command.value = id;
             ApplyChar(p, a, command);
           }));
  c.Method("SETCHARCOLOR", "N", "L,L,I=-1,I=-1,I=-1,I=-1,B=0", On<P>([](P& p, Args a, CBValue&) {
             const MV_COLOR color = ScriptShapeText::ScriptColor(ArgLong(a, 2), ArgLong(a, 3), ArgLong(a, 4),
                                                                 ArgLong(a, 5), ArgBool(a, 6));
             CMVCharCommand command;
             command.type = CMVCharCommand::kColor;
             command.color = &color;
             ApplyChar(p, a, command);
           }));
}

// The look a document gives new shapes and text. A group counts only once
// something set it, so handing one out to a script, which may change it
// through the object, makes it count.
static void RegisterDocumentDefaults(ClassBuilder& c) {
  using Doc = CMVDocument;
  struct Colour {
    const char* name;
    CMVColorProp* (*cell)(LookDefaults&);
  };
  static const Colour kColours[] = {
      {"DEFPENCOLOR", [](LookDefaults& l) { return (l.lineSet = true, &l.line.lineColor); }},
      {"DEFFILLCOLOR", [](LookDefaults& l) { return (l.fillSet = true, &l.fill.fillColor); }},
      {"DEFFILLPATCOLOR", [](LookDefaults& l) { return (l.fillSet = true, &l.fill.patColor); }},
      {"DEFSHADOWCOLOR", [](LookDefaults& l) { return (l.shadowSet = true, &l.shadow.fillColor); }},
      {"DEFSHADOWPATCOLOR", [](LookDefaults& l) { return (l.shadowSet = true, &l.shadow.patColor); }},
  };
  for (const Colour& k : kColours) {
    const Colour* colour = &k;
    c.Property(k.name, "COLOR", On<Doc>([colour](Doc& d, Args, CBValue& r) {
                 StoreObject(r, ColorWord(*colour->cell(d.LookDefaults())), d.LifetimeToken());
               }));
  }
  struct Cell {
    const char* name;
    bool LookDefaults::*group;
    CMVLongProp* (*cell)(LookDefaults&);
  };
  static const Cell kCells[] = {
      {"DEFPENPATTERN", &LookDefaults::lineSet, [](LookDefaults& l) { return &l.line.linePattern; }},
      {"DEFPENWEIGHT", &LookDefaults::lineSet, [](LookDefaults& l) { return &l.line.lineWeight; }},
      {"DEFFILLPATTERN", &LookDefaults::fillSet, [](LookDefaults& l) { return &l.fill.pattern; }},
      {"DEFSHADOWPATTERN", &LookDefaults::shadowSet, [](LookDefaults& l) { return &l.shadow.pattern; }},
  };
  for (const Cell& k : kCells) {
    const Cell* cell = &k;
    c.Property(k.name, "L", On<Doc>([cell](Doc& d, Args, CBValue& r) { r.StoreLong(cell->cell(d.LookDefaults())->GetLong()); }),
               On<Doc>([cell](Doc& d, Args a, CBValue&) {
                 CMVEditTransaction transaction(&d, true);
                 d.LookDefaults().*cell->group = true;
                 cell->cell(d.LookDefaults())->SetLong(ArgLong(a, 0));
                 d.SetModified(true);
               }));
  }
  c.Property("DEFCHARACTER", "CHARACTER", On<Doc>([](Doc& d, Args, CBValue& r) {
               d.LookDefaults().characterSet = true;
               StoreRun(r, &d.LookDefaults().character);
             }));
  c.Property("DEFPARAGRAPH", "PARAGRAPH", On<Doc>([](Doc& d, Args, CBValue& r) {
               d.LookDefaults().paragraphSet = true;
               StoreObject(r, &d.LookDefaults().paragraph, d.LifetimeToken());
             }));
  c.Property("DEFTEXTBLOCK", "TEXTBLOCK", On<Doc>([](Doc& d, Args, CBValue& r) {
               d.LookDefaults().blockSet = true;
               StoreObject(r, &d.LookDefaults().block, d.LifetimeToken());
             }));
}

void RegisterDocumentFormatMembers(ClassBuilder& c) {
  using Doc = CMVDocument;
  c.Method("STYLE", "STYLE", "L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const int i = ArgLong(a, 0);
             StoreObject(r, i >= 1 && i <= d.GetStyleCount() ? d.GetStyleAt(i - 1) : nullptr);
           }));
  c.Method("STYLEBYNAME", "STYLE", "s", On<Doc>([](Doc& d, Args a, CBValue& r) { StoreObject(r, d.FindStyle(ArgText(a, 0))); }));
  c.Method("FINDSTYLE", "L", "o", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const CMVStyle* style = ArgAs<CMVStyle>(a, 0, "STYLE");
             for (int i = 0; style != nullptr && i < d.GetStyleCount(); ++i) {
               if (d.GetStyleAt(i) == style) return r.StoreLong(i + 1);
             }
             r.StoreLong(0);
           }));
  RegisterDocumentDefaults(c);
  c.Method("COLORSNUM", "L", "", On<Doc>([](Doc&, Args, CBValue& r) { r.StoreLong(kPaletteSize); }));
  // Entries outside the palette are none.
  c.Method("COLORENTRY", "COLORENTRY", "L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const std::int32_t i = ArgLong(a, 0);
             StoreObject(r, i >= 0 && i < kPaletteSize ? &d.GetIndexDecoder().Palette()[static_cast<std::size_t>(i)] : nullptr);
           }));
}

}  // namespace mv::objmodel
