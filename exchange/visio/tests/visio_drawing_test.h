// A fixture for tests that read and write Visio XML drawings in memory: the
// services and classes reading a drawing needs are installed once per suite.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "exchange/visio/tests/visio_test_io.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"

class VisioDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::test::InstallReaderServices(); }

  static void Read(const std::string& xml, CMVDocument& doc) { mv::visio::test::ReadDrawing(xml, doc); }
  static std::string Write(CMVDocument& doc) { return mv::visio::test::WriteDrawing(doc); }
};
