#include "view/core/nearby_index_recalc.h"

#include "core/dependency_graph.h"
#include "model/connectors/nearby_connectors.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "view/core/mavel_view.h"

namespace mv {

void RecalcWithNearbyIndex(CMavelView& view, bool notifyViews, bool keepInvalid) {
  CMVDocument* model = view.GetModel();
  if (model == nullptr) return;
  const NearbyConnectorScope nearby(view.GetActivePage());
  model->GetDependencyGraph()->RecalcNow(notifyViews, keepInvalid);
}

}  // namespace mv
