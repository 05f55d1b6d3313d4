// CMVCustomProp: one row of a paint object's custom properties, a
// user-defined data field (label, prompt, type, format, value and two flags)
// that formulas read as "CustomProp.Label%d" ... "CustomProp.Verify%d" and
// scripts through the CUSTOMPROP class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/property_cells.h"
#include "platform/base/lifetime.h"

class CMVCustomProp : public CMVLifetime {
 public:
  // Value kinds of the type cell.
  enum Type : std::uint8_t { kString = 0, kNumber = 1, kFixedList = 2, kVariableList = 3, kBoolean = 4, kColor = 5 };

  // Labelled "Property<n>" from a process-wide counter (0 for the first row
  // made after start-up, never reset); type String, texts empty, flags false.
  CMVCustomProp();
  // Value and formula of every cell; the counter does not move.
  CMVCustomProp(const CMVCustomProp& other);
  CMVCustomProp& operator=(const CMVCustomProp&) = delete;
  virtual ~CMVCustomProp() = default;

  // The seven values are equal (texts compared exactly, case included).
  bool IsEqual(const CMVCustomProp& other) const;
  // "String", "Number", "Fixed List", "Variable List", "Boolean", "Color";
  // empty for any other number.
  static std::u16string GetTypeName(int type);

  // The cell of a property number 107-113, null for other numbers.
  CMVLinkProperty* GetCell(int number);

  // The CUSTOMPROP script members. Writes store the value only: a formula
  // stays, nothing is recorded for undo and no change notice goes out.
  std::u16string GetLabel() const { return label.GetText(); }
  std::u16string GetPrompt() const { return prompt.GetText(); }
  std::u16string GetFormat() const { return format.GetText(); }
  std::u16string GetValue() const { return value.GetText(); }
  std::uint8_t GetType() const { return type.GetByte(); }
  bool GetInvisible() const { return invisible.GetBool(); }
  bool GetVerify() const { return verify.GetBool(); }
  void SetLabel(std::u16string_view text) { label.SetText(text); }
  void SetPrompt(std::u16string_view text) { prompt.SetText(text); }
  void SetFormat(std::u16string_view text) { format.SetText(text); }
  void SetValue(std::u16string_view text) { value.SetText(text); }
  void SetType(std::uint8_t number) { type.SetByte(number); }
  // Any non-zero number is true.
  void SetInvisible(double flag) { invisible.SetBool(flag != 0); }
  void SetVerify(double flag) { verify.SetBool(flag != 0); }

  CMVStringProp label;    // 107 CustomProp.Label%d
  CMVByteProp type;       // 109 CustomProp.Type%d, a Type value
  CMVStringProp format;   // 110 CustomProp.Format%d
  CMVStringProp value;    // 111 CustomProp.Value%d
  CMVStringProp prompt;   // 108 CustomProp.Prompt%d
  CMVBoolProp invisible;  // 112 CustomProp.Invisible%d
  CMVBoolProp verify;     // 113 CustomProp.Verify%d
};
