// CMVDefineStylesDlg: creates, changes, renames and deletes the named styles
// of a document. One working copy is edited at a time; stored edits wait as
// pending copies keyed by style (existing styles by list index, new ones by
// the keys after them) with a list of deleted keys, and OK or Apply writes
// them all to the document as one undo step. CMVStyleNameDlg asks for a
// style name.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"
#include "dialogs/shape_look.h"

class CMVDocument;
class CMVPaint;
class CMVStyle;

inline constexpr UINT kDefineStylesTemplateId = 489;
inline constexpr UINT kStyleNameTemplateId = 495;

namespace mv::styles_ids {
inline constexpr int kStyle = 1200, kBasedOn = 1201, kAddChange = 1202, kDelete = 1203, kRename = 1204;
// Include check boxes 1000-1006 (line, line ends, fill, shadow, text,
// paragraph, text block) and their change buttons, 1211 down to 1205.
inline constexpr int kFirstInclude = 1000, kLastInclude = 1006;
inline constexpr int kChangeLine = 1211, kChangeLineEnds = 1210, kChangeFill = 1209, kChangeShadow = 1208,
                     kChangeText = 1207, kChangeParagraph = 1206, kChangeTextBlock = 1205;
inline constexpr int kPreview = 1213, kApply = 12321, kNameEdit = 1169;
}  // namespace mv::styles_ids

class CMVStyleNameDlg : public CMVDialog {
 public:
  CMVStyleNameDlg(CWnd* parent, std::u16string name);
  const std::u16string& GetName() const { return m_name; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::u16string m_name;
  std::unique_ptr<CMVEditControl> m_edit;
};

class CMVDefineStylesDlg : public CMVDialog {
 public:
  // `first` is the first selected object of the view, or null.
  CMVDefineStylesDlg(CMVDocument& document, CWnd* parent, CMVPaint* first);
  ~CMVDefineStylesDlg() override;

  // The shape whose formatting seeds a new style: `first`, or for a group
  // its first member, repeatedly, down to a shape that draws.
  static CMVPaint* SourceObjectOf(CMVPaint* first);
  // The working style's line, line ends, fill and shadow values; the
  // groups it leaves out show as none.
  static ShapeLook LookOfStyle(const CMVStyle& style);

  const CMVStyle& GetWorkingStyle() const { return *m_working; }
  bool IsModified() const { return m_modified; }
  int GetShownKey() const { return m_shownKey; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnDestroy();
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
  void OnIncludeClicked(UINT id);
  void OnChangeClicked(UINT id);
  void OnStyleChosen();
  void OnBasedOnChosen();
  void OnAddOrChange();
  void OnDelete();
  void OnRename();
  void OnApply();

  // The style a key stands for, or null (deleted, negative, beyond the list).
  CMVStyle* LookUp(int key) const;
  void FillLists();
  void LoadWorkingStyle();
  void SetButtons();
  void SetCheckBoxes();
  // Takes the groups the base leaves out from the source object, else from
  // the document's defaults.
  void SeedGroups(std::uint8_t groups);
  void StorePending(int key);
  // Asks for a name until one is new to the style list or the user cancels;
  // empty when cancelled.
  std::u16string AskNewName(std::u16string name);
  bool NameIsTaken(const std::u16string& name) const;
  int SelectedKey(const CMVComboBoxControl& list) const;
  void SelectKey(CMVComboBoxControl& list, int key);
  void EditLook(bool fillPage);
  // `page`: 0 text, 1 paragraph, 2 text block.
  void EditText(int page);
  void Commit();
  void PaintPreview(const DRAWITEMSTRUCT& item) const;

  CMVDocument& m_document;
  CMVPaint* m_source = nullptr;
  std::unique_ptr<CMVStyle> m_working;
  std::map<int, std::unique_ptr<CMVStyle>> m_pending;
  std::vector<int> m_deleted;
  int m_keyCount = 0;
  int m_currentKey = -1;
  int m_basedOnKey = -1;
  int m_shownKey = -1;
  bool m_modified = false;

  std::unique_ptr<CMVComboBoxControl> m_styleList, m_basedOnList;
  std::unique_ptr<CMVButtonControl> m_addChange, m_delete, m_rename, m_apply;
  std::array<std::unique_ptr<CMVButtonControl>, 7> m_includes, m_changes;
  std::unique_ptr<CMVStaticControl> m_preview;

  DECLARE_MESSAGE_MAP()
};
