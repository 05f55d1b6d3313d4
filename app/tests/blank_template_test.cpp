// The template File New starts from, as the build writes it beside the
// program: without the running program's texts its page was named "-1".
#include <gtest/gtest.h>

#include <string>

#include "docwindows/doc_classes.h"
#include "model/document/mv_document.h"

TEST(BlankTemplate, TheBuildsTemplateHasOnePageNamedInTheProgramsWords) {
  CMVDocument model;
  ASSERT_TRUE(mv::ReadTemplateFile(model, MV_TEST_BINARY_DIR "/Templates/Blank Drawing.mvt", nullptr).ok());
  ASSERT_EQ(model.GetPageCount(), 1);
  EXPECT_EQ(model.GetPageAt(0)->GetName(), u"Page-1");
  EXPECT_EQ(model.GetLayerCount(), 1);
}
