#include "formula/formula_functions.h"

#include <cstring>
#include <iterator>

namespace mv {
namespace {

using K = FunctionKind;
using L = LeadArgument;

constexpr FunctionDef kFunctions[] = {
    {"ABS", false, K::kPlain, 54, 1, L::kNone, 0, 0},
    {"ACOS", false, K::kPlain, 55, 1, L::kNone, 0, 0},
    {"AND", true, K::kPlain, 56, 2, L::kNone, 0, 0},
    {"ANG360", false, K::kPlain, 57, 1, L::kNone, 0, 0},
    {"ASIN", false, K::kPlain, 58, 1, L::kNone, 0, 0},
    {"ATAN", false, K::kPlain, 59, 1, L::kNone, 0, 0},
    {"ATAN2", false, K::kPlain, 60, 2, L::kNone, 0, 0},
    {"IF", false, K::kIf, 4, 3, L::kNone, 0, 0},
    {"NOT", true, K::kPlain, 61, 1, L::kNone, 0, 0},
    {"OR", true, K::kPlain, 62, 2, L::kNone, 0, 0},
    {"COS", false, K::kPlain, 63, 1, L::kNone, 0, 0},
    {"COSH", false, K::kPlain, 64, 1, L::kNone, 0, 0},
    {"DEG", false, K::kPlain, 65, 1, L::kNone, 0, 0},
    {"LN", false, K::kPlain, 66, 1, L::kNone, 0, 0},
    {"LG10", false, K::kPlain, 67, 1, L::kNone, 0, 0},
    {"MAX", false, K::kPlain, 68, 2, L::kNone, 0, 0},
    {"MIN", false, K::kPlain, 69, 2, L::kNone, 0, 0},
    {"PI", false, K::kPi, 0, 0, L::kNone, 0, 0},
    {"POW", false, K::kPlain, 70, 2, L::kNone, 0, 0},
    {"RAD", false, K::kPlain, 71, 1, L::kNone, 0, 0},
    {"RAND", false, K::kPlain, 72, 0, L::kNone, 0, 0},
    {"SIGN", false, K::kPlain, 73, 1, L::kNone, 0, 0},
    {"SIN", false, K::kPlain, 74, 1, L::kNone, 0, 0},
    {"SINH", false, K::kPlain, 75, 1, L::kNone, 0, 0},
    {"SQRT", false, K::kPlain, 76, 1, L::kNone, 0, 0},
    {"TAN", false, K::kPlain, 77, 1, L::kNone, 0, 0},
    {"TANH", false, K::kPlain, 78, 1, L::kNone, 0, 0},
    {"WORLDX", false, K::kObject, 79, 2, L::kNone, 0, 0},
    {"WORLDY", false, K::kObject, 80, 2, L::kNone, 0, 0},
    {"LOCALX", false, K::kObject, 81, 2, L::kNone, 0, 0},
    {"LOCALY", false, K::kObject, 82, 2, L::kNone, 0, 0},
    {"HYP", false, K::kPlain, 83, 2, L::kNone, 0, 0},
    {"HIP", false, K::kPlain, 83, 2, L::kNone, 0, 0},
    {"FABS", false, K::kPlain, 84, 1, L::kNone, 0, 0},
    {"ELLIPSE_ASPECT", false, K::kEllipse, 85, 4, L::kNone, 0, 0},
    {"ELLIPSE_ANGLE", false, K::kEllipse, 86, 4, L::kNone, 0, 0},
    {"TEXTWIDTH", true, K::kObject, 87, 1, L::kNone, 0, 0},
    {"TEXTHEIGHT", true, K::kObject, 88, 2, L::kNone, 0, 0},
    {"SETF", false, K::kObject, 89, 1, L::kString, 0, 0},
    {"CENTERX", false, K::kObject, 90, 0, L::kNone, 0, 0},
    {"CENTERY", false, K::kObject, 91, 0, L::kNone, 0, 0},
    {"MOD", true, K::kPlain, 92, 2, L::kNone, 0, 0},
    {"FLOOR", false, K::kPlain, 93, 1, L::kNone, 0, 0},
    {"EVALTEXT", false, K::kPlain, 94, 1, L::kNone, 0, 0},
    {"VALTOTEXT", false, K::kPlain, 95, 1, L::kNone, 0, 0},
    {"VALTOTEXTMES", false, K::kObject, 96, 1, L::kNone, 0, 0},
    {"TIME", false, K::kDateTime, 97, 0, L::kNone, 0, 0},
    {"DATE", false, K::kDateTime, 98, 0, L::kNone, 0, 0},
    {"TEXTLEFT", false, K::kPlain, 99, 2, L::kNone, 0, 0},
    {"TEXTRIGHT", false, K::kPlain, 100, 2, L::kNone, 0, 0},
    {"TEXTLENGTH", false, K::kPlain, 101, 1, L::kNone, 0, 0},
    {"XOR", true, K::kPlain, 102, 2, L::kNone, 0, 0},
    {"GRAVITY", false, K::kPlain, 103, 3, L::kNone, 0, 0},
    {"AUTHORNAME", false, K::kDocCell, 0, 0, L::kNone, 116, 0},
    {"AUTORNAME", false, K::kDocCell, 0, 0, L::kNone, 116, 0},
    {"COMPANYNAME", false, K::kDocCell, 0, 0, L::kNone, 117, 0},
    {"TITLE", false, K::kDocCell, 0, 0, L::kNone, 114, 0},
    {"FILENAME", false, K::kObject, 104, 0, L::kNone, 0, 0},
    {"PAGENAME", true, K::kDocCell, 0, 0, L::kNone, 125, 0},
    {"CIRCLE_CENTERX", false, K::kPlain, 105, 6, L::kNone, 0, 0},
    {"CIRCLE_CENTERY", false, K::kPlain, 106, 6, L::kNone, 0, 0},
    {"PAGENUMBER", false, K::kObject, 107, 0, L::kNone, 0, 0},
    {"PAGESCOUNT", false, K::kObject, 108, 0, L::kNone, 0, 0},
    {"PAGEWIDTH", true, K::kPageSize, 0, 0, L::kNone, 120, 0},
    {"PAGEHEIGHT", true, K::kPageSize, 0, 0, L::kNone, 121, 0},
    {"FULLFILENAME", false, K::kObject, 109, 0, L::kNone, 0, 0},
    {"SCALE", true, K::kObject, 110, 0, L::kNone, 0, 0},
    {"CIRCLES3RD_X", false, K::kPlain, 111, 5, L::kNone, 0, 0},
    {"CIRCLES3RD_Y", false, K::kPlain, 112, 5, L::kNone, 0, 0},
    {"MEASURE", false, K::kObject, 113, 0, L::kNone, 0, 0},
    {"CUT", false, K::kPlain, 114, 2, L::kNone, 0, 0},
    {"ROUND", false, K::kPlain, 115, 2, L::kNone, 0, 0},
    {"RGB", false, K::kPlain, 116, 3, L::kNone, 0, 0},
    {"CMYK", false, K::kPlain, 117, 4, L::kNone, 0, 0},
    {"CHR", false, K::kPlain, 118, 1, L::kNone, 0, 0},
    {"HTML2RGB", false, K::kPlain, 166, 1, L::kNone, 0, 0},
    {"CONNECTBEGINX", false, K::kObject, 119, 3, L::kNone, 0, 0},
    {"CONNECTBEGINY", false, K::kObject, 120, 3, L::kNone, 0, 0},
    {"CONNECTENDX", false, K::kObject, 121, 3, L::kNone, 0, 0},
    {"CONNECTENDY", false, K::kObject, 122, 3, L::kNone, 0, 0},
    {"GLUETOSERVICE", false, K::kObject, 123, 0, L::kTwoIntegers, 0, 0},
    {"CALLTHIS", false, K::kObject, 124, 0, L::kString, 0, 0},
    {"CALLTHIS_1ARG", false, K::kObject, 125, 1, L::kString, 0, 0},
    {"CALLTHIS_2ARGS", false, K::kObject, 126, 2, L::kString, 0, 0},
    {"STYLED_LINECOLOR", false, K::kStyled, 127, 0, L::kNone, 212, 8},
    {"STYLED_LINEWEIGHT", false, K::kStyled, 128, 0, L::kNone, 211, 4},
    {"STYLED_LINEPATTERN", false, K::kStyled, 129, 0, L::kNone, 210, 4},
    {"STYLED_LINEALPHA", false, K::kStyled, 160, 0, L::kNone, 243, 1},
    {"STYLED_LINEBEGIN", false, K::kStyled, 130, 0, L::kNone, 213, 4},
    {"STYLED_LINEEND", false, K::kStyled, 131, 0, L::kNone, 214, 4},
    {"STYLED_ENDSSIZE", false, K::kStyled, 132, 0, L::kNone, 215, 1},
    {"STYLED_FILLPATCOLOR", false, K::kStyled, 133, 0, L::kNone, 217, 8},
    {"STYLED_FILLCOLOR", false, K::kStyled, 134, 0, L::kNone, 218, 8},
    {"STYLED_FILLPATTERN", false, K::kStyled, 135, 0, L::kNone, 216, 4},
    {"STYLED_FILLPATALPHA", false, K::kStyled, 161, 0, L::kNone, 244, 1},
    {"STYLED_FILLALPHA", false, K::kStyled, 162, 0, L::kNone, 245, 1},
    {"STYLED_SHADOWPATCOLOR", false, K::kStyled, 136, 0, L::kNone, 220, 8},
    {"STYLED_SHADOWCOLOR", false, K::kStyled, 137, 0, L::kNone, 221, 8},
    {"STYLED_SHADOWPATTERN", false, K::kStyled, 138, 0, L::kNone, 219, 4},
    {"STYLED_SHADOWPATALPHA", false, K::kStyled, 163, 0, L::kNone, 246, 1},
    {"STYLED_SHADOWALPHA", false, K::kStyled, 164, 0, L::kNone, 247, 1},
    {"STYLED_FONTNUM", false, K::kStyled, 139, 0, L::kNone, 222, 4},
    {"STYLED_FONTCHARLANG", false, K::kStyled, 140, 0, L::kNone, 227, 1},
    {"STYLED_FONTCOLOR", false, K::kStyled, 141, 0, L::kNone, 224, 8},
    {"STYLED_FONTALPHA", false, K::kStyled, 165, 0, L::kNone, 248, 8},
    {"STYLED_FONTSTYLE", false, K::kStyled, 142, 0, L::kNone, 225, 1},
    {"STYLED_FONTSIZE", false, K::kStyled, 143, 0, L::kNone, 223, 3},
    {"STYLED_FONTPOS", false, K::kStyled, 144, 0, L::kNone, 226, 1},
    {"STYLED_FONTSPACING", false, K::kStyled, 145, 0, L::kNone, 228, 3},
    {"STYLED_PARALEFTINDENT", false, K::kStyled, 146, 0, L::kNone, 230, 5},
    {"STYLED_PARARIGHTINDENT", false, K::kStyled, 147, 0, L::kNone, 231, 5},
    {"STYLED_PARAFIRSTLINE", false, K::kStyled, 148, 0, L::kNone, 229, 5},
    {"STYLED_PARABEFORESPACING", false, K::kStyled, 149, 0, L::kNone, 233, 5},
    {"STYLED_PARAAFTERSPACING", false, K::kStyled, 150, 0, L::kNone, 234, 5},
    {"STYLED_PARALINESPACING", false, K::kStyled, 151, 0, L::kNone, 235, 3},
    {"STYLED_PARAHALIGNMENT", false, K::kStyled, 152, 0, L::kNone, 232, 1},
    {"STYLED_TXTVALIGN", false, K::kStyled, 153, 0, L::kNone, 236, 1},
    {"STYLED_TXTLEFTMARGIN", false, K::kStyled, 154, 0, L::kNone, 239, 5},
    {"STYLED_TXTRIGHTMARGIN", false, K::kStyled, 155, 0, L::kNone, 240, 5},
    {"STYLED_TXTTOPMARGIN", false, K::kStyled, 156, 0, L::kNone, 237, 5},
    {"STYLED_TXTBOTTOMMARGIN", false, K::kStyled, 157, 0, L::kNone, 238, 5},
    {"STYLED_TXTBKGNDCOLOR", false, K::kStyled, 158, 0, L::kNone, 241, 8},
    {"STYLED_TXTDEFTABSTOP", false, K::kStyled, 159, 0, L::kNone, 242, 5},
};

}  // namespace

const FunctionDef* GetFunctionTable(int& count) {
  count = static_cast<int>(std::size(kFunctions));
  return kFunctions;
}

const FunctionDef& GetFunction(int index) { return kFunctions[index]; }

int FindFunction(const char* name) {
  for (int i = 0; i < static_cast<int>(std::size(kFunctions)); ++i)
    if (std::strcmp(kFunctions[i].name, name) == 0) return i;
  return -1;
}

}  // namespace mv
