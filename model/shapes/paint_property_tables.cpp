// The paint object's sections of the shape property grid: protection,
// miscellaneous and the row sections; the text sections come from the text
// block, the placement sections from the placed object.
#include <memory>

#include "model/shapes/paint.h"
#include "model/shapes/property_table_builder.h"

using mv::PropertyTableBuilder;

namespace {

constexpr int kPlain = PropertyTableBuilder::kPlain;
constexpr int kLength = PropertyTableBuilder::kLength;
constexpr int kYesNo = PropertyTableBuilder::kYesNo;
constexpr int kText = PropertyTableBuilder::kQuoted;

// One table row per section row: its number, then the cells `fill` adds.
template <typename Rows, typename Fill>
std::unique_ptr<CMVSITable> RowSectionTable(CMVSIOwner& owner, std::uint32_t kind, const char16_t* title,
                                            std::initializer_list<const char16_t*> columns, const Rows& rows,
                                            Fill fill) {
  if (rows.empty()) return nullptr;
  PropertyTableBuilder b(owner, kind, title);
  b.Columns(columns);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    b.Row().Caption(mv::DecimalText(static_cast<std::int64_t>(i) + 1));
    fill(b, *rows[i]);
  }
  return b.Take();
}

}  // namespace

bool CMVPaint::IsTextTableKind(std::uint32_t kind) {
  return kind == 512 || kind == 1024 || kind == 2048 || kind == 4096 || kind == 0x8000 || kind == 0x20000;
}

std::unique_ptr<CMVSITable> CMVPaint::GetPropertyTable(std::uint32_t kind) {
  std::unique_ptr<CMVSITable> table;
  switch (kind) {
    case kTableProtection: {
      // The shared defaults while the object has made no cells of its own:
      // showing the table makes none.
      auto& p = const_cast<CMVProtectionCells&>(Protection());
      PropertyTableBuilder b(*AsSIOwner(), kind, u"Protection");
      b.Row().Pair(u"LockWidth", p.lockWidth, 55, kYesNo).Pair(u"LockFlipX", p.lockFlipX, 66, kYesNo);
      b.Row().Pair(u"LockHeight", p.lockHeight, 56, kYesNo).Pair(u"LockFlipY", p.lockFlipY, 67, kYesNo);
      b.Row().Pair(u"LockMoveX", p.lockMoveX, 57, kYesNo).Pair(u"LockRotate", p.lockRotate, 61, kYesNo);
      b.Row().Pair(u"LockMoveY", p.lockMoveY, 58, kYesNo).Pair(u"LockDelete", p.lockDelete, 62, kYesNo);
      b.Row().Pair(u"LockBegin", p.lockBegin, 63, kYesNo).Pair(u"LockAspect", p.lockAspect, 59, kYesNo);
      b.Row().Pair(u"LockEnd", p.lockEnd, 64, kYesNo).Pair(u"LockCalcWH", p.lockCalcWH, 60, kYesNo);
      b.Row().Pair(u"LockVertex", p.lockVertex, 65, kYesNo);
      table = b.Take();
      break;
    }
    case kTableMisc: {
      auto& m = const_cast<CMVMiscCells&>(Misc());
      PropertyTableBuilder b(*AsSIOwner(), kind, u"Miscellaneous");
      b.Row().Pair(u"ObjHandles", m.showObjHandles, 68, kYesNo);
      b.Row().Pair(u"AlignBox", m.showAlignBox, 70, kYesNo).Pair(u"CtrlHandles", m.showCtrlHandles, 69, kYesNo);
      b.Row().Pair(u"NonPrinting", m.nonPrinting, 71, kYesNo).Pair(u"ShowText", m.showText, 73, kYesNo);
      auto& click = const_cast<CMVSettingCells&>(Settings());
      b.Row().Pair(u"DblClick", click.dblClick, 144, kPlain).Pair(u"ActionDblClick", click.actionDblClick, 145, kPlain);
      table = b.Take();
      break;
    }
    case kSectionConnections:
      table = RowSectionTable(*AsSIOwner(), kind, u"Connect", {u"X", u"Y"}, m_connections,
                              [](PropertyTableBuilder& b, CMVPointRow& r) {
                                b.Cell(r.x, 83, kLength).Cell(r.y, 84, kLength);
                              });
      break;
    case kSectionControls:
      table = RowSectionTable(
          *AsSIOwner(), kind, u"Controls", {u"X", u"Y", u"XDyn", u"YDyn", u"XBehaviour", u"YBehaviour", u"Comment"},
          RareRows().controls, [](PropertyTableBuilder& b, CMVControlPoint& r) {
            b.Cell(r.x, 76, kLength).Cell(r.y, 77, kLength).Cell(r.xDyn, 78, kLength).Cell(r.yDyn, 79, kLength);
            b.Cell(r.xBehaviour, 80, kPlain).Cell(r.yBehaviour, 81, kPlain).Cell(r.comment, 82, kText);
          });
      break;
    case kSectionVariables:
      table = RowSectionTable(*AsSIOwner(), kind, u"Variables", {u"X", u"Y"}, RareRows().variables,
                              [](PropertyTableBuilder& b, CMVPointRow& r) {
                                b.Cell(r.x, 74, kPlain).Cell(r.y, 75, kPlain);
                              });
      break;
    case kSectionActions:
      table = RowSectionTable(*AsSIOwner(), kind, u"Actions", {u"Action", u"Menu", u"Prompt", u"Checked", u"Disabled"},
                              RareRows().actions, [](PropertyTableBuilder& b, CMVActionRow& r) {
                                b.Cell(r.action, 102, kPlain).Cell(r.menu, 103, kText).Cell(r.prompt, 104, kText);
                                b.Cell(r.checked, 105, kYesNo).Cell(r.disabled, 106, kYesNo);
                              });
      break;
    case kSectionCustomProps:
      table = RowSectionTable(
          *AsSIOwner(), kind, u"Custom Properties", {u"Label", u"Prompt", u"Type", u"Format", u"Value", u"Invisible", u"Verify"},
          RareRows().customProps, [](PropertyTableBuilder& b, CMVCustomProp& r) {
            b.Cell(r.label, 107, kText).Cell(r.prompt, 108, kText).Cell(r.type, 109, kPlain);
            b.Cell(r.format, 110, kText).Cell(r.value, 111, kText);
            b.Cell(r.invisible, 112, kYesNo).Cell(r.verify, 113, kYesNo);
          });
      break;
    default:
      if (IsTextTableKind(kind) && m_text) table = m_text->GetPropertyTable(kind);
      break;
  }
  return table ? std::move(table) : CMVPlaceObject::GetPropertyTable(kind);
}
