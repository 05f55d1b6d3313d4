// Plug-in descriptions: one XML file per plug-in, lying directly in a
// plug-ins folder, that names the plug-in, its folder and maker, its icon,
// the pictures of its first-start panel and control panel, its menu caption,
// the buttons of its control panel and, optionally, the shared library that
// carries its own code. CMVPluginSerializer reads one file into a
// PluginDescriptor through the tag table CMVPluginTags; the descriptor and
// its buttons check themselves before they are listed and shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileformat/xml/tag_table.h"
#include "fileformat/xml/xml_serializer.h"
#include "platform/gdi/gdi.h"

class CNewXmlArch;

// A picture file of a plug-in, decoded on first use and kept; while it is
// missing every request tries the file again. Owns its bitmap.
class PluginPicture {
 public:
  PluginPicture() = default;
  PluginPicture(const PluginPicture&) = delete;
  PluginPicture& operator=(const PluginPicture&) = delete;
  ~PluginPicture();

  void SetPath(std::u16string path) { m_path = std::move(path); }
  const std::u16string& GetPath() const { return m_path; }
  // The bitmap, loaded now when it is not yet; null when the path is empty
  // or the file is missing or cannot be decoded.
  HBITMAP Get();
  bool IsLoaded() const { return m_bitmap != nullptr; }
  // The bitmap when it has been loaded; never loads.
  HBITMAP Loaded() const { return m_bitmap; }

 private:
  std::u16string m_path;
  HBITMAP m_bitmap = nullptr;
};

class PluginButton {
 public:
  enum : int { kTextButton = 1, kPictureButton = 2 };
  enum : int { kActClose = 1, kActTemplate = 2, kActNewDocument = 4, kActWebAddress = 8, kActLaunch = 16 };

  // False with the message in `message` when the button cannot be shown.
  bool Validate(std::u16string& message);

  int type = 0;
  std::u16string argument;  // btUrl
  int actions = 0;
  std::u16string caption;
  PluginPicture normal, hover, pressed, disabled;
  double left = 0, top = 0, width = 0, height = 0;
  PluginPicture description;
  double descriptionX = 0, descriptionY = 0, descriptionWidth = 0, descriptionHeight = 0;
};

class PluginDescriptor {
 public:
  // True when the description may be listed; else the message is the error text.
  bool Validate();
  // True when the control panel may be shown.
  bool ValidateControlPanel();

  const std::u16string& GetName() const { return m_name; }
  const std::u16string& GetMenuCaption() const { return m_menuCaption; }
  const std::u16string& GetErrorText() const { return m_error; }
  const std::u16string& GetFolder() const { return m_folder; }
  const std::u16string& GetCompany() const { return m_company; }
  // The plug-in folder followed by "/ControlPanel/"; empty without a folder.
  std::u16string GetControlPanelFolder() const;
  // The plug-in's shared library (a file in its folder); empty when it has none.
  const std::u16string& GetLibraryPath() const { return m_libraryPath; }

  // Loaded with the description, never later.
  HBITMAP GetIcon() const { return m_icon.Loaded(); }
  HBITMAP GetFirstStartPicture() { return m_firstStart.Get(); }
  HBITMAP GetControlPanelPicture() { return m_controlPanel.Get(); }
  HBITMAP GetBlankDescriptionPicture() { return m_blank.Get(); }
  const PluginPicture& FirstStart() const { return m_firstStart; }
  const PluginPicture& BlankDescription() const { return m_blank; }
  double BlankLeft() const { return m_blankLeft; }
  double BlankTop() const { return m_blankTop; }
  double BlankWidth() const { return m_blankWidth; }
  double BlankHeight() const { return m_blankHeight; }
  const std::vector<std::unique_ptr<PluginButton>>& Buttons() const { return m_buttons; }

 private:
  friend class CMVPluginSerializer;

  std::u16string m_name;
  std::u16string m_folder;
  std::u16string m_company;
  PluginPicture m_icon;
  PluginPicture m_firstStart;
  PluginPicture m_controlPanel;
  PluginPicture m_blank;
  double m_blankLeft = 0, m_blankTop = 0, m_blankWidth = 0, m_blankHeight = 0;
  std::u16string m_menuCaption;
  std::u16string m_error;
  std::vector<std::unique_ptr<PluginButton>> m_buttons;
  std::u16string m_libraryPath;
  bool m_libraryNameBad = false;  // the Library element named more than a file name
};

class CMVPluginTags final : public CTagTable {
 public:
  bool RegisterTags() override;
  int GetDialect() const override { return 1501; }
};

class CMVPluginSerializer final : public CXmlSerializer {
 public:
  // `pluginsFolder`: the folder the description file lies in; the plug-in's
  // own folder must lie below it.
  explicit CMVPluginSerializer(std::u16string pluginsFolder);

  // Reads the whole file; true when the archive reports no error. The new
  // description (see TakeDescription) exists whatever the result, once the
  // archive and the table were usable.
  bool ReadDescription(CNewXmlArch& archive, CMVPluginTags& table);
  std::unique_ptr<PluginDescriptor> TakeDescription() { return std::move(m_description); }

  // Tag handlers.
  void OnTextEnd(const char* element);
  void OnBlankStart(const char* element);
  void OnButtonStart(const char* element);

 private:
  const CNewParamCell* Cell(const char* element) const;

  std::u16string m_pluginsFolder;
  CNewXmlArch* m_archive = nullptr;
  std::unique_ptr<PluginDescriptor> m_description;
};

namespace mv {
// Whether `text` names a folder inside another one: relative, without "."
// or ".." parts and without backslashes.
bool IsPlainRelativePath(std::u16string_view text);
}  // namespace mv
