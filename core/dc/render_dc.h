// CMVRenderDC: a plain GDI context on a screen-compatible device, owned by
// the context; one process-wide instance serves the text engine for measuring.
#pragma once

#include "core/dc/port_dc.h"

class CMVRenderDC : public CMVScreenDC {
 public:
  explicit CMVRenderDC(CIndexDecoder* tables = nullptr);
  ~CMVRenderDC() override;
  bool IsKind(int kind) const override { return kind == 9; }

  // The instance built on first use and kept for the whole run.
  static CMVRenderDC& Shared();

 private:
  HDC m_ownedDC;
};
