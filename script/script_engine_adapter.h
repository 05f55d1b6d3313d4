// The MVBasic engine behind the core's script-engine interface: script
// contexts create their programs through it, and formulas call procedures
// through it.
#pragma once

class CBProgram;

namespace mv {

class IScriptProgram;

// Installs the MVBasic engine as the one script contexts and formulas use.
// Call once at start-up, before any thread takes the script mutex.
void InstallScriptEngine();

// The Basic program behind a program this engine made; null for others.
CBProgram* GetBasicProgram(IScriptProgram* program);

}  // namespace mv
