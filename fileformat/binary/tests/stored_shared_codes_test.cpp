// A code met again in a file takes the shared code its first binding
// ended in: each cell must end as binding its own copy leaves it, with the
// same shared code, flags and graph links, also where the same code comes
// with other flags or on an owner whose cells it cannot share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/dependency_graph.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/property_numbers.h"
#include "core/shared_formula.h"
#include "core/stored_forms.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/native_body_internal.h"
#include "fileformat/binary/stored_shared_codes.h"
#include "fileformat/binary/tests/drawing_fixture.h"
#include "fileformat/binary/tests/noted_object_read.h"
#include "model/connectors/smart_connector.h"
#include "model/geometry/mv_shape.h"
#include "model/document/mv_page.h"

namespace {

// A formula cell as both reads name it: its owner's place in the owner
// list and its number.
using CellName = std::pair<std::size_t, int>;

// One formula cell as bound: its name, shared code (null for code of its
// own), formula flags, the formula cells reading it and the parameters of
// its shared code, a cell or object named as in CellName (an object by
// number -1), an integer as itself.
using NamedParameter = std::pair<CellName, std::uint64_t>;
using BoundCell =
    std::tuple<CellName, const CMVSharedCode*, std::uint8_t, std::vector<CellName>, std::vector<NamedParameter>>;

class StoredSharedCodesTest : public mv::test::DrawingFixture {
 protected:
  void Formula(CMVSIOwner& owner, int number, const std::u16string& text, std::uint8_t addFlags = 0) {
    CMVProperty* cell = owner.GetCell(number, 0, 0);
    ASSERT_NE(cell, nullptr) << number;
    ASSERT_TRUE(owner.SetFormula(nullptr, cell, number, text, true, false)) << number;
    if (addFlags != 0) cell->SetFormulaFlags(static_cast<std::uint8_t>(cell->GetFormulaFlags() | addFlags));
  }

  // The fixture's drawing and a row of boxes with texts holding the same
  // codes: plain, guarded, locked, exempt from the graph, on a text block
  // reading its own frame and one reading its shape's height.
  void BuildRepeatedCodes() {
    Build();
    CMVPage& plan = *doc.GetPageAt(0);
    doc.BeginChange(false);
    const std::uint8_t variants[] = {0, 0, CMVFormula::kGuarded, CMVFormula::kGuarded, CMVFormula::kLocked,
                                     CMVFormula::kLocked, CMVFormula::kNoDependencies, CMVFormula::kNoDependencies};
    double x = 100;
    for (std::uint8_t flags : variants) {
      CMVShape& box = Box(plan, x, 700, 40, 20);
      x += 60;
      AddText(box, u"Box");
      Formula(box, 2, u"Width*0.5", flags);
      Formula(box, 1, u"Height*3+Width", flags);
      CMVText& text = *box.GetTextBlockIfAny();
      Formula(text, 29, u"TextWidth*0.5", flags);
      Formula(text, 27, u"Height*0.5", flags);
    }
    Formula(*from, 2, u"Width*0.5");
    // Connectors glued alike from box to box: the same glue code but for
    // the shapes it names.
    CMVShape* previous = nullptr;
    for (x = 100; x < 400; x += 60) {
      CMVShape& box = Box(plan, x, 900, 40, 20);
      (void)box.AddConnectionPointAt(nullptr, MVDPoint{x + 40, 910}, -1);
      if (previous != nullptr) {
        ASSERT_NO_FATAL_FAILURE(GlueConnector(plan, *previous, box));
      }
      previous = &box;
    }
    (void)doc.EndChange(false);
  }

  // BuildRepeatedCodes saved as `name`: the file's path.
  std::string SavedRepeatedCodes(const char* name) {
    BuildRepeatedCodes();
    const std::string path = folder.File(name);
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  // The fixture's document saved as `name`, read back with each cell bound
  // by itself into `alone` and with `codes` into `straight`.
  void SaveAndRead(const char* name, CMVDocument& alone, CMVDocument& straight, mv::StoredSharedCodes& codes,
                   bool asRead) {
    const std::string path = folder.File(name);
    ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    Read(alone, path, nullptr);
    Read(straight, path, &codes, asRead);
  }

  // Reads `path` as the open does, its formulas bound with `codes` or each
  // by itself; `asRead`: repeated code is read as code shared by `codes`.
  static void Read(CMVDocument& read, const std::string& path, mv::StoredSharedCodes* codes, bool asRead = false) {
    mv::FormulaNotes notes(asRead ? codes : nullptr);
    ASSERT_NO_FATAL_FAILURE(mv::test::ReadObjectsNotingFormulas(path, read, notes));
    read.BeginChange(false);
    mv::CompileOwnerFormulas(mv::DocumentFormulaOwners(read), &notes, codes);
    (void)read.EndChange(false);
  }

  // Every formula cell of `read` as bound, with the formula cells reading
  // it and those reading its owner's placement and text frame cells.
  static std::vector<BoundCell> Bound(CMVDocument& read) {
    const std::vector<mv::FormulaOwner> owners = mv::DocumentFormulaOwners(read);
    std::map<const CMVProperty*, CellName> names;
    std::vector<std::pair<CellName, CMVProperty*>> cells;
    for (std::size_t i = 0; i < owners.size(); ++i) {
      mv::ForEachFormulaCells({owners[i]}, [&](const mv::FormulaOwner&, std::vector<std::pair<CMVProperty*, int>>& found) {
        for (const auto& [cell, number] : found) {
          names.emplace(cell, CellName{i, number});
          cells.emplace_back(CellName{i, number}, cell);
        }
      });
    }
    const CMVDependencyGraph& graph = *read.GetDependencyGraph();
    const auto readers = [&](const CMVProperty* source) {
      std::vector<CellName> list;
      for (const auto& [cell, owner] : graph.GetDependents(source)) {
        const auto it = names.find(cell);
        list.push_back(it != names.end() ? it->second : CellName{SIZE_MAX, -1});
      }
      std::sort(list.begin(), list.end());
      return list;
    };
    // Every cell and object a parameter may name, by its place.
    std::map<std::uint64_t, CellName> places;
    for (std::size_t i = 0; i < owners.size(); ++i) {
      places.emplace(reinterpret_cast<std::uintptr_t>(owners[i].owner), CellName{i, -1});
      // As the read lists them: an object without connection cells keeps none.
      const std::vector<std::pair<CMVProperty*, int>> all =
          mv::OwnCells(*owners[i].owner, [](const CMVProperty&) { return true; });
      for (std::size_t k = 0; k < all.size(); ++k)
        places.emplace(reinterpret_cast<std::uintptr_t>(all[k].first), CellName{i, static_cast<int>(k)});
    }
    // A style function's parameter names its style's cell: a style counts
    // from the end of the owners.
    for (int i = 0; i < read.GetStyleCount(); ++i) {
      for (const auto& [cell, number] : mv::StyleCells(*read.GetStyleAt(i)))
        places.emplace(reinterpret_cast<std::uintptr_t>(cell), CellName{SIZE_MAX - 1 - static_cast<std::size_t>(i), number});
    }
    const auto parameters = [&](const CMVLinkProperty& link) {
      std::vector<NamedParameter> list;
      const CMVSharedCode* code = link.GetSharedRecord();
      const std::uint64_t* values = link.GetSharedParameters();
      for (std::size_t k = 0; values != nullptr && k < code->ParameterCount(); ++k) {
        const auto it = places.find(values[k]);
        list.emplace_back(it != places.end() ? NamedParameter{it->second, 0} : NamedParameter{CellName{SIZE_MAX, -1}, values[k]});
      }
      return list;
    };
    std::vector<BoundCell> bound;
    for (const auto& [name, cell] : cells) {
      const auto* link = static_cast<const CMVLinkProperty*>(cell);
      bound.emplace_back(name, link->GetSharedRecord(), cell->GetFormulaFlags(), readers(cell), parameters(*link));
    }
    for (std::size_t i = 0; i < owners.size(); ++i) {
      for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 26, 27, 28, 29, 30, 31, 32}) {
        if (const CMVProperty* cell = owners[i].owner->GetCell(number, 0, 0); cell != nullptr && !names.contains(cell))
          bound.emplace_back(CellName{i, -number}, nullptr, 0, readers(cell), std::vector<NamedParameter>{});
      }
    }
    return bound;
  }
};

TEST_F(StoredSharedCodesTest, CodeMetAgainEndsAsItsOwnBindingLeavesIt) {
  const std::string path = SavedRepeatedCodes("repeated.mvd");

  CMVDocument alone;
  Read(alone, path, nullptr);
  const std::vector<BoundCell> expected = Bound(alone);
  // The shortcut at binding, and the code taken as the stored bytes are
  // read, for the cells whose first binding shared it.
  for (const bool asRead : {false, true}) {
    SCOPED_TRACE(asRead ? "taken as read" : "taken at binding");
    CMVDocument straight;
    mv::StoredSharedCodes codes;
    Read(straight, path, &codes, asRead);
    // Most repeated codes share: the shortcut was taken, and not for all.
    EXPECT_GE(codes.TakenCount(), 12u);
    // Each connector after the first binds an end's y glue as its x glue,
    // and its size and pin cells, reading its ends, as the first did.
    EXPECT_GE(codes.TakenFromBeforeCount(), 3u * 2);
    EXPECT_GE(codes.RefusedAgainCount(), 3u * 4);
    if (asRead) {
      EXPECT_GE(codes.TakenAsReadCount(), 12u);
      EXPECT_LE(codes.TakenAsReadCount(), codes.TakenCount());
      // Each connector after the first reads its glue from the first's
      // items, its own shapes put in.
      EXPECT_GE(codes.RepeatedItemsCount(), 3u * 4);
    } else {
      EXPECT_EQ(codes.TakenAsReadCount(), 0u);
      EXPECT_EQ(codes.RepeatedItemsCount(), 0u);
    }

    const std::vector<BoundCell> got = Bound(straight);
    ASSERT_EQ(got.size(), expected.size());
    std::size_t shared = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& [name, code, flags, readers, parameters] = expected[i];
      EXPECT_EQ(got[i], expected[i]) << "owner " << name.first << " cell " << name.second;
      shared += code != nullptr ? 1 : 0;
    }
    EXPECT_GT(shared, codes.TakenCount());
    EXPECT_EQ(straight.GetDependencyGraph()->GetSourceCount(), alone.GetDependencyGraph()->GetSourceCount());
    // No cell is left holding code as read, unbound.
    for (const mv::FormulaOwner& entry : mv::DocumentFormulaOwners(straight)) {
      mv::ForEachFormulaCells({entry}, [&](const mv::FormulaOwner&, std::vector<std::pair<CMVProperty*, int>>& found) {
        for (const auto& [cell, number] : found) EXPECT_EQ(cell->GetFormulaFlags() & CMVFormula::kUnbound, 0) << number;
      });
    }
  }
}

// The open takes the shortcut: what it leaves is what binding each cell
// leaves, and saved again it gives the bytes it was read from (each glue
// cell keeps the shapes it names, where cells sharing one code differ).
TEST_F(StoredSharedCodesTest, TheOpenBindsAsEachCellBoundAlone) {
  const std::string path = SavedRepeatedCodes("opened.mvd");
  CMVDocument alone, opened;
  Read(alone, path, nullptr);
  ASSERT_TRUE(mv::LoadDocumentFile(opened, path).ok());
  EXPECT_EQ(Bound(opened), Bound(alone));
  const std::string again = folder.File("again.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(opened, again).ok());
  EXPECT_TRUE(mv::test::ReadAll(again) == mv::test::ReadAll(path));
}

// Code met again that binds to shared code with parameters, though it
// reads a cell no owner holds for life (a style function's reference to its
// style's cell), is tried for sharing at each binding, as code naming
// nothing but such cells is not: each cell ends as binding it alone leaves it.
TEST_F(StoredSharedCodesTest, CodeMetAgainReadingAStyleSharesAsItsOwnBindingDoes) {
  Build();
  CMVPage& plan = *doc.GetPageAt(0);
  doc.BeginChange(false);
  for (double x = 100; x < 400; x += 60) {
    CMVShape& box = Box(plan, x, 500, 40, 20);
    Formula(box, MVPT_LINEWEIGHT, u"_STYLED_LINEWEIGHT(\"Accent\")*2");
  }
  (void)doc.EndChange(false);
  CMVDocument alone, straight;
  mv::StoredSharedCodes codes;
  ASSERT_NO_FATAL_FAILURE(SaveAndRead("styled.mvd", alone, straight, codes, false));
  EXPECT_GE(codes.RefusedAgainCount(), 4u);
  const std::vector<BoundCell> expected = Bound(alone);
  EXPECT_EQ(Bound(straight), expected);
  const auto styled = std::count_if(expected.begin(), expected.end(), [](const BoundCell& cell) {
    return std::get<0>(cell).second == MVPT_LINEWEIGHT && std::get<1>(cell) != nullptr && !std::get<4>(cell).empty();
  });
  EXPECT_GE(styled, 5);
}

// Many codes met again, more than the answers kept in line hold apart:
// every cell of a code whose first binding shared it is still taken as
// read, and ends as binding it alone leaves it.
TEST_F(StoredSharedCodesTest, ManyCodesMetAgainAreEachTakenAsRead) {
  Build();
  CMVPage& plan = *doc.GetPageAt(0);
  doc.BeginChange(false);
  // Forty lengths of eight factors each, kept apart from the fixture's
  // codes by their lengths: the reader keeps eight forms a length.
  std::vector<std::u16string> texts;
  for (int terms = 2; terms < 42; ++terms) {
    for (int factor = 1; factor <= 8; ++factor) {
      std::u16string text = u"Width*0." + std::u16string(1, static_cast<char16_t>(u'0' + factor));
      for (int t = 0; t < terms; ++t) text += u"+Width*0";
      texts.push_back(text);
    }
  }
  // Every code on one box of a first row, then again on one of a second.
  for (const double y : {300.0, 500.0}) {
    double x = 20;
    for (const std::u16string& text : texts) {
      CMVShape& box = Box(plan, x, y, 1, 1);
      x += 2;
      Formula(box, 2, text);
    }
  }
  (void)doc.EndChange(false);
  CMVDocument alone, straight;
  mv::StoredSharedCodes codes;
  ASSERT_NO_FATAL_FAILURE(SaveAndRead("many.mvd", alone, straight, codes, true));
  EXPECT_GE(codes.TakenAsReadCount(), texts.size());
  EXPECT_EQ(Bound(straight), Bound(alone));
}

// A connector's y glue takes its x glue's binding, the cells of the shape
// that connector is glued to: moved after the read, a shape takes along
// the begin of the connector glued to it and of no other.
TEST_F(StoredSharedCodesTest, GlueTakingItsXCellsBindingFollowsItsOwnShape) {
  const std::string path = SavedRepeatedCodes("glued.mvd");
  CMVDocument read;
  mv::StoredSharedCodes codes;
  Read(read, path, &codes);
  ASSERT_GE(codes.TakenFromBeforeCount(), 1u);

  // The row of boxes the connectors join, left to right, and the begins.
  CMVPage& page = *read.GetPageAt(0);
  std::vector<CMVShape*> row;
  std::vector<CMVSmartConnector*> lines;
  for (std::size_t i = 0; i < page.GetObjectCount(); ++i) {
    CMVSIOwner* object = page.GetObjectAt(i);
    if (auto* line = dynamic_cast<CMVSmartConnector*>(object)) lines.push_back(line);
    else if (auto* box = dynamic_cast<CMVShape*>(object); box != nullptr && std::abs(box->GetPinY() - 900) < 1e-9)
      row.push_back(box);
  }
  std::sort(row.begin(), row.end(), [](CMVShape* a, CMVShape* b) { return a->GetPinX() < b->GetPinX(); });
  ASSERT_EQ(row.size(), 5u);
  ASSERT_EQ(lines.size(), 4u);
  const auto begin = [](CMVSmartConnector& line) {
    return std::pair{line.GetCell(MVPT_BEGINX, 0, 0)->GetDouble(), line.GetCell(MVPT_BEGINY, 0, 0)->GetDouble()};
  };
  // Each begins at its box's connection point, 40 right of the pin.
  std::vector<CMVSmartConnector*> gluedTo(row.size(), nullptr);
  for (CMVSmartConnector* line : lines) {
    for (std::size_t k = 0; k < row.size(); ++k)
      if (std::abs(begin(*line).first - (row[k]->GetPinX() + 40)) < 1e-6) gluedTo[k] = line;
  }
  for (std::size_t k = 0; k + 1 < row.size(); ++k) ASSERT_NE(gluedTo[k], nullptr) << k;
  // The connectors read after the first hold each end's parameters once,
  // for its x and y cell, as gluing leaves them.
  std::size_t heldOnce = 0;
  for (CMVSmartConnector* line : lines) {
    const auto* x = static_cast<const CMVLinkProperty*>(line->GetCell(MVPT_BEGINX, 0, 0));
    const auto* y = static_cast<const CMVLinkProperty*>(line->GetCell(MVPT_BEGINY, 0, 0));
    ASSERT_NE(x->GetSharedParameters(), nullptr);
    heldOnce += x->GetSharedParameters() == y->GetSharedParameters() ? 1 : 0;
  }
  EXPECT_EQ(heldOnce, lines.size() - 1);

  for (std::size_t moved : {2u, 1u}) {
    SCOPED_TRACE(moved);
    std::vector<std::pair<double, double>> before;
    for (std::size_t k = 0; k + 1 < row.size(); ++k) before.push_back(begin(*gluedTo[k]));
    CMVShape& box = *row[moved];
    const double x = box.GetPinX() + 30, y = box.GetPinY() + 20;
    SetFormula(read, box, *box.GetCell(MVPT_GPINX, 0, 0), MVPT_GPINX, mv::test::Decimal(static_cast<std::int64_t>(x)));
    SetFormula(read, box, *box.GetCell(MVPT_GPINY, 0, 0), MVPT_GPINY, mv::test::Decimal(static_cast<std::int64_t>(y)));
    ASSERT_DOUBLE_EQ(box.GetPinX(), x);
    for (std::size_t k = 0; k + 1 < row.size(); ++k) {
      const auto [beginX, beginY] = begin(*gluedTo[k]);
      const double dx = k == moved ? 30 : 0, dy = k == moved ? 20 : 0;
      EXPECT_NEAR(beginX, before[k].first + dx, 1e-9) << k;
      EXPECT_NEAR(beginY, before[k].second + dy, 1e-9) << k;
    }
  }
}

// A formula's items read from the bytes of one met before, its integers
// its own, are those decoding gives; bytes that differ anywhere else, are
// cut short or come in streams of another version are decoded.
TEST(StoredSharedCodesItemsTest, BytesRepeatingAFormulaButForItsIntegersReadAsDecoded) {
  const auto glue = [](std::int32_t id, double scale) {
    CMVFormula f;
    MVFormulaItems& items = f.Items();
    items.emplace_back(mv::op::kShapeId, MVValue::Int(id));
    MVValue object;
    object.SetUnboundRef(0, id, MVValue::kUnboundObject, 0);
    items.emplace_back(mv::op::kOperand, object);
    items.emplace_back(79);
    items.emplace_back(mv::op::kOperand, MVValue::Double(scale));
    items.emplace_back(mv::op::kOperand, MVValue::Int(id));
    f.SetFlags(CMVFormula::kUnbound | CMVFormula::kValid);
    return f;
  };
  const auto bytesOf = [](const CMVFormula& f, std::int32_t version) {
    mv::LeWriter out;
    mv::ObjectStream ar(out, version);
    mv::WriteFormula(ar, f);
    return out.Take();
  };
  constexpr std::int32_t kVersion = mv::kFormatVersionCurrent;
  mv::StoredSharedCodes codes;
  {
    // The first is decoded and kept.
    const std::vector<std::uint8_t> first = bytesOf(glue(5, 0.5), kVersion);
    mv::LeReader in(first);
    mv::ObjectStream ar(in, kVersion);
    mv::StoredFormulaHead head;
    ASSERT_TRUE(mv::ReadFormulaHead(ar, head).ok());
    CMVFormula read;
    ASSERT_FALSE(codes.RepeatedItems(in, kVersion, head.flags, head.count, read));
    const std::size_t from = in.Offset();
    ASSERT_TRUE(mv::ReadFormulaItems(ar, head, read).ok());
    codes.CodeRead(in, kVersion, from, head.flags, read);
  }
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t version;
    bool taken;
  };
  std::vector<std::uint8_t> cut = bytesOf(glue(9, 0.5), kVersion);
  cut.pop_back();
  const Case kCases[] = {
      {"other shapes named", bytesOf(glue(9, 0.5), kVersion), kVersion, true},
      {"the same shapes", bytesOf(glue(5, 0.5), kVersion), kVersion, true},
      {"a negative identifier", bytesOf(glue(-1, 0.5), kVersion), kVersion, true},
      {"another constant", bytesOf(glue(9, 0.25), kVersion), kVersion, false},
      {"cut short", cut, kVersion, false},
      {"an earlier version's streams", bytesOf(glue(9, 0.5), 999), 999, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    mv::LeReader in(c.bytes);
    mv::ObjectStream ar(in, c.version);
    mv::StoredFormulaHead head;
    ASSERT_TRUE(mv::ReadFormulaHead(ar, head).ok());
    const std::size_t from = in.Offset();
    CMVFormula repeated;
    ASSERT_EQ(codes.RepeatedItems(in, c.version, head.flags, head.count, repeated), c.taken);
    if (!c.taken) {
      EXPECT_EQ(in.Offset(), from);
      continue;
    }
    EXPECT_TRUE(in.AtEnd());
    mv::LeReader again(c.bytes);
    mv::ObjectStream decode(again, c.version);
    CMVFormula decoded;
    ASSERT_TRUE(mv::ReadFormula(decode, decoded).ok());
    EXPECT_EQ(repeated.GetFlags(), decoded.GetFlags());
    EXPECT_TRUE(mv::SameCode(repeated.Items(), decoded.Items()));
  }
  {
    // One byte changed anywhere but in the integer fields refuses the form,
    // first or last, in whatever word of it; in a field it is the formula's
    // own integer.
    const std::vector<std::uint8_t> same = bytesOf(glue(5, 0.5), kVersion);
    constexpr std::size_t kHeadSize = 5;
    std::vector<mv::StoredIntField> fields;
    ASSERT_EQ(mv::StoredItemsLayout(glue(5, 0.5).Items(), kVersion, fields), same.size() - kHeadSize);
    ASSERT_GT((same.size() - kHeadSize) % 8, 0u) << "the form should end in a part word";
    for (std::size_t at = kHeadSize; at < same.size(); ++at) {
      SCOPED_TRACE(at);
      const std::size_t offset = at - kHeadSize;
      const bool inField = std::any_of(fields.begin(), fields.end(), [offset](const mv::StoredIntField& field) {
        return offset >= field.offset && offset < field.offset + 4;
      });
      std::vector<std::uint8_t> changed = same;
      changed[at] ^= 0x10;
      mv::LeReader in(changed);
      mv::ObjectStream ar(in, kVersion);
      mv::StoredFormulaHead head;
      ASSERT_TRUE(mv::ReadFormulaHead(ar, head).ok());
      CMVFormula repeated;
      EXPECT_EQ(codes.RepeatedItems(in, kVersion, head.flags, head.count, repeated), inField);
    }
  }

  // Items whose bytes the reader cannot bring in (the file cut short under
  // it) are not taken: the reader fails, and nothing is read past the bytes
  // it holds.
  struct NothingMore final : mv::LeReader::Source {
    explicit NothingMore(std::size_t held) : held(held) {}
    std::size_t Pull(std::size_t) override { return held; }
    std::size_t held;
  };
  const std::vector<std::uint8_t> bytes = bytesOf(glue(9, 0.5), kVersion);
  mv::StoredFormulaHead head;
  std::size_t headSize = 0;
  {
    mv::LeReader whole(bytes);
    mv::ObjectStream ar(whole, kVersion);
    ASSERT_TRUE(mv::ReadFormulaHead(ar, head).ok());
    headSize = whole.Offset();
  }
  NothingMore source(headSize);
  mv::LeReader in(bytes, headSize, source);
  in.Skip(headSize);
  CMVFormula repeated;
  EXPECT_FALSE(codes.RepeatedItems(in, kVersion, head.flags, head.count, repeated));
  EXPECT_FALSE(in.Ok());
}

// Repeated code is taken as read only where some owner holds every cell it
// reads for its whole life: its placement and text frame cells. Code
// reading a connector's ends never shares, and its cells decode their own.
TEST(StoredSharedCodesItemsTest, CodeReadingCellsNoOwnerHoldsForLifeIsNotTakenAsRead) {
  const struct {
    const char* name;
    int number;
    bool shared;
  } kCases[] = {
      {"width", 1, true},        {"local pin y", 9, true},  {"text frame width", 26, true},
      {"text pin y", 32, true},  {"begin x", 10, false},    {"end y", 13, false},
      {"line weight", 33, false}, {"connection x", 83, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVFormula stored;
    MVValue cell;
    cell.SetUnboundRef(0, 0, 25, c.number);
    stored.Items().emplace_back(mv::op::kOperand, cell);
    stored.Items().emplace_back(mv::op::kOperand, MVValue::Double(0.5));
    stored.Items().emplace_back(mv::op::kMultiply);
    stored.SetFlags(CMVFormula::kUnbound);
    const CMVSharedCode* code = CMVSharedCode::ShareStored(stored);
    EXPECT_EQ(code != nullptr, c.shared);
    CMVSharedCode::DropUse(code);
  }
}

}  // namespace
