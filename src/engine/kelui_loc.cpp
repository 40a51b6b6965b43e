/*
 * Looks up one display text through the Windows profile API and builds the file's path anew on
 * each call, so nothing is kept between calls.
 */
#include "engine/kelui_loc.h"

#include <windows.h>

#include <cstdio>

#include "platform/maker_libraries.h"

namespace {

constexpr const char* KELUI_LOC_FILE = "kelui.loc";
constexpr size_t KELUI_TEXT_SIZE = 256;

std::string KeluiLocPath() {
    char windows[MAX_PATH] = "";
    if (!GetWindowsDirectoryA(windows, sizeof windows)) windows[0] = '\0';
    return std::string(windows) + "\\" + MakerLibrary::DRIVER_FOLDER + KELUI_LOC_FILE;
}

}  // namespace

std::string KeluiText(const char* key, const char* englishText) {
    char section[16];
    // US English has the language id 0x0409, which gives the section "1033".
    snprintf(section, sizeof section, "%d", static_cast<int>(GetSystemDefaultLangID()));
    char text[KELUI_TEXT_SIZE] = "";
    GetPrivateProfileStringA(section, key, englishText, text, sizeof text, KeluiLocPath().c_str());
    return text;
}
