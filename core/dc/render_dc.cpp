#include "core/dc/render_dc.h"

#include "platform/gdi/gdi.h"

CMVRenderDC::CMVRenderDC(CIndexDecoder* tables) : CMVScreenDC(tables, nullptr), m_ownedDC(CreateCompatibleDC(nullptr)) {
  SetCDC(m_ownedDC);
}

CMVRenderDC::~CMVRenderDC() {
  SelectFont(nullptr);
  SetCDC(nullptr);
  if (m_ownedDC != nullptr) DeleteDC(m_ownedDC);
}

CMVRenderDC& CMVRenderDC::Shared() {
  static CMVRenderDC instance;
  return instance;
}
