// Application settings through the registry.
#include <gtest/gtest.h>

#include <vector>

#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_win_app.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"

namespace {

class Profile : public ::testing::Test {
 protected:
  mv::RegistryStore store;  // in memory
  mv::ScopedRegistry use{store};
  CWinApp app{u"Mavelin Prime"};
};

TEST_F(Profile, ValuesRoundTripUnderTheCompanyAndApplicationKey) {
  EXPECT_EQ(app.GetProfileInt(u"Settings", u"Zoom", 75), 75u) << "no registry key yet";
  EXPECT_FALSE(app.WriteProfileInt(u"Settings", u"Zoom", 1));

  app.SetRegistryKey(u"Mavelin");
  EXPECT_TRUE(app.WriteProfileInt(u"Settings", u"Zoom", -2));
  EXPECT_TRUE(app.WriteProfileString(u"Recent File List", u"File1", u"C:\\a.mvd"));
  const BYTE blob[] = {1, 0, 255};
  EXPECT_TRUE(app.WriteProfileBinary(u"Bars", u"State", blob, 3));

  EXPECT_EQ(static_cast<int>(app.GetProfileInt(u"Settings", u"Zoom", 0)), -2);
  EXPECT_EQ(app.GetProfileString(u"Recent File List", u"File1"), CString(u"C:\\a.mvd"));
  EXPECT_EQ(app.GetProfileString(u"Recent File List", u"File2", u"none"), CString(u"none"));
  EXPECT_EQ(app.GetProfileInt(u"Recent File List", u"File1", 9), 9u) << "a string is not an int";
  std::vector<BYTE> read;
  EXPECT_TRUE(app.GetProfileBinary(u"Bars", u"State", read));
  EXPECT_EQ(read, (std::vector<BYTE>{1, 0, 255}));

  // Where it lives, read without the application.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Mavelin\\Mavelin Prime\\Settings", 0, KEY_READ,
                          &key),
            ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, u"Zoom", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 0xFFFFFFFEu);
  RegCloseKey(key);

  EXPECT_TRUE(app.WriteProfileString(u"Recent File List", u"File1", nullptr));
  EXPECT_EQ(app.GetProfileString(u"Recent File List", u"File1", u"gone"), CString(u"gone"));
  EXPECT_TRUE(app.WriteProfileString(u"Bars", nullptr, nullptr));
  EXPECT_FALSE(app.GetProfileBinary(u"Bars", u"State", read));
  EXPECT_TRUE(read.empty());
}

}  // namespace

namespace {

TEST_F(Profile, RecentFilesKeepNewestFirstAndSurviveARestart) {
  app.SetRegistryKey(u"Mavelin");
  app.LoadStdProfileSettings(3);
  ASSERT_NE(app.m_pRecentFileList, nullptr);
  EXPECT_EQ(app.m_pRecentFileList->GetCount(), 0);
  for (const char16_t* path : {u"/d/a.mvd", u"/d/b.mvd", u"/d/A.mvd", u"/d/a.mvd", u"/d/c.mvd"})
    app.AddToRecentFileList(path);
  const CRecentFileList& list = *app.m_pRecentFileList;
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list[0], CString(u"/d/c.mvd"));
  EXPECT_EQ(list[1], CString(u"/d/a.mvd")) << "a reopened file moves to the front";
  EXPECT_EQ(list[2], CString(u"/d/A.mvd")) << "names differing in case are different files";
  EXPECT_EQ(list[3], CString());
  app.SaveStdProfileSettings();
  EXPECT_EQ(app.GetProfileString(u"Recent File List", u"File1"), CString(u"/d/c.mvd"));

  app.m_pRecentFileList->Remove(0);
  app.m_pRecentFileList->Remove(0);
  app.SaveStdProfileSettings();
  EXPECT_EQ(app.GetProfileString(u"Recent File List", u"File2", u"removed"), CString(u"removed"));

  app.LoadStdProfileSettings(4);  // as at the next start
  ASSERT_EQ(app.m_pRecentFileList->GetCount(), 1);
  EXPECT_EQ((*app.m_pRecentFileList)[0], CString(u"/d/A.mvd"));
}

}  // namespace

namespace {

TEST_F(Profile, DocumentPathsSetTheTitleAndJoinTheRecentFiles) {
  app.SetRegistryKey(u"Mavelin");
  app.LoadStdProfileSettings(4);
  CDocument doc;
  doc.SetPathName(u"/home/u/plans/Office.mvd");
  EXPECT_EQ(doc.GetTitle(), CString(u"Office.mvd"));
  EXPECT_EQ((*app.m_pRecentFileList)[0], CString(u"/home/u/plans/Office.mvd"));
  doc.SetPathName(u"Loose.mvd", FALSE);
  EXPECT_EQ(doc.GetTitle(), CString(u"Loose.mvd"));
  EXPECT_EQ(app.m_pRecentFileList->GetCount(), 1);
}

}  // namespace
