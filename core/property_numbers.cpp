#include "core/property_numbers.h"

#include <array>
#include <charconv>

namespace mv {
namespace {

constexpr PropertyInfo kNoCell{nullptr, nullptr, 0, CellIndex::kNone, CellOwner::kNobody};

// Numbers 0-172: name, script constant, value tag, indices, answered by.
constexpr PropertyInfo kCells[] = {
    {u"0", nullptr, 0, CellIndex::kNone, CellOwner::kNobody},  // 0
    {u"Width", "MVPT_WIDTH", 6, CellIndex::kNone, CellOwner::kPlaced},  // 1
    {u"Height", "MVPT_HEIGHT", 6, CellIndex::kNone, CellOwner::kPlaced},  // 2
    {u"Angle", "MVPT_ANGLE", 6, CellIndex::kNone, CellOwner::kPlacedAndGuides},  // 3
    {u"GPinX", "MVPT_GPINX", 6, CellIndex::kNone, CellOwner::kPlacedAndGuides},  // 4
    {u"GPinY", "MVPT_GPINY", 6, CellIndex::kNone, CellOwner::kPlacedAndGuides},  // 5
    {u"FlipX", "MVPT_FLIPX", 2, CellIndex::kNone, CellOwner::kPlaced},  // 6
    {u"FlipY", "MVPT_FLIPY", 2, CellIndex::kNone, CellOwner::kPlaced},  // 7
    {u"LocPinX", "MVPT_LPINX", 6, CellIndex::kNone, CellOwner::kPlaced},  // 8
    {u"LocPinY", "MVPT_LPINY", 6, CellIndex::kNone, CellOwner::kPlaced},  // 9
    {u"BeginX", "MVPT_BEGINX", 6, CellIndex::kNone, CellOwner::kPlaced},  // 10
    {u"BeginY", "MVPT_BEGINY", 6, CellIndex::kNone, CellOwner::kPlaced},  // 11
    {u"EndX", "MVPT_ENDX", 6, CellIndex::kNone, CellOwner::kPlaced},  // 12
    {u"EndY", "MVPT_ENDY", 6, CellIndex::kNone, CellOwner::kPlaced},  // 13
    {u"Geometry%d.X%d", "MVPT_GEOMETRY_X", 6, CellIndex::kSectionRow, CellOwner::kShapes},  // 14
    {u"Geometry%d.Y%d", "MVPT_GEOMETRY_Y", 6, CellIndex::kSectionRow, CellOwner::kShapes},  // 15
    {u"Geometry%d.A%d", "MVPT_GEOMETRY_A", 6, CellIndex::kSectionRow, CellOwner::kShapes},  // 16
    {u"Geometry%d.B%d", "MVPT_GEOMETRY_B", 6, CellIndex::kSectionRow, CellOwner::kShapes},  // 17
    {u"Geometry%d.C%d", "MVPT_GEOMETRY_C", 6, CellIndex::kSectionRow, CellOwner::kShapes},  // 18
    {u"Geometry%d.D%d", "MVPT_GEOMETRY_D", 6, CellIndex::kSectionRow, CellOwner::kShapes},  // 19
    {u"Geometry%d.Visible", "MVPT_GEOMETRY_VISIBLE", 2, CellIndex::kSection, CellOwner::kShapes},  // 20
    {u"Geometry%d.Filled", "MVPT_GEOMETRY_FILLED", 2, CellIndex::kSection, CellOwner::kShapes},  // 21
    {u"TextBeginX", nullptr, 6, CellIndex::kNone, CellOwner::kPainted},  // 22
    {u"TextBeginY", nullptr, 6, CellIndex::kNone, CellOwner::kPainted},  // 23
    {u"TextEndX", nullptr, 6, CellIndex::kNone, CellOwner::kPainted},  // 24
    {u"TextEndY", nullptr, 6, CellIndex::kNone, CellOwner::kPainted},  // 25
    {u"TextWidth", "MVPT_TEXTWIDTH", 6, CellIndex::kNone, CellOwner::kPainted},  // 26
    {u"TextHeight", "MVPT_TEXTHEIGHT", 6, CellIndex::kNone, CellOwner::kPainted},  // 27
    {u"TextAngle", "MVPT_TEXTANGLE", 6, CellIndex::kNone, CellOwner::kPainted},  // 28
    {u"TextPinX", "MVPT_TEXTPINX", 6, CellIndex::kNone, CellOwner::kPainted},  // 29
    {u"TextPinY", "MVPT_TEXTPINY", 6, CellIndex::kNone, CellOwner::kPainted},  // 30
    {u"TextGPinX", "MVPT_TEXTGPINX", 6, CellIndex::kNone, CellOwner::kPainted},  // 31
    {u"TextGPinY", "MVPT_TEXTGPINY", 6, CellIndex::kNone, CellOwner::kPainted},  // 32
    {u"VerticalAlign", "MVPT_VALIGN", 1, CellIndex::kNone, CellOwner::kPainted},  // 33
    {u"TopMargin", "MVPT_TOPMARGIN", 5, CellIndex::kNone, CellOwner::kPainted},  // 34
    {u"BottomMargin", "MVPT_BOTTOMMARGIN", 5, CellIndex::kNone, CellOwner::kPainted},  // 35
    {u"LeftMargin", "MVPT_LEFTMARGIN", 5, CellIndex::kNone, CellOwner::kPainted},  // 36
    {u"RightMargin", "MVPT_RIGHTMARGIN", 5, CellIndex::kNone, CellOwner::kPainted},  // 37
    {u"TextBkgnd", "MVPT_TEXTBKGND", 4, CellIndex::kNone, CellOwner::kPainted},  // 38
    {u"DefTabStop", "MVPT_DEFTABSTOP", 5, CellIndex::kNone, CellOwner::kPainted},  // 39
    {u"Tab.Align%d", "MVPT_TABALIGN", 1, CellIndex::kRow, CellOwner::kPainted},  // 40
    {u"Tab.Pos%d", "MVPT_TABPOS", 5, CellIndex::kRow, CellOwner::kPainted},  // 41
    {u"TheText", "MVPT_TEXT", 7, CellIndex::kNone, CellOwner::kPainted},  // 42
    {u"LinePattern", "MVPT_LINEPATTERN", 4, CellIndex::kNone, CellOwner::kDrawn},  // 43
    {u"LineWeight", "MVPT_LINEWEIGHT", 4, CellIndex::kNone, CellOwner::kDrawn},  // 44
    {u"LineColor", "MVPT_LINECOLOR", 8, CellIndex::kNone, CellOwner::kDrawn},  // 45
    {u"LineBegin", "MVPT_LINEBEGIN", 4, CellIndex::kNone, CellOwner::kShapesAndConnectors},  // 46
    {u"LineEnd", "MVPT_LINEEND", 4, CellIndex::kNone, CellOwner::kShapesAndConnectors},  // 47
    {u"LineEndsSize", "MVPT_LINEENDSIZE", 1, CellIndex::kNone, CellOwner::kShapesAndConnectors},  // 48
    {u"FillPattern", "MVPT_FILLPATTERN", 4, CellIndex::kNone, CellOwner::kDrawn},  // 49
    {u"FillPatColor", "MVPT_FILLPATCOLOR", 8, CellIndex::kNone, CellOwner::kDrawn},  // 50
    {u"FillColor", "MVPT_FILLCOLOR", 8, CellIndex::kNone, CellOwner::kDrawn},  // 51
    {u"ShadowPattern", "MVPT_SHADOWPATTERN", 4, CellIndex::kNone, CellOwner::kDrawn},  // 52
    {u"ShadowPatColor", "MVPT_SHADOWPATCOLOR", 8, CellIndex::kNone, CellOwner::kDrawn},  // 53
    {u"ShadowColor", "MVPT_SHADOWCOLOR", 8, CellIndex::kNone, CellOwner::kDrawn},  // 54
    {u"LockWidth", "MVPT_LOCKWIDTH", 2, CellIndex::kNone, CellOwner::kPainted},  // 55
    {u"LockHeight", "MVPT_LOCKHEIGHT", 2, CellIndex::kNone, CellOwner::kPainted},  // 56
    {u"LockMoveX", "MVPT_LOCKMOVEX", 2, CellIndex::kNone, CellOwner::kPainted},  // 57
    {u"LockMoveY", "MVPT_LOCKMOVEY", 2, CellIndex::kNone, CellOwner::kPainted},  // 58
    {u"LockAspect", "MVPT_LOCKASPECT", 2, CellIndex::kNone, CellOwner::kPainted},  // 59
    {u"LockCalcWH", "MVPT_LOCKCALCWH", 2, CellIndex::kNone, CellOwner::kPainted},  // 60
    {u"LockRotate", "MVPT_LOCKROTATE", 2, CellIndex::kNone, CellOwner::kPainted},  // 61
    {u"LockDelete", "MVPT_LOCKDELETE", 2, CellIndex::kNone, CellOwner::kPainted},  // 62
    {u"LockBegin", "MVPT_LOCKBEGIN", 2, CellIndex::kNone, CellOwner::kPainted},  // 63
    {u"LockEnd", "MVPT_LOCKEND", 2, CellIndex::kNone, CellOwner::kPainted},  // 64
    {u"LockVertex", "MVPT_LOCKVERTDOT", 2, CellIndex::kNone, CellOwner::kPainted},  // 65
    {u"LockFlipX", "MVPT_LOCKFLIPX", 2, CellIndex::kNone, CellOwner::kPainted},  // 66
    {u"LockFlipY", "MVPT_LOCKFLIPY", 2, CellIndex::kNone, CellOwner::kPainted},  // 67
    {u"ShowObjHandles", "MVPT_SHOWSHAPEHANDLES", 2, CellIndex::kNone, CellOwner::kPainted},  // 68
    {u"ShowCtrlHandles", "MVPT_SHOWCONTROLHANDLES", 2, CellIndex::kNone, CellOwner::kPainted},  // 69
    {u"ShowAlignBox", "MVPT_SHOWALIGNBOX", 2, CellIndex::kNone, CellOwner::kPainted},  // 70
    {u"NonPrinting", "MVPT_NONPRINTING", 2, CellIndex::kNone, CellOwner::kPainted},  // 71
    {u"ResizeBehaviour", "MVPT_RESIZEBEHAVIOUR", 1, CellIndex::kNone, CellOwner::kPainted},  // 72
    {u"ShowText", "MVPT_SHOWTEXT", 2, CellIndex::kNone, CellOwner::kPainted},  // 73
    {u"Variables.X%d", "MVPT_VARIABLE_X", 6, CellIndex::kRow, CellOwner::kPainted},  // 74
    {u"Variables.Y%d", "MVPT_VARIABLE_Y", 6, CellIndex::kRow, CellOwner::kPainted},  // 75
    {u"Controls.X%d", "MVPT_CONTROL_X", 6, CellIndex::kRow, CellOwner::kPainted},  // 76
    {u"Controls.Y%d", "MVPT_CONTROL_Y", 6, CellIndex::kRow, CellOwner::kPainted},  // 77
    {u"Controls.XDyn%d", "MVPT_CONTROL_XDYN", 6, CellIndex::kRow, CellOwner::kPainted},  // 78
    {u"Controls.YDyn%d", "MVPT_CONTROL_YDYN", 6, CellIndex::kRow, CellOwner::kPainted},  // 79
    {u"Controls.XBehaviour%d", "MVPT_CONTROL_XBEHAVIOUR", 1, CellIndex::kRow, CellOwner::kPainted},  // 80
    {u"Controls.YBehaviour%d", "MVPT_CONTROL_YBEHAVIOUR", 1, CellIndex::kRow, CellOwner::kPainted},  // 81
    {u"Controls.Comment%d", "MVPT_CONTROL_COMMENT", 7, CellIndex::kRow, CellOwner::kPainted},  // 82
    {u"Connect.X%d", "MVPT_CONNECT_X", 6, CellIndex::kRow, CellOwner::kPainted},  // 83
    {u"Connect.Y%d", "MVPT_CONNECT_Y", 6, CellIndex::kRow, CellOwner::kPainted},  // 84
    {u"Char.Font%d", "MVPT_CHAR_FONT", 4, CellIndex::kRow, CellOwner::kPainted},  // 85
    {u"Char.Size%d", "MVPT_CHAR_SIZE", 3, CellIndex::kRow, CellOwner::kPainted},  // 86
    {u"Char.Color%d", "MVPT_CHAR_COLOR", 8, CellIndex::kRow, CellOwner::kPainted},  // 87
    {u"Char.Style%d", "MVPT_CHAR_STYLE", 1, CellIndex::kRow, CellOwner::kPainted},  // 88
    {u"Char.Count%d", nullptr, 4, CellIndex::kRow, CellOwner::kPainted},  // 89
    {u"Char.Pos%d", "MVPT_CHAR_POS", 1, CellIndex::kRow, CellOwner::kPainted},  // 90
    {u"Char.Language%d", "MVPT_CHAR_LANGUAGE", 1, CellIndex::kRow, CellOwner::kPainted},  // 91
    {u"Char.Spacing%d", "MVPT_CHAR_SPACING", 3, CellIndex::kRow, CellOwner::kPainted},  // 92
    {u"Char.Hyperlink%d", "MVPT_CHAR_HYPERLINK", 4, CellIndex::kRow, CellOwner::kPainted},  // 93
    {u"Para.FirstInd%d", "MVPT_PARA_FIRSTIND", 5, CellIndex::kRow, CellOwner::kPainted},  // 94
    {u"Para.LeftInd%d", "MVPT_PARA_LEFTIND", 5, CellIndex::kRow, CellOwner::kPainted},  // 95
    {u"Para.RightInd%d", "MVPT_PARA_RIGHTIND", 5, CellIndex::kRow, CellOwner::kPainted},  // 96
    {u"Para.HAlign%d", "MVPT_PARA_HALIGN", 1, CellIndex::kRow, CellOwner::kPainted},  // 97
    {u"Para.Count%d", nullptr, 4, CellIndex::kRow, CellOwner::kPainted},  // 98
    {u"Para.BeforeSpacing%d", "MVPT_PARA_BEFORESPACING", 5, CellIndex::kRow, CellOwner::kPainted},  // 99
    {u"Para.AfterSpacing%d", "MVPT_PARA_AFTERSPACING", 5, CellIndex::kRow, CellOwner::kPainted},  // 100
    {u"Para.LineSpacing%d", "MVPT_PARA_LINESPACING", 3, CellIndex::kRow, CellOwner::kPainted},  // 101
    {u"Actions.Action%d", "MVPT_ACTION_ACTION", 1, CellIndex::kRow, CellOwner::kPainted},  // 102
    {u"Actions.Menu%d", "MVPT_ACTION_MENU", 7, CellIndex::kRow, CellOwner::kPainted},  // 103
    {u"Actions.Prompt%d", "MVPT_ACTION_PROMPT", 7, CellIndex::kRow, CellOwner::kPainted},  // 104
    {u"Actions.Checked%d", "MVPT_ACTION_CHECKED", 2, CellIndex::kRow, CellOwner::kPainted},  // 105
    {u"Actions.Disabled%d", "MVPT_ACTION_DISABLED", 2, CellIndex::kRow, CellOwner::kPainted},  // 106
    {u"CustomProp.Label%d", "MVPT_CUSTOM_LABEL", 7, CellIndex::kRow, CellOwner::kPainted},  // 107
    {u"CustomProp.Prompt%d", "MVPT_CUSTOM_PROMPT", 7, CellIndex::kRow, CellOwner::kPainted},  // 108
    {u"CustomProp.Type%d", "MVPT_CUSTOM_TYPE", 1, CellIndex::kRow, CellOwner::kPainted},  // 109
    {u"CustomProp.Format%d", "MVPT_CUSTOM_FORMAT", 7, CellIndex::kRow, CellOwner::kPainted},  // 110
    {u"CustomProp.Value%d", "MVPT_CUSTOM_VALUE", 7, CellIndex::kRow, CellOwner::kPainted},  // 111
    {u"CustomProp.Invisible%d", "MVPT_CUSTOM_INVISIBLE", 2, CellIndex::kRow, CellOwner::kPainted},  // 112
    {u"CustomProp.Verify%d", "MVPT_CUSTOM_VERIFY", 2, CellIndex::kRow, CellOwner::kPainted},  // 113
    {u"DocTitle", nullptr, 7, CellIndex::kNone, CellOwner::kDocument},  // 114
    {u"DocSubj", nullptr, 7, CellIndex::kNone, CellOwner::kDocument},  // 115
    {u"DocAuthor", nullptr, 7, CellIndex::kNone, CellOwner::kDocument},  // 116
    {u"DocCompany", nullptr, 7, CellIndex::kNone, CellOwner::kDocument},  // 117
    {u"DocDesc", nullptr, 7, CellIndex::kNone, CellOwner::kDocument},  // 118
    {u"DocSnapSens", nullptr, 3, CellIndex::kNone, CellOwner::kDocument},  // 119
    {u"DocPageSizeX", nullptr, 6, CellIndex::kNone, CellOwner::kDocument},  // 120
    {u"DocPageSizeY", nullptr, 6, CellIndex::kNone, CellOwner::kDocument},  // 121
    {u"DocShadowOffsetX", nullptr, 6, CellIndex::kNone, CellOwner::kDocument},  // 122
    {u"DocShadowOffsetY", nullptr, 6, CellIndex::kNone, CellOwner::kDocument},  // 123
    {u"DocScale", nullptr, 6, CellIndex::kNone, CellOwner::kDocument},  // 124
    {u"PageName", nullptr, 7, CellIndex::kNone, CellOwner::kPage},  // 125
    {u"EventMove", nullptr, 0, CellIndex::kNone, CellOwner::kPlaced},  // 126
    {u"EventResize", nullptr, 0, CellIndex::kNone, CellOwner::kPlaced},  // 127
    {u"EventDblClick", nullptr, 0, CellIndex::kNone, CellOwner::kPlaced},  // 128
    {u"ConnectObjBegin", "MVPT_CONNECTOBJBEGIN", 4, CellIndex::kNone, CellOwner::kPlaced},  // 129
    {u"ConnectObjEnd", "MVPT_CONNECTOBJEND", 4, CellIndex::kNone, CellOwner::kPlaced},  // 130
    {u"ConnectTypeBegin", "MVPT_CONNECTTYPEBEGIN", 1, CellIndex::kNone, CellOwner::kPlaced},  // 131
    {u"ConnectTypeEnd", "MVPT_CONNECTTYPEEND", 1, CellIndex::kNone, CellOwner::kPlaced},  // 132
    {u"TextFlipX", "MVPT_TEXTFLIPX", 2, CellIndex::kNone, CellOwner::kPainted},  // 133
    {u"TextFlipY", "MVPT_TEXTFLIPY", 2, CellIndex::kNone, CellOwner::kPainted},  // 134
    {u"TextEventMove", nullptr, 0, CellIndex::kNone, CellOwner::kPainted},  // 135
    {u"TextEventResize", nullptr, 0, CellIndex::kNone, CellOwner::kPainted},  // 136
    {u"TextEventDblClick", nullptr, 0, CellIndex::kNone, CellOwner::kPainted},  // 137
    {u"TextConnectObjBegin", nullptr, 4, CellIndex::kNone, CellOwner::kPainted},  // 138
    {u"TextConnectObjEnd", nullptr, 4, CellIndex::kNone, CellOwner::kPainted},  // 139
    {u"TextConnectTypeBegin", nullptr, 1, CellIndex::kNone, CellOwner::kPainted},  // 140
    {u"TextConnectTypeEnd", nullptr, 1, CellIndex::kNone, CellOwner::kPainted},  // 141
    {u"Layer", "MVPT_LAYER", 4, CellIndex::kNone, CellOwner::kPaintedAndGuides},  // 142
    {u"Hyperlink", "MVPT_HYPERLINK", 4, CellIndex::kNone, CellOwner::kPainted},  // 143
    {u"DblClick", "MVPT_DBLCLICK", 1, CellIndex::kNone, CellOwner::kPainted},  // 144
    {u"ActionDblClick", "MVPT_DBLCLICKACTION", 1, CellIndex::kNone, CellOwner::kPainted},  // 145
    {u"ObjName", nullptr, 7, CellIndex::kNone, CellOwner::kPaintedAndGuides},  // 146
    {u"ObjDescription", nullptr, 7, CellIndex::kNone, CellOwner::kPaintedAndGuides},  // 147
    {u"CornersRounding", "MVPT_ROUNDCORNERS", 6, CellIndex::kNone, CellOwner::kShapesAndConnectors},  // 148
    {u"ConnectMode", nullptr, 2, CellIndex::kNone, CellOwner::kDocument},  // 149
    {u"ConnectorKneeLimit", nullptr, 4, CellIndex::kNone, CellOwner::kDocument},  // 150
    {u"ConnectBypassGroups", nullptr, 2, CellIndex::kNone, CellOwner::kDocument},  // 151
    {u"EventPagesReorder", nullptr, 0, CellIndex::kNone, CellOwner::kDocument},  // 152
    {u"EventPagesCount", nullptr, 0, CellIndex::kNone, CellOwner::kDocument},  // 153
    {u"EventIdle", nullptr, 0, CellIndex::kNone, CellOwner::kDocument},  // 154
    {u"EventTimer", nullptr, 0, CellIndex::kNone, CellOwner::kDocument},  // 155
    {u"EventLoad", nullptr, 0, CellIndex::kNone, CellOwner::kDocument},  // 156
    {u"CharPropEvent", nullptr, 0, CellIndex::kNone, CellOwner::kPainted},  // 157
    {u"EventFileName", nullptr, 0, CellIndex::kNone, CellOwner::kDocument},  // 158
    {u"LineAlpha", nullptr, 1, CellIndex::kNone, CellOwner::kDrawn},  // 159
    {u"FillPatAlpha", nullptr, 1, CellIndex::kNone, CellOwner::kDrawn},  // 160
    {u"FillAlpha", nullptr, 1, CellIndex::kNone, CellOwner::kDrawn},  // 161
    {u"ShadowPatAlpha", nullptr, 1, CellIndex::kNone, CellOwner::kDrawn},  // 162
    {u"ShadowAlpha", nullptr, 1, CellIndex::kNone, CellOwner::kDrawn},  // 163
    {u"TextBkgndAlpha", nullptr, 1, CellIndex::kNone, CellOwner::kPainted},  // 164
    {u"Char.Alpha%d", nullptr, 1, CellIndex::kRow, CellOwner::kPainted},  // 165
    {u"TextureID", nullptr, 4, CellIndex::kNone, CellOwner::kNobody},  // 166
    {nullptr, nullptr, 0, CellIndex::kNone, CellOwner::kNobody},  // 167
    {u"Para.Bullet%d", nullptr, 1, CellIndex::kRow, CellOwner::kPainted},  // 168
    {u"Para.BulletChar%d", nullptr, 4, CellIndex::kRow, CellOwner::kPainted},  // 169
    {u"Para.BulletFont%d", nullptr, 4, CellIndex::kRow, CellOwner::kPainted},  // 170
    {u"Para.BulletSize%d", nullptr, 3, CellIndex::kRow, CellOwner::kPainted},  // 171
    {u"Para.BulletColor%d", nullptr, 8, CellIndex::kRow, CellOwner::kPainted},  // 172
};
static_assert(sizeof(kCells) / sizeof(kCells[0]) == kLastCellNameNumber + 1);

// Numbers 210-248: cells of named styles; they have no cell name of their own
// (formulas print them as _STYLED_ calls). 246 and 247 name no style cell.
constexpr PropertyInfo kStyleCells[] = {
    {nullptr, nullptr, 4, CellIndex::kNone, CellOwner::kStyle},  // 210
    {nullptr, nullptr, 4, CellIndex::kNone, CellOwner::kStyle},  // 211
    {nullptr, nullptr, 8, CellIndex::kNone, CellOwner::kStyle},  // 212
    {nullptr, nullptr, 4, CellIndex::kNone, CellOwner::kStyle},  // 213
    {nullptr, nullptr, 4, CellIndex::kNone, CellOwner::kStyle},  // 214
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 215
    {nullptr, nullptr, 4, CellIndex::kNone, CellOwner::kStyle},  // 216
    {nullptr, nullptr, 8, CellIndex::kNone, CellOwner::kStyle},  // 217
    {nullptr, nullptr, 8, CellIndex::kNone, CellOwner::kStyle},  // 218
    {nullptr, nullptr, 4, CellIndex::kNone, CellOwner::kStyle},  // 219
    {nullptr, nullptr, 8, CellIndex::kNone, CellOwner::kStyle},  // 220
    {nullptr, nullptr, 8, CellIndex::kNone, CellOwner::kStyle},  // 221
    {nullptr, nullptr, 4, CellIndex::kNone, CellOwner::kStyle},  // 222
    {nullptr, nullptr, 3, CellIndex::kNone, CellOwner::kStyle},  // 223
    {nullptr, nullptr, 8, CellIndex::kNone, CellOwner::kStyle},  // 224
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 225
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 226
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 227
    {nullptr, nullptr, 3, CellIndex::kNone, CellOwner::kStyle},  // 228
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 229
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 230
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 231
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 232
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 233
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 234
    {nullptr, nullptr, 3, CellIndex::kNone, CellOwner::kStyle},  // 235
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 236
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 237
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 238
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 239
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 240
    {nullptr, nullptr, 8, CellIndex::kNone, CellOwner::kStyle},  // 241
    {nullptr, nullptr, 5, CellIndex::kNone, CellOwner::kStyle},  // 242
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 243
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 244
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 245
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 246
    {nullptr, nullptr, 1, CellIndex::kNone, CellOwner::kStyle},  // 247
    {nullptr, nullptr, 8, CellIndex::kNone, CellOwner::kStyle},  // 248
};
static_assert(sizeof(kStyleCells) / sizeof(kStyleCells[0]) == kLastStyleNumber - kFirstStyleNumber + 1);

}  // namespace

const PropertyInfo& GetPropertyInfo(int number) {
  if (number >= 0 && number <= kLastCellNameNumber) return kCells[number];
  if (IsStyleNumber(number)) return kStyleCells[number - kFirstStyleNumber];
  return kNoCell;
}

bool IsStyleNumber(int number) { return number >= kFirstStyleNumber && number <= kLastStyleNumber; }

int TextNumberToOwnerNumber(int n) {
  switch (n) {
    case 1: return 26;
    case 2: return 27;
    case 3: return 28;
    case 4: return 31;
    case 5: return 32;
    case 6: return 133;
    case 7: return 134;
    case 8: return 29;
    case 9: return 30;
    case 10: case 11: case 12: case 13: return n + 12;
    case 126: case 127: case 128: return n + 9;
    case 129: case 130: case 131: case 132: return n + 9;
    case 166: return 167;
    default: return n;
  }
}

}  // namespace mv

namespace {

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Matches `text` against a name pattern whose "%d" stand for decimal numbers;
// fills up to two numbers in order.
bool MatchPattern(std::u16string_view pattern, std::u16string_view text, int* numbers, int& count) {
  std::size_t p = 0, t = 0;
  count = 0;
  while (p < pattern.size()) {
    if (pattern[p] == u'%' && p + 1 < pattern.size() && pattern[p + 1] == u'd') {
      std::size_t start = t;
      long long value = 0;
      while (t < text.size() && text[t] >= u'0' && text[t] <= u'9' && t - start < 9) value = value * 10 + (text[t++] - u'0');
      if (t == start || count == 2) return false;
      numbers[count++] = static_cast<int>(value);
      p += 2;
      continue;
    }
    if (t >= text.size() || Upper(pattern[p]) != Upper(text[t])) return false;
    ++p;
    ++t;
  }
  return t == text.size();
}

// The names the scanner reads in place of the printed ones.
const char16_t* ReadableName(int number) {
  switch (number) {
    case 89: return u"Char.CharCount%d";
    case 98: return u"Para.CharCount%d";
    case 166: return u"FillTexture";
    default: return mv::GetPropertyInfo(number).name;
  }
}

}  // namespace

std::u16string FormatCellName(int number, int section, int row) {
  std::u16string out;
  AppendCellName(out, number, section, row);
  return out;
}

void AppendCellName(std::u16string& out, int number, int section, int row) {
  const mv::PropertyInfo& info = mv::GetPropertyInfo(number);
  if (info.name == nullptr) return;
  int args[2] = {0, 0};
  switch (info.index) {
    case mv::CellIndex::kNone: break;
    case mv::CellIndex::kRow: args[0] = row; break;
    case mv::CellIndex::kSection: args[0] = section; break;
    case mv::CellIndex::kSectionRow: args[0] = section; args[1] = row; break;
  }
  int next = 0;
  for (const char16_t* p = info.name; *p; ++p) {
    if (p[0] == u'%' && p[1] == u'd') {
      char digits[16];
      const char* end = std::to_chars(digits, digits + sizeof digits, args[next++ & 1]).ptr;
      for (const char* d = digits; d != end; ++d) out.push_back(static_cast<char16_t>(*d));
      ++p;
    } else {
      out.push_back(*p);
    }
  }
}

std::optional<MVParsedCellName> ParseCellName(std::u16string_view text) {
  for (int number = 1; number <= mv::kLastCellNameNumber; ++number) {
    int numbers[2] = {0, 0};
    int count = 0;
    const char16_t* pattern = ReadableName(number);
    if (pattern == nullptr || !MatchPattern(pattern, text, numbers, count)) continue;
    MVParsedCellName out;
    out.number = number;
    switch (mv::GetPropertyInfo(number).index) {
      case mv::CellIndex::kNone: break;
      case mv::CellIndex::kRow: out.row = numbers[0]; break;
      case mv::CellIndex::kSection: out.section = numbers[0]; break;
      case mv::CellIndex::kSectionRow: out.section = numbers[0]; out.row = numbers[1]; break;
    }
    return out;
  }
  return std::nullopt;
}
