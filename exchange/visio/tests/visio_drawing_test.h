// A fixture for tests that read and write Visio XML drawings in memory: the
// classes a drawing can hold are registered once per suite.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "exchange/visio/visio_export.h"
#include "exchange/visio/visio_import.h"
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

  // Reads `xml` into `doc` as into a new document: one empty page first.
  static void Read(const std::string& xml, CMVDocument& doc) {
    static_cast<void>(doc.AddPage(u"Page-1"));
    const auto result = mv::ImportVisioMemory(xml.data(), xml.size(), doc);
    ASSERT_TRUE(result.ok()) << result.error().message;
  }

  static std::string Write(CMVDocument& doc) {
    const auto written = mv::ExportVisioMemory(doc);
    EXPECT_TRUE(written.ok());
    return written.ok() ? written.value() : std::string();
  }
};
