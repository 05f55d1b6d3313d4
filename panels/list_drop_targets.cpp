#include "panels/list_drop_targets.h"

#include <vector>

#include "docwindows/server_item.h"
#include "panels/layer_list_ctrl.h"
#include "panels/page_nav_list_ctrl.h"
#include "platform/user/drag_drop.h"

namespace mv {
namespace {

UINT FormatOf(const char16_t* name) { return ::RegisterClipboardFormatW(name); }

class CLayerDropTarget final : public DropTarget {
 public:
  explicit CLayerDropTarget(CLayerListCtrl& list) : m_list(list) {}

  HRESULT DragEnter(const DragData& data, DWORD, POINT, DWORD* effect) override {
    const auto info = data.formats.find(FormatOf(kDragInfoFormatName));
    m_accepted = info != data.formats.end() && m_list.AcceptsDrag(info->second);
    *effect = m_accepted ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINT pt, DWORD* effect) override {
    *effect = m_accepted && m_list.SelectRowAt(pt) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override {
    m_accepted = false;
    return S_OK;
  }
  HRESULT Drop(const DragData&, DWORD, POINT pt, DWORD* effect) override {
    const bool dropped = m_accepted && m_list.SelectRowAt(pt) && m_list.DropOnSelectedLayer();
    m_accepted = false;
    *effect = dropped ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }

 private:
  CLayerListCtrl& m_list;
  bool m_accepted = false;
};

// Shapes go to the page of the row under the pointer: copies with Control
// held, else moved there.
class CPageNavDropTarget final : public DropTarget {
 public:
  explicit CPageNavDropTarget(CPageNavListCtrl& list) : m_list(list) {}

  HRESULT DragEnter(const DragData& data, DWORD, POINT, DWORD* effect) override {
    m_offered = data.Has(FormatOf(kDragInfoFormatName)) && data.Has(FormatOf(kObjectFormatName));
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) override {
    m_list.ScrollForDrag(pt);
    const int row = m_list.RowAt(pt);
    if (row < 0 || !m_offered) {
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    if (m_list.SelectedRow() != row) m_list.SelectRow(row);
    *effect = (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return S_OK;
  }
  HRESULT DragLeave() override {
    m_offered = false;
    return S_OK;
  }
  HRESULT Drop(const DragData& data, DWORD, POINT pt, DWORD* effect) override {
    m_offered = false;
    const auto info = data.formats.find(FormatOf(kDragInfoFormatName));
    const auto objects = data.formats.find(FormatOf(kObjectFormatName));
    const int row = m_list.RowAt(pt);
    if (row < 0 || info == data.formats.end() || objects == data.formats.end()) {
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    *effect = m_list.DropShapes(row, objects->second, info->second, (*effect & DROPEFFECT_COPY) != 0);
    return S_OK;
  }

 private:
  CPageNavListCtrl& m_list;
  bool m_offered = false;
};

template <typename Target, typename List>
ListDropTargetPtr Register(List& list) {
  ListDropTargetPtr target(new Target(list));
  return RegisterDropTarget(list.GetSafeHwnd(), target.get()) ? std::move(target) : nullptr;
}

}  // namespace

void ListDropTargetDelete::operator()(DropTarget* target) const { delete target; }

ListDropTargetPtr RegisterLayerDropTarget(CLayerListCtrl& list) { return Register<CLayerDropTarget>(list); }
ListDropTargetPtr RegisterPageNavDropTarget(CPageNavListCtrl& list) { return Register<CPageNavDropTarget>(list); }

void RevokeListDropTarget(HWND list, ListDropTargetPtr target) {
  if (target) (void)RevokeDropTarget(list);
}

}  // namespace mv
