// Run and paragraph queries: positions to records and back, the common
// format of a range, and the hyperlinks carried by runs. They read the lists
// and never change them.
#include <algorithm>

#include "model/text/text_counts_internal.h"
#include "model/text/text_object.h"

namespace {

template <typename List>
auto* RecordAt(const List& list, std::int32_t index) {
  using Record = typename List::value_type::element_type;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return static_cast<Record*>(nullptr);
  return list[static_cast<std::size_t>(index)].get();
}

template <typename List>
auto* ReadAt(const List& list, std::int32_t index) {
  using Record = const typename List::value_type::element_type;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return static_cast<Record*>(nullptr);
  const auto& slot = list[static_cast<std::size_t>(index)];
  return slot ? &slot.Read() : static_cast<Record*>(nullptr);
}

template <typename List, typename CountOf>
std::int32_t IndexOf(const List& list, std::int32_t position, CountOf countOf) {
  if (list.empty()) return -1;
  if (list.size() == 1) return 0;
  std::int32_t end = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    end += countOf(*list[i]);
    if (end > position) return static_cast<std::int32_t>(i);
  }
  return static_cast<std::int32_t>(list.size()) - 1;
}

template <typename List, typename CountOf>
std::int32_t Find(const List& list, std::int32_t position, std::int32_t startIndex, std::int32_t& end,
                  std::int32_t length, CountOf countOf) {
  if (list.size() == 1) {
    const std::int32_t count = countOf(*list[0]);
    end = count != 0 ? count : length;
    return 0;
  }
  for (std::size_t i = static_cast<std::size_t>(std::max(startIndex, 0)); i < list.size(); ++i) {
    end += countOf(*list[i]);
    if (position < end) return static_cast<std::int32_t>(i);
  }
  end = length;
  return static_cast<std::int32_t>(list.size()) - 1;
}

}  // namespace

CharFormatSet* CMVText::GetCharacter(std::int32_t index) const { return RecordAt(m_runs, index); }

CMVParaProps* CMVText::GetParagraph(std::int32_t index) const { return RecordAt(m_paragraphs, index); }

const CharFormatSet* CMVText::ReadCharacter(std::int32_t index) const { return ReadAt(m_runs, index); }

const CMVParaProps* CMVText::ReadParagraph(std::int32_t index) const { return ReadAt(m_paragraphs, index); }

std::int32_t CMVText::GetCharacterIndex(std::int32_t position) const { return IndexOf(m_runs, position, RunCount); }

std::int32_t CMVText::GetParagraphIndex(std::int32_t position) const {
  return IndexOf(m_paragraphs, position, ParagraphCount);
}

std::int32_t CMVText::FindRun(std::int32_t position, std::int32_t startIndex, std::int32_t& end) const {
  return Find(m_runs, position, startIndex, end, GetLength(), RunCount);
}

std::int32_t CMVText::FindParagraph(std::int32_t position, std::int32_t startIndex, std::int32_t& end) const {
  return Find(m_paragraphs, position, startIndex, end, GetLength(), ParagraphCount);
}

const CharFormatSet* CMVText::GetLargestRun(std::int32_t first, std::int32_t end) const {
  if (m_runs.size() <= 1) return ReadCharacter(0);
  const CharFormatSet* largest = nullptr;
  std::int32_t runStart = 0;
  for (const auto& run : m_runs) {
    const std::int32_t runEnd = runStart + run->GetCount();
    if (runStart < end && runEnd > first && (largest == nullptr || run->GetSize() > largest->GetSize())) {
      largest = &run.Read();
    }
    runStart = runEnd;
  }
  return largest ? largest : ReadCharacter(GetCharacterIndex(first));
}

CharFormatSet* CMVText::GetCommonCharFormat(std::int32_t first, std::int32_t end, std::uint32_t& mask) const {
  mask = CharFormatSet::kMaskAll;
  if (m_runs.size() <= 1) return GetCharacter(0);
  const auto last = static_cast<std::int32_t>(m_runs.size()) - 1;
  std::int32_t i = 0;
  std::int32_t runEnd = m_runs[0]->GetCount();
  while (i < last && runEnd < first) runEnd += m_runs[static_cast<std::size_t>(++i)]->GetCount();
  if (first == end) {
    // Typing right after a hyperlink takes the format of what follows.
    if (runEnd == first && i < last && m_runs[static_cast<std::size_t>(i)]->GetHyperlink() != 0) ++i;
    return m_runs[static_cast<std::size_t>(i)].get();
  }
  if (runEnd == first && i < last) runEnd += m_runs[static_cast<std::size_t>(++i)]->GetCount();
  CharFormatSet* answer = m_runs[static_cast<std::size_t>(i)].get();
  for (std::int32_t j = i + 1; j <= last && runEnd < end && mask != 0; ++j) {
    answer->ClearDifferingMask(*m_runs[static_cast<std::size_t>(j)], mask);
    runEnd += m_runs[static_cast<std::size_t>(j)]->GetCount();
  }
  return answer;
}

CMVParaProps* CMVText::GetCommonParaFormat(std::int32_t first, std::int32_t end, std::uint32_t& mask) const {
  mask = 0x7F;
  if (m_paragraphs.size() <= 1) return GetParagraph(0);
  const auto last = static_cast<std::int32_t>(m_paragraphs.size()) - 1;
  std::int32_t i = 0;
  std::int32_t paragraphEnd = m_paragraphs[0]->charCount.GetLong();
  while (i < last && paragraphEnd < first) paragraphEnd += m_paragraphs[static_cast<std::size_t>(++i)]->charCount.GetLong();
  // A position right after a line feed belongs to the next paragraph.
  if (paragraphEnd == first && i < last) paragraphEnd += m_paragraphs[static_cast<std::size_t>(++i)]->charCount.GetLong();
  CMVParaProps* answer = m_paragraphs[static_cast<std::size_t>(i)].get();
  if (first == end) return answer;
  for (std::int32_t j = i + 1; j <= last && paragraphEnd < end && mask != 0; ++j) {
    answer->SameAlignment(*m_paragraphs[static_cast<std::size_t>(j)], mask);
    paragraphEnd += m_paragraphs[static_cast<std::size_t>(j)]->charCount.GetLong();
  }
  return answer;
}

std::int32_t CMVText::GetHyperlinkAt(std::int32_t position) const {
  const CharFormatSet* run = ReadCharacter(GetCharacterIndex(position));
  return run ? run->GetHyperlink() : 0;
}

std::int32_t CMVText::GetHyperlinkRange(std::int32_t position, std::int32_t& start, std::int32_t& end) const {
  const std::int32_t index = GetCharacterIndex(position);
  const CharFormatSet* run = ReadCharacter(index);
  if (run == nullptr || run->GetHyperlink() == 0) return 0;
  if (m_runs.size() == 1) {
    start = 0;
    end = GetLength();
    return run->GetHyperlink();
  }
  const std::int32_t id = run->GetHyperlink();
  std::int32_t firstRun = index;
  while (firstRun > 0 && m_runs[static_cast<std::size_t>(firstRun - 1)]->GetHyperlink() == id) --firstRun;
  std::int32_t lastRun = index;
  while (lastRun + 1 < GetCharacterCount() && m_runs[static_cast<std::size_t>(lastRun + 1)]->GetHyperlink() == id) {
    ++lastRun;
  }
  start = 0;
  for (std::int32_t i = 0; i < firstRun; ++i) start += m_runs[static_cast<std::size_t>(i)]->GetCount();
  end = start;
  for (std::int32_t i = firstRun; i <= lastRun; ++i) end += m_runs[static_cast<std::size_t>(i)]->GetCount();
  return id;
}

std::int32_t CMVText::FirstHyperlinkRun(HyperlinkIterator& it) const {
  it = HyperlinkIterator{};
  return NextHyperlinkRun(it);
}

std::int32_t CMVText::NextHyperlinkRun(HyperlinkIterator& it) const {
  while (++it.run < GetCharacterCount()) {
    const CharFormatSet& run = *m_runs[static_cast<std::size_t>(it.run)];
    if (run.GetHyperlink() != 0) {
      it.id = run.GetHyperlink();
      return it.id;
    }
    it.start += run.GetCount();
  }
  return 0;
}

bool CMVText::HasHyperlinks() const {
  return std::any_of(m_runs.begin(), m_runs.end(), [](const auto& run) { return run->GetHyperlink() != 0; });
}

bool CMVText::UsesHyperlink(std::uint32_t id) {
  return std::any_of(m_runs.begin(), m_runs.end(),
                     [id](const auto& run) { return static_cast<std::uint32_t>(run->GetHyperlink()) == id; });
}

void CMVText::GetAlignmentSigns(int& horizontal, int& vertical, const CMVParaProps* paragraph) const {
  if (paragraph == nullptr) paragraph = GetParagraph(0);
  const std::uint8_t h = paragraph ? paragraph->horizontalAlign.GetByte() : 0;
  horizontal = h == CMVParaProps::kLeft ? 1 : h == CMVParaProps::kRight ? -1 : 0;
  const std::uint8_t v = TextBlock().verticalAlign.GetByte();
  vertical = v == 0 ? 1 : v == 2 ? -1 : 0;
}
