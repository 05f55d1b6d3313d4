// CMVLibPropDlg: the library properties dialog, the five information texts
// of a shape library (title, subject, author, company, description). OK
// writes back only the texts that changed, through the library's setters,
// which mark it modified.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVLibrary;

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
