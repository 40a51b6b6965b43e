#pragma once
// The dialogs' texts and fonts in the user's language: every window text and font
// text ("Face/points") of a dialog, page or sheet is offered to the localisation
// library, and replaced where it has a translation. A translated font rescales the window
// and its children to the new font's size.
//
// Threads: the host's thread that runs the dialogs, inside a localisation scope of the driver.
// The fonts made for translated font texts are the module's, kept until it unloads.

#include <windows.h>

#include <string>

#include "platform/gdi_objects.h"

void LocalizeWindowText(HWND window);
// The window's font, its text, and the texts of its direct children.
void LocalizeDialog(HWND window);
// The sheet's caption and its children's texts; a docked panel's own children instead of it.
void LocalizeSheetTexts(HWND sheet);
void LocalizeFont(HWND window);
// "Face/points": a font of that face and size on the screen; none without a '/'.
OwnedGdiObject CreateFontFromSpec(const std::string& fontText);
// Resizes the window and its children by the ratio of the new font's average character to
// the old one's, and gives the children the new font.
void RescaleWindowForFont(HWND window, HFONT font);
// When the page's font has a translated font text, every docked panel of the sheet takes it.
void LocalizeFontsOfPanels(HWND sheet, HWND page);
// "Face/points" of the window's font; empty when it has none.
std::string FontTextOf(HWND window);
