// Small DXF drawings for the tests, written as group code / value lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/progress_interface.h"

namespace dxftest {

using Groups = std::vector<std::pair<int, std::string>>;

// A script of tests/scripts/ (the data folder beside it need not exist).
inline std::string ScriptPath(const char* name) {
  const std::string data = MV_TEST_DATA_DIR;
  return data.substr(0, data.rfind('/')) + "/scripts/" + name;
}

inline std::string Lines(const Groups& groups) {
  std::string out;
  for (const auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

// A drawing of the entity records given (each starting with its 0 group),
// with optional table and block records before them.
inline std::string Drawing(const Groups& entities, const Groups& tables = {}, const Groups& blocks = {}) {
  Groups all = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"},
                {0, "SECTION"}, {2, "TABLES"}};
  all.insert(all.end(), tables.begin(), tables.end());
  all.insert(all.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  all.insert(all.end(), blocks.begin(), blocks.end());
  all.insert(all.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  all.insert(all.end(), entities.begin(), entities.end());
  all.insert(all.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return Lines(all);
}

// A bar of 0 .. 1000 that keeps every position it is moved to.
class RecordingProgress : public CMVProgressInterface {
 public:
  void StepIt() override { SetPos(m_position + 1); }
  std::int32_t GetPos() override { return m_position; }
  void SetPos(std::int32_t position) override {
    positions.push_back(position);
    m_position = position;
  }
  std::int32_t GetUpperLimit() override { return 1000; }

  std::vector<std::int32_t> positions;

 private:
  std::int32_t m_position = 0;
};

}  // namespace dxftest
