// The character counts of a run and of a paragraph, as the text files of
// this library walk their lists by them.
#pragma once

#include <cstdint>

#include "core/text_attribute_groups.h"
#include "model/text/char_format_set.h"

inline std::int32_t RunCount(const CharFormatSet& run) { return run.GetCount(); }
inline std::int32_t ParagraphCount(const CMVParaProps& paragraph) { return paragraph.charCount.GetLong(); }
