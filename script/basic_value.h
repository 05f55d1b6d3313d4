// The value cell of the MVBasic engine: variables, array elements, constants,
// evaluation-stack cells, arguments and results are all one CBValue. Holds the
// type codes, conversions between them and the operators that work on cells
// in place (the left cell becomes the result).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBArray;
class CClassItem;

namespace mv {
// Type codes shared by cells, operands and procedure signatures.
enum BasicType : std::uint8_t {
  kTypeVariant = 0,
  kTypeByte = 1,
  kTypeBoolean = 2,
  kTypeInteger = 3,
  kTypeLong = 4,
  kTypeSingle = 5,
  kTypeDouble = 6,
  kTypeDate = 7,
  kTypeStringObject = 8,
  kTypeString = 9,
  kTypePointer = 10,
  kTypeObject = 11,
  kTypeArray = 12,
  kTypeReference = 13,
  kTypeByRefBase = 14,  // a by-reference parameter carries its type + 14
  kTypeNoResult = 50,   // result type of a Sub
};

inline constexpr std::uint16_t kFlagAssigned = 1;  // the cell holds a value
inline constexpr std::uint16_t kFlagCounted = 2;   // the Object payload holds a counted reference
inline constexpr std::uint16_t kFlagLent = 4;      // a Reference that borrows an array element
inline constexpr std::uint16_t kFlagWatched = 8;   // the counted Object payload is a watched reference

// Longest text a String value may hold; longer joins are refused with error 14.
inline constexpr std::size_t kMaxStringLength = 65534;
// Longest text of a StringObject value.
inline constexpr std::size_t kMaxStringObjectLength = (std::size_t{1} << 24) - 1;

bool IsStringType(int type);
bool IsIntegerType(int type);  // Byte, Boolean, Integer, Long
bool IsNumericType(int type);  // Byte .. Date

// Raises a value error: a compile error at the current line while compiling,
// else a pending run-time error that the execute loop stamps with its position.
void RaiseValueError(int number);

// VarType numbers of the type codes and back.
int VarTypeOf(int type);
int TypeOfVarType(int varType);

// Round half to even, for conversions of floating values to integers.
std::int64_t RoundHalfEven(double x);

// "%0.15g" / "%0.7g" texts of floating values, locale independent.
std::u16string DoubleText(double value, int precision);
// The integer at the start of a text (blanks, sign, digits); 0 when none.
std::int64_t LeadingScriptInteger(std::u16string_view text);
// The floating number at the start of a text; `consumed` gets the count of characters read.
double LeadingDouble(std::u16string_view text, std::size_t* consumed = nullptr);
}  // namespace mv

class CBValue {
 public:
  union Payload {
    std::int64_t i;        // Byte, Boolean (0/1), Integer, Long
    double d;              // Single (kept at float precision), Double, Date
    void* p;               // Pointer, Object: opaque 64-bit handle
    std::u16string* s;     // String, StringObject: owned text, null = no text
    CBArray* a;            // Array: owned
    CBValue* ref;          // Reference: the cell this one stands for
  };

  CBValue() { u.i = 0; }
  ~CBValue() { Clear(); }
  CBValue(const CBValue& other);
  CBValue& operator=(const CBValue& other);
  CBValue(CBValue&& other) noexcept;
  CBValue& operator=(CBValue&& other) noexcept;

  // Typed constructors: both type bytes set, assigned.
  static CBValue Byte(std::uint8_t v);
  static CBValue Boolean(bool v);
  static CBValue Integer(std::int16_t v);
  static CBValue Long(std::int32_t v);
  static CBValue Single(float v);
  static CBValue Double(double v);
  static CBValue Date(double v);
  static CBValue Text(std::u16string_view text, int type = mv::kTypeString);
  static CBValue Pointer(void* p);
  // A reference to a host object; for a class that watches its objects
  // (CClassItem::SetWatch) a watched reference.
  static CBValue ObjectRef(void* object, CClassItem* cls);
  // A reference that holds `object` while `alive` has not expired and then
  // answers null, which calls report as an invalid object reference. The
  // token is the object's own or that of the object holding it. References
  // to one object of one class are one payload, so Is compares objects.
  static CBValue WatchedRef(void* object, CClassItem* cls, std::weak_ptr<const void> alive);
  static CBValue Null();       // assigned Variant without value
  static CBValue Nothing();    // Object without instance

  // The last cell of a Reference chain.
  CBValue& Deref();
  const CBValue& Deref() const;
  // Effective type: the last cell's type, or its variant type for a Variant.
  int GetType() const;
  int GetStaticType() const { return Deref().type; }
  bool IsAssigned() const { return (Deref().flags & mv::kFlagAssigned) != 0; }
  bool IsEmpty() const { return !IsAssigned(); }
  bool IsNull() const;

  // Frees what the cell owns and zeroes the payload; the type bytes stay.
  void ReleasePayload();
  // Back to an Empty Variant.
  void Clear();
  // Makes the cell a reference to another cell (a by-reference argument).
  void MakeReference(CBValue& target);
  // A reference to an element of `array`: the array stays locked (no ReDim,
  // no Erase, its storage kept) until this cell is cleared.
  void MakeElementReference(CBValue& element, CBArray& array);

  // Converts the value in place; returns the resulting type. Raises 13 for
  // arrays and objects turned into numbers or text and 6 for numbers that do
  // not fit the target.
  int ChangeType(int target);
  // Declares the cell's fixed type: converts when `keep` is false.
  void SetType(int type, bool keep);

  // Prepares `source` for Assign into this cell (typed targets convert it).
  void MatchForAssign(CBValue& source);
  // Stores the source's value into this cell (through a reference chain).
  CBValue& Assign(const CBValue& source);

  // Typed stores, through a reference chain.
  void StoreInt(int type, std::int64_t v);
  void StoreBoolean(bool v) { StoreInt(mv::kTypeBoolean, v ? 1 : 0); }
  void StoreLong(std::int32_t v) { StoreInt(mv::kTypeLong, v); }
  void StoreDouble(double v, int type = mv::kTypeDouble);
  void StoreText(std::u16string_view text);  // keeps String/StringObject kind; else becomes String
  void StoreArray(std::unique_ptr<CBArray> array);

  // Readers that do not change the cell (numbers of any numeric type).
  std::int64_t AsInt64() const;
  double AsDouble() const;
  bool AsBool() const { return AsDouble() != 0.0; }
  // The ordinary text form (what Print writes); empty for Empty/Null.
  std::u16string ToText() const;
  // Text of a String or StringObject cell; null when it has none.
  const std::u16string* TextPtr() const;
  CBArray* ArrayPtr() const;
  // The host object (null for Nothing and for a watched object that has gone).
  void* ObjectPtr() const;

  // Counted object references: one process-wide table maps instances to counts.
  int AddObjectRef();
  int ReleaseObjectRef();
  // Creates an instance through the class's create function; true when one exists.
  bool CreateObject(CClassItem* cls);

  // Infinity or not-a-number in a Single or Double cell raises error 6.
  bool CheckOverflow();

  Payload u;
  std::uint8_t type = 0;          // fixed type, 0 = Variant, 13 = Reference
  std::uint8_t vtype = 0;         // kind of value held
  std::uint16_t flags = 0;        // kFlag* bits
  std::int32_t fixedLength = 0;   // String * n: the declared length, else 0
  CClassItem* cls = nullptr;      // class of an Object value

 private:
  void ConvertNumeric(int from, int to);
  void ConvertToText(int from, int to);
  void ConvertFromText(int from, int to);
};

// Operators on cells, left cell becomes the result (through its reference chain).
namespace mv {
enum class BinaryOp {
  kAdd, kSubtract, kMultiply, kDivide, kIntDivide, kPower, kMod, kJoin,
  kAnd, kOr, kXor, kEqv, kImp, kIs, kLike,
  kLess, kGreater, kLessEqual, kGreaterEqual, kEqual, kNotEqual,
};
void ApplyBinary(BinaryOp op, CBValue& left, CBValue& right);
void ApplyNegate(CBValue& value);
void ApplyNot(CBValue& value);
}  // namespace mv

// The array value owned by an Array cell: contiguous element cells and up to
// 10 dimensions (0-based element counts per dimension).
class CBArray {
 public:
  static constexpr int kMaxDims = 10;
  // Largest number of element cells one array may hold; beyond, error 7.
  static constexpr std::size_t kMaxElements = std::size_t{1} << 24;

  CBArray(int elementType, CClassItem* cls, std::int32_t fixedLength);
  virtual ~CBArray();

  // Allocates count1 x ... cells of the element type; false (error 7 raised)
  // when the size is too large; the old contents are lost.
  bool Redim(const std::int64_t* counts, int dims);
  // Keeps the first elements in storage order while the last dimension changes.
  bool ResizeLast(std::int64_t newLastCount);
  // Element for 0-based indices, or null with error 9 raised.
  CBValue* Element(const std::int64_t* indices, int count);
  void Erase();
  std::unique_ptr<CBArray> Clone() const;

  // Elements lent to by-reference parameters lock the array: its cells must
  // not move or vanish while a procedure holds a link to one of them.
  bool IsLent() const { return m_lent > 0; }
  // Deletes the array now, or when its last lent element comes back.
  static void Release(CBArray* array);

  int ElementType() const { return m_elementType; }
  int Dims() const { return m_dims; }
  std::int64_t Count(int dim) const { return m_counts[dim]; }
  std::size_t Size() const { return m_cells.size(); }
  CBValue& At(std::size_t i) { return m_cells[i]; }

 private:
  void InitCell(CBValue& cell) const;

  friend class CBValue;
  // A lent element's link is gone; a released array goes with its last one.
  static void GiveBack(const CBValue* element);

  int m_elementType;
  int m_lent = 0;
  bool m_released = false;  // its owner let go while elements were lent
  CClassItem* m_cls;
  std::int32_t m_fixedLength;
  int m_dims = 0;
  std::int64_t m_counts[kMaxDims] = {};
  std::vector<CBValue> m_cells;
};
