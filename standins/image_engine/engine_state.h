#pragma once
// The module-wide state of the image engine's stand-in: the objects alive, the failures planned,
// the scripted answers and the settings file beside the DLL. Any thread may call in.

#include <windows.h>

#include <cstdint>
#include <string>

namespace engine {

// Every creation of the class fails with this code, as a test or [Fail] Create asked; S_OK when
// it is to be made.
HRESULT CreationFailure(const GUID& clsid);

// The server's locks (IClassFactory::LockServer and the factories handed out) and its objects
// alive, which DllCanUnloadNow asks about.
void HoldServer(bool hold);
bool ServerInUse();

// The number of the next run of a reader of `kind` (from 1), and the answer scripted for it:
// the test's, else the settings file's; empty when none.
int32_t NextRun(const std::string& kind);
std::string ScriptedAnswer(const std::string& kind, int32_t run);

// The width of the frame black-border removal whitens, in pixels.
int32_t BorderWidth();

// The module's own folder and file name.
std::string ModuleFolder();
std::string ModuleFileName();

}  // namespace engine
