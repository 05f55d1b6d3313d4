// The property dialogs of shape libraries. CMVLibPropDlg: the five
// information texts of a library (title, subject, author, company,
// description). CMVLibItemDlg: the name and description of one library
// item. OK writes back only the texts that changed (letter case counts).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVLibrary;
class CMVMasterObject;

class CMVLibPropDlg : public CMVDialog {
 public:
  static constexpr UINT kTemplateId = 498;
  // The boxes of title, subject, author, company and description.
  static constexpr int kFirstBoxId = 1191;
  static constexpr int kBoxCount = 5;

  // Null edits nothing: the boxes show empty and OK changes nothing.
  explicit CMVLibPropDlg(CMVLibrary* library, CWnd* parent = nullptr);
  ~CMVLibPropDlg() override;

  // Both make sure the template is registered first.
  INT_PTR DoModal() override;
  BOOL Create(UINT idTemplate, CWnd* parent = nullptr) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The texts in box order, as shown or as last read from the boxes.
  const std::array<std::u16string, kBoxCount>& Texts() const { return m_texts; }

 protected:
  void OnDestroy();

 private:
  std::array<std::u16string, kBoxCount> m_texts;
  std::array<std::unique_ptr<CMVEditControl>, kBoxCount> m_boxes;
  CMVLibrary* m_library;

  DECLARE_MESSAGE_MAP()
};

class CMVLibItemDlg : public CMVDialog {
 public:
  static constexpr UINT kTemplateId = 496;
  static constexpr int kNameId = 1173, kDescriptionId = 1174;

  // Null edits nothing: the boxes show empty and OK changes nothing.
  explicit CMVLibItemDlg(CMVMasterObject* master, CWnd* parent = nullptr);
  ~CMVLibItemDlg() override;

  INT_PTR DoModal() override;
  BOOL Create(UINT idTemplate, CWnd* parent = nullptr) override;
  BOOL OnInitDialog() override;
  // A new name goes to the item's drawing as well while the drawing has
  // no name of its own (none, or application text 397).
  void OnOK() override;

 protected:
  void OnDestroy();

 private:
  std::u16string m_name;
  std::u16string m_description;
  std::unique_ptr<CMVEditControl> m_nameBox;
  std::unique_ptr<CMVEditControl> m_descriptionBox;
  CMVMasterObject* m_master;

  DECLARE_MESSAGE_MAP()
};
