// The text form of registry contents, shared by registry scripts and the
// store's own file. It is the registry-editor script syntax:
//
//   Windows Registry Editor Version 5.00       <- header (the store has its own)
//   ; comment
//   [HKEY_CURRENT_USER\Software\Halvard]       <- creates the key, makes it current
//   [-HKEY_CURRENT_USER\Software\Old]          <- deletes the key and all below it
//   "Name"="text"                              <- REG_SZ; escapes \\ \" and \uXXXX
//   @="text"                                   <- the default value
//   "Count"=dword:0000000a                     <- REG_DWORD, hexadecimal
//   "Bytes"=hex:01,02,ff                       <- REG_BINARY; a line may end with
//     03,04                                    <- "\" and continue on the next
//   "Typed"=hex(7):61,00,00,00,00,00           <- any type by number, raw bytes
//   "Gone"=-                                   <- deletes the value
//
// and two readable forms of our own, which the store writes where the data is
// clean text:  "Path"=expand:"%HOME%\\x"  (REG_EXPAND_SZ)  and
// "List"=multi:"a","b"  (REG_MULTI_SZ). \uXXXX writes control characters and
// lone surrogates, so every value survives the round trip byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/registry/registry_store.h"

namespace mv {

inline constexpr std::u16string_view kRegScriptHeader = u"Windows Registry Editor Version 5.00";
inline constexpr std::u16string_view kRegStoreHeader = u"Mavelin registry store 1";

struct RegTextOp {
  enum class Kind { kKey, kDeleteKey, kValue, kDeleteValue };
  Kind kind = Kind::kKey;
  std::u16string root;     // kKey, kDeleteKey: the root's name as written
  std::u16string keyPath;  // kKey, kDeleteKey: the path below the root, may be empty
  RegValue value;          // kValue (name, type, data); kDeleteValue (name)
  int line = 0;            // 1-based, for messages
};

// UTF-16LE when the bytes start with FF FE, else UTF-8 (an EF BB BF mark is skipped).
std::u16string DecodeRegText(std::span<const std::uint8_t> bytes);

// Parses text that must start with `header` (after blank lines). The error
// names the line and what is wrong with it.
Result<std::vector<RegTextOp>> ParseRegText(std::u16string_view text, std::u16string_view header);

// One value line in the store's form, without the line break (UTF-16).
std::u16string FormatRegValue(const RegValue& value);

}  // namespace mv
