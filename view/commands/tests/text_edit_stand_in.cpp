#include "text_edit_stand_in.h"

#include "view/commands/text_format_commands.h"

namespace commandtests {
namespace {
TextEditStandIn* g_standIn = nullptr;
TextEditTracker* FindStandIn(CMavelView&) { return g_standIn ? &g_standIn->Editor() : nullptr; }
}  // namespace

TextEditStandIn::TextEditStandIn(CMavelView& view) : m_view(view), m_tracker(*this) {
  g_standIn = this;
  mv::SetTextEditorLocator(FindStandIn);
}

TextEditStandIn::~TextEditStandIn() {
  m_tracker.End();
  g_standIn = nullptr;
  mv::SetTextEditorLocator(nullptr);
}

}  // namespace commandtests
