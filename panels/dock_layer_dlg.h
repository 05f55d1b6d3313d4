// CDockLayerDlg: the layer form. Its list shows the layers of the active
// drawing document; its buttons add a layer and delete the selected one.
// The idle pass follows the active document and its layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/dlg_form.h"
#include "panels/layer_list_ctrl.h"

class CDockLayerDlg : public CDlgForm {
 public:
  static constexpr UINT kList = 2562, kAdd = 1199, kDelete = 1171;

  CDockLayerDlg(UINT formId, CWnd* parent) : CDlgForm(formId, parent) {}

  CDlgForm* CloneInto(CWnd* parent) override;
  void HideForm() override;
  void UpdateControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnDocumentGoing(CMavelDoc& document) override;

  CLayerListCtrl& List() { return m_list; }
  void FillLayerList() { m_list.Fill(); }
  void RedrawLayerList() { m_list.RedrawRows(); }
  void OnAdd();
  void OnDelete();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // What the rows were made from: identifiers in order; and what they
  // show besides, so that a change made elsewhere repaints them.
  struct Shown {
    std::int32_t id;
    std::u16string name;
    std::uint8_t flags;
    std::uint32_t color;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> LayersOf(const CMavelDoc& document) const;
  void Follow(CMavelDoc* document);

  CLayerListCtrl m_list;
  std::vector<Shown> m_shown;
  std::int32_t m_shownActive = 0;
};
