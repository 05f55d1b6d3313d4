#include "script/editor/script_editor_services.h"

namespace mv {

namespace {
ScriptEditorServices* g_editorServices = nullptr;
}  // namespace

void SetScriptEditorServices(ScriptEditorServices* services) { g_editorServices = services; }
ScriptEditorServices* GetScriptEditorServices() { return g_editorServices; }

}  // namespace mv
