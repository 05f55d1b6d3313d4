// Plug-in descriptions, the plug-in manager and the plug-ins' way into the
// application: found in the plug-ins folders, offered once, accepted or
// refused, and their library called only when accepted and only from a
// plug-ins folder.
#include "app/plugin_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/about_dialog.h"
#include "app/mavelin_app.h"
#include "app/plugins_dlg.h"
#include "app/tests/display_settle.h"
#include "fileformat/xml/new_xml_arch.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(MV_TEST_DATA_DIR) / "plugin";

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A plug-in folder with every picture a description may name.
void MakePluginFolder(const fs::path& folder) {
  fs::create_directories(folder / "ControlPanel");
  fs::copy_file(kPictures / "icon.png", folder / "icon.png", fs::copy_options::overwrite_existing);
  fs::copy_file(kPictures / "first_start.png", folder / "first.png", fs::copy_options::overwrite_existing);
  for (const char* name : {"panel.png", "button.png", "description.png"})
    fs::copy_file(kPictures / name, folder / "ControlPanel" / name, fs::copy_options::overwrite_existing);
}

// A button with every attribute; `attributes` ("name='value' ...") replace
// the defaults of the same names or add to them.
std::string Button(const std::string& attributes) {
  std::vector<std::pair<std::string, std::string>> values = {
      {"btUrl", ""}, {"btActionType", "1"}, {"btText", "Close"}, {"btImage", "button.png"},
      {"btImageMouseOver", ""}, {"btImageMousePressed", ""}, {"btImageDisabled", ""}, {"btTop", "10"},
      {"btLeft", "10"}, {"btWidth", "0"}, {"btHeight", "0"}, {"btImageDescription", "description.png"},
      {"btDescriptionImageX", "5"}, {"btDescriptionImageY", "150"}, {"btDescriptionImageWidth", "0"},
      {"btDescriptionImageHeight", "0"}};
  std::size_t at = 0;
  while ((at = attributes.find('=', at)) != std::string::npos) {
    const std::size_t nameStart = attributes.find_last_of(' ', at) == std::string::npos
                                      ? 0
                                      : attributes.find_last_of(' ', at) + 1;
    const std::string name = attributes.substr(nameStart, at - nameStart);
    const std::size_t valueEnd = attributes.find('\'', at + 2);
    const std::string value = attributes.substr(at + 2, valueEnd - at - 2);
    bool replaced = false;
    for (auto& [key, old] : values)
      if (key == name) old = value, replaced = true;
    if (!replaced) values.emplace_back(name, value);
    at = valueEnd + 1;
  }
  std::string text = "<Button";
  for (const auto& [key, value] : values)
    if (value != "(none)") text += " " + key + "='" + value + "'";
  return text + "/>";
}

// A complete description; `head` replaces the elements before Design,
// `buttons` the buttons, `extra` goes into the root at the end.
std::string Description(const std::string& name, const std::string& buttons = Button("btType='1'"),
                        const std::string& head = "", const std::string& extra = "") {
  const std::string start = head.empty() ? "<Name>" + name + "</Name><Folder>" + name +
                                               "</Folder><Company>Halvard</Company><Img>icon.png</Img>"
                                         : head;
  return "<?xml version='1.0'?><MavelinPlugin>" + start +
         "<Design><BackgroundFirstStart>first.png</BackgroundFirstStart>"
         "<BackgroundControlPanel>panel.png</BackgroundControlPanel>"
         "<BlankDescriptionControlPanel btBlankImage='description.png' btLeftBlank='5' btTopBlank='150' "
         "btBlankWidth='0' btBlankHeigth='0'/>"
         "<MenuCaption>" + name + " Panel</MenuCaption><Elements>" + buttons + "</Elements></Design>" + extra +
         "</MavelinPlugin>";
}

std::unique_ptr<PluginDescriptor> Read(const fs::path& pluginsFolder, const std::string& xml, std::string* messages) {
  const fs::path file = pluginsFolder / "read.xml";
  WriteText(file, xml);
  CNewXmlArch archive;
  EXPECT_TRUE(archive.Open(file.string(), true));
  CMVPluginTags tags;
  EXPECT_TRUE(tags.RegisterTags());
  CMVPluginSerializer reader(mv::Utf8ToUtf16(pluginsFolder.string()));
  EXPECT_TRUE(reader.ReadDescription(archive, tags)) << archive.GetMessages();
  if (messages) *messages = archive.GetMessages();
  return reader.TakeDescription();
}

class PluginFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("mvplug-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    m_system = m_dir / "program" / "Plugins";
    m_user = m_dir / "data" / "Halvard" / "Mavelin" / "Plugins";
    fs::create_directories(m_system);
    fs::create_directories(m_user);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return m_answer;
    });
  }
  void TearDown() override {
    mv::SetMessageBoxAnswerer(nullptr);
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // A valid plug-in `name` in `folder` whose description file is `file`.
  void Install(const fs::path& folder, const std::string& name, const std::string& file,
               const std::string& extra = "", const std::string& buttons = Button("btType='1'")) {
    MakePluginFolder(folder / name);
    WriteText(folder / file, Description(name, buttons, "", extra));
  }

  std::vector<std::u16string> Folders() const {
    return {mv::Utf8ToUtf16(m_system.string()), mv::Utf8ToUtf16(m_user.string())};
  }

  fs::path m_dir, m_system, m_user;
  std::vector<std::u16string> m_boxes;
  int m_answer = IDOK;
};

TEST_F(PluginFolders, ACompleteDescriptionReadsEveryPart) {
  MakePluginFolder(m_system / "Tool");
  const std::string buttons = Button("btType='7' btUrl='x' btActionType='8'") + Button("") +
                              Button("btType='1' btTop='(none)'") + Button("btType='1' btLeft='-1'");
  std::string messages;
  auto d = Read(m_system, Description("Tool", buttons), &messages);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->Validate()) << mv::Utf16ToUtf8(d->GetErrorText());
  EXPECT_EQ(d->GetMenuCaption(), u"Tool Panel");
  EXPECT_EQ(d->GetFolder(), mv::Utf8ToUtf16((m_system / "Tool").string()));
  ASSERT_NE(d->GetIcon(), nullptr);
  EXPECT_EQ(d->BlankLeft(), 5);
  EXPECT_EQ(d->BlankTop(), 150);
  // The incomplete button is dropped; one without btType stays, windowless.
  ASSERT_EQ(d->Buttons().size(), 3u);
  EXPECT_EQ(d->Buttons()[0]->type, PluginButton::kPictureButton) << "any other type is a picture button";
  EXPECT_EQ(d->Buttons()[1]->type, 0);
  EXPECT_EQ(d->Buttons()[2]->left, -1);
  EXPECT_FALSE(d->ValidateControlPanel()) << "a button left of the panel";
  EXPECT_EQ(d->GetErrorText(), u"Data of a plug-in are not correct");
}

TEST_F(PluginFolders, DescriptionChecksNameTheFirstFault) {
  MakePluginFolder(m_system / "Tool");
  struct Case {
    const char* what;
    std::string head;
    std::string extra;
    const char16_t* error;  // null: valid
  };
  const std::string folder = "<Folder>Tool</Folder>";
  const std::string img = "<Img>icon.png</Img>";
  const Case cases[] = {
      {"valid", "<Name>Tool</Name>" + folder + "<Company>Halvard</Company>" + img, "", nullptr},
      {"no name", folder + "<Company>Halvard</Company>" + img, "", u"There is no name of a plug-in"},
      {"no folder", "<Name>Tool</Name><Company>Halvard</Company>" + img, "",
       u"There is no name of a folder of a plug-in"},
      {"folder leaving the plug-ins folder", "<Name>Tool</Name><Folder>../Tool</Folder><Company>Halvard</Company>" + img,
       "", u"There is no name of a folder of a plug-in"},
      {"absent folder", "<Name>Tool</Name><Folder>Gone</Folder><Company>Halvard</Company>" + img, "",
       u"The folder of a plug-in is absent on a disk"},
      {"company in other letter case", "<Name>Tool</Name>" + folder + "<Company>halvard</Company>" + img, "",
       u"Incorrect name of the company"},
      {"icon named before the folder", "<Name>Tool</Name>" + img + folder + "<Company>Halvard</Company>", "",
       u"There is no icon of a plug-in"},
      // Pictures come from the plug-in's folder only, even where the path
      // would lead back into it.
      {"icon leaving its folder", "<Name>Tool</Name>" + folder + "<Company>Halvard</Company><Img>../Tool/icon.png</Img>",
       "", u"There is no icon of a plug-in"},
      {"icon named as the folder", "<Name>Tool</Name>" + folder + "<Company>Halvard</Company><Img>.</Img>", "",
       u"There is no icon of a plug-in"},
      {"first picture leaving its folder", "<Name>Tool</Name>" + folder + "<Company>Halvard</Company>" + img,
       "<Design><BackgroundFirstStart>../Tool/first.png</BackgroundFirstStart></Design>",
       u"There is no name of one of files of a plug-in"},
      {"library outside its folder", "<Name>Tool</Name>" + folder + "<Company>Halvard</Company>" + img,
       "<Library>../../lib.so</Library>", u"Data of a plug-in are not correct"},
      {"missing library", "<Name>Tool</Name>" + folder + "<Company>Halvard</Company>" + img,
       "<Library>tool.so</Library>", u"One of files of a plug-in is absent on a disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = Read(m_system, Description("Tool", Button("btType='1'"), c.head, c.extra), nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Validate(), c.error == nullptr);
    EXPECT_EQ(d->GetErrorText(), c.error ? std::u16string(c.error) : std::u16string());
  }
}

TEST_F(PluginFolders, ControlPanelChecksItsButtons) {
  MakePluginFolder(m_system / "Tool");
  struct Case {
    const char* button;
    const char16_t* error;
  };
  const Case cases[] = {
      {"btType='1'", nullptr},
      {"btType='1' btText=''", u"Data of a plug-in are not correct"},
      {"btType='2' btImage='gone.png'", u"One of files of a plug-in is absent on a disk"},
      {"btType='2' btImage=''", u"There is no name of one of files of a plug-in"},
      {"btType='1' btDescriptionImageX='-1'", nullptr},
      {"btType='1' btDescriptionImageX='-1' btDescriptionImageY='-1' btImageDescription='gone.png'",
       u"One of files of a plug-in is absent on a disk"},
      {"btType='1' btActionType='8'", u"Data of a plug-in are not correct"},
      {"btType='1' btActionType='10'", nullptr},
      {"btType='1' btActionType='16'", u"Data of a plug-in are not correct"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string button = Button(c.button);
    auto d = Read(m_system, Description("Tool", button), nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Buttons().size(), 1u);
    EXPECT_EQ(d->ValidateControlPanel(), c.error == nullptr);
    EXPECT_EQ(d->GetErrorText(), c.error ? std::u16string(c.error) : std::u16string());
  }
}

TEST_F(PluginFolders, MisplacedAndEmptyElements) {
  MakePluginFolder(m_system / "Tool");
  std::string messages;
  const std::string xml =
      "<MavelinPlugin><Name>Tool</Name><Folder>Tool</Folder><Company>Halvard</Company><Img>icon.png</Img>"
      "<Design><MenuCaption></MenuCaption>" + Button("btType='1'") +
      "<BlankDescriptionControlPanel btBlankImage='description.png' btLeftBlank='3' btBlankWidth='4' "
      "btBlankHeigth='5'/></Design></MavelinPlugin>";
  auto d = Read(m_system, xml, &messages);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->Buttons().empty()) << "a button directly under Design";
  EXPECT_NE(messages.find("Misplaced"), std::string::npos) << messages;
  EXPECT_EQ(d->GetMenuCaption(), u"Tool") << "an empty caption takes the name";
  EXPECT_NE(d->GetBlankDescriptionPicture(), nullptr) << "the picture path stands";
  EXPECT_EQ(d->BlankLeft(), 0) << "the rectangle needs all five attributes";
}

TEST_F(PluginFolders, LoadingListsValidPluginsOfBothFoldersOnce) {
  Install(m_system, "Alpha", "alpha.xml");
  Install(m_user, "Beta", "beta.xml");
  Install(m_user, "Alpha", "again.xml");  // the same name again: dropped silently
  WriteText(m_user / "broken.xml", "<MavelinPlugin><Folder>x</Folder></MavelinPlugin>");
  WriteText(m_user / "notxml.xml", "<MavelinPlugin>");
  WriteText(m_user / "Sub" / "deep.xml", Description("Deep"));  // subfolders are not searched
  PluginManager manager;
  manager.LoadPlugins(Folders());
  ASSERT_EQ(manager.List().GetCount(), 2);
  EXPECT_EQ(manager.List().At(0)->GetName(), u"Alpha");
  EXPECT_EQ(manager.List().At(0)->GetFolder(), mv::Utf8ToUtf16((m_system / "Alpha").string()));
  EXPECT_EQ(manager.List().At(1)->GetName(), u"Beta");
  ASSERT_EQ(m_boxes.size(), 1u) << "one message for the invalid description";
  EXPECT_EQ(m_boxes[0], u"Data of a plug-in: broken are not correct\n\nError:\nThere is no name of a plug-in");
}

TEST_F(PluginFolders, OnlyAcceptedPluginsGetCommandsAndOnlyElevenOfThem) {
  for (int i = 0; i < 12; ++i) Install(m_system, "P" + std::to_string(i), "p" + std::to_string(i) + ".xml");
  PluginManager manager;
  std::vector<std::u16string> accepted;
  manager.SetAcceptedNames(&accepted);
  manager.LoadPlugins(Folders());
  ASSERT_EQ(manager.List().GetCount(), 12);
  EXPECT_FALSE(manager.IsCommandEnabled(0)) << "not accepted yet";
  int panels = 0;
  int asked = 0;
  manager.OfferNewPlugins([&](PluginDescriptor&) { ++panels; },
                          [&](const PluginDescriptor& d) { return ++asked, d.GetName() != u"P3"; });
  EXPECT_EQ(panels, 12);
  EXPECT_EQ(asked, 12);
  EXPECT_EQ(accepted.size(), 11u);
  EXPECT_TRUE(manager.IsCommandEnabled(0));
  EXPECT_FALSE(manager.IsCommandEnabled(3)) << "refused";
  // The accepted ones are not offered again; the refused one is.
  asked = 0;
  manager.OfferNewPlugins(nullptr, [&](const PluginDescriptor&) { return ++asked, false; });
  EXPECT_EQ(asked, 1);
}

TEST_F(PluginFolders, TheLibraryRunsOnlyWhenAcceptedAndFromAPluginsFolder) {
  const fs::path output = m_dir / "called.txt";
  Install(m_user, "Coder", "coder.xml", "<Library>coder.so</Library>");
  fs::copy_file(MV_SAMPLE_PLUGIN, m_user / "Coder" / "coder.so");
  // A second plug-in whose library is a link to one lying beside a document.
  fs::create_directories(m_dir / "documents");
  fs::copy_file(MV_SAMPLE_PLUGIN, m_dir / "documents" / "evil.so");
  Install(m_user, "Linked", "linked.xml", "<Library>linked.so</Library>");
  fs::create_symlink(m_dir / "documents" / "evil.so", m_user / "Linked" / "linked.so");

  PluginManager manager;
  std::vector<std::u16string> accepted;
  manager.SetAcceptedNames(&accepted);
  manager.LoadPlugins(Folders());
  ASSERT_EQ(manager.List().GetCount(), 2);
  PluginDescriptor& coder = *manager.List().At(manager.List().Find(u"Coder"));
  PluginDescriptor& linked = *manager.List().At(manager.List().Find(u"Linked"));
  std::string error;
  EXPECT_FALSE(manager.CallLibrary(coder, mv::Utf8ToUtf16(output.string()), error));
  EXPECT_EQ(error, "the plug-in has not been accepted");
  EXPECT_FALSE(fs::exists(output));

  accepted = {u"Coder", u"Linked"};
  ASSERT_TRUE(manager.CallLibrary(coder, mv::Utf8ToUtf16(output.string()), error)) << error;
  std::ifstream in(output);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "called " + output.string());
  EXPECT_FALSE(manager.CallLibrary(coder, u"", error)) << "the plug-in's own failure";
  EXPECT_EQ(error, "the plug-in reported failure 1");

  fs::remove(output);
  EXPECT_FALSE(manager.CallLibrary(linked, mv::Utf8ToUtf16(output.string()), error));
  EXPECT_EQ(error, "the plug-in's library lies outside the plug-ins folders");
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(PluginFolders, ButtonActionsRunInTheirOrder) {
  const fs::path templates = m_dir / "templates";
  fs::create_directories(templates / "Planning");
  WriteText(templates / "Plan.mvt", "x");
  const std::string buttons =
      Button("btType='1' btActionType='3'") +                                  // close, gallery
      Button("btType='1' btActionType='2' btUrl='Plan.mvt'") +                  // open the template
      Button("btType='1' btActionType='2' btUrl='Planning'") +                 // gallery at a page
      Button("btType='1' btActionType='2' btUrl='Gone.mvt'") +                 // missing template
      Button("btType='1' btActionType='12' btUrl='http://example.org/'") +    // new document, web
      Button("btType='1' btActionType='16' btUrl='Tools/run.sh'");             // a missing program file
  Install(m_system, "Acts", "acts.xml", "", buttons);
  PluginManager manager;
  manager.LoadPlugins(Folders());
  ASSERT_EQ(manager.List().GetCount(), 1);
  PluginDescriptor& d = *manager.List().At(0);

  std::vector<std::u16string> log;
  PluginActionHost host;
  host.templatesFolder = mv::Utf8ToUtf16(templates.string());
  host.programFolder = mv::Utf8ToUtf16((m_dir / "program").string());
  host.openTemplateGallery = [&](const std::u16string& page) { log.push_back(u"gallery:" + page); };
  host.fileNew = [&] { log.push_back(u"new"); };
  host.openFile = [&](const std::u16string& path) { log.push_back(u"open:" + path); };
  host.openInBrowser = [&](const std::u16string& address) { return log.push_back(u"web:" + address), true; };
  host.showMessage = [&](std::u16string_view text) { log.push_back(u"message:" + std::u16string(text)); };

  struct Case {
    int index;
    bool closes;
    std::u16string logged;
  };
  const std::u16string program = mv::Utf8ToUtf16((m_dir / "program" / "Tools" / "run.sh").string());
  const Case cases[] = {
      {0, true, u"gallery:"},
      {1, true, u"open:" + mv::Utf8ToUtf16((templates / "Plan.mvt").string())},
      {2, true, u"gallery:Planning"},
      {3, true, u"message:Files " + mv::Utf8ToUtf16((templates / "Gone.mvt").string()) + u" is absent on a disk"},
      {4, true, u"new|web:http://example.org/"},
      {5, false, u"message:Files " + program + u" is absent on a disk"},
      {40, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    log.clear();
    EXPECT_EQ(RunPluginButton(manager, d, c.index, host), c.closes);
    std::u16string joined;
    for (const std::u16string& entry : log) joined += (joined.empty() ? u"" : u"|") + entry;
    EXPECT_EQ(joined, c.logged);
  }
}

// The application with plug-ins in the user's folder.
class AppPlugins : public PluginFolders {
 protected:
  void SetUp() override {
    PluginFolders::SetUp();
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
  }
  void TearDown() override {
    Stop();
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    PluginFolders::TearDown();
  }
  void Start(std::vector<std::string> args = {}) {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(args));
    m_app->SetPluginPanelShower([this](PluginDescriptor& d, int kind) {
      m_panels.push_back(std::to_string(kind) + ":" + mv::Utf16ToUtf8(d.GetName()));
    });
    m_app->SetPluginAcceptance([this](const PluginDescriptor& d) {
      m_offered.push_back(mv::Utf16ToUtf8(d.GetName()));
      return m_accept;
    });
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
  }
  void Stop() {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
  }
  // The enabled state the application gives a command.
  bool Enabled(UINT id) {
    struct Probe : CCmdUI {
      bool enabled = false;
      void Enable(BOOL on) override { enabled = on != FALSE, m_bEnableChanged = TRUE; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(m_app.get(), TRUE);
    return probe.enabled;
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  std::unique_ptr<CMavelinApp> m_app;
  std::vector<std::string> m_panels, m_offered;
  bool m_accept = true;
};

// With the preference EnablePlugins off an installed plug-in is neither
// loaded nor offered; on again, it is.
TEST_F(AppPlugins, SwitchedOffPluginsAreNotLoaded) {
  Install(m_user, "Orvanta", "orvanta.xml", "<Library>orvanta.so</Library>");
  fs::copy_file(MV_SAMPLE_PLUGIN, m_user / "Orvanta" / "orvanta.so");
  for (const DWORD enabled : {0u, 1u}) {
    SCOPED_TRACE(enabled);
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Halvard\\Mavelin Prime 8\\AppPrefsAdvanced", &key),
              ERROR_SUCCESS);
    ::RegSetValueExW(key, u"EnablePlugins", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled), sizeof enabled);
    ::RegCloseKey(key);
    m_offered.clear();
    Start();
    EXPECT_EQ(m_app->Plugins().List().GetCount(), static_cast<int>(enabled));
    EXPECT_EQ(m_offered.size(), enabled);
    Stop();
  }
}

TEST_F(AppPlugins, FoundOfferedAcceptedAndCalled) {
  const fs::path output = m_dir / "called.txt";
  const std::string buttons = Button("btType='1' btActionType='17' btUrl='" + output.string() + "'");
  Install(m_user, "Orvanta", "orvanta.xml", "<Library>orvanta.so</Library>", buttons);
  fs::copy_file(MV_SAMPLE_PLUGIN, m_user / "Orvanta" / "orvanta.so");
  // A description beside a document is no plug-in.
  WriteText(m_dir / "documents" / "stray.xml", Description("Stray"));

  Start({"/ww"});
  EXPECT_EQ(m_offered, std::vector<std::string>{"Orvanta"});
  // Its first-start panel, then (accepted) the solution's control panel.
  EXPECT_EQ(m_panels, (std::vector<std::string>{"0:Orvanta", "1:Orvanta"}));
  ASSERT_EQ(m_app->Plugins().List().GetCount(), 1);
  EXPECT_TRUE(Enabled(PluginManager::kFirstCommand));
  EXPECT_FALSE(Enabled(PluginManager::kFirstCommand + 1));

  // The panel's button hands its argument to the plug-in's library.
  const PluginActionHost host = m_app->MakePluginActionHost();
  EXPECT_TRUE(RunPluginButton(m_app->Plugins(), *m_app->Plugins().List().At(0), 0, host));
  EXPECT_TRUE(fs::exists(output));

  // The command opens the panel; the menu gets the plug-in's entry.
  m_panels.clear();
  m_app->OnCmdMsg(PluginManager::kFirstCommand, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(m_panels, std::vector<std::string>{"1:Orvanta"});
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenuW(popup, MF_STRING, 37643, u"Plug-ins");
  ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  m_app->FillPluginsMenu(popup);
  ASSERT_EQ(::GetMenuItemCount(popup), 2);
  EXPECT_EQ(::GetMenuItemID(popup, 0), PluginManager::kFirstCommand);
  ::DestroyMenu(popup);

  // Accepted once: the next start offers nothing.
  Stop();
  m_panels.clear();
  m_offered.clear();
  Start();
  EXPECT_TRUE(m_offered.empty());
  EXPECT_TRUE(m_panels.empty());
  EXPECT_TRUE(Enabled(PluginManager::kFirstCommand));
}

TEST_F(AppPlugins, RefusedPluginsStayDisabledAndAreOfferedAgain) {
  const fs::path output = m_dir / "called.txt";
  const std::string buttons = Button("btType='1' btActionType='16' btUrl='" + output.string() + "'");
  Install(m_user, "Orvanta", "orvanta.xml", "<Library>orvanta.so</Library>", buttons);
  fs::copy_file(MV_SAMPLE_PLUGIN, m_user / "Orvanta" / "orvanta.so");
  m_accept = false;
  Start({"/ww"});
  EXPECT_EQ(m_panels, std::vector<std::string>{"0:Orvanta"}) << "no control panel for a refused solution";
  EXPECT_FALSE(Enabled(PluginManager::kFirstCommand));
  m_app->OnCmdMsg(PluginManager::kFirstCommand, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(m_panels.size(), 1u);
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenuW(popup, MF_STRING, 37643, u"Plug-ins");
  ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(popup, MF_STRING, 57664, u"About");
  m_app->FillPluginsMenu(popup);
  ASSERT_EQ(::GetMenuItemCount(popup), 1) << "placeholder and separator gone";
  ::DestroyMenu(popup);

  // Its button's library is not called.
  const PluginActionHost host = m_app->MakePluginActionHost();
  RunPluginButton(m_app->Plugins(), *m_app->Plugins().List().At(0), 0, host);
  EXPECT_FALSE(fs::exists(output));
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_NE(m_boxes.back().find(u"has not been accepted"), std::u16string::npos);

  Stop();
  m_offered.clear();
  Start();
  EXPECT_EQ(m_offered, std::vector<std::string>{"Orvanta"});
}

// On the X display of display_shot.sh: the about box with a plug-in's icon
// in its foot, and the plug-in's control panel.
class PluginsOnDisplay : public AppPlugins {
 protected:
  void SetUp() override {
    AppPlugins::SetUp();
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    AppPlugins::TearDown();
    mv::StopDisplay();
  }
  static void Settle(int rounds) {
    mv::apptest::SettleOnDisplay(rounds);
  }
  static void Shot(const std::string& name) {
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    std::printf("screenshot in %s\n", shot.c_str());
  }
};

TEST_F(PluginsOnDisplay, AboutBoxAndControlPanel) {
  const std::string buttons = Button("btType='1' btText='New drawing' btActionType='5' btLeft='20' btTop='60' "
                                     "btWidth='110' btHeight='24'") +
                              Button("btType='2' btActionType='8' btUrl='https://www.halvard.example/' "
                                     "btLeft='20' btTop='100'");
  Install(m_user, "Orvanta", "orvanta.xml", "", buttons);
  Start();
  ASSERT_EQ(m_app->Plugins().List().GetCount(), 1);
  CAboutDialog about(m_app->m_pMainWnd, &m_app->Plugins().List());
  ASSERT_TRUE(about.Create(CAboutDialog::kTemplate, m_app->m_pMainWnd));
  EXPECT_EQ(about.IconControls().size(), 1u);
  EXPECT_TRUE(about.UsesPluginPicture());
  about.ShowWindow(SW_SHOW);
  Settle(20);
  Shot("about_box.png");
  about.DestroyWindow();

  const PluginActionHost host = m_app->MakePluginActionHost();
  CMVPluginsDlg panel(m_app->m_pMainWnd, *m_app->Plugins().List().At(0), 1, &m_app->Plugins(), &host);
  ASSERT_TRUE(panel.Create(CMVPluginsDlg::kTemplate, m_app->m_pMainWnd));
  ASSERT_EQ(panel.ButtonWindows().size(), 2u);
  panel.ShowWindow(SW_SHOW);
  panel.ShowDescriptionFor(panel.ButtonWindows()[0]);
  EXPECT_EQ(panel.GetShownDescription(), 0);
  Settle(20);
  Shot("plugin_panel.png");
  panel.DestroyWindow();
}

}  // namespace
