#include "core/mv_command.h"

#include <algorithm>

#include "core/mv_object.h"
#include "core/mv_property.h"

MVFormulaRecord::MVFormulaRecord(CMVProperty* c, std::int32_t n, std::unique_ptr<CMVProperty> k)
    : cell(c), number(n), clone(std::move(k)) {}
MVFormulaRecord::~MVFormulaRecord() = default;

MVObjectRecord::MVObjectRecord(std::unique_ptr<CMVObject> o, std::int32_t i) : object(std::move(o)), index(i) {}
MVObjectRecord::~MVObjectRecord() = default;

CMVCommand::CMVCommand(int type, CMVObject* target, std::unique_ptr<MVCommandRecord> saved)
    : m_type(type), m_target(target), m_saved(std::move(saved)) {}

CMVCommand::CMVCommand(int type, CMVObject* target, std::int32_t value)
    : m_type(type), m_target(target), m_value(value) {}

CMVCommand::~CMVCommand() = default;

void CMVCommand::DetachSaved() {
  m_target = nullptr;
  if (m_saved) m_saved->Detach();
}

namespace {

using mv::UndoTextKind;

struct TextRange {
  int first, last;
  std::int32_t undoText, redoText;
  UndoTextKind kind;
};

constexpr UndoTextKind S = UndoTextKind::kStrong;
constexpr UndoTextKind W = UndoTextKind::kWeak;
constexpr UndoTextKind I = UndoTextKind::kImmediate;

// Command types with a menu text; the redo text differs for paired actions.
constexpr TextRange kTexts[] = {
    {3, 3, 188, 187, S},     {4, 4, 187, 188, S},     {6, 6, 189, 190, S},     {7, 7, 190, 189, S},
    {8, 8, 191, 191, S},     {92, 92, 192, 193, S},   {94, 94, 192, 193, S},   {91, 91, 193, 192, S},
    {93, 93, 193, 192, S},   {47, 47, 194, 194, S},   {49, 49, 195, 195, S},   {53, 55, 195, 195, S},
    {58, 58, 195, 195, S},   {61, 61, 195, 195, S},   {63, 64, 196, 196, W},   {65, 65, 197, 197, W},
    {66, 67, 198, 198, W},   {69, 70, 199, 199, W},   {71, 72, 200, 200, W},   {75, 75, 201, 201, S},
    {73, 74, 202, 202, W},   {76, 76, 203, 203, S},   {51, 51, 204, 204, W},   {82, 82, 205, 205, S},
    {83, 83, 206, 206, S},   {77, 77, 207, 207, S},   {121, 121, 208, 208, W}, {122, 126, 209, 209, S},
    {282, 282, 209, 209, S}, {133, 133, 210, 210, W}, {136, 136, 210, 210, W}, {134, 135, 211, 211, S},
    {137, 138, 211, 211, S}, {283, 286, 211, 211, S}, {97, 106, 212, 212, S},  {109, 109, 212, 212, S},
    {110, 114, 213, 213, S}, {118, 118, 213, 213, S}, {119, 119, 214, 214, S}, {86, 86, 215, 215, S},
    {45, 45, 216, 216, S},   {46, 46, 217, 217, S},   {48, 48, 217, 217, S},   {87, 87, 217, 217, S},
    {153, 162, 218, 218, W}, {164, 178, 218, 218, W}, {281, 281, 218, 218, W}, {287, 287, 218, 218, W},
    {191, 191, 219, 219, I}, {192, 193, 220, 220, I}, {196, 197, 220, 220, I}, {194, 195, 221, 221, I},
    {199, 199, 222, 222, W}, {201, 203, 222, 222, W}, {204, 204, 223, 223, W}, {253, 253, 224, 225, S},
    {252, 252, 225, 224, S}, {255, 255, 226, 227, S}, {254, 254, 227, 226, S}, {210, 210, 228, 228, S},
    {212, 212, 229, 230, S}, {211, 211, 230, 229, S}, {213, 213, 231, 231, S}, {216, 216, 232, 232, S},
    {217, 217, 233, 233, S}, {218, 218, 234, 234, S}, {214, 214, 235, 235, S}, {215, 215, 236, 236, S},
    {219, 219, 237, 237, S}, {220, 220, 238, 238, S}, {221, 221, 239, 239, S}, {222, 222, 240, 240, S},
    {223, 223, 241, 241, I}, {224, 239, 242, 242, S}, {300, 300, 242, 242, S}, {297, 297, 511, 511, S},
    {298, 299, 512, 512, S},
};

struct NamedText {
  std::int32_t number;
  const char16_t* text;
};

constexpr NamedText kApplicationTexts[] = {
    {181, u"Can't Undo"},
    {182, u"&Undo"},
    {183, u"\tCtrl+Z"},
    {184, u"Can't Redo"},
    {185, u"&Redo"},
    {186, u"\tCtrl+Y"},
    {187, u" Group "},
    {188, u" UnGroup "},
    {189, u" Delete Page "},
    {190, u" Add Page "},
    {191, u" Set Page Name"},
    {192, u" Add Object "},
    {193, u" Delete Object"},
    {194, u" Size Object "},
    {195, u" Edit Figure(s) "},
    {196, u" Add Connect "},
    {197, u" Move Connect Dot"},
    {198, u" Add Control"},
    {199, u" Add Variable "},
    {200, u" Add Action "},
    {201, u" Action"},
    {202, u" Add Custom Property "},
    {203, u" Property"},
    {204, u" Modify Connect "},
    {205, u" Flip Horizontal "},
    {206, u" Flip Vertical"},
    {207, u" Set Pin "},
    {208, u" Line Style "},
    {209, u" Line Properties "},
    {210, u" Fill Style "},
    {211, u" Fill Properties "},
    {212, u" Protection Properties "},
    {213, u" Behavior Properties "},
    {214, u" Double-Click Action "},
    {215, u" Move Object "},
    {216, u" Rotate Object "},
    {217, u" Modify Text Block "},
    {218, u" Modify Text Properties "},
    {219, u" Set Text "},
    {220, u" Modify Text "},
    {221, u" Delete Text "},
    {222, u" Set Formula or Name "},
    {223, u" Modify Control "},
    {224, u" Send to Front "},
    {225, u" Send To Back "},
    {226, u" Send To Step Front "},
    {227, u" Send To Step Back "},
    {228, u" Set Layer "},
    {229, u" Add Layer "},
    {230, u" Delete Layer "},
    {231, u" Set Active Layer "},
    {232, u" Set Visible Layer "},
    {233, u" Set Lock Layer "},
    {234, u" Set Printable Layer "},
    {235, u" Set Colored Layer "},
    {236, u" Set Layer Color "},
    {237, u" Set Layer Name "},
    {238, u" Remove Hyperlink "},
    {239, u" Edit Hyperlink "},
    {240, u" Reverse Link "},
    {241, u" Copy Styles"},
    {242, u"Set Snap And Glue Properties"},
    {511, u" Spline Smoothness"},
    {512, u" Change Connector Routing"},
};

struct Range {
  int first, last;
};

constexpr Range kNamingTypes[] = {
    {5, 5},     {41, 44},   {46, 46},   {48, 51},   {59, 59},   {75, 76},   {84, 84},   {87, 90},
    {110, 113}, {117, 118}, {162, 162}, {171, 171}, {178, 182}, {191, 191}, {198, 198}, {200, 209},
    {220, 220}, {223, 223}, {240, 242}, {288, 296},
};

bool InRanges(const Range* begin, const Range* end, int type) {
  return std::any_of(begin, end, [type](const Range& r) { return type >= r.first && type <= r.last; });
}

constexpr Range kBoolTypes[] = {{97, 109}, {262, 262}};
constexpr Range kByteTypes[] = {{119, 120}, {153, 154}, {164, 164}, {172, 172}, {263, 263}, {281, 287}};
constexpr Range kIntTypes[] = {{155, 158}, {160, 160}, {163, 163}, {189, 189}, {210, 210}, {221, 221}, {265, 265}};
constexpr Range kLongTypes[] = {{121, 122}, {124, 126}, {133, 133}, {136, 136}, {266, 266}};
constexpr Range kDoubleTypes[] = {{161, 161}, {165, 170}, {173, 176}, {248, 248}, {260, 260}};
constexpr Range kTextTypes[] = {{246, 247}, {267, 268}};
constexpr Range kColorTypes[] = {{123, 123}, {134, 135}, {137, 138}, {159, 159}, {177, 177}, {269, 269}};

}  // namespace

mv::UndoTextInfo mv::GetCommandText(int type, bool forRedo) {
  for (const TextRange& r : kTexts) {
    if (type >= r.first && type <= r.last) return {forRedo ? r.redoText : r.undoText, r.kind};
  }
  return {0, UndoTextKind::kNone};
}

bool mv::IsNamingCommand(int type) { return InRanges(std::begin(kNamingTypes), std::end(kNamingTypes), type); }

int mv::ValueCommandKind(int type) {
  if (IsNamingCommand(type)) return 0;
  if (InRanges(std::begin(kBoolTypes), std::end(kBoolTypes), type)) return CMVCommand::kSetBool;
  if (InRanges(std::begin(kByteTypes), std::end(kByteTypes), type)) return CMVCommand::kSetByte;
  if (type == 264) return CMVCommand::kSetShort;
  if (InRanges(std::begin(kIntTypes), std::end(kIntTypes), type)) return CMVCommand::kSetInt;
  if (InRanges(std::begin(kLongTypes), std::end(kLongTypes), type)) return CMVCommand::kSetLong;
  if (type == 261) return CMVCommand::kSetFloat;
  if (InRanges(std::begin(kDoubleTypes), std::end(kDoubleTypes), type)) return CMVCommand::kSetDouble;
  if (InRanges(std::begin(kTextTypes), std::end(kTextTypes), type)) return type == 268 ? CMVCommand::kSetText : CMVCommand::kSetString;
  if (InRanges(std::begin(kColorTypes), std::end(kColorTypes), type)) return CMVCommand::kSetColor;
  return 0;
}

std::u16string mv::GetApplicationText(std::int32_t number) {
  for (const NamedText& t : kApplicationTexts) {
    if (t.number == number) return t.text;
  }
  return {};
}
