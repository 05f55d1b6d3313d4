#include "formula/opcode_table.h"

namespace mv {
namespace {

constexpr OpcodeInfo kOpcodes[kOpcodeCount] = {
    {nullptr, OpcodeKind::kStructural, 0, false, 0},  // 0
    {nullptr, OpcodeKind::kStructural, 0, false, 0},  // 1
    {nullptr, OpcodeKind::kStructural, 0, false, 0},  // 2
    {nullptr, OpcodeKind::kStructural, 0, false, 0},  // 3
    {u"_IF(", OpcodeKind::kStructural, 0, false, 0},  // 4
    {nullptr, OpcodeKind::kStructural, 0, false, 0},  // 5
    {u"Child%d.", OpcodeKind::kStructural, 0, false, 0},  // 6
    {u"ServiceID%d.", OpcodeKind::kStructural, 0, false, 0},  // 7
    {u"ShapeID%d.", OpcodeKind::kStructural, 0, false, 0},  // 8
    {u"ObjID%d.", OpcodeKind::kStructural, 0, false, 0},  // 9
    {u";", OpcodeKind::kStructural, 0, false, 0},  // 10
    {u"Parent.", OpcodeKind::kStructural, 0, false, 0},  // 11
    {u"(", OpcodeKind::kStructural, 0, false, 0},  // 12
    {nullptr, OpcodeKind::kStructural, 0, false, 0},  // 13
    {u"+", OpcodeKind::kBinary, 2, false, 0},  // 14
    {u"-", OpcodeKind::kBinary, 2, false, 0},  // 15
    {u"*", OpcodeKind::kBinary, 2, false, 0},  // 16
    {u"/", OpcodeKind::kBinary, 2, false, 0},  // 17
    {u"\\", OpcodeKind::kBinary, 2, false, 0},  // 18
    {u"^", OpcodeKind::kBinary, 2, false, 0},  // 19
    {u"-", OpcodeKind::kUnary, 1, false, 0},  // 20
    {u"&", OpcodeKind::kBinary, 2, false, 0},  // 21
    {u" AND ", OpcodeKind::kBinary, 2, false, 0},  // 22
    {u" EQV ", OpcodeKind::kBinary, 2, false, 0},  // 23
    {u" IMP ", OpcodeKind::kBinary, 2, false, 0},  // 24
    {u" MOD ", OpcodeKind::kBinary, 2, false, 0},  // 25
    {u" NOT ", OpcodeKind::kUnary, 1, false, 0},  // 26
    {u" OR ", OpcodeKind::kBinary, 2, false, 0},  // 27
    {u" XOR ", OpcodeKind::kBinary, 2, false, 0},  // 28
    {u"<", OpcodeKind::kBinary, 2, false, 0},  // 29
    {u">", OpcodeKind::kBinary, 2, false, 0},  // 30
    {u"<=", OpcodeKind::kBinary, 2, false, 0},  // 31
    {u">=", OpcodeKind::kBinary, 2, false, 0},  // 32
    {u"=", OpcodeKind::kBinary, 2, false, 0},  // 33
    {u"<>", OpcodeKind::kBinary, 2, false, 0},  // 34
    {u"+", OpcodeKind::kBinaryReversed, 2, false, 0},  // 35
    {u"-", OpcodeKind::kBinaryReversed, 2, false, 0},  // 36
    {u"*", OpcodeKind::kBinaryReversed, 2, false, 0},  // 37
    {u"/", OpcodeKind::kBinaryReversed, 2, false, 0},  // 38
    {u"\\", OpcodeKind::kBinaryReversed, 2, false, 0},  // 39
    {u"^", OpcodeKind::kBinaryReversed, 2, false, 0},  // 40
    {u"&", OpcodeKind::kBinaryReversed, 2, false, 0},  // 41
    {u" AND ", OpcodeKind::kBinaryReversed, 2, false, 0},  // 42
    {u" EQV ", OpcodeKind::kBinaryReversed, 2, false, 0},  // 43
    {u" IMP ", OpcodeKind::kBinaryReversed, 2, false, 0},  // 44
    {u" MOD ", OpcodeKind::kBinaryReversed, 2, false, 0},  // 45
    {u" OR ", OpcodeKind::kBinaryReversed, 2, false, 0},  // 46
    {u" XOR ", OpcodeKind::kBinaryReversed, 2, false, 0},  // 47
    {u"<", OpcodeKind::kBinaryReversed, 2, false, 0},  // 48
    {u">", OpcodeKind::kBinaryReversed, 2, false, 0},  // 49
    {u"<=", OpcodeKind::kBinaryReversed, 2, false, 0},  // 50
    {u">=", OpcodeKind::kBinaryReversed, 2, false, 0},  // 51
    {u"=", OpcodeKind::kBinaryReversed, 2, false, 0},  // 52
    {u"<>", OpcodeKind::kBinaryReversed, 2, false, 0},  // 53
    {u"_ABS(", OpcodeKind::kFunction, 1, false, 0},  // 54
    {u"_ACOS(", OpcodeKind::kFunction, 1, false, 0},  // 55
    {u"_AND(", OpcodeKind::kFunction, 2, false, 0},  // 56
    {u"_ANG360(", OpcodeKind::kFunction, 1, false, 0},  // 57
    {u"_ASIN(", OpcodeKind::kFunction, 1, false, 0},  // 58
    {u"_ATAN(", OpcodeKind::kFunction, 1, false, 0},  // 59
    {u"_ATAN2(", OpcodeKind::kFunction, 2, false, 0},  // 60
    {u"_NOT(", OpcodeKind::kFunction, 1, false, 0},  // 61
    {u"_OR(", OpcodeKind::kFunction, 2, false, 0},  // 62
    {u"_COS(", OpcodeKind::kFunction, 1, false, 0},  // 63
    {u"_COSH(", OpcodeKind::kFunction, 1, false, 0},  // 64
    {u"_DEG(", OpcodeKind::kFunction, 1, false, 0},  // 65
    {u"_LN(", OpcodeKind::kFunction, 1, false, 0},  // 66
    {u"_LG10(", OpcodeKind::kFunction, 1, false, 0},  // 67
    {u"_MAX(", OpcodeKind::kFunction, 2, false, 0},  // 68
    {u"_MIN(", OpcodeKind::kFunction, 2, false, 0},  // 69
    {u"_POW(", OpcodeKind::kFunction, 2, false, 0},  // 70
    {u"_RAD(", OpcodeKind::kFunction, 1, false, 0},  // 71
    {u"_RAND()", OpcodeKind::kFunction, 0, false, 0},  // 72
    {u"_SIGN(", OpcodeKind::kFunction, 1, false, 0},  // 73
    {u"_SIN(", OpcodeKind::kFunction, 1, false, 0},  // 74
    {u"_SINH(", OpcodeKind::kFunction, 1, false, 0},  // 75
    {u"_SQRT(", OpcodeKind::kFunction, 1, false, 0},  // 76
    {u"_TAN(", OpcodeKind::kFunction, 1, false, 0},  // 77
    {u"_TANH(", OpcodeKind::kFunction, 1, false, 0},  // 78
    {u"_WORLDX(", OpcodeKind::kFunction, 2, true, 0},  // 79
    {u"_WORLDY(", OpcodeKind::kFunction, 2, true, 0},  // 80
    {u"_LOCALX(", OpcodeKind::kFunction, 2, true, 0},  // 81
    {u"_LOCALY(", OpcodeKind::kFunction, 2, true, 0},  // 82
    {u"_HYP(", OpcodeKind::kFunction, 2, false, 0},  // 83
    {u"_FABS(", OpcodeKind::kFunction, 1, false, 0},  // 84
    {u"_ELLIPSE_ASPECT(", OpcodeKind::kFunction, 4, true, 0},  // 85
    {u"_ELLIPSE_ANGLE(", OpcodeKind::kFunction, 4, true, 0},  // 86
    {u"_TEXTWIDTH(", OpcodeKind::kFunction, 1, true, 0},  // 87
    {u"_TEXTHEIGHT(", OpcodeKind::kFunction, 2, true, 0},  // 88
    {u"_SETF(", OpcodeKind::kFunction, 2, true, 0},  // 89
    {u"_CENTERX()", OpcodeKind::kFunction, 0, true, 0},  // 90
    {u"_CENTERY()", OpcodeKind::kFunction, 0, true, 0},  // 91
    {u"_MOD(", OpcodeKind::kFunction, 2, false, 0},  // 92
    {u"_FLOOR(", OpcodeKind::kFunction, 1, false, 0},  // 93
    {u"_EVALTEXT(", OpcodeKind::kFunction, 1, false, 0},  // 94
    {u"_VALTOTEXT(", OpcodeKind::kFunction, 1, false, 0},  // 95
    {u"_VALTOTEXTMES(", OpcodeKind::kFunction, 1, true, 0},  // 96
    {u"_TIME()", OpcodeKind::kFunction, 0, false, 0},  // 97
    {u"_DATE()", OpcodeKind::kFunction, 0, false, 0},  // 98
    {u"_TEXTLEFT(", OpcodeKind::kFunction, 2, false, 0},  // 99
    {u"_TEXTRIGHT(", OpcodeKind::kFunction, 2, false, 0},  // 100
    {u"_TEXTLENGTH(", OpcodeKind::kFunction, 1, false, 0},  // 101
    {u"_XOR(", OpcodeKind::kFunction, 2, false, 0},  // 102
    {u"_GRAVITY(", OpcodeKind::kFunction, 3, false, 0},  // 103
    {u"_FILENAME()", OpcodeKind::kFunction, 0, true, 0},  // 104
    {u"_CIRCLE_CENTERX(", OpcodeKind::kFunction, 6, false, 0},  // 105
    {u"_CIRCLE_CENTERY(", OpcodeKind::kFunction, 6, false, 0},  // 106
    {u"_PAGENUMBER()", OpcodeKind::kFunction, 0, true, 0},  // 107
    {u"_PAGESCOUNT()", OpcodeKind::kFunction, 0, true, 0},  // 108
    {u"_FULLFILENAME()", OpcodeKind::kFunction, 0, true, 0},  // 109
    {u"_SCALE()", OpcodeKind::kFunction, 0, true, 0},  // 110
    {u"_CIRCLES3RD_X(", OpcodeKind::kFunction, 5, false, 0},  // 111
    {u"_CIRCLES3RD_Y(", OpcodeKind::kFunction, 5, false, 0},  // 112
    {u"_MEASURE()", OpcodeKind::kFunction, 0, true, 0},  // 113
    {u"_CUT(", OpcodeKind::kFunction, 2, false, 0},  // 114
    {u"_ROUND(", OpcodeKind::kFunction, 2, false, 0},  // 115
    {u"_RGB(", OpcodeKind::kFunction, 3, false, 0},  // 116
    {u"_CMYK(", OpcodeKind::kFunction, 4, false, 0},  // 117
    {u"_CHR(", OpcodeKind::kFunction, 1, false, 0},  // 118
    {u"_CONNECTBEGINX(", OpcodeKind::kFunction, 3, true, 0},  // 119
    {u"_CONNECTBEGINY(", OpcodeKind::kFunction, 3, true, 0},  // 120
    {u"_CONNECTENDX(", OpcodeKind::kFunction, 3, true, 0},  // 121
    {u"_CONNECTENDY(", OpcodeKind::kFunction, 3, true, 0},  // 122
    {u"_GLUETOSERVICE(", OpcodeKind::kFunction, 2, true, 0},  // 123
    {u"_CALLTHIS(", OpcodeKind::kFunction, 1, true, 0},  // 124
    {u"_CALLTHIS_1ARG(", OpcodeKind::kFunction, 2, true, 0},  // 125
    {u"_CALLTHIS_2ARGS(", OpcodeKind::kFunction, 3, true, 0},  // 126
    {u"_STYLED_LINECOLOR(", OpcodeKind::kFunction, 1, false, 212},  // 127
    {u"_STYLED_LINEWEIGHT(", OpcodeKind::kFunction, 1, false, 211},  // 128
    {u"_STYLED_LINEPATTERN(", OpcodeKind::kFunction, 1, false, 210},  // 129
    {u"_STYLED_LINEBEGIN(", OpcodeKind::kFunction, 1, false, 213},  // 130
    {u"_STYLED_LINEEND(", OpcodeKind::kFunction, 1, false, 214},  // 131
    {u"_STYLED_ENDSSIZE(", OpcodeKind::kFunction, 1, false, 215},  // 132
    {u"_STYLED_FILLPATCOLOR(", OpcodeKind::kFunction, 1, false, 217},  // 133
    {u"_STYLED_FILLCOLOR(", OpcodeKind::kFunction, 1, false, 218},  // 134
    {u"_STYLED_FILLPATTERN(", OpcodeKind::kFunction, 1, false, 216},  // 135
    {u"_STYLED_SHADOWPATCOLOR(", OpcodeKind::kFunction, 1, false, 220},  // 136
    {u"_STYLED_SHADOWCOLOR(", OpcodeKind::kFunction, 1, false, 221},  // 137
    {u"_STYLED_SHADOWPATTERN(", OpcodeKind::kFunction, 1, false, 219},  // 138
    {u"_STYLED_FONTNUM(", OpcodeKind::kFunction, 1, false, 222},  // 139
    {u"_STYLED_FONTCHARLANG(", OpcodeKind::kFunction, 1, false, 227},  // 140
    {u"_STYLED_FONTCOLOR(", OpcodeKind::kFunction, 1, false, 224},  // 141
    {u"_STYLED_FONTSTYLE(", OpcodeKind::kFunction, 1, false, 225},  // 142
    {u"_STYLED_FONTSIZE(", OpcodeKind::kFunction, 1, false, 223},  // 143
    {u"_STYLED_FONTPOS(", OpcodeKind::kFunction, 1, false, 226},  // 144
    {u"_STYLED_FONTSPACING(", OpcodeKind::kFunction, 1, false, 228},  // 145
    {u"_STYLED_PARALEFTINDENT(", OpcodeKind::kFunction, 1, false, 230},  // 146
    {u"_STYLED_PARARIGHTINDENT(", OpcodeKind::kFunction, 1, false, 231},  // 147
    {u"_STYLED_PARAFIRSTLINE(", OpcodeKind::kFunction, 1, false, 229},  // 148
    {u"_STYLED_PARABEFORESPACING(", OpcodeKind::kFunction, 1, false, 233},  // 149
    {u"_STYLED_PARAAFTERSPACING(", OpcodeKind::kFunction, 1, false, 234},  // 150
    {u"_STYLED_PARALINESPACING(", OpcodeKind::kFunction, 1, false, 235},  // 151
    {u"_STYLED_PARAHALIGNMENT(", OpcodeKind::kFunction, 1, false, 232},  // 152
    {u"_STYLED_TXTVALIGN(", OpcodeKind::kFunction, 1, false, 236},  // 153
    {u"_STYLED_TXTLEFTMARGIN(", OpcodeKind::kFunction, 1, false, 239},  // 154
    {u"_STYLED_TXTRIGHTMARGIN(", OpcodeKind::kFunction, 1, false, 240},  // 155
    {u"_STYLED_TXTTOPMARGIN(", OpcodeKind::kFunction, 1, false, 237},  // 156
    {u"_STYLED_TXTBOTTOMMARGIN(", OpcodeKind::kFunction, 1, false, 238},  // 157
    {u"_STYLED_TXTBKGNDCOLOR(", OpcodeKind::kFunction, 1, false, 241},  // 158
    {u"_STYLED_TXTDEFTABSTOP(", OpcodeKind::kFunction, 1, false, 242},  // 159
    {u"_STYLED_LINEALPHA(", OpcodeKind::kFunction, 1, false, 243},  // 160
    {u"_STYLED_FILLPATALPHA(", OpcodeKind::kFunction, 1, false, 244},  // 161
    {u"_STYLED_FILLALPHA(", OpcodeKind::kFunction, 1, false, 245},  // 162
    {u"_STYLED_SHADOWPATALPHA(", OpcodeKind::kFunction, 1, false, 246},  // 163
    {u"_STYLED_SHADOWALPHA(", OpcodeKind::kFunction, 1, false, 247},  // 164
    {u"_STYLED_FONTALPHA(", OpcodeKind::kFunction, 1, false, 248},  // 165
    {u"_HTML2RGB(", OpcodeKind::kFunction, 1, false, 0},  // 166
};

constexpr bool WrittenArgsWithinBound() {
  for (const OpcodeInfo& info : kOpcodes)
    if (info.writtenArgs > kMaxWrittenArgs) return false;
  return true;
}
static_assert(WrittenArgsWithinBound(), "kMaxWrittenArgs is below an opcode's written operands");

// Opcodes 35-53 pair with these, in order.
constexpr std::int32_t kForwardOfReversed[19] = {14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34};

}  // namespace

const OpcodeInfo* GetOpcodeInfo(std::int32_t opcode) {
  return opcode >= 0 && opcode < kOpcodeCount ? &kOpcodes[opcode] : nullptr;
}

std::int32_t OppositeOrderOpcode(std::int32_t opcode) {
  if (opcode >= 35 && opcode <= 53) return kForwardOfReversed[opcode - 35];
  for (std::int32_t i = 0; i < 19; ++i) {
    if (kForwardOfReversed[i] == opcode) return 35 + i;
  }
  return -1;
}

}  // namespace mv
