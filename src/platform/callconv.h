#pragma once

// Every entry that crosses into or out of the driver without a calling convention of its own
// (the ISIS runtime's ordinals, chain entries, the maker's entries, callbacks) uses this one:
// the callee removes its arguments.
#define ISISAPI __stdcall
