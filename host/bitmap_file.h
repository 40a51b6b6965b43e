#pragma once
// Writes a scanned page as a Windows bitmap file: bitonal and grey with a palette that shows
// white as white whatever the page's photometric interpretation, colour as 24-bit pixels.

#include <string>

#include "isis_scan.h"

namespace isishost {

// False when the page's format is not one a bitmap holds or the file cannot be written.
bool WriteBitmapFile(const std::string& path, const ScannedPage& page);

}  // namespace isishost
