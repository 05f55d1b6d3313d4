// Error records of the database layer: the diagnostic kept by the engine for
// every ODBC call that did not plainly succeed, the layer's own error codes
// and their texts, and the script error through which they reach scripts.
#pragma once

#include <cstdint>
#include <string>

// Layer error codes (texts in GetErrorText).
namespace mv::db {
enum ErrorCode : int {
  kOk = 0,
  kUnknownError = 1,
  kFrontBaseError = 2,
  kOdbcError = 3,
  kCantInitDriver = 4,
  kCantCreateObject = 5,
  kObjectClosed = 6,
  kItemNotFound = 7,
  kIndexOutOfRange = 8,
  kTypeMismatch = 9,
  kNotApplicable = 10,
  kNotSupported = 11,
  kTypeNotSupported = 12,
  kCantConnect = 13,
  kNotConnected = 14,
  kAlreadyConnected = 15,
  kEmptyStatement = 16,
  kCantOpenRecordset = 17,
  kRecordsetNotOpen = 18,
  kRecordsetAlreadyOpen = 19,
  kEndOfRecordset = 20,
  kCantOpenQuery = 21,
  kQueryNotOpen = 22,
  kQueryAlreadyOpen = 23,
  kNoFields = 24,
  kTableDefField = 25,
  kObjectReadOnly = 26,
  kPropertyReadOnly = 27,
  kInvalidPropertyName = 28,
  kCantStartTransaction = 29,
  kCantCommit = 30,
  kCantRollback = 31,
  kUserCancelled = 33,   // never shown
  kAlreadyInCollection = 36,
};
}  // namespace mv::db

// One diagnostic record of the ODBC driver.
class CMVBError {
 public:
  CMVBError() = default;

  void SetLevel(std::int32_t level) { m_level = level; }
  void SetNativeError(std::int32_t code) { m_nativeError = code; }
  void SetMessage(const char16_t* text) { m_message = text ? text : u""; }
  void SetState(const char16_t* state) { m_state = state ? state : u""; }

  std::int32_t Level() const { return m_level; }  // 0 warning, -1 or -2 failure
  std::int32_t NativeError() const { return m_nativeError; }
  const std::u16string& State() const { return m_state; }      // five-character SQLSTATE
  const std::u16string& Message() const { return m_message; }

 private:
  std::int32_t m_level = 0;
  std::int32_t m_nativeError = 0;
  std::u16string m_state;
  std::u16string m_message;
};

// The text of a layer code from 1 to 31; null for any other code.
const char16_t* GetErrorText(int code);

// Throws the script run-time error 90 with the code's text (the text of code 1
// when the code has none). Placeholders stay as they are.
[[noreturn]] void RaiseDatabaseError(int code);
// Throws the script run-time error 90 with a text the caller formatted.
[[noreturn]] void RaiseDatabaseErrorText(const std::u16string& text);

namespace mv::db {
// The script error number of every database failure.
inline constexpr int kDatabaseScriptError = 90;
}  // namespace mv::db
