// The module's entry point is DllMain itself: there is no runtime to start
// and nothing to set up, so every notification simply succeeds.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
