// Pages rasterised by pdftoppm, for the tests that compare what the program
// shows with the page as its PDF export writes it.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace mv::apptest {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// A binary PPM (P6, maxval 255) as pdftoppm writes it; empty when it is not one.
inline Raster ReadPpm(const std::string& path) {
  Raster r;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> r.width >> r.height >> maxval;
  in.get();
  if (!in || magic != "P6" || maxval != 255 || r.width <= 0 || r.height <= 0) return Raster{};
  r.rgb.resize(static_cast<std::size_t>(r.width) * r.height * 3);
  in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
  if (!in) return Raster{};
  return r;
}

}  // namespace mv::apptest
