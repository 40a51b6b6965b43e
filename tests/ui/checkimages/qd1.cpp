// A library of pictures only: the driver reads it as data and runs none of its code.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
