// The warning shown when a file comes from a newer version of the program:
// it may be opened at the risk of losing what this version does not know,
// or refused outright when its format is beyond what this version reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mv {

// 1 open, 2 cancel.
inline constexpr int kNewerVersionOpen = 1;
inline constexpr int kNewerVersionCancel = 2;

// `canOpen` false: the format cannot be read at all; the only answer is 2.
using NewerVersionPrompt = std::function<int(const std::u16string& path, bool canOpen)>;
// Installs the dialog (a test's answerer); null restores the message box.
void SetNewerVersionPrompt(NewerVersionPrompt prompt);
int AskNewerVersion(const std::u16string& path, bool canOpen);
// True when a file whose stamp names `creatorVersion` may be opened: made
// by this version or an earlier one, or the user agreed.
bool MayOpenCreatorVersion(std::int32_t creatorVersion, const std::u16string& path);
inline void ShowNewerVersionRefusal(const std::u16string& path) { AskNewerVersion(path, false); }

}  // namespace mv
