// CMVAccessList: the users allowed to open a protected document, and the
// user operations and login step built on it.
//
// Passwords are never kept. Each user's entry holds the name, a random salt,
// a PBKDF2-HMAC-SHA256 hash of the password and the password's length (the
// user list shows one "*" per character). The list only decides whether this
// program opens the document: the document's content is not encrypted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace mv {
class ObjectStream;
}

// Result codes shared by the user operations and the login's user check.
enum MVAccessResult : int {
  kAccessOk = 0,
  kAccessInvalidInput = 1,
  kAccessUserExists = 2,
  kAccessMemoryError = 3,
  kAccessUserNotFound = 4,
  kAccessCannotEdit = 5,
  kAccessCannotLoad = 6,
  kAccessDenied = 7,
  kAccessCorrupt = 8,
  kAccessNoUsers = 9,
};

// The message shown for a result code; empty for 0 and unknown codes.
std::u16string_view AccessResultMessage(int code);

// One user as the user operations exchange it: 128 bytes, the password in
// UTF-16 (32 units with the terminator), then the user name likewise; units
// after the terminator are zero. The destructor wipes the password.
struct MVAccessUserRecord {
  static constexpr std::size_t kFieldUnits = 32;
  static constexpr std::size_t kMaxUnits = kFieldUnits - 1;
  static constexpr std::size_t kByteSize = 2 * 2 * kFieldUnits;

  std::array<char16_t, kFieldUnits> password{};
  std::array<char16_t, kFieldUnits> user{};

  MVAccessUserRecord() = default;
  // Texts longer than 31 units are cut at 31.
  MVAccessUserRecord(std::u16string_view userName, std::u16string_view passwordText);
  MVAccessUserRecord(const MVAccessUserRecord&) = default;
  MVAccessUserRecord& operator=(const MVAccessUserRecord&) = default;
  ~MVAccessUserRecord();

  std::u16string GetUser() const;
  std::u16string GetPassword() const;
  // The 128-byte form, little-endian units, password first.
  std::array<std::uint8_t, kByteSize> ToBytes() const;
  static MVAccessUserRecord FromBytes(std::span<const std::uint8_t, kByteSize> bytes);
};

class CMVAccessList {
 public:
  // What is kept of one user.
  struct Entry {
    std::u16string user;                 // at most 31 units
    std::array<std::uint8_t, 16> salt{};
    std::uint32_t iterations = 0;        // PBKDF2 rounds the hash was made with
    std::array<std::uint8_t, 32> hash{};  // PBKDF2-HMAC-SHA256 of the UTF-16LE password
    std::uint8_t passwordLength = 0;     // UTF-16 units, 0..31
  };

  // Rounds for new hashes; stored entries keep the count they were made with.
  static constexpr std::uint32_t kDefaultIterations = 600000;
  // Stored counts outside this range mark a damaged list.
  static constexpr std::uint32_t kMaxIterations = 10000000;

  explicit CMVAccessList(std::uint32_t iterations = kDefaultIterations);

  // The protection switch; the document is protected only while the list
  // also holds a user.
  std::uint8_t GetProtection() const { return m_protection; }
  void SetProtection(std::uint8_t flag) { m_protection = flag; }
  bool IsProtected() const { return m_protection != 0 && !m_entries.empty(); }

  // The index of the user named as in `record`, -1 when absent; with
  // `passwordEqual` also whether the record's password matches.
  int Find(const MVAccessUserRecord& record, bool* passwordEqual = nullptr) const;
  // Appends the user: kAccessUserExists when the name is taken.
  int Append(const MVAccessUserRecord& record);
  // Deletes the user of that name (the password is not compared); the last
  // user takes the freed place. kAccessUserNotFound when absent.
  int DeleteByName(const MVAccessUserRecord& record);
  // Replaces the user found by the old record's name with the new record.
  // kAccessUserNotFound when absent; kAccessUserExists when the new name
  // belongs to another user.
  int Replace(const MVAccessUserRecord& oldRecord, const MVAccessUserRecord& newRecord);
  // 0 granted, 4 no such user, 7 user known but the password differs, 3
  // the lookup failed.
  int Verify(std::u16string_view user, std::u16string_view password) const;

  std::size_t GetCount() const { return m_entries.size(); }
  const Entry& GetEntry(std::size_t index) const { return m_entries[index]; }
  void Clear() { m_entries.clear(); }

  // Stored form: u8 protection, i32 count, then per user u8 scheme (1),
  // string name, u8 password length, u32 iterations, 16 bytes salt, 32 bytes
  // hash. Reading checks every field and replaces the list only when all of
  // it is sound.
  mv::Status Serialize(mv::ObjectStream& ar);

 private:
  Entry MakeEntry(const MVAccessUserRecord& record) const;
  static bool PasswordMatches(const Entry& entry, std::u16string_view password);
  int FindName(std::u16string_view user) const;

  std::uint8_t m_protection = 0;
  std::uint32_t m_iterations;
  std::vector<Entry> m_entries;
};

using MVAccessList = CMVAccessList;

// User operations over a document's access list; each answers a result code
// and turns an exception into the code listed.
int AddUser(CMVAccessList& list, std::u16string_view user, std::u16string_view password);      // 0, 2; 3
int DeleteUser(CMVAccessList& list, std::u16string_view user, std::u16string_view password);   // 0, 4; 5
int ChangeUser(CMVAccessList& list, std::u16string_view oldUser, std::u16string_view oldPassword,
               std::u16string_view newUser, std::u16string_view newPassword);                    // 0, 2, 4; 5
// One record per user, the password shown as one "*" per character; 1
// without a list.
int ListUsers(const CMVAccessList& list, std::vector<MVAccessUserRecord>* users);                // 0, 1; 6
// The login's check: 0 granted, 7 wrong password, 4 no such user, 3 failure.
int CheckUser(const CMVAccessList& list, std::u16string_view user, std::u16string_view password);

namespace mv {

// The login dialog's validation callback. The first call (empty user,
// initialise flag set) only remembers the access list; later calls check
// the typed pair and show a warning when it is refused.
class DocumentLoginValidator {
 public:
  using Warn = std::function<void(std::u16string_view message)>;
  explicit DocumentLoginValidator(Warn warn) : m_warn(std::move(warn)) {}

  bool operator()(std::u16string_view user, std::u16string_view password, int initialise, CMVAccessList* list);

  // "Invalid password or user name!"
  static constexpr std::u16string_view kRefusedText = u"Invalid password or user name!";

 private:
  Warn m_warn;
  CMVAccessList* m_list = nullptr;  // not owned
};

// Runs the dialog with the validator; true when it ended with OK.
using LoginDialogRunner = std::function<bool(DocumentLoginValidator& validator)>;

// The login step of loading a document: true when the list is not
// protected or the dialog ended with an accepted pair; false without a
// dialog when asking the user is not allowed, and false on Cancel.
bool RunDocumentLogin(CMVAccessList& list, bool mayAskUser, const LoginDialogRunner& runDialog,
                      DocumentLoginValidator::Warn warn);

}  // namespace mv
