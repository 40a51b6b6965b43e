#pragma once
// Owners of the GDI objects the driver makes: memory device contexts, bitmaps, fonts, brushes
// and pens, and an object selected into a context. Each is given back whatever leaves the
// scope; every GDI object of the driver is held by one of these.
//
// Threads: a GDI object belongs to the thread that made it and is used and deleted there (the
// scan thread for the imprinter's stamps, a dialog's thread for what it paints); an owner is
// not handed between threads. An object selected into a context is put back out of it
// (SelectedObject) before the object's owner deletes it.

#include <windows.h>

#include <memory>
#include <type_traits>

// A context of CreateCompatibleDC or CreateDC; null when none.
struct DcDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using OwnedDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

// A bitmap, font, brush, pen or region; null when none.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using OwnedGdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// Selects an object into a context for the life of the scope, then selects back what was there.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(m_dc, m_previous); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};
