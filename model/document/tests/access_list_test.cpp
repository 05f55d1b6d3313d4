#include "model/document/access_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/object_stream.h"

namespace {

// Few rounds keep the tests quick; stored entries carry their own count.
constexpr std::uint32_t kTestRounds = 16;

std::vector<std::uint8_t> Store(CMVAccessList& list) {
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  EXPECT_TRUE(list.Serialize(writer).ok());
  return out.Take();
}

mv::Status Load(CMVAccessList& list, const std::vector<std::uint8_t>& bytes) {
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  return list.Serialize(reader);
}

bool Contains(const std::vector<std::uint8_t>& bytes, std::u16string_view text) {
  std::vector<std::uint8_t> needle;
  for (char16_t c : text) {
    needle.push_back(static_cast<std::uint8_t>(c & 0xFF));
    needle.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

TEST(AccessListTest, UserRecordIs128BytesWithPasswordFirst) {
  const MVAccessUserRecord record(u"ann", u"pw");
  const auto bytes = record.ToBytes();
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes[0], 'p');
  EXPECT_EQ(bytes[2], 'w');
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[64], 'a');
  EXPECT_TRUE(std::all_of(bytes.begin() + 70, bytes.end(), [](std::uint8_t b) { return b == 0; }));
  const MVAccessUserRecord back = MVAccessUserRecord::FromBytes(bytes);
  EXPECT_EQ(back.GetUser(), u"ann");
  EXPECT_EQ(back.GetPassword(), u"pw");

  const std::u16string longText(40, u'x');
  const MVAccessUserRecord cut(longText, longText);
  EXPECT_EQ(cut.GetUser().size(), 31u) << "fields hold 31 units and the terminator";
  EXPECT_EQ(cut.GetPassword().size(), 31u);
}

TEST(AccessListTest, UserOperationsAnswerTheirCodes) {
  CMVAccessList list(kTestRounds);
  EXPECT_EQ(AddUser(list, u"ann", u"secret"), kAccessOk);
  EXPECT_EQ(AddUser(list, u"bob", u"hunter2"), kAccessOk);
  EXPECT_EQ(AddUser(list, u"ann", u"other"), kAccessUserExists);
  EXPECT_EQ(AccessResultMessage(kAccessUserExists), u"User with same name already exist!");
  EXPECT_EQ(list.GetCount(), 2u);

  struct Case {
    const char* name;
    std::u16string_view user, password;
    int want;
  };
  const Case kChecks[] = {
      {"granted", u"ann", u"secret", kAccessOk},
      {"wrong password", u"ann", u"Secret", kAccessDenied},
      {"unknown user", u"carl", u"secret", kAccessUserNotFound},
      {"empty user", u"", u"", kAccessUserNotFound},
      {"names compare exactly", u"Ann", u"secret", kAccessUserNotFound},
  };
  for (const Case& c : kChecks) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckUser(list, c.user, c.password), c.want);
  }

  EXPECT_EQ(ChangeUser(list, u"ann", u"", u"anna", u"new"), kAccessOk) << "the old password is not asked for";
  EXPECT_EQ(CheckUser(list, u"anna", u"new"), kAccessOk);
  EXPECT_EQ(CheckUser(list, u"ann", u"secret"), kAccessUserNotFound);
  EXPECT_EQ(ChangeUser(list, u"nobody", u"", u"x", u"y"), kAccessUserNotFound);
  EXPECT_EQ(ChangeUser(list, u"anna", u"", u"bob", u"z"), kAccessUserExists) << "names stay unique";
  EXPECT_EQ(CheckUser(list, u"bob", u"hunter2"), kAccessOk);

  std::vector<MVAccessUserRecord> users;
  EXPECT_EQ(ListUsers(list, nullptr), kAccessInvalidInput);
  ASSERT_EQ(ListUsers(list, &users), kAccessOk);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].GetUser(), u"anna");
  EXPECT_EQ(users[0].GetPassword(), u"***");
  EXPECT_EQ(users[1].GetPassword(), u"*******");
}

TEST(AccessListTest, DeleteMovesTheLastUserIntoTheGap) {
  CMVAccessList list(kTestRounds);
  for (const char16_t* name : {u"a", u"b", u"c", u"d"}) ASSERT_EQ(AddUser(list, name, u"p"), kAccessOk);
  EXPECT_EQ(DeleteUser(list, u"b", u"wrong password is not compared"), kAccessOk);
  EXPECT_EQ(DeleteUser(list, u"b", u""), kAccessUserNotFound);
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetEntry(0).user, u"a");
  EXPECT_EQ(list.GetEntry(1).user, u"d");
  EXPECT_EQ(list.GetEntry(2).user, u"c");
}

TEST(AccessListTest, ProtectedOnlyWithSwitchAndUsers) {
  CMVAccessList list(kTestRounds);
  list.SetProtection(1);
  EXPECT_FALSE(list.IsProtected()) << "an empty list protects nothing";
  ASSERT_EQ(AddUser(list, u"ann", u"pw"), kAccessOk);
  EXPECT_TRUE(list.IsProtected());
  list.SetProtection(0);
  EXPECT_FALSE(list.IsProtected());
}

TEST(AccessListTest, StoredFormHoldsNoPasswordAndRoundTrips) {
  CMVAccessList list(kTestRounds);
  list.SetProtection(1);
  ASSERT_EQ(AddUser(list, u"ann", u"Tr0ub4dor"), kAccessOk);
  ASSERT_EQ(AddUser(list, u"bob", u"Tr0ub4dor"), kAccessOk);
  EXPECT_NE(list.GetEntry(0).salt, list.GetEntry(1).salt);
  EXPECT_NE(list.GetEntry(0).hash, list.GetEntry(1).hash) << "salted: equal passwords hash apart";

  const std::vector<std::uint8_t> bytes = Store(list);
  EXPECT_TRUE(Contains(bytes, u"ann"));
  EXPECT_FALSE(Contains(bytes, u"Tr0ub4dor"));

  CMVAccessList back(kTestRounds);
  ASSERT_TRUE(Load(back, bytes).ok());
  EXPECT_TRUE(back.IsProtected());
  EXPECT_EQ(back.Verify(u"ann", u"Tr0ub4dor"), kAccessOk);
  EXPECT_EQ(back.Verify(u"bob", u"tr0ub4dor"), kAccessDenied);
  EXPECT_EQ(Store(back), bytes);
}

TEST(AccessListTest, DamagedStoredFormIsRefusedAndKeepsTheList) {
  CMVAccessList list(kTestRounds);
  list.SetProtection(1);
  ASSERT_EQ(AddUser(list, u"ann", u"pw"), kAccessOk);
  const std::vector<std::uint8_t> good = Store(list);
  // Layout: protection(1) count(4) scheme(1) name length(4) "ann"(6)
  // password length(1) rounds(4) salt(16) hash(32).
  const std::size_t kScheme = 5, kPasswordLength = 16, kRounds = 17;

  struct Case {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
  };
  const Case kCases[] = {
      {"unknown scheme", kScheme, 9},
      {"password longer than a field", kPasswordLength, 40},
      {"zero rounds", kRounds, 0},
      {"count past the record", 1, 0x7F},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = good;
    if (c.offset == kRounds) std::fill_n(bytes.begin() + kRounds, 4, 0);
    else bytes[c.offset] = c.value;
    CMVAccessList target(kTestRounds);
    ASSERT_EQ(AddUser(target, u"keep", u"me"), kAccessOk);
    EXPECT_FALSE(Load(target, bytes).ok());
    EXPECT_EQ(target.Verify(u"keep", u"me"), kAccessOk) << "nothing replaced";
  }

  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 10);
  CMVAccessList target(kTestRounds);
  EXPECT_FALSE(Load(target, truncated).ok());

  CMVAccessList twice(kTestRounds);
  ASSERT_EQ(AddUser(twice, u"ann", u"a"), kAccessOk);
  ASSERT_EQ(AddUser(twice, u"bnn", u"b"), kAccessOk);
  std::vector<std::uint8_t> duplicate = Store(twice);
  // The second name "bnn" sits after the first entry (1+4+6+1+4+16+32 bytes).
  duplicate[5 + 64 + 5] = 'a';
  EXPECT_FALSE(Load(target, duplicate).ok());
}

TEST(AccessListTest, LoginStepAsksUntilAcceptedOrCancelled) {
  CMVAccessList list(kTestRounds);
  list.SetProtection(1);
  ASSERT_EQ(AddUser(list, u"ann", u"pw"), kAccessOk);

  std::vector<std::u16string> warnings;
  auto warn = [&](std::u16string_view m) { warnings.emplace_back(m); };
  // A dialog that types the attempts in order; Cancel once they run out.
  auto dialogTyping = [](std::vector<std::pair<std::u16string, std::u16string>> attempts, int* shown) {
    return [attempts, shown](mv::DocumentLoginValidator& validate) {
      ++*shown;
      for (const auto& [user, password] : attempts) {
        if (validate(user, password, 0, nullptr)) return true;
      }
      return false;
    };
  };

  int shown = 0;
  EXPECT_TRUE(mv::RunDocumentLogin(list, true,
                                   dialogTyping({{u"ann", u"x"}, {u"bob", u"pw"}, {u"", u""}, {u"ann", u"pw"}}, &shown),
                                   warn));
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(warnings.size(), 3u) << "a warning per refused attempt";
  EXPECT_EQ(warnings[0], u"Invalid password or user name!");

  EXPECT_FALSE(mv::RunDocumentLogin(list, true, dialogTyping({{u"ann", u"x"}}, &shown), warn)) << "cancelled";
  EXPECT_FALSE(mv::RunDocumentLogin(list, false, dialogTyping({{u"ann", u"pw"}}, &shown), warn));
  EXPECT_EQ(shown, 2) << "no dialog when asking is not allowed";

  CMVAccessList unprotected(kTestRounds);
  unprotected.SetProtection(1);
  EXPECT_TRUE(mv::RunDocumentLogin(unprotected, true, dialogTyping({}, &shown), warn));
  EXPECT_EQ(shown, 2) << "switched on without users: no dialog";
}

}  // namespace
