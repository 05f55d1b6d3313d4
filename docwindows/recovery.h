// The offer of backup copies left by an earlier run: each entry's recovery
// state is set to restore (2), delete (1) or left to keep (0).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "docwindows/auto_save.h"

namespace mv {

// The text a copy is listed by: its document name after the last folder
// separator, cut to 19 characters and "..." when longer than 20.
std::u16string RecoveryRowText(const std::u16string& documentName);

// Installs the chooser (a test's answerer); null restores the default, a
// question over the listed names: Yes restores all, No deletes all,
// Cancel keeps them for the next start.
using RecoveryChooser = std::function<void(std::vector<BackupEntry*>& entries)>;
void SetRecoveryChooser(RecoveryChooser chooser);
void ChooseBackupsToRecover(std::vector<BackupEntry*>& entries);

}  // namespace mv
