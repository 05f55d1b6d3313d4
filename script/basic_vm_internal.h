// Pieces of the MVBasic machine shared by its source files; not part of the
// library's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "script/basic_program.h"

namespace mv {

// Runs `program` from `startPc`, or the procedure `entry` with its arguments
// on the stack, until the code ends, the program stops or an unhandled error.
void RunLoop(CBProgram& program, std::size_t startPc, CFunctionItem* entry);

// The cell an operand denotes in the frame at `fp`, after popping its
// subscripts; null with an error raised when it does not resolve.
CBValue* ResolveOperand(const CBOperand& operand, std::size_t fp);

// File and system statements (opcodes 76..113).
void ExecuteFileOp(const CBInstruction& instruction, std::size_t fp);

// Assigns a value read by a statement into a variable of any type.
void StoreValue(CBValue& target, CBValue& value);

// The stream of an open Basic file (1..511) with its mode as FileAttr reports
// it (Input 1, Output 2, Random 4, Append 8, Binary 32) and record length;
// null when the number is not open.
std::FILE* BasicFileOf(std::int64_t number, int* modeCode, int* recordLength);

// Reseeds the generator that Rnd draws from.
void ReseedRandom(std::uint32_t seed);

// Pops the top cell into a value.
CBValue PopValue();

// True once the host asked every running program to stop.
bool StopRequested();

}  // namespace mv
