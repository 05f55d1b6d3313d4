// A fixture for tests that read and write Visio XML drawings in memory: the
// classes a drawing can hold are registered once per suite.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "exchange/visio/tests/visio_test_io.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"

class VisioDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
  }

  static void Read(const std::string& xml, CMVDocument& doc) { mv::visio::test::ReadDrawing(xml, doc); }
  static std::string Write(CMVDocument& doc) { return mv::visio::test::WriteDrawing(doc); }
};
