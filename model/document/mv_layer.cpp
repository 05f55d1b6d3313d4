#include "model/document/mv_layer.h"

#include "core/mv_command.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"

CMVLayer::CMVLayer(std::int32_t id, std::u16string name, std::uint8_t flags, MV_COLOR color)
    : m_id(id), m_name(std::move(name)), m_flags(flags), m_color(color) {}

mv::Status CMVLayer::Serialize(mv::ObjectStream& ar) {
  if (ar.IsLoading()) {
    const std::int32_t id = ar.In().I32();
    std::u16string name = ar.ReadString();
    const std::uint8_t flags = ar.In().U8();
    const std::uint32_t color = ar.In().U32();
    if (!ar.In().Ok()) return ar.Check();
    m_id = id;
    m_name = std::move(name);
    m_flags = flags;
    m_color.SetCode(color);
    return mv::Status::Ok();
  }
  ar.Out().I32(m_id);
  ar.WriteString(m_name);
  ar.Out().U8(m_flags);
  ar.Out().U32(m_color.GetCode());
  return mv::Status::Ok();
}

bool CMVLayer::SetFlag(CMVUndoManager* undo, std::uint8_t bit, bool on, int type) {
  const bool was = (m_flags & bit) != 0;
  if (was == on) return false;
  if (undo) undo->Add(std::make_unique<CMVCommand>(type, this, was ? 1 : 0));
  m_flags = static_cast<std::uint8_t>(on ? (m_flags | bit) : (m_flags & ~bit));
  return true;
}

bool CMVLayer::SetColor(CMVUndoManager* undo, const MV_COLOR& color) {
  if (m_color.GetCode() == color.GetCode()) return false;
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdColor, this, std::make_unique<MVValueRecord<MV_COLOR>>(nullptr, m_color)));
  }
  m_color = color;
  return true;
}

bool CMVLayer::SetName(CMVUndoManager* undo, std::u16string name) {
  if (m_name == name) return false;
  if (undo) {
    undo->Add(
        std::make_unique<CMVCommand>(kCmdName, this, std::make_unique<MVValueRecord<std::u16string>>(nullptr, m_name)));
  }
  m_name = std::move(name);
  return true;
}

bool CMVLayer::ApplyCommand(CMVCommand& command, CMVUndoManager* inverse) {
  switch (command.GetType()) {
    case kCmdColored: return SetColored(inverse, command.GetValue() != 0), true;
    case kCmdVisible: return SetVisible(inverse, command.GetValue() != 0), true;
    case kCmdLocked: return SetLocked(inverse, command.GetValue() != 0), true;
    case kCmdPrintable: return SetPrintable(inverse, command.GetValue() != 0), true;
    case kCmdColor:
      if (auto* record = dynamic_cast<MVValueRecord<MV_COLOR>*>(command.GetSaved())) {
        return SetColor(inverse, MV_COLOR(record->old)), true;
      }
      return false;
    case kCmdName:
      if (auto* record = dynamic_cast<MVValueRecord<std::u16string>*>(command.GetSaved())) {
        return SetName(inverse, record->old), true;
      }
      return false;
    default: return false;
  }
}

namespace mv {

MV_COLOR DefaultLayerColor(int index) {
  static constexpr std::uint8_t kColors[kDefaultLayerColorCount][3] = {
      {255, 0, 0},   {255, 111, 0}, {255, 176, 0}, {255, 255, 0}, {127, 208, 0}, {0, 143, 0},
      {0, 102, 147}, {0, 131, 160}, {127, 31, 160}, {0, 0, 255},  {0, 111, 255}, {0, 176, 255},
      {0, 255, 255}, {0, 208, 127}, {0, 143, 0},   {147, 102, 0}, {160, 131, 0}, {160, 31, 127}};
  const int i = ((index % kDefaultLayerColorCount) + kDefaultLayerColorCount) % kDefaultLayerColorCount;
  MV_COLOR color;
  color.SetRGB(kColors[i][0], kColors[i][1], kColors[i][2]);
  return color;
}

}  // namespace mv
