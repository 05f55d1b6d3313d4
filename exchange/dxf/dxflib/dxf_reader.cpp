#include "exchange/dxf/dxflib/dxf_reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

namespace dxflib {
namespace {

// Handler entries of the records that the program acts on; table entries
// from 7 and entities from 21 lie in the alphabetical order of their names.
struct NamedEntry {
  const char* name;
  int entry;
};
constexpr NamedEntry kTableEntries[] = {{"APPID", 7}, {"BLOCK_RECORD", 8}, {"DIMSTYLE", 9}, {"LAYER", 10},
                                        {"LTYPE", 11}, {"STYLE", 12},       {"UCS", 13},      {"VIEW", 14},
                                        {"VPORT", 15}};
constexpr NamedEntry kEntities[] = {
    {"3DFACE", 21},     {"3DSOLID", 22}, {"ARC", 23},      {"ATTDEF", 24},  {"ATTRIB", 25},    {"BODY", 26},
    {"CIRCLE", 27},     {"DIMENSION", 28}, {"ELLIPSE", 29}, {"HATCH", 30},  {"IMAGE", 31},     {"INSERT", 32},
    {"LEADER", 33},     {"LINE", 34},    {"LWPOLYLINE", 35}, {"MLINE", 36}, {"MTEXT", 37},     {"OLEFRAME", 38},
    {"OLE2FRAME", 39},  {"POINT", 40},   {"POLYLINE", 41}, {"RAY", 42},     {"REGION", 43},    {"SEQEND", 44},
    {"SHAPE", 45},      {"SOLID", 46},   {"SPLINE", 47},   {"TEXT", 48},    {"TOLERANCE", 49}, {"TRACE", 50},
    {"VERTEX", 51},     {"VIEWPORT", 52}, {"XLINE", 53}};
constexpr int kSectionStart = 2;
constexpr int kBlockStart = 17;
constexpr int kBlockEnd = 18;
constexpr int kEntityStart = 20;
constexpr int kLayoutObject = 71;

int FindEntry(const NamedEntry* begin, const NamedEntry* end, std::string_view name) {
  for (const NamedEntry* e = begin; e != end; ++e)
    if (name == e->name) return e->entry;
  return -1;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool GroupKind(std::int32_t code, DxfValueKind& kind) {
  auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
  if (in(-5, 9) || in(100, 109) || in(300, 369) || in(390, 399) || in(410, 419) || in(430, 439) ||
      in(470, 481) || code == 999 || in(1000, 1009)) {
    kind = kDxfText;
  } else if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) {
    kind = kDxfDouble;
  } else if (in(60, 99) || in(160, 179) || in(270, 299) || in(370, 389) || in(400, 409) || in(420, 429) ||
             in(440, 459) || in(1060, 1071)) {
    kind = kDxfInt;
  } else {
    return false;
  }
  return true;
}

void DxfReader::Reset(const DxfHandler* table) {
  *this = DxfReader();
  if (table) std::memcpy(m_table, table, sizeof(m_table));
}

bool DxfReader::Fail(const std::string& why) {
  if (!m_failed) m_error = why + " (line " + std::to_string(m_lineNumber) + ")";
  m_failed = true;
  return false;
}

void DxfReader::Call(int entry, const GroupCodeRecord& record) const {
  if (entry > 0 && entry < kDxfHandlerCount && m_table[entry]) m_table[entry](&record);
}

std::int32_t DxfReader::Parse(char* bytes, std::int32_t count, std::int32_t flags) {
  if (m_failed) return kDxfParseFailed;
  if (count < 0 || (count > 0 && bytes == nullptr)) return Fail("Bad buffer"), kDxfParseFailed;
  std::string_view data(bytes, static_cast<std::size_t>(count));
  if (!m_started && !data.empty()) {
    m_started = true;
    if (data.substr(0, 22).find("Binary DXF") != std::string_view::npos) {
      m_error = "Binary DXF files cannot be read; save the drawing as ASCII DXF.";
      m_failed = true;
      return kDxfParseFailed;
    }
  }
  std::size_t pos = 0;
  while (!m_ended) {
    const std::size_t eol = data.find('\n', pos);
    if (eol == std::string_view::npos) break;
    if (!Line(data.substr(pos, eol - pos))) return kDxfParseFailed;
    pos = eol + 1;
  }
  if (m_ended) return 0;
  const std::size_t pending = data.size() - pos;
  if ((flags & 1) == 0) {
    // The end of the input: a last line without its line end still counts.
    if (pending > 0 && !Line(data.substr(pos))) return kDxfParseFailed;
    if (!m_ended) return Fail("The DXF file ends before its EOF record"), kDxfParseFailed;
    return 0;
  }
  if (pos > 0 && pending > 0) std::memmove(bytes, bytes + pos, pending);
  return static_cast<std::int32_t>(pending);
}

bool DxfReader::Line(std::string_view line) {
  ++m_lineNumber;
  if (!m_expectValue) {
    const std::string_view text = Trim(line);
    std::int32_t code = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    DxfValueKind kind;
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !GroupKind(code, kind))
      return Fail("Invalid group code \"" + std::string(text.substr(0, 32)) + "\"");
    m_code = code;
    m_expectValue = true;
    return true;
  }
  m_expectValue = false;
  if (m_code == 999) return true;  // comment
  if (m_code == 0) {
    FinishRecord();
    m_type = std::string(Trim(line));
    m_inRecord = true;
    if (m_type == "EOF") {
      m_ended = true;
      m_inRecord = false;
    }
    return true;
  }
  if (!m_inRecord) return Fail("Group value outside a record");
  return AddValue(line);
}

namespace {

std::string DecodeCarets(std::string_view text) {
  // A text value cannot hold a line end: control characters are written as
  // a caret and the character 64 places on ("^J" a line feed), and a caret
  // itself as "^ ".
  if (text.find('^') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '^' && next == ' ') {
      out += '^';
      ++i;
    } else if (text[i] == '^' && next >= '@' && next <= '_') {
      out += static_cast<char>(next - '@');
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

bool DxfReader::AddValue(std::string_view raw) {
  if (m_values.size() >= m_maxValues) return Fail("Too many values in one " + m_type + " record");
  DxfValueKind kind = kDxfText;
  (void)GroupKind(m_code, kind);
  DxfGroupValue value{m_code, kind, 0, 0.0, nullptr};
  if (kind == kDxfText) {
    std::string_view text = raw;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    value.i = static_cast<std::int32_t>(m_texts.size());
    m_texts.push_back(DecodeCarets(text));
  } else {
    const std::string_view text = Trim(raw);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && *first == '+') ++first;
    if (kind == kDxfDouble) {
      const auto [end, ec] = std::from_chars(first, last, value.d);
      if (text.empty() || ec != std::errc() || end != last || !std::isfinite(value.d))
        return Fail("Invalid number \"" + std::string(text.substr(0, 32)) + "\" for group code " +
                    std::to_string(m_code));
    } else {
      // Some writers store integers of 64 bits or with a fraction; the value
      // is clamped to 32 bits.
      long long wide = 0;
      const auto [end, ec] = std::from_chars(first, last, wide);
      if (text.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
          (end != last && *end != '.'))
        return Fail("Invalid integer \"" + std::string(text.substr(0, 32)) + "\" for group code " +
                    std::to_string(m_code));
      if (ec == std::errc::result_out_of_range) wide = (*first == '-') ? INT32_MIN : INT32_MAX;
      value.i = static_cast<std::int32_t>(std::clamp<long long>(wide, INT32_MIN, INT32_MAX));
    }
  }
  m_values.push_back(value);
  return true;
}

void DxfReader::FinishRecord() {
  if (!m_inRecord) return;
  m_inRecord = false;
  for (DxfGroupValue& v : m_values)
    if (v.kind == kDxfText) v.text = m_texts[static_cast<std::size_t>(v.i)].c_str();
  const GroupCodeRecord record{m_type.c_str(), m_values.data(), static_cast<std::uint32_t>(m_values.size())};
  auto text = [&record](std::int32_t code) -> std::string_view {
    for (std::uint32_t i = 0; i < record.count; ++i)
      if (record.values[i].code == code) return record.values[i].text;
    return {};
  };
  if (m_type == "SECTION") {
    m_section = std::string(text(2));
    if (m_section == "HEADER") {
      m_units.clear();
      for (std::uint32_t i = 0; i + 1 < record.count; ++i)
        if (record.values[i].code == 9 && std::string_view(record.values[i].text) == "$LUNITS" &&
            record.values[i + 1].kind == kDxfInt)
          m_units.push_back(record.values[i + 1].i);
      m_header = {m_units.data(), m_units.data() + m_units.size()};
    }
    Call(kSectionStart, record);
  } else if (m_type == "ENDSEC") {
    m_section.clear();
  } else if (m_section == "TABLES") {
    Call(FindEntry(std::begin(kTableEntries), std::end(kTableEntries), m_type), record);
  } else if (m_section == "BLOCKS" || m_section == "ENTITIES") {
    if (m_type == "BLOCK") {
      Call(kBlockStart, record);
    } else if (m_type == "ENDBLK") {
      Call(kBlockEnd, record);
    } else {
      Call(kEntityStart, record);
      Call(FindEntry(std::begin(kEntities), std::end(kEntities), m_type), record);
    }
  } else if (m_section == "OBJECTS" && m_type == "LAYOUT") {
    Call(kLayoutObject, record);
  }
  m_values.clear();
  m_texts.clear();
}

}  // namespace dxflib
