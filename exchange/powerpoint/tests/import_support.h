// Helpers of the import tests: opening shows, finding shapes by their text
// and reading what the import made of them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/hyperlink_book.h"
#include "exchange/powerpoint/presentation_import.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "tools/testing/shared_samples.h"

namespace ppttest {

inline std::string SamplePath(const char* name) { return (mv::test::SharedSamples("ppt") / name).string(); }
inline std::string DataPath(const char* name) { return std::string(MV_TEST_DATA_DIR) + "/" + name; }

#define PPT_REQUIRE_SAMPLE(name) MV_REQUIRE_SAMPLE(ppttest::SamplePath(name))

inline std::string ImportFile(const std::string& path, CMVDocument& doc) {
  const mv::Status status = mv::ImportPresentationFile(path, doc);
  return status.ok() ? std::string() : status.error().message;
}
inline std::string ImportStreams(std::span<const std::uint8_t> document, CMVDocument& doc,
                                 std::span<const std::uint8_t> pictures = {}) {
  const mv::Status status = mv::ImportPresentationStreams(document, pictures, doc);
  return status.ok() ? std::string() : status.error().message;
}

inline std::u16string TextOf(CMVPaint* shape) {
  CMVText* text = shape ? shape->GetTextBlockIfAny() : nullptr;
  return text ? text->GetString() : std::u16string();
}

// Every shape of a container, groups first and then their members.
inline void Collect(CMVMasterGroup& container, std::vector<CMVPaint*>& out) {
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    CMVPaint* p = container.GetPaintAt(i);
    out.push_back(p);
    if (auto* group = dynamic_cast<CMVGroup*>(p)) Collect(*group, out);
  }
}
inline std::vector<CMVPaint*> ShapesOf(CMVDocument& doc, int page) {
  std::vector<CMVPaint*> out;
  if (CMVPage* p = doc.GetPageAt(page)) Collect(*p, out);
  return out;
}
// The first shape of the page whose text starts with `prefix`.
inline CMVPaint* FindText(CMVDocument& doc, int page, std::u16string_view prefix) {
  for (CMVPaint* p : ShapesOf(doc, page))
    if (TextOf(p).starts_with(prefix)) return p;
  return nullptr;
}
inline bool PageHasText(CMVDocument& doc, int page, std::u16string_view part) {
  for (CMVPaint* p : ShapesOf(doc, page))
    if (TextOf(p).find(part) != std::u16string::npos) return true;
  return false;
}
// The run covering character `position`.
inline CharFormatSet* RunAt(CMVPaint* shape, std::int32_t position) {
  CMVText* text = shape ? shape->GetTextBlockIfAny() : nullptr;
  if (text == nullptr) return nullptr;
  return text->GetCharacter(text->GetCharacterIndex(position));
}
inline std::u16string LinkAddress(CMVDocument& doc, std::int32_t id) {
  const CMVHyperLink* link = doc.GetHyperlinkBook()->FindLink(id);
  const std::u16string* target = link ? link->GetTargetString() : nullptr;
  return target ? *target : std::u16string();
}

}  // namespace ppttest
