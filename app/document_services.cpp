#include "app/document_services.h"

#include "fileformat/binary/object_fragment.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "script/script_engine_adapter.h"

void mv::InstallDocumentServices() {
  // Cells compile, evaluate and print their formulas through this engine.
  InstallFormulaEngine();
  // Script contexts make their programs, and formulas call procedures, through this one.
  InstallScriptEngine();
  // Document readers create geometry rows, shapes, connectors, groups, pictures and guides by their stored codes.
  RegisterGeometryClasses();
  RegisterConnectorClasses();
  RegisterGroupClasses();
  RegisterPictureClasses();
  RegisterGuideClasses();
  // Objects given text (formats, scripts) make their text blocks through the text engine.
  CMVText::RegisterTextBlockMaker();
  // Copies of objects into other objects and library masters travel as object fragments.
  InstallObjectFragments();
}
