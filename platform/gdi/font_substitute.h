// The face the machine draws in place of a face it lacks, as fontconfig's
// substitution rules name it: a metric-compatible stand-in where one is
// configured (Carlito for Calibri, Caladea for Cambria), else the face the
// machine's other programs would draw.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// The family of the stand-in; empty when the face is installed itself or
// nothing stands in.
std::u16string SubstituteFontFace(std::u16string_view face);

}  // namespace mv
