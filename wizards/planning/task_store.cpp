#include "wizards/planning/task_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/base/utf16.h"
#include "wizards/chart/chart_xml_writer.h"
#include "wizards/planning/serial_dates.h"

namespace mv::wizards {
namespace {

// Larger files are no task lists; reading them whole would only waste memory.
constexpr std::uintmax_t kLargestTaskFile = 64u << 20;
// Summaries are walked recursively; no plan nests anywhere near this deep.
constexpr std::size_t kDeepestLevel = 1000;

// The fields of a line as the scanning functions of the C library read them:
// numbers after any white space, the title after one separator character up
// to the next tab.
class TaskFileScanner {
 public:
  explicit TaskFileScanner(const std::string& text) : m_text(text) {
    if (m_text.starts_with("\xEF\xBB\xBF")) m_pos = 3;  // a byte-order mark another editor added
  }

  bool AtEnd() {
    SkipSpace();
    return m_pos >= m_text.size();
  }
  bool Integer(int& value) {
    SkipSpace();
    const char* first = m_text.data() + m_pos;
    const char* last = m_text.data() + m_text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc()) return false;
    m_pos = static_cast<std::size_t>(end - m_text.data());
    return true;
  }
  bool Number(double& value) {
    SkipSpace();
    const char* first = m_text.data() + m_pos;
    const char* last = m_text.data() + m_text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || !std::isfinite(value)) return false;
    m_pos = static_cast<std::size_t>(end - m_text.data());
    return true;
  }
  bool Title(std::string& title) {
    if (m_pos >= m_text.size()) return false;
    ++m_pos;  // the tab after the summary flag
    const std::size_t tab = m_text.find('\t', m_pos);
    if (tab == std::string::npos) return false;
    title.assign(m_text, m_pos, tab - m_pos);
    m_pos = tab;
    return true;
  }
  int Line() const { return 1 + static_cast<int>(std::count(m_text.begin(), m_text.begin() + m_pos, '\n')); }

 private:
  void SkipSpace() {
    while (m_pos < m_text.size() && std::string_view(" \t\n\v\f\r").find(m_text[m_pos]) != std::string_view::npos) {
      ++m_pos;
    }
  }

  const std::string& m_text;
  std::size_t m_pos = 0;
};

// A title keeps to its field: the separators of the file become spaces.
std::string TitleField(const std::u16string& title) {
  std::string text = mv::Utf16ToUtf8(title);
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

std::string Formatted(const char* format, double value) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::string TaskFileLine(const CPPTask& task) {
  return std::to_string(task.Level()) + '\t' + (task.IsSummary() ? '1' : '0') + '\t' + TitleField(task.GetTitle()) +
         '\t' + Formatted("%.0f", task.GetDuration()) + '\t' + Formatted("%.0f", task.GetStart()) + '\t' +
         Formatted("%.0f", task.GetEnd()) + '\t' + Formatted("%.2f", task.GetComplete());
}

bool CPPTaskStoreFile::Read() {
  m_tree.Clear();
  m_error.clear();
  m_readIncomplete = false;
  const std::filesystem::path path(mv::Utf16ToUtf8(m_path));
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    if (!error) return true;  // no file yet: no tasks
    m_error = "the task file cannot be reached: " + error.message();
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  std::ifstream file(path, std::ios::binary);
  if (error || !file) {
    m_error = "the task file cannot be read";
    m_readIncomplete = true;
    return false;
  }
  if (size > kLargestTaskFile) {
    m_error = "the task file is too large to be a task list";
    m_readIncomplete = true;
    return false;
  }
  std::ostringstream whole;
  whole << file.rdbuf();
  const std::string text = whole.str();

  TaskFileScanner scan(text);
  std::vector<CPPTask*> parents = {m_tree.Root()};
  auto stop = [&](const char* what) {
    m_error = "line " + std::to_string(scan.Line()) + ": " + what;
    m_readIncomplete = true;
    return false;
  };
  while (true) {
    int level = 0;
    while (level == 0) {
      if (scan.AtEnd()) return true;
      if (!scan.Integer(level)) return stop("the level is not a number");
    }
    if (level < 1) return stop("the level is below 1");
    int summary = 0, duration = 0;
    double start = 0, end = 0, complete = 0;
    std::string title;
    if (!scan.Integer(summary)) return stop("the summary flag is not a number");
    if (!scan.Title(title)) return stop("the title does not end with a tab");
    if (!scan.Integer(duration)) return stop("the duration is not a whole number");
    if (!scan.Number(start) || start < kFirstSerialDate || start > kLastSerialDate) {
      return stop("the start is not a date");
    }
    if (!scan.Number(end)) return stop("the end is not a date");
    if (!scan.Number(complete)) return stop("the complete value is not a number");

    // A line deeper than the one before it (never written so) goes under
    // the deepest open summary.
    const auto depth = static_cast<int>(parents.size());
    if (level < depth) parents.resize(static_cast<std::size_t>(level));
    if (summary != 0 && parents.size() >= kDeepestLevel) return stop("the tasks nest too deeply");
    CPPTask* parent = parents.back();
    CPPTask* task = m_tree.CreateTask(parent, static_cast<int>(parent->Subtasks().size()));
    task->SetTitle(mv::Utf8ToUtf16(title));
    task->SetStart(std::floor(start));  // the file holds whole days; Write rounds to them
    task->SetDuration(std::max(duration, 0));
    if (summary != 0) {
      parents.push_back(task);
    } else {
      // At the file's precision, so that summaries read back as they were written.
      const std::string stored = Formatted("%.2f", complete);
      std::from_chars(stored.data(), stored.data() + stored.size(), complete);
      task->SetComplete(complete);
    }
  }
}

bool CPPTaskStoreFile::Write() {
  m_error.clear();
  const std::filesystem::path path(mv::Utf16ToUtf8(m_path));
  std::error_code error;
  if (m_readIncomplete && std::filesystem::exists(path, error)) {
    std::filesystem::path kept = path;
    kept += ".bak";
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
      m_error = "the task file could not be kept as " + kept.string() + ": " + error.message();
      return false;
    }
  }
  const std::vector<CPPTask*> tasks = m_tree.PreOrder();
  const bool written = WriteFileReplacing(path, [&tasks](std::FILE* file) {
    for (const CPPTask* task : tasks) {
      const std::string line = TaskFileLine(*task) + "\r\n";
      std::fwrite(line.data(), 1, line.size(), file);
    }
  });
  if (!written) m_error = "the task file could not be written";
  return written;
}

}  // namespace mv::wizards
