#include "app/plugin_descriptor.h"

#include <charconv>
#include <filesystem>

#include "core/util/string_path.h"
#include "fileformat/xml/new_xml_arch.h"
#include "platform/base/utf16.h"
#include "uiframework/mvs_image_strip.h"

namespace {

constexpr char16_t kNoName[] = u"There is no name of a plug-in";
constexpr char16_t kNoFolderName[] = u"There is no name of a folder of a plug-in";
constexpr char16_t kFolderAbsent[] = u"The folder of a plug-in is absent on a disk";
constexpr char16_t kBadCompany[] = u"Incorrect name of the company";
constexpr char16_t kNoIcon[] = u"There is no icon of a plug-in";
constexpr char16_t kNoFileName[] = u"There is no name of one of files of a plug-in";
constexpr char16_t kFileAbsent[] = u"One of files of a plug-in is absent on a disk";
constexpr char16_t kBadData[] = u"Data of a plug-in are not correct";

bool PathExists(const std::u16string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(mv::ToFileSystemPath(path), error);
}

bool FolderExists(const std::u16string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(mv::ToFileSystemPath(path), error);
}

// A picture a description names, as a path inside `folder`; empty when
// there is no folder or the name would lead out of it (an absolute path,
// ".." or "."), so that a description reads no file elsewhere.
std::u16string PicturePath(const std::u16string& folder, const std::u16string& name) {
  if (folder.empty() || !mv::IsPlainRelativePath(name)) return {};
  return folder.back() == u'/' ? folder + name : folder + u"/" + name;
}

// A decimal integer attribute; false when absent or not a number.
bool ReadNumber(const CNewParamCell& cell, const char* name, double& value) {
  const std::u16string* text = cell.FindAttribute(name);
  if (!text) return false;
  const std::string narrow = mv::Utf16ToUtf8(*text);
  long number = 0;
  const char* begin = narrow.data();
  while (begin != narrow.data() + narrow.size() && *begin == ' ') ++begin;
  // Like atoi: leading digits count, anything else reads as 0.
  const std::from_chars_result parsed = std::from_chars(begin, narrow.data() + narrow.size(), number);
  value = parsed.ec == std::errc() ? static_cast<double>(number) : 0.0;
  return true;
}

bool ReadText(const CNewParamCell& cell, const char* name, std::u16string& value) {
  const std::u16string* text = cell.FindAttribute(name);
  if (!text) return false;
  value = *text;
  return true;
}

}  // namespace

namespace mv {

bool IsPlainRelativePath(std::u16string_view text) {
  if (text.empty() || text.front() == u'/' || text.find(u'\\') != std::u16string_view::npos) return false;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(u'/', start), text.size());
    const std::u16string_view part = text.substr(start, end - start);
    if (part == u"." || part == u"..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace mv

PluginPicture::~PluginPicture() {
  if (m_bitmap) DeleteObject(m_bitmap);
}

HBITMAP PluginPicture::Get() {
  if (!m_bitmap && !m_path.empty()) m_bitmap = mv::LoadBitmapFile(m_path.c_str());
  return m_bitmap;
}

bool PluginButton::Validate(std::u16string& message) {
  if (type == kTextButton && caption.empty()) {
    message = kBadData;
    return false;
  }
  if (type == kPictureButton && !normal.Get()) {
    if (normal.GetPath().empty() && disabled.GetPath().empty()) {
      message = kNoFileName;
      return false;
    }
    if ((!normal.GetPath().empty() && !PathExists(normal.GetPath())) ||
        (!disabled.GetPath().empty() && !PathExists(disabled.GetPath()))) {
      message = kFileAbsent;
      return false;
    }
  }
  if (left < 0 || top < 0) {
    message = kBadData;
    return false;
  }
  if (!description.Get() && !description.GetPath().empty()) {
    if (!PathExists(description.GetPath())) {
      message = kFileAbsent;
      return false;
    }
    if (descriptionX < 0 && descriptionY < 0) {
      message = kBadData;
      return false;
    }
  }
  if (!(actions & kActTemplate) && (actions & (kActWebAddress | kActLaunch)) && argument.empty()) {
    message = kBadData;
    return false;
  }
  return true;
}

std::u16string PluginDescriptor::GetControlPanelFolder() const {
  return m_folder.empty() ? std::u16string() : m_folder + u"/ControlPanel/";
}

bool PluginDescriptor::Validate() {
  m_error.clear();
  const auto fail = [this](const char16_t* message) {
    m_error = message;
    return false;
  };
  if (m_name.empty()) return fail(kNoName);
  if (m_folder.empty()) return fail(kNoFolderName);
  if (!FolderExists(m_folder)) return fail(kFolderAbsent);
  if (m_company != u"Halvard") return fail(kBadCompany);
  if (!m_icon.IsLoaded()) return fail(kNoIcon);
  if (!m_firstStart.Get()) {
    if (m_firstStart.GetPath().empty()) return fail(kNoFileName);
    if (!PathExists(m_firstStart.GetPath())) return fail(kFileAbsent);
  }
  // The plug-in's code may only come from its own folder.
  if (m_libraryNameBad) return fail(kBadData);
  if (!m_libraryPath.empty() && !PathExists(m_libraryPath)) return fail(kFileAbsent);
  return true;
}

bool PluginDescriptor::ValidateControlPanel() {
  m_error.clear();
  if (!m_controlPanel.Get()) {
    m_error = m_controlPanel.GetPath().empty() ? kNoFileName : kFileAbsent;
    if (m_controlPanel.GetPath().empty() || !PathExists(m_controlPanel.GetPath())) return false;
    // The file is there but does not decode: the panel shows nothing in its place.
    m_error.clear();
  }
  for (const auto& button : m_buttons)
    if (!button->Validate(m_error)) return false;
  return true;
}

bool CMVPluginTags::RegisterTags() {
  const auto reader = [this]() { return dynamic_cast<CMVPluginSerializer*>(GetSerializer()); };
  const CTagDelegate none(nullptr, nullptr);
  const CTagDelegate text(nullptr, [reader](const char* element) {
    if (CMVPluginSerializer* r = reader()) r->OnTextEnd(element);
  });
  const CTagDelegate blank(
      [reader](const char* element) {
        if (CMVPluginSerializer* r = reader()) r->OnBlankStart(element);
      },
      nullptr);
  const CTagDelegate button(
      [reader](const char* element) {
        if (CMVPluginSerializer* r = reader()) r->OnButtonStart(element);
      },
      nullptr);
  bool ok = RegisterTag("MavelinPlugin", nullptr, &none, 0);
  for (const char* element : {"Name", "Folder", "Company", "Description", "Img", "HomePage", "Library"})
    ok = RegisterTag(element, "MavelinPlugin", &text, CTagItem::kKeepText) && ok;
  ok = RegisterTag("Design", "MavelinPlugin", &none, 0) && ok;
  for (const char* element : {"BackgroundFirstStart", "BackgroundControlPanel", "MenuCaption"})
    ok = RegisterTag(element, "Design", &text, CTagItem::kKeepText) && ok;
  ok = RegisterTag("BlankDescriptionControlPanel", "Design", &blank, CTagItem::kKeepAttributes) && ok;
  ok = RegisterTag("Elements", "Design", &none, 0) && ok;
  return RegisterTag("Button", "Elements", &button, CTagItem::kKeepAttributes) && ok;
}

CMVPluginSerializer::CMVPluginSerializer(std::u16string pluginsFolder) : m_pluginsFolder(std::move(pluginsFolder)) {
  while (!m_pluginsFolder.empty() && m_pluginsFolder.back() == u'/') m_pluginsFolder.pop_back();
}

bool CMVPluginSerializer::ReadDescription(CNewXmlArch& archive, CMVPluginTags& table) {
  if (!archive.IsLoading() || archive.HasError() || table.IsEmpty()) return false;
  m_archive = &archive;
  m_description = std::make_unique<PluginDescriptor>();
  const bool read = Read(archive, table, nullptr);
  m_archive = nullptr;
  return read;
}

const CNewParamCell* CMVPluginSerializer::Cell(const char* element) const {
  return m_archive ? m_archive->GetElementCell(element) : nullptr;
}

void CMVPluginSerializer::OnTextEnd(const char* element) {
  const CNewParamCell* cell = Cell(element);
  if (!cell || !m_description) return;
  PluginDescriptor& d = *m_description;
  const std::u16string& text = cell->GetText();
  const std::string_view name(element);
  if (name == "Name") {
    d.m_name = text;
  } else if (name == "Company") {
    d.m_company = text;
  } else if (name == "MenuCaption") {
    d.m_menuCaption = text.empty() ? d.m_name : text;
  } else if (name == "Folder") {
    // A folder outside the plug-ins folder is taken as none: a description
    // cannot point the program at pictures or code elsewhere.
    if (!text.empty()) d.m_folder = mv::IsPlainRelativePath(text) ? m_pluginsFolder + u"/" + text : std::u16string();
  } else if (name == "Img") {
    if (!text.empty()) {
      d.m_icon.SetPath(PicturePath(d.m_folder, text));
      (void)d.m_icon.Get();
    }
  } else if (name == "BackgroundFirstStart") {
    if (!text.empty()) d.m_firstStart.SetPath(PicturePath(d.m_folder, text));
  } else if (name == "BackgroundControlPanel") {
    if (!text.empty()) d.m_controlPanel.SetPath(PicturePath(d.GetControlPanelFolder(), text));
  } else if (name == "Library") {
    if (text.empty()) return;
    d.m_libraryNameBad = d.m_folder.empty() || text.find(u'/') != std::u16string::npos || !mv::IsPlainRelativePath(text);
    d.m_libraryPath = d.m_libraryNameBad ? std::u16string() : d.m_folder + u"/" + text;
  }
}

void CMVPluginSerializer::OnBlankStart(const char* element) {
  const CNewParamCell* cell = Cell(element);
  if (!cell || !m_description) return;
  PluginDescriptor& d = *m_description;
  std::u16string image;
  const bool hasImage = ReadText(*cell, "btBlankImage", image);
  if (hasImage && !image.empty()) d.m_blank.SetPath(PicturePath(d.GetControlPanelFolder(), image));
  double left = 0, top = 0, width = 0, height = 0;
  const bool all = ReadNumber(*cell, "btLeftBlank", left) & ReadNumber(*cell, "btTopBlank", top) &
                   ReadNumber(*cell, "btBlankWidth", width) & ReadNumber(*cell, "btBlankHeigth", height);
  if (!hasImage || !all) return;
  d.m_blankLeft = left;
  d.m_blankTop = top;
  d.m_blankWidth = width;
  d.m_blankHeight = height;
}

void CMVPluginSerializer::OnButtonStart(const char* element) {
  const CNewParamCell* cell = Cell(element);
  if (!cell || !m_description) return;
  PluginDescriptor& d = *m_description;
  auto button = std::make_unique<PluginButton>();
  double number = 0;
  if (ReadNumber(*cell, "btType", number)) {
    const int type = static_cast<int>(number);
    button->type = type == PluginButton::kTextButton ? type : PluginButton::kPictureButton;
  }
  const std::u16string folder = d.GetControlPanelFolder();
  bool complete = true;
  const auto picture = [&](const char* name, PluginPicture& slot) {
    std::u16string file;
    if (!ReadText(*cell, name, file)) {
      complete = false;
      return;
    }
    if (!file.empty()) slot.SetPath(PicturePath(folder, file));
  };
  double actions = 0;
  complete = ReadText(*cell, "btUrl", button->argument) && complete;
  complete = ReadNumber(*cell, "btActionType", actions) && complete;
  complete = ReadText(*cell, "btText", button->caption) && complete;
  picture("btImage", button->normal);
  picture("btImageMouseOver", button->hover);
  picture("btImageMousePressed", button->pressed);
  picture("btImageDisabled", button->disabled);
  double top = 0, left = 0, width = 0, height = 0, x = 0, y = 0, dw = 0, dh = 0;
  complete = ReadNumber(*cell, "btTop", top) && complete;
  complete = ReadNumber(*cell, "btLeft", left) && complete;
  complete = ReadNumber(*cell, "btWidth", width) && complete;
  complete = ReadNumber(*cell, "btHeight", height) && complete;
  picture("btImageDescription", button->description);
  complete = ReadNumber(*cell, "btDescriptionImageX", x) && complete;
  complete = ReadNumber(*cell, "btDescriptionImageY", y) && complete;
  complete = ReadNumber(*cell, "btDescriptionImageWidth", dw) && complete;
  complete = ReadNumber(*cell, "btDescriptionImageHeight", dh) && complete;
  if (!complete) return;
  button->actions = static_cast<int>(actions);
  button->left = left;
  button->top = top;
  button->width = width;
  button->height = height;
  button->descriptionX = x;
  button->descriptionY = y;
  button->descriptionWidth = dw;
  button->descriptionHeight = dh;
  d.m_buttons.push_back(std::move(button));
}
