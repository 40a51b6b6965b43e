#pragma once
// The Imprinter page's sample: the font it is drawn in and how it is fitted into the page's
// sample field. The page's handlers are declared with the other pages' (property_pages.h).
//
// Threads: the host's thread, inside the dialog.

#include <windows.h>

#include <functional>
#include <string>

#include "platform/gdi_objects.h"

class SDK_DRIVERC;

// The font of the sample, from ImprinterFont, ImprinterFontAttribute and ImprinterOrientation.
// Where the system lacks the face, the font mapper's nearest is drawn.
OwnedGdiObject GetImprinterPreviewFont(SDK_DRIVERC& driver);

// `sample` as it fits into `width` by `measure` (the drawn width of a text): unchanged when it
// fits, otherwise its shortest beginning that, followed by seven dots, no longer fits, followed
// by three dots.
std::string FitImprinterSample(const std::string& sample, int width,
                               const std::function<int(const std::string&)>& measure);

// Draws `sample` on the page's sample field in the sample's font, fitted to the field, and
// answers what the field shows; `sample` itself while the page has no sample field.
std::string ShowImprinterSample(SDK_DRIVERC& driver, HWND page, const std::string& sample);
