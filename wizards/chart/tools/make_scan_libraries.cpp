// Writes the two shape libraries whose masters stand for scanned items in
// the wizards' diagrams, one master per entry of the item type table at its
// nominal size (web pages also as a cross-link copy, "Met " and the name),
// into the folder named on the command line, each under its relative name.
// The build runs it and ships the folder beside the program.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fileformat/binary/library_file.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_library.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "platform/base/utf16.h"
#include "wizards/chart/url_type.h"

namespace {

namespace fs = std::filesystem;
using Outline = std::vector<std::pair<double, double>>;  // fractions of the size

// What the item is drawn as: a sheet with a folded corner for pages and
// documents, a folder for folders, an ellipse for networks and disks, a
// box for the rest.
enum class Figure { kSheet, kFolder, kEllipse, kBox };

Figure FigureOf(const mv::wizards::UrlTypeRow& row) {
  switch (row.code) {
    case 26: case 27: case 30: case 35: return Figure::kFolder;
    case 32: case 33: return Figure::kEllipse;
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 19: case 25: case 31: case 34: case 36:
      return Figure::kBox;
    default: return Figure::kSheet;
  }
}

Outline OutlineOf(Figure figure) {
  if (figure == Figure::kSheet) return {{0, 0}, {1, 0}, {1, 0.8}, {0.8, 1}, {0, 1}};
  if (figure == Figure::kFolder) return {{0, 0}, {1, 0}, {1, 0.85}, {0.45, 0.85}, {0.35, 1}, {0, 1}};
  return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}

void AddMaster(CMVLibrary& library, const std::u16string& name, const mv::wizards::UrlTypeRow& row) {
  const double w = row.width, h = row.height;
  auto master = std::make_unique<CMVMasterObject>(&library);
  master->SetName(name);
  auto shape = CMVShape::CreateInRect(master.get(), 1, w / 2, h / 2, w, h);
  // Copies carry the master's name, so a diagram's shape tells its kind.
  shape->NameCell().SetText(name);
  const Figure figure = FigureOf(row);
  if (figure == Figure::kEllipse) {
    shape->AddEllipseGeometry(0, 0, w, h);
  } else {
    const Outline outline = OutlineOf(figure);
    (void)shape->SetSectionStart(0, outline[0].first * w, outline[0].second * h);
    for (std::size_t i = 1; i < outline.size(); ++i) (void)shape->AppendLineTo(outline[i].first * w, outline[i].second * h);
    (void)shape->AppendLineTo(outline[0].first * w, outline[0].second * h);
    shape->GetSection(0)->SetFilledValue(1);
    shape->FitToGeometryNoUndo();
  }
  master->SetShape(std::move(shape));
  library.AddMaster(std::move(master));
}

bool Save(CMVLibrary& library, const fs::path& path) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  library.SetPathName(mv::Utf8ToUtf16(path.filename().string()));
  library.SetModified(false);
  const mv::Status saved = mv::SaveLibraryFile(library, path.string());
  if (!saved.ok()) std::fprintf(stderr, "%s: %s\n", path.c_str(), saved.error().message.c_str());
  return saved.ok();
}

// The relative name with the folder separator of this system.
fs::path InFolder(const fs::path& folder, std::u16string name) {
  for (char16_t& c : name)
    if (c == u'\\') c = u'/';
  return folder / mv::Utf16ToUtf8(name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  CMVLibrary web;
  CMVLibrary network;
  for (const mv::wizards::UrlTypeRow& row : mv::wizards::UrlTypeRows()) {
    AddMaster(row.network ? network : web, row.master, row);
  }
  // A page reached again by a cross-link is drawn with the "Met " master.
  for (const mv::wizards::UrlTypeRow& row : mv::wizards::UrlTypeRows()) {
    if (!row.network) AddMaster(web, u"Met " + std::u16string(row.master), row);
  }
  const fs::path folder(argv[1]);
  const bool ok = Save(web, InFolder(folder, mv::wizards::kWebLibraryName)) &&
                  Save(network, InFolder(folder, mv::wizards::kNetworkLibraryName));
  return ok ? 0 : 1;
}
