// CMVLayer: one layer of a document: identifier, name, flag byte and colour.
// Objects name their layer by its identifier; the document keeps the list.
#pragma once

#include <cstdint>
#include <string>

#include "core/mv_color.h"
#include "core/mv_object.h"
#include "platform/base/lifetime.h"

class CMVCommand;
class CMVUndoManager;

class CMVLayer : public CMVObject, public CMVLifetime {
 public:
  // Flag bits.
  static constexpr std::uint8_t kVisible = 1;
  static constexpr std::uint8_t kLocked = 2;
  static constexpr std::uint8_t kColored = 4;  // objects drawn in the layer colour
  static constexpr std::uint8_t kPrintable = 8;
  static constexpr std::uint8_t kDefaultFlags = kVisible | kPrintable;

  // Undo command types of a layer's own changes; each records its own type.
  static constexpr int kCmdColored = 214;
  static constexpr int kCmdColor = 215;
  static constexpr int kCmdVisible = 216;
  static constexpr int kCmdLocked = 217;
  static constexpr int kCmdPrintable = 218;
  static constexpr int kCmdName = 219;

  CMVLayer() = default;
  CMVLayer(std::int32_t id, std::u16string name, std::uint8_t flags, MV_COLOR color);

  CMVLayer* AsLayer() override { return this; }
  // Stored form: i32 identifier, name, flag byte, u32 colour code.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  std::int32_t GetId() const { return m_id; }
  const std::u16string& GetName() const { return m_name; }
  std::uint8_t GetFlags() const { return m_flags; }
  const MV_COLOR& GetColor() const { return m_color; }
  bool IsVisible() const { return (m_flags & kVisible) != 0; }
  bool IsLocked() const { return (m_flags & kLocked) != 0; }
  bool IsColored() const { return (m_flags & kColored) != 0; }
  bool IsPrintable() const { return (m_flags & kPrintable) != 0; }

  // Setters without undo.
  void SetName(std::u16string name) { m_name = std::move(name); }
  void SetFlags(std::uint8_t flags) { m_flags = flags; }
  void SetColor(const MV_COLOR& color) { m_color = color; }

  // Each records its command when `undo` is given and the value changes;
  // false when nothing changed.
  bool SetVisible(CMVUndoManager* undo, bool on) { return SetFlag(undo, kVisible, on, kCmdVisible); }
  bool SetLocked(CMVUndoManager* undo, bool on) { return SetFlag(undo, kLocked, on, kCmdLocked); }
  bool SetColored(CMVUndoManager* undo, bool on) { return SetFlag(undo, kColored, on, kCmdColored); }
  bool SetPrintable(CMVUndoManager* undo, bool on) { return SetFlag(undo, kPrintable, on, kCmdPrintable); }
  bool SetColor(CMVUndoManager* undo, const MV_COLOR& color);
  bool SetName(CMVUndoManager* undo, std::u16string name);

  // Puts back what a command 214-219 on this layer saved; the inverse goes
  // to `inverse` when given. False for other commands.
  bool ApplyCommand(CMVCommand& command, CMVUndoManager* inverse);

 private:
  bool SetFlag(CMVUndoManager* undo, std::uint8_t bit, bool on, int type);

  std::int32_t m_id = 0;
  std::u16string m_name;
  std::uint8_t m_flags = kDefaultFlags;
  MV_COLOR m_color;
};

namespace mv {
inline constexpr int kDefaultLayerColorCount = 18;
// The default layer colours, RGB, by index modulo 18.
MV_COLOR DefaultLayerColor(int index);
}  // namespace mv
