// Per-shape protections (the Lock submenu), the routing direction of line
// ends, connecting the selected shapes, swapping line ends, and the routing
// switches of smart connectors.
#pragma once

#include <memory>

#include "view/core/view_extension.h"

class CCmdUI;

class CProtectionCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void OnLock(UINT command);
  void OnUpdateLock(CCmdUI* ui);
  void OnFormatLock(UINT command);
  void OnUpdateFormatLock(CCmdUI* ui);
  void OnRoute(UINT command);
  void OnUpdateRoute(CCmdUI* ui);
  void OnConnect(UINT command);
  void OnUpdateConnect(CCmdUI* ui);
  void OnSwapEnds();
  void OnUpdateSwapEnds(CCmdUI* ui);
  void OnNeverReroute();
  void OnRouteAroundObjects();
  void OnUpdateNeverReroute(CCmdUI* ui);
  void OnUpdateRouteAroundObjects(CCmdUI* ui);

 private:
  // Gives the selected smart connectors' routing bit the state the command
  // asks for; the state given, or none when no connector was selected.
  int SwitchRoutingBit(bool routeAround);

  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeProtectionCommands(CMavelView& view);
