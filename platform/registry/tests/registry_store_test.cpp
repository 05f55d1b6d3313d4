#include "platform/registry/registry_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Utf16LeWithBom(std::u16string_view text) {
  std::vector<std::uint8_t> out = {0xFF, 0xFE};
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_file = (m_dir / "mavelin" / "registry.txt").string();
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::unique_ptr<RegistryStore> Open() {
    return std::make_unique<RegistryStore>(m_file, [this](const std::string& m) { m_reports.push_back(m); });
  }

  RegKeyRef Create(RegistryStore& store, std::u16string_view path) {
    RegKeyRef key;
    EXPECT_EQ(store.CreateKey(store.Root(u"HKEY_CURRENT_USER"), path, false, &key), ERROR_SUCCESS);
    return key;
  }

  fs::path m_dir;
  std::string m_file;
  std::vector<std::string> m_reports;
};

TEST_F(RegistryStoreTest, EveryValueTypeRoundTripsThroughTheFile) {
  const std::vector<RegValue> values = {
      {u"", REG_SZ, RegStringData(u"default")},
      {u"Text", REG_SZ, RegStringData(u"line1\nline2 \u00E9 \U0001F600")},
      {u"Exact", REG_SZ, {0x41, 0x00}},  // written without terminator
      {u"Expand", REG_EXPAND_SZ, RegStringData(u"%TEMP%\\x")},
      {u"Multi", REG_MULTI_SZ, RegMultiStringData(std::vector<std::u16string>{u"one", u"two"})},
      {u"Dword", REG_DWORD, RegDwordData(0x80000)},
      {u"Binary", REG_BINARY, {0, 1, 2, 0xFE, 0xFF}},
      {u"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  {
    auto store = Open();
    RegKeyRef key = Create(*store, u"Software\\Halvard\\Mavelin Prime 8\\AppPrefsView");
    for (const RegValue& v : values) ASSERT_EQ(store->SetValue(key, v.name, v.type, v.data), ERROR_SUCCESS);
    Create(*store, u"Software\\Halvard\\Empty Key");
    ASSERT_TRUE(store->Save().ok());
  }
  const std::string text = ReadText(m_file);
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\AppPrefsView]\n"), std::string::npos);
  EXPECT_NE(text.find("\"Dword\"=dword:00080000\n"), std::string::npos);

  auto store = Open();
  EXPECT_TRUE(m_reports.empty());
  RegKeyRef key;
  ASSERT_EQ(store->OpenKey(store->Root(u"HKEY_CURRENT_USER"), u"Software\\Halvard\\Mavelin Prime 8\\AppPrefsView",
                           &key),
            ERROR_SUCCESS);
  for (DWORD i = 0; i < values.size(); ++i) {
    RegValue got;
    ASSERT_EQ(store->EnumValue(key, i, &got), ERROR_SUCCESS);
    EXPECT_EQ(got.name, values[i].name);
    EXPECT_EQ(got.type, values[i].type);
    EXPECT_EQ(got.data, values[i].data);
  }
  RegKeyRef empty;
  EXPECT_EQ(store->OpenKey(store->Root(u"HKEY_CURRENT_USER"), u"Software\\Halvard\\Empty Key", &empty), ERROR_SUCCESS);
  EXPECT_FALSE(store->IsDirty());
}

TEST_F(RegistryStoreTest, NamesCompareWithoutCase) {
  RegistryStore store;
  RegKeyRef key = Create(store, u"Software\\Halvard");
  RegKeyRef same;
  bool created = true;
  ASSERT_EQ(store.CreateKey(store.Root(u"hkey_current_user"), u"SOFTWARE\\halvard\\", false, &same, &created),
            ERROR_SUCCESS);
  EXPECT_FALSE(created);
  EXPECT_EQ(same, key);
  EXPECT_EQ(store.PathOf(same), u"HKEY_CURRENT_USER\\Software\\Halvard");  // first spelling kept

  ASSERT_EQ(store.SetValue(key, u"Count", REG_DWORD, RegDwordData(1)), ERROR_SUCCESS);
  ASSERT_EQ(store.SetValue(key, u"COUNT", REG_DWORD, RegDwordData(2)), ERROR_SUCCESS);
  RegValue value;
  ASSERT_EQ(store.GetValue(key, u"count", &value), ERROR_SUCCESS);
  EXPECT_EQ(value.name, u"Count");
  EXPECT_EQ(value.data, RegDwordData(2));
  ASSERT_EQ(store.GetValue(key, u"\u00C9T\u00C9", &value), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(store.SetValue(key, u"\u00E9t\u00E9", REG_DWORD, RegDwordData(3)), ERROR_SUCCESS);
  EXPECT_EQ(store.GetValue(key, u"\u00C9T\u00C9", &value), ERROR_SUCCESS);
}

TEST_F(RegistryStoreTest, EnumerationOrder) {
  RegistryStore store;
  RegKeyRef key = Create(store, u"Order");
  for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"ALPHA2", u"Zulu", u"alpha1"}) {
    RegKeyRef child;
    ASSERT_EQ(store.CreateKey(key, name, false, &child), ERROR_SUCCESS);
  }
  std::vector<std::u16string> keys;
  std::u16string name;
  for (DWORD i = 0; store.EnumKey(key, i, &name) == ERROR_SUCCESS; ++i) keys.push_back(name);
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"alpha1", u"ALPHA2", u"beta", u"gamma", u"Zulu"}));

  for (const char16_t* value : {u"z", u"a", u"m"}) ASSERT_EQ(store.SetValue(key, value, REG_SZ, {}), ERROR_SUCCESS);
  ASSERT_EQ(store.SetValue(key, u"A", REG_DWORD, RegDwordData(1)), ERROR_SUCCESS);  // keeps its place
  std::vector<std::u16string> values;
  RegValue v;
  for (DWORD i = 0; store.EnumValue(key, i, &v) == ERROR_SUCCESS; ++i) values.push_back(v.name);
  EXPECT_EQ(values, (std::vector<std::u16string>{u"z", u"a", u"m"}));
  EXPECT_EQ(store.EnumValue(key, 3, &v), ERROR_NO_MORE_ITEMS);

  RegistryStore::KeyInfo info;
  ASSERT_EQ(store.QueryInfo(key, &info), ERROR_SUCCESS);
  EXPECT_EQ(info.subKeyCount, 6u);
  EXPECT_EQ(info.maxSubKeyNameLength, 6u);
  EXPECT_EQ(info.valueCount, 3u);
  EXPECT_EQ(info.maxValueDataSize, 4u);
}

TEST_F(RegistryStoreTest, DeletingKeysAndTrees) {
  RegistryStore store;
  RegKeyRef settings = Create(store, u"App\\Settings");
  RegKeyRef bar = Create(store, u"App\\Settings\\Bars\\Bar-0");
  ASSERT_EQ(store.SetValue(bar, u"Visible", REG_DWORD, RegDwordData(1)), ERROR_SUCCESS);
  const RegKeyRef user = store.Root(u"HKEY_CURRENT_USER");

  EXPECT_EQ(store.DeleteKey(user, u"App\\Settings"), ERROR_ACCESS_DENIED);  // has sub-keys
  EXPECT_EQ(store.DeleteTree(user, u"App\\Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.DeleteTree(user, u""), ERROR_ACCESS_DENIED);  // a root stays
  ASSERT_EQ(store.DeleteTree(user, u"app\\settings"), ERROR_SUCCESS);

  RegKeyRef gone;
  EXPECT_EQ(store.OpenKey(user, u"App\\Settings", &gone), ERROR_FILE_NOT_FOUND);
  // References held across the deletion see it, as open handles do.
  RegValue value;
  EXPECT_EQ(store.GetValue(bar, u"Visible", &value), ERROR_KEY_DELETED);
  EXPECT_EQ(store.SetValue(settings, u"x", REG_DWORD, RegDwordData(0)), ERROR_KEY_DELETED);
  RegKeyRef again;
  EXPECT_EQ(store.CreateKey(settings, u"Child", false, &again), ERROR_KEY_DELETED);

  RegKeyRef app;
  ASSERT_EQ(store.OpenKey(user, u"App", &app), ERROR_SUCCESS);
  RegKeyRef leaf = Create(store, u"App\\Leaf");
  EXPECT_EQ(store.DeleteKey(user, u"App\\Leaf"), ERROR_SUCCESS);
  ASSERT_EQ(store.SetValue(app, u"v", REG_DWORD, RegDwordData(0)), ERROR_SUCCESS);
  ASSERT_EQ(store.ClearKey(app), ERROR_SUCCESS);
  RegistryStore::KeyInfo info;
  ASSERT_EQ(store.QueryInfo(app, &info), ERROR_SUCCESS);
  EXPECT_EQ(info.valueCount + info.subKeyCount, 0u);
}

TEST_F(RegistryStoreTest, BadPathsAreRefused) {
  RegistryStore store;
  const RegKeyRef user = store.Root(u"HKEY_CURRENT_USER");
  RegKeyRef key;
  EXPECT_EQ(store.CreateKey(user, u"\\Leading", false, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(store.CreateKey(user, u"a\\\\b", false, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(store.CreateKey(user, u"line\nbreak", false, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(store.CreateKey(user, u"lone\xD800", false, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(store.OpenKey(user, u"", &key), ERROR_SUCCESS);
  EXPECT_EQ(key, user);
  EXPECT_EQ(store.Root(u"HKEY_NOWHERE"), nullptr);
}

TEST_F(RegistryStoreTest, VolatileKeysStayInMemory) {
  auto store = Open();
  RegKeyRef kept = Create(*store, u"Kept");
  RegKeyRef session;
  ASSERT_EQ(store->CreateKey(kept, u"Session", true, &session), ERROR_SUCCESS);
  RegKeyRef child;
  EXPECT_EQ(store->CreateKey(session, u"Lasting", false, &child), ERROR_CHILD_MUST_BE_VOLATILE);
  ASSERT_EQ(store->SetValue(session, u"pid", REG_DWORD, RegDwordData(7)), ERROR_SUCCESS);
  ASSERT_TRUE(store->Save().ok());
  EXPECT_EQ(ReadText(m_file).find("Session"), std::string::npos);
}

TEST_F(RegistryStoreTest, SavesByReplacingTheWholeFile) {
  auto store = Open();
  RegKeyRef key = Create(*store, u"A");
  ASSERT_EQ(store->SetValue(key, u"v", REG_DWORD, RegDwordData(1)), ERROR_SUCCESS);
  ASSERT_TRUE(store->Save().ok());
  const std::string before = ReadText(m_file);

  // A second name for the saved file: writing in place would change it too.
  const fs::path link = m_dir / "link.txt";
  fs::create_hard_link(m_file, link);
  ASSERT_EQ(store->SetValue(key, u"v", REG_DWORD, RegDwordData(2)), ERROR_SUCCESS);
  ASSERT_TRUE(store->Save().ok());
  EXPECT_EQ(ReadText(link), before);
  EXPECT_NE(ReadText(m_file).find("dword:00000002"), std::string::npos);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(m_file).parent_path())) ++files;
  EXPECT_EQ(files, 1);  // no temporary left behind
}

TEST_F(RegistryStoreTest, FailedSaveKeepsTheChangesPending) {
  // A plain file where the store's folder should be: no save can succeed,
  // whatever rights the tests run with.
  fs::create_directories(m_dir);
  std::ofstream(m_dir / "mavelin") << "in the way";
  auto store = Open();
  RegKeyRef key = Create(*store, u"A");
  ASSERT_EQ(store->SetValue(key, u"v", REG_DWORD, RegDwordData(2)), ERROR_SUCCESS);
  const Status saved = store->Save();
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().message.find("mavelin"), std::string::npos);
  EXPECT_TRUE(store->IsDirty());

  fs::remove(m_dir / "mavelin");
  ASSERT_TRUE(store->Save().ok());
  EXPECT_FALSE(store->IsDirty());
  EXPECT_NE(ReadText(m_file).find("dword:00000002"), std::string::npos);
}

TEST_F(RegistryStoreTest, DamagedFileIsReportedOnceAndReplaced) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case kCases[] = {
      {"wrong header", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n"},
      {"truncated hex", "Mavelin registry store 1\n\n[HKEY_CURRENT_USER\\A]\n\"b\"=hex:01,\\\n"},
      {"unknown root", "Mavelin registry store 1\n\n[HKEY_SOMEWHERE\\A]\n"},
      {"binary garbage", std::string("\x00\xFF\x13\x37", 4)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_reports.clear();
    fs::remove_all(m_dir);
    fs::create_directories(fs::path(m_file).parent_path());
    std::ofstream(m_file, std::ios::binary) << c.text;

    auto store = Open();
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find("damaged"), std::string::npos);
    ASSERT_TRUE(store->LoadProblem().has_value());
    EXPECT_EQ(ReadText(m_file + ".damaged"), c.text);  // kept for inspection
    RegKeyRef key;
    EXPECT_EQ(store->OpenKey(store->Root(u"HKEY_CURRENT_USER"), u"A", &key), ERROR_FILE_NOT_FOUND);

    Create(*store, u"Fresh");
    ASSERT_TRUE(store->Save().ok());
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(m_reports.size(), 1u);  // the new file is sound
    EXPECT_EQ(reopened->OpenKey(reopened->Root(u"HKEY_CURRENT_USER"), u"Fresh", &key), ERROR_SUCCESS);
  }
}

TEST_F(RegistryStoreTest, ImportsScriptsInUtf16AndUtf8) {
  const std::u16string script =
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Settings]\r\n"
      u"\"ToolBars Settings Version\"=dword:00080000\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Settings\\MVSControlBarVersion]\r\n"
      u"\"Major\"=dword:00000004\r\n"
      u"\"Minor\"=dword:0000004a\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Recent File List]\r\n"
      u"\"File1\"=\"C:\\\\Program Files\\\\Halvard\\\\Mavelin Prime\\\\Libraries\\\\Blank Drawing.mvt\"\r\n";
  for (const bool utf16 : {true, false}) {
    SCOPED_TRACE(utf16 ? "UTF-16LE" : "UTF-8");
    fs::remove_all(m_dir);
    auto store = Open();
    const std::vector<std::uint8_t> bytes = utf16 ? Utf16LeWithBom(script) : Bytes(Utf16ToUtf8(script));
    ASSERT_TRUE(store->ImportScript(bytes).ok());
    EXPECT_FALSE(store->IsDirty());  // import saves

    auto reopened = Open();
    RegKeyRef key;
    ASSERT_EQ(reopened->OpenKey(reopened->Root(u"HKEY_CURRENT_USER"),
                                u"Software\\Halvard\\Mavelin Prime 8\\Settings\\MVSControlBarVersion", &key),
              ERROR_SUCCESS);
    RegValue minor;
    ASSERT_EQ(reopened->GetValue(key, u"Minor", &minor), ERROR_SUCCESS);
    EXPECT_EQ(minor.data, RegDwordData(74));
    ASSERT_EQ(reopened->OpenKey(reopened->Root(u"HKEY_CURRENT_USER"),
                                u"Software\\Halvard\\Mavelin Prime 8\\Recent File List", &key),
              ERROR_SUCCESS);
    RegValue file;
    ASSERT_EQ(reopened->GetValue(key, u"File1", &file), ERROR_SUCCESS);
    EXPECT_EQ(RegDataToString(file.data), u"C:\\Program Files\\Halvard\\Mavelin Prime\\Libraries\\Blank Drawing.mvt");
  }
}

TEST_F(RegistryStoreTest, FailedImportChangesNothing) {
  RegistryStore store;
  RegKeyRef key = Create(store, u"Keep");
  ASSERT_EQ(store.SetValue(key, u"v", REG_DWORD, RegDwordData(1)), ERROR_SUCCESS);
  const std::string before = store.ToText();
  const char* kBad[] = {
      "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Keep]\n\"v\"=dword:2\n\"w\"=bogus\n",
      "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Keep]\n\"v\"=dword:2\n[HKEY_ELSEWHERE\\X]\n",
      "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Keep]\n\"v\"=dword:2\n[HKEY_CURRENT_USER\\a\\\\b]\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Keep]\n",
  };
  for (const char* script : kBad) {
    SCOPED_TRACE(script);
    const Status status = store.ImportScript(Bytes(script));
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(store.ToText(), before);
  }
}

TEST_F(RegistryStoreTest, CopyTreeMergesAndTerminatesOnItself) {
  RegistryStore store;
  RegKeyRef source = Create(store, u"Machine\\S");
  RegKeyRef child = Create(store, u"Machine\\S\\Bars");
  ASSERT_EQ(store.SetValue(child, u"n", REG_DWORD, RegDwordData(3)), ERROR_SUCCESS);
  RegKeyRef target = Create(store, u"User\\S");
  ASSERT_EQ(store.CopyTree(source, target), ERROR_SUCCESS);
  RegKeyRef copied;
  ASSERT_EQ(store.OpenKey(target, u"bars", &copied), ERROR_SUCCESS);
  RegValue n;
  ASSERT_EQ(store.GetValue(copied, u"n", &n), ERROR_SUCCESS);
  EXPECT_EQ(n.data, RegDwordData(3));
  ASSERT_EQ(store.CopyTree(source, child), ERROR_SUCCESS);  // into its own sub-tree
  RegKeyRef nested;
  EXPECT_EQ(store.OpenKey(child, u"Bars", &nested), ERROR_SUCCESS);
  EXPECT_EQ(store.OpenKey(nested, u"Bars", &nested), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryStorePathTest, DefaultPathFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string previous = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/mv-config", 1);
  EXPECT_EQ(RegistryStore::DefaultPath(), "/tmp/mv-config/mavelin/registry.txt");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_TRUE(RegistryStore::DefaultPath().ends_with("/.config/mavelin/registry.txt"));
  if (saved) {
    ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(RegistryDataTest, StringHelpers) {
  EXPECT_EQ(RegDataToString(std::vector<std::uint8_t>{0x41, 0, 0x42}), u"A");  // odd byte dropped
  EXPECT_EQ(RegDataToString(std::vector<std::uint8_t>{0x41, 0, 0, 0, 0x42, 0}), u"A");
  EXPECT_EQ(RegDataToMultiString(std::vector<std::uint8_t>{0x41, 0, 0, 0, 0x42, 0}),
            (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_TRUE(RegDataToMultiString(std::vector<std::uint8_t>{0, 0}).empty());
}

}  // namespace
}  // namespace mv
