#include "panels/layer_drop_target.h"

#include "docwindows/server_item.h"
#include "panels/layer_list_ctrl.h"
#include "platform/user/drag_drop.h"

namespace mv {
namespace {

class CLayerDropTarget final : public DropTarget {
 public:
  explicit CLayerDropTarget(CLayerListCtrl& list) : m_list(list) {}

  HRESULT DragEnter(const DragData& data, DWORD, POINT, DWORD* effect) override {
    const auto info = data.formats.find(::RegisterClipboardFormatW(kDragInfoFormatName));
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

}  // namespace

void LayerDropTargetDelete::operator()(DropTarget* target) const { delete target; }

LayerDropTargetPtr RegisterLayerDropTarget(CLayerListCtrl& list) {
  LayerDropTargetPtr target(new CLayerDropTarget(list));
  return RegisterDropTarget(list.GetSafeHwnd(), target.get()) ? std::move(target) : nullptr;
}

void RevokeLayerDropTarget(HWND list, LayerDropTargetPtr target) {
  if (target) (void)RevokeDropTarget(list);
}

}  // namespace mv
