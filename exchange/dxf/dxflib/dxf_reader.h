// The module's streaming ASCII DXF reader: lines in, records out through the
// handler table of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/dxf/dxflib/dxf_abi.h"

namespace dxflib {

class DxfReader {
 public:
  void Reset(const DxfHandler* table);
  // See DXF_ParseBuffer; flags bit 0 clear marks the end of the input.
  std::int32_t Parse(char* bytes, std::int32_t count, std::int32_t flags);
  const DxfHeaderRecord* Header() const { return &m_header; }
  const std::string& Error() const { return m_error; }
  void SetMaxRecordValues(std::int32_t max) { m_maxValues = max > 0 ? static_cast<std::uint32_t>(max) : 0; }

 private:
  bool Line(std::string_view line);
  bool Fail(const std::string& why);
  bool AddValue(std::string_view text);
  void FinishRecord();
  void Call(int entry, const GroupCodeRecord& record) const;

  DxfHandler m_table[kDxfHandlerCount] = {};
  bool m_started = false;
  bool m_failed = false;
  bool m_ended = false;  // EOF record seen
  bool m_expectValue = false;
  std::int32_t m_code = 0;
  std::uint64_t m_lineNumber = 0;
  std::string m_error;
  std::string m_section;
  std::uint32_t m_maxValues = 1u << 22;

  // The record being read.
  std::string m_type;
  bool m_inRecord = false;
  std::vector<DxfGroupValue> m_values;
  std::vector<std::string> m_texts;  // text values, by index stored in DxfGroupValue::i

  std::vector<std::int32_t> m_units;
  DxfHeaderRecord m_header = {nullptr, nullptr};
};

// The kind of values a group code carries; false for a code DXF does not use.
bool GroupKind(std::int32_t code, DxfValueKind& kind);

}  // namespace dxflib
