#include "docwindows/document_host.h"

namespace mv {
namespace {
DocumentHost* g_host = nullptr;
}  // namespace

void SetDocumentHost(DocumentHost* host) { g_host = host; }
DocumentHost* GetDocumentHost() { return g_host; }

}  // namespace mv
