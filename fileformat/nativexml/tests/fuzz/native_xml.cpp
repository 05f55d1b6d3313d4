// A native XML document from memory, with a library "Network" open for
// master instances. What reads cleanly is written back, so that a read
// which leaves the model half-made shows.
#include <memory>
#include <string>

#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/native_xml_preview.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(native_xml) {
  static const bool installed = [] {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterGuideClasses();
    mv::RegisterPictureClasses();
    // A box and a group of two boxes to copy.
    static CMVLibrary library;
    library.SetTitle(u"Network");
    CMVMasterObject& server = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
    server.SetName(u"Server");
    server.SetShape(CMVShape::CreateInRect(&server, static_cast<std::uint32_t>(library.NewObjectId()), 0, 0, 40, 20));
    CMVMasterObject& pair = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
    pair.SetName(u"Pair");
    auto group = CMVGroup::Create(&pair, static_cast<std::uint32_t>(library.NewObjectId()));
    for (double x : {0.0, 50.0}) {
      group->AddPaint(CMVShape::CreateInRect(group.get(), static_cast<std::uint32_t>(library.NewObjectId()), x, 0, 20, 20),
                      nullptr);
    }
    pair.SetShape(std::move(group));
    CMVLibList::GetOpenLibraries().Add(&library);
    return true;
  }();
  (void)installed;
  (void)mv::ReadNativeXmlPreviewMemory(reinterpret_cast<const char*>(data), size);
  auto document = std::make_unique<CMVDocument>();
  CMVXmlArch arch;
  if (!arch.ReadMemory(*document, reinterpret_cast<const char*>(data), size)) return;
  std::string written;
  (void)arch.WriteToString(*document, written);
}
