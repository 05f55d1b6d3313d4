// The module's DXF writer: an R2000 ASCII drawing built in memory and put
// in place of the target only when it is complete.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/dxf/dxflib/dxf_abi.h"

namespace dxflib {

class DxfWriter {
 public:
  explicit DxfWriter(std::string path) : m_path(std::move(path)) {}
  bool IsValid() const { return !m_path.empty(); }

  void AddStyle(std::int32_t index, const char* name, const char* face);
  void AddLayer(const char* name, std::int32_t colour, std::int32_t flags);
  void Header(const DxfExportHeader& header);
  void SetSize(double width, double height);
  void Tables();
  void Blocks();
  void BeginEntities();
  void EndEntities();
  void Objects();
  void Line(const DxfLineRecord& r);
  void Text(const DxfTextRecord& r);
  void Hatch(const DxfHatchRecord& r);
  void Polyline(const DxfPolylineRecord& r, const double* points, std::int32_t count);
  // Writes the file beside the target and renames it over the target.
  bool Finish();

 private:
  struct Style {
    std::string name, face;
  };
  struct Layer {
    std::string name;
    std::int32_t colour, flags;
  };
  // A valid layer name: characters DXF forbids in names become '_'.
  static std::string LayerName(const char* name);
  // The announced layer of that name, else "0".
  std::string EntityLayer(const char* name) const;
  void Group(int code, const std::string& value);
  void Group(int code, double value);
  void Group(int code, std::int32_t value);
  std::string Handle() { return Hex(++m_nextHandle); }
  static std::string Hex(std::uint32_t value);
  // The pattern groups of a HATCH that is not solid.
  void PatternDefinition(const std::string& name, double angle, double scale);
  void EntityStart(const char* type, const char* subclass, std::int32_t colour, const char* layer, std::int32_t rgb);
  double X(double x) const { return x * m_factor; }
  double Y(double y) const { return m_heightMm - y * m_factor; }
  void TableHead(const char* name, std::uint32_t handle, int count);

  std::string m_path;
  std::ostringstream m_out;
  std::vector<Style> m_styles;
  std::vector<Layer> m_layers;
  std::uint32_t m_nextHandle = 0x100;
  double m_factor = 0.1;  // millimetres a document unit
  double m_widthMm = 0, m_heightMm = 0;
  bool m_entitiesOpen = false;
};

}  // namespace dxflib
