#include "model/document/mv_style.h"

void CMVStyle::CharacterCells::CopyFrom(const CharacterCells& other) {
  font.CopyFrom(other.font);
  size.CopyFrom(other.size);
  color.CopyFrom(other.color);
  style.CopyFrom(other.style);
  position.CopyFrom(other.position);
  language.CopyFrom(other.language);
  spacing.CopyFrom(other.spacing);
  alpha.CopyFrom(other.alpha);
}

CMVStyle::CMVStyle(std::u16string name, CMVDocument* document) : m_name(std::move(name)), m_document(document) {}

CMVStyle::CMVStyle(const CMVStyle& other) : CMVStyle(std::u16string(), nullptr) { CopyFrom(other); }

CMVStyle::~CMVStyle() = default;

void CMVStyle::CopyFrom(const CMVStyle& other) {
  if (&other == this) return;
  m_name = other.m_name;
  m_includes = other.m_includes;
  line.CopyFrom(other.line);
  lineBegin.CopyFrom(other.lineBegin);
  lineEnd.CopyFrom(other.lineEnd);
  lineEndsSize.CopyFrom(other.lineEndsSize);
  fill.CopyFrom(other.fill);
  shadow.CopyFrom(other.shadow);
  character.CopyFrom(other.character);
  paragraph.CopyFrom(other.paragraph);
  textBlock.CopyFrom(other.textBlock);
  m_document = other.m_document;
}

std::uint8_t CMVStyle::GroupOf(int number) {
  if (number >= 210 && number <= 212) return kLine;
  if (number >= 213 && number <= 215) return kLineEnds;
  if (number >= 216 && number <= 218) return kFill;
  if (number >= 219 && number <= 221) return kShadow;
  if (number >= 222 && number <= 228) return kCharacter;
  if (number >= 229 && number <= 235) return kParagraph;
  if (number >= 236 && number <= 242) return kTextBlock;
  if (number == 243) return kLine;
  if (number == 244 || number == 245) return kFill;
  if (number == 248) return kCharacter;
  return 0;
}

CMVLinkProperty* CMVStyle::CellOf(int number) {
  switch (number) {
    case 210: return &line.linePattern;
    case 211: return &line.lineWeight;
    case 212: return &line.lineColor;
    case 213: return &lineBegin;
    case 214: return &lineEnd;
    case 215: return &lineEndsSize;
    case 216: return &fill.pattern;
    case 217: return &fill.patColor;
    case 218: return &fill.fillColor;
    case 219: return &shadow.pattern;
    case 220: return &shadow.patColor;
    case 221: return &shadow.fillColor;
    case 222: return &character.font;
    case 223: return &character.size;
    case 224: return &character.color;
    case 225: return &character.style;
    case 226: return &character.position;
    case 227: return &character.language;
    case 228: return &character.spacing;
    case 229: return &paragraph.firstIndent;
    case 230: return &paragraph.leftIndent;
    case 231: return &paragraph.rightIndent;
    case 232: return &paragraph.horizontalAlign;
    case 233: return &paragraph.spaceBefore;
    case 234: return &paragraph.spaceAfter;
    case 235: return &paragraph.lineSpacing;
    case 236: return &textBlock.verticalAlign;
    case 237: return &textBlock.topMargin;
    case 238: return &textBlock.bottomMargin;
    case 239: return &textBlock.leftMargin;
    case 240: return &textBlock.rightMargin;
    case 241: return &textBlock.background;
    case 242: return &textBlock.defaultTabStop;
    case 243: return &line.lineAlpha;
    case 244: return &fill.patAlpha;
    case 245: return &fill.fillAlpha;
    case 248: return &character.alpha;
    default: return nullptr;  // 246 and 247 name no style cell
  }
}

CMVLinkProperty* CMVStyle::GetCell(int number) {
  const std::uint8_t group = GroupOf(number);
  if (group == 0 || (m_includes & group) == 0) return nullptr;
  return CellOf(number);
}

std::vector<CMVProperty*> CMVStyle::CellsOfGroups(std::uint8_t groups) {
  std::vector<CMVProperty*> cells;
  for (int number = 210; number <= 242; ++number) {
    if ((GroupOf(number) & groups) != 0) cells.push_back(CellOf(number));
  }
  return cells;
}
