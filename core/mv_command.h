// CMVCommand: one undo record (a command type, the object it applies to and
// the state to put back), and the menu texts of the command types. The
// document's command interpreter is the only code that applies commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/mv_color.h"

class CMVObject;
class CMVProperty;

// Saved state of a command. Records own what they hold; a record whose
// objects the document took back is detached first so that it frees nothing.
struct MVCommandRecord {
  virtual ~MVCommandRecord() = default;
  // Gives up every object the record owns without freeing it.
  virtual void Detach() {}
};

// A (cell, old value) record of the typed set operations.
template <typename T>
struct MVValueRecord final : MVCommandRecord {
  MVValueRecord(CMVProperty* c, T v) : cell(c), old(std::move(v)) {}
  CMVProperty* cell;  // not owned
  T old;
};

// Command 199: a formula removed or replaced.
struct MVFormulaRecord final : MVCommandRecord {
  MVFormulaRecord(CMVProperty* c, std::int32_t n, std::unique_ptr<CMVProperty> k);
  ~MVFormulaRecord() override;
  CMVProperty* cell;                   // not owned
  std::int32_t number;                 // the cell's property number
  std::unique_ptr<CMVProperty> clone;  // value, flags and formula as they were
};

// A saved model object (a deleted page, a removed row) and its old index.
struct MVObjectRecord final : MVCommandRecord {
  MVObjectRecord(std::unique_ptr<CMVObject> o, std::int32_t i);
  ~MVObjectRecord() override;
  void Detach() override { (void)object.release(); }
  std::unique_ptr<CMVObject> object;
  std::int32_t index;
};

class CMVCommand {
 public:
  // Generic set of a cell by kind: 260 double ... 269 colour.
  static constexpr int kSetDouble = 260;
  static constexpr int kSetFloat = 261;
  static constexpr int kSetBool = 262;
  static constexpr int kSetByte = 263;
  static constexpr int kSetShort = 264;
  static constexpr int kSetInt = 265;
  static constexpr int kSetLong = 266;
  static constexpr int kSetString = 267;
  static constexpr int kSetText = 268;
  static constexpr int kSetColor = 269;
  static constexpr int kFormula = 199;
  static constexpr int kPageDeleted = 6;
  static constexpr int kPageAdded = 7;
  static constexpr int kPageName = 8;
  static constexpr int kPageShown = 9;
  static constexpr int kPageBackground = 10;  // the page is a background page
  static constexpr int kPageBackPage = 11;    // the page shown behind a page
  static constexpr int kPageMoved = 12;

  CMVCommand(int type, CMVObject* target, std::unique_ptr<MVCommandRecord> saved);
  // A command whose saved state is a small value kept in the field.
  CMVCommand(int type, CMVObject* target, std::int32_t value);
  CMVCommand(const CMVCommand&) = delete;
  CMVCommand& operator=(const CMVCommand&) = delete;
  virtual ~CMVCommand();

  int GetType() const { return m_type; }
  CMVObject* GetTarget() const { return m_target; }
  MVCommandRecord* GetSaved() const { return m_saved.get(); }
  std::int32_t GetValue() const { return m_value; }
  // Before the command is destroyed after the document took its saved
  // objects back: no target, and the record frees nothing it held.
  void DetachSaved();

 private:
  int m_type;
  CMVObject* m_target;  // not owned
  std::unique_ptr<MVCommandRecord> m_saved;
  std::int32_t m_value = 0;
};

namespace mv {

enum class UndoTextKind : std::uint8_t { kNone, kWeak, kStrong, kImmediate };

struct UndoTextInfo {
  std::int32_t text;  // application text number, 0 for none
  UndoTextKind kind;
};
// The menu text of a command type when its group is undone (forRedo false)
// or redone.
UndoTextInfo GetCommandText(int type, bool forRedo);

// Commands that name an action whose changes other commands of the group
// record; applying them changes nothing.
bool IsNamingCommand(int type);

// The value kind of a value command (one of the generic set types 260-269),
// or 0 when the type is no value command.
int ValueCommandKind(int type);

// Application texts of the Edit menu's Undo and Redo items (181-242, 511,
// 512); other numbers give an empty text.
std::u16string GetApplicationText(std::int32_t number);

}  // namespace mv
