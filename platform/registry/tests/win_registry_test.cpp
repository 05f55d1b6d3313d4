#include "platform/registry/win_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry/registry_store.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

// Every test works on its own store file in the build folder.
class WinRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("win_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_file = (m_dir / "registry.txt").string();
    m_store = std::make_unique<RegistryStore>(m_file);
    m_use = std::make_unique<ScopedRegistry>(*m_store);
  }
  void TearDown() override {
    m_use.reset();
    m_store.reset();
    fs::remove_all(m_dir);
  }

  std::string FileText() const {
    std::ifstream in(m_file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }

  fs::path m_dir;
  std::string m_file;
  std::unique_ptr<RegistryStore> m_store;
  std::unique_ptr<ScopedRegistry> m_use;
};

TEST_F(WinRegistryTest, CreateSetQueryClose) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Halvard\\Mavelin Prime 8\\AppPrefsView", 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  const DWORD zoom = 150;
  ASSERT_EQ(RegSetValueEx(key, u"Zoom", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zoom), 4), ERROR_SUCCESS);
  const char16_t text[] = u"Blank Drawing.mvt";
  ASSERT_EQ(RegSetValueEx(key, u"Template", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  EXPECT_TRUE(FileText().empty());  // a handle is still open
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_NE(FileText().find("\"Zoom\"=dword:00000096"), std::string::npos);  // saved on the last close

  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"software\\HALVARD\\Mavelin Prime 8\\AppPrefsView", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0;
  DWORD size = 0;
  ASSERT_EQ(RegQueryValueEx(key, u"template", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, sizeof text);
  char16_t small[4];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(key, u"Template", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  char16_t buffer[64];
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueEx(key, u"Template", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer), u"Blank Drawing.mvt");
  DWORD read = 0;
  size = 4;
  ASSERT_EQ(RegQueryValueEx(key, u"Zoom", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, 150u);
  EXPECT_EQ(RegQueryValueEx(key, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  // A key opened for reading refuses writes.
  EXPECT_EQ(RegSetValueEx(key, u"Zoom", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zoom), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(key, u"Zoom"), ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Nowhere", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
}

TEST_F(WinRegistryTest, EnumeratesKeysAndValues) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, u"Settings", &key), ERROR_SUCCESS);
  for (const char16_t* name : {u"MVSToolBar-59392", u"MVSControlBarVersion", u"WindowPlacement"}) {
    HKEY child = nullptr;
    ASSERT_EQ(RegCreateKey(key, name, &child), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  }
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueEx(key, u"Tooltips", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, u"Buttons", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\x01\x02"), 2),
            ERROR_SUCCESS);

  std::vector<std::u16string> names;
  char16_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    FILETIME written{};
    const LONG result = RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, &written);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(length, std::u16string(name).size());
    EXPECT_NE(written.dwHighDateTime, 0u);
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"MVSControlBarVersion", u"MVSToolBar-59392", u"WindowPlacement"}));
  DWORD tooShort = 5;
  EXPECT_EQ(RegEnumKeyEx(key, 0, name, &tooShort, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  DWORD length = 256;
  DWORD type = 0;
  BYTE data[8];
  DWORD size = sizeof data;
  ASSERT_EQ(RegEnumValue(key, 1, name, &length, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Buttons");
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(size, 2u);
  length = 256;
  EXPECT_EQ(RegEnumValue(key, 2, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subKeys = 0;
  DWORD maxSubKey = 0;
  DWORD values = 0;
  DWORD maxValue = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, nullptr,
                            &maxValue, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(maxSubKey, 20u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxValue, 4u);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(WinRegistryTest, DeletesKeysTreesAndCopies) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, u"Software\\Halvard\\S\\Bars", &key), ERROR_SUCCESS);
  const DWORD two = 2;
  ASSERT_EQ(RegSetValueEx(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, u"Software\\Halvard\\S", &key), ERROR_SUCCESS);
  ASSERT_EQ(SHCopyKey(HKEY_LOCAL_MACHINE, u"Software\\Halvard\\S", key, 0), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, u"Software\\Halvard\\S\\Bars", &key), ERROR_SUCCESS);
  DWORD read = 0;
  DWORD size = 4;
  ASSERT_EQ(RegQueryValueEx(key, u"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, 2u);

  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Halvard\\S"), ERROR_ACCESS_DENIED);
  ASSERT_EQ(SHDeleteKey(HKEY_CURRENT_USER, u"Software\\Halvard\\S"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, u"Count", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Halvard", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteTree(key, nullptr), ERROR_SUCCESS);  // empties, keeps the key
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, u"Software\\Halvard\\S", &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, u"Software\\Halvard", &key), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(FileText().find("\\S]"), std::string::npos);
}

TEST_F(WinRegistryTest, DefaultValuesOfSubKeys) {
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, u"Mavelin.Document\\shell\\open\\ddeexec", REG_SZ, u"[open(\"%1\")]", 0),
            ERROR_SUCCESS);
  EXPECT_NE(FileText().find("[HKEY_CLASSES_ROOT\\Mavelin.Document\\shell\\open\\ddeexec]\n@=\"[open(\\\"%1\\\")]\""),
            std::string::npos);
  char16_t text[64];
  LONG size = sizeof text;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, u"Mavelin.Document\\shell\\open\\ddeexec", text, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"[open(\"%1\")]");
  EXPECT_EQ(size, static_cast<LONG>(sizeof(u"[open(\"%1\")]")));
  size = sizeof text;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, u"Mavelin.Document\\shell", text, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"");
  EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, u"X", REG_DWORD, u"1", 0), ERROR_INVALID_PARAMETER);
}

TEST_F(WinRegistryTest, VolatileKeysAndFlush) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Session", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           &key, nullptr),
            ERROR_SUCCESS);
  HKEY lasting = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, u"Lasting", &lasting), ERROR_SUCCESS);
  ASSERT_EQ(RegFlushKey(lasting), ERROR_SUCCESS);
  EXPECT_NE(FileText().find("[HKEY_CURRENT_USER\\Lasting]"), std::string::npos);
  EXPECT_EQ(FileText().find("Session"), std::string::npos);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(lasting), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);  // roots need no closing
}

}  // namespace
}  // namespace mv
