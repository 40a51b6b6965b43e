#pragma once
// The elevated share object: a COM object that creates and removes Windows file shares with
// administrator rights. It is reached through the elevation moniker, which starts its server
// elevated, and asked for the interface below; the driver calls the ninth and the tenth slot of
// its table only, but every slot before them must be in its place.

#include <windows.h>
// The build leaves COM out of windows.h.
#include <objbase.h>

// {2C10A73B-D522-4ED8-9C87-F383D7D8DF80}
constexpr CLSID CLSID_ElevatedShare = {
    0x2C10A73B, 0xD522, 0x4ED8, {0x9C, 0x87, 0xF3, 0x83, 0xD7, 0xD8, 0xDF, 0x80}};
// {D46AF01B-130A-4F0E-96AB-957469D0A60A}
constexpr IID IID_IElevatedShare = {
    0xD46AF01B, 0x130A, 0x4F0E, {0x96, 0xAB, 0x95, 0x74, 0x69, 0xD0, 0xA6, 0x0A}};

// What comes before the class id in the moniker's display name.
constexpr const wchar_t* ELEVATION_MONIKER_PREFIX = L"Elevation:Administrator!new:";

struct IElevatedShare : public IUnknown {
    // Slots 4 to 8, which the driver does not call.
    virtual HRESULT STDMETHODCALLTYPE Slot4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot8() = 0;
    // Slot 9: shares the folder `path` under `share`; 0 on success.
    virtual HRESULT STDMETHODCALLTYPE CreateShare(LPCWSTR path, LPCWSTR share, LPCWSTR remark) = 0;
    // Slot 10: removes the share; 0 on success.
    virtual HRESULT STDMETHODCALLTYPE DeleteShare(LPCWSTR share) = 0;
};
