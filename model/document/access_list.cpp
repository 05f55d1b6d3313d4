#include "model/document/access_list.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/object_stream.h"

namespace {

constexpr std::uint8_t kSchemePbkdf2Sha256 = 1;
// Smallest stored user: scheme, empty name (i32 length), length byte,
// iterations, salt, hash.
constexpr std::size_t kMinStoredEntry = 1 + 4 + 1 + 4 + 16 + 32;

// Copies at most 31 units; the rest of the field stays zero.
void FillField(std::array<char16_t, MVAccessUserRecord::kFieldUnits>& field, std::u16string_view text) {
  field.fill(0);
  const std::size_t n = std::min(text.size(), MVAccessUserRecord::kMaxUnits);
  std::copy_n(text.begin(), n, field.begin());
}

std::u16string FieldText(const std::array<char16_t, MVAccessUserRecord::kFieldUnits>& field) {
  const auto end = std::find(field.begin(), field.end() - 1, u'\0');
  return std::u16string(field.begin(), end);
}

std::u16string_view FieldView(const std::array<char16_t, MVAccessUserRecord::kFieldUnits>& field) {
  const auto end = std::find(field.begin(), field.end() - 1, u'\0');
  return std::u16string_view(field.data(), static_cast<std::size_t>(end - field.begin()));
}

// PBKDF2-HMAC-SHA256 over the password's UTF-16LE bytes; throws when the
// library fails, which the user operations turn into their error codes.
std::array<std::uint8_t, 32> HashPassword(std::u16string_view password, const std::array<std::uint8_t, 16>& salt,
                                          std::uint32_t iterations) {
  std::array<std::uint8_t, 2 * MVAccessUserRecord::kMaxUnits> bytes{};
  const std::size_t n = std::min(password.size(), MVAccessUserRecord::kMaxUnits);
  for (std::size_t i = 0; i < n; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(password[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(password[i] >> 8);
  }
  std::array<std::uint8_t, 32> hash{};
  const int ok = PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(2 * n), salt.data(),
                                   static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                                   static_cast<int>(hash.size()), hash.data());
  OPENSSL_cleanse(bytes.data(), bytes.size());
  if (ok != 1) throw std::runtime_error("password hashing failed");
  return hash;
}

}  // namespace

std::u16string_view AccessResultMessage(int code) {
  switch (code) {
    case kAccessInvalidInput: return u"Invalid data is in input!";
    case kAccessUserExists: return u"User with same name already exist!";
    case kAccessMemoryError: return u"Memory error!";
    case kAccessUserNotFound: return u"User not found!";
    case kAccessCannotEdit: return u"Can not edit user data!";
    case kAccessCannotLoad: return u"Can not load user list!";
    case kAccessDenied: return u"Login or password is incorrect!";
    case kAccessCorrupt: return u"Document security is corrupt!";
    case kAccessNoUsers: return u"No users found!";
    default: return {};
  }
}

// --- MVAccessUserRecord ------------------------------------------------------

MVAccessUserRecord::MVAccessUserRecord(std::u16string_view userName, std::u16string_view passwordText) {
  FillField(password, passwordText);
  FillField(user, userName);
}

MVAccessUserRecord::~MVAccessUserRecord() { OPENSSL_cleanse(password.data(), sizeof(password)); }

std::u16string MVAccessUserRecord::GetUser() const { return FieldText(user); }
std::u16string MVAccessUserRecord::GetPassword() const { return FieldText(password); }

std::array<std::uint8_t, MVAccessUserRecord::kByteSize> MVAccessUserRecord::ToBytes() const {
  std::array<std::uint8_t, kByteSize> bytes{};
  for (std::size_t i = 0; i < kFieldUnits; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(password[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(password[i] >> 8);
    bytes[2 * (kFieldUnits + i)] = static_cast<std::uint8_t>(user[i] & 0xFF);
    bytes[2 * (kFieldUnits + i) + 1] = static_cast<std::uint8_t>(user[i] >> 8);
  }
  return bytes;
}

MVAccessUserRecord MVAccessUserRecord::FromBytes(std::span<const std::uint8_t, kByteSize> bytes) {
  MVAccessUserRecord record;
  auto unit = [&](std::size_t i) { return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  // The last unit of each field is its terminator, whatever the bytes say.
  for (std::size_t i = 0; i < kMaxUnits; ++i) {
    record.password[i] = unit(i);
    record.user[i] = unit(kFieldUnits + i);
  }
  return record;
}

// --- CMVAccessList -----------------------------------------------------------

CMVAccessList::CMVAccessList(std::uint32_t iterations) : m_iterations(std::clamp<std::uint32_t>(iterations, 1, kMaxIterations)) {}

int CMVAccessList::FindName(std::u16string_view user) const {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].user == user) return static_cast<int>(i);
  }
  return -1;
}

bool CMVAccessList::PasswordMatches(const Entry& entry, std::u16string_view password) {
  std::array<std::uint8_t, 32> hash = HashPassword(password, entry.salt, entry.iterations);
  const bool equal = CRYPTO_memcmp(hash.data(), entry.hash.data(), hash.size()) == 0;
  OPENSSL_cleanse(hash.data(), hash.size());
  return equal;
}

CMVAccessList::Entry CMVAccessList::MakeEntry(const MVAccessUserRecord& record) const {
  Entry entry;
  entry.user = record.GetUser();
  if (RAND_bytes(entry.salt.data(), static_cast<int>(entry.salt.size())) != 1) {
    throw std::runtime_error("no random bytes for the salt");
  }
  entry.iterations = m_iterations;
  const std::u16string_view password = FieldView(record.password);
  entry.hash = HashPassword(password, entry.salt, entry.iterations);
  entry.passwordLength = static_cast<std::uint8_t>(password.size());
  return entry;
}

int CMVAccessList::Find(const MVAccessUserRecord& record, bool* passwordEqual) const {
  const int index = FindName(FieldView(record.user));
  if (passwordEqual != nullptr) {
    *passwordEqual = index >= 0 && PasswordMatches(m_entries[static_cast<std::size_t>(index)], FieldView(record.password));
  }
  return index;
}

int CMVAccessList::Append(const MVAccessUserRecord& record) {
  if (FindName(FieldView(record.user)) >= 0) return kAccessUserExists;
  m_entries.push_back(MakeEntry(record));
  return kAccessOk;
}

int CMVAccessList::DeleteByName(const MVAccessUserRecord& record) {
  const int index = FindName(FieldView(record.user));
  if (index < 0) return kAccessUserNotFound;
  auto place = m_entries.begin() + index;
  if (place != m_entries.end() - 1) *place = std::move(m_entries.back());
  m_entries.pop_back();
  return kAccessOk;
}

int CMVAccessList::Replace(const MVAccessUserRecord& oldRecord, const MVAccessUserRecord& newRecord) {
  const int index = FindName(FieldView(oldRecord.user));
  if (index < 0) return kAccessUserNotFound;
  // Two users of one name could never both log in; keep names unique.
  const int other = FindName(FieldView(newRecord.user));
  if (other >= 0 && other != index) return kAccessUserExists;
  m_entries[static_cast<std::size_t>(index)] = MakeEntry(newRecord);
  return kAccessOk;
}

int CMVAccessList::Verify(std::u16string_view user, std::u16string_view password) const {
  try {
    const MVAccessUserRecord record(user, password);
    bool equal = false;
    if (Find(record, &equal) < 0) return kAccessUserNotFound;
    return equal ? kAccessOk : kAccessDenied;
  } catch (...) {
    return kAccessMemoryError;
  }
}

mv::Status CMVAccessList::Serialize(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    out.U8(m_protection);
    out.I32(static_cast<std::int32_t>(m_entries.size()));
    for (const Entry& entry : m_entries) {
      out.U8(kSchemePbkdf2Sha256);
      ar.WriteString(entry.user);
      out.U8(entry.passwordLength);
      out.U32(entry.iterations);
      out.Bytes(entry.salt);
      out.Bytes(entry.hash);
    }
    return mv::Status::Ok();
  }

  mv::LeReader& in = ar.In();
  const std::uint8_t protection = in.U8();
  const std::int32_t count = in.I32();
  if (!in.Ok()) return ar.Check();
  if (count < 0 || !in.Has(static_cast<std::uint64_t>(count) * kMinStoredEntry)) {
    return in.Fail("access list: user count " + std::to_string(count) + " does not fit the record");
  }
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t scheme = in.U8();
    if (in.Ok() && scheme != kSchemePbkdf2Sha256) {
      return in.Fail("access list: unknown password scheme " + std::to_string(scheme));
    }
    Entry entry;
    entry.user = ar.ReadString();
    entry.passwordLength = in.U8();
    entry.iterations = in.U32();
    const auto salt = in.Bytes(entry.salt.size());
    const auto hash = in.Bytes(entry.hash.size());
    if (!in.Ok()) return ar.Check();
    std::copy(salt.begin(), salt.end(), entry.salt.begin());
    std::copy(hash.begin(), hash.end(), entry.hash.begin());
    const bool nameSound = entry.user.size() <= MVAccessUserRecord::kMaxUnits &&
                           entry.user.find(u'\0') == std::u16string::npos;
    if (!nameSound || entry.passwordLength > MVAccessUserRecord::kMaxUnits || entry.iterations == 0 ||
        entry.iterations > kMaxIterations) {
      return in.Fail("access list: user " + std::to_string(i) + " is damaged");
    }
    for (const Entry& earlier : entries) {
      if (earlier.user == entry.user) return in.Fail("access list: a user name is stored twice");
    }
    entries.push_back(std::move(entry));
  }
  m_protection = protection;
  m_entries = std::move(entries);
  return mv::Status::Ok();
}

// --- User operations -----------------------------------------------------------

int AddUser(CMVAccessList& list, std::u16string_view user, std::u16string_view password) {
  try {
    return list.Append(MVAccessUserRecord(user, password));
  } catch (...) {
    return kAccessMemoryError;
  }
}

int DeleteUser(CMVAccessList& list, std::u16string_view user, std::u16string_view password) {
  try {
    return list.DeleteByName(MVAccessUserRecord(user, password));
  } catch (...) {
    return kAccessCannotEdit;
  }
}

int ChangeUser(CMVAccessList& list, std::u16string_view oldUser, std::u16string_view oldPassword,
               std::u16string_view newUser, std::u16string_view newPassword) {
  try {
    return list.Replace(MVAccessUserRecord(oldUser, oldPassword), MVAccessUserRecord(newUser, newPassword));
  } catch (...) {
    return kAccessCannotEdit;
  }
}

int ListUsers(const CMVAccessList& list, std::vector<MVAccessUserRecord>* users) {
  if (users == nullptr) return kAccessInvalidInput;
  try {
    users->clear();
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
      const CMVAccessList::Entry& entry = list.GetEntry(i);
      users->emplace_back(entry.user, std::u16string(entry.passwordLength, u'*'));
    }
    return kAccessOk;
  } catch (...) {
    return kAccessCannotLoad;
  }
}

int CheckUser(const CMVAccessList& list, std::u16string_view user, std::u16string_view password) {
  return list.Verify(user, password);
}

namespace mv {

bool DocumentLoginValidator::operator()(std::u16string_view user, std::u16string_view password, int initialise,
                                        CMVAccessList* list) {
  if (initialise != 0) {
    m_list = list;
    return false;
  }
  const int result = m_list != nullptr ? CheckUser(*m_list, user, password) : kAccessMemoryError;
  if (result == kAccessOk) return true;
  if (m_warn) m_warn(kRefusedText);
  return false;
}

bool RunDocumentLogin(CMVAccessList& list, bool mayAskUser, const LoginDialogRunner& runDialog,
                      DocumentLoginValidator::Warn warn) {
  if (!list.IsProtected()) return true;
  if (!mayAskUser || !runDialog) return false;
  DocumentLoginValidator validator(std::move(warn));
  (void)validator(u"", u"", 1, &list);
  return runDialog(validator);
}

}  // namespace mv
