#pragma once
// The curve views of the gamma editor: the tables of the channels drawn as curves over the grid,
// the selected channel's control points as knobs, and the saved curves, one file per channel
// (gamma_files.h) named "<name>_<channel>.pxg" in the gamma folder.
//
// Threads and ownership: those of CGridControl (grid_control.h).

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/gamma/grid_control.h"

namespace GammaColor {
constexpr COLORREF RedCurve = 0x2020C0;
constexpr COLORREF RedSelectedCurve = 0x2020FF;
constexpr COLORREF RedKnob = 0x4040C0;
constexpr COLORREF GreenCurve = 0x20C020;
constexpr COLORREF GreenSelectedCurve = 0x20FF20;
constexpr COLORREF GreenKnob = 0x40C040;
constexpr COLORREF BlueCurve = 0xC02020;
constexpr COLORREF BlueSelectedCurve = 0xFF2020;
constexpr COLORREF BlueKnob = 0xC04040;
constexpr COLORREF GrayCurve = 0xFFFF80;
constexpr COLORREF GrayKnob = 0xC0C040;
constexpr COLORREF LinkedCurve = 0xFFFF80;
constexpr COLORREF LinkedKnob = 0xC0C040;
// Every hot knob, and the knob of the active point.
constexpr COLORREF HotKnob = 0x40C0C0;
constexpr COLORREF ActiveKnob = 0x40C0C0;
constexpr COLORREF Other = 0xFFFFFF;
}  // namespace GammaColor

// The error of a gamma file that cannot be removed.
constexpr int32_t GAMMA_DELETE_FAILED = -4505;

class CGammaControl : public CGridControl {
public:
    explicit CGammaControl(CGammaManager& manager) : CGridControl(manager) {}

    int32_t Paint(HWND window, HDC dc, const RECT& client, const RECT& clip) override;
    void SetControlPoint(int32_t channel, int32_t i, int32_t value) override;
    int32_t GetTableValue(int32_t channel, int32_t i) override;
    // The input of the selected channel's point nearest to i within 9 inputs (lower first at
    // equal distance); i itself when there is none, where a click makes a point.
    int32_t FindNearestControlPoint(int32_t i) override;
    int32_t SetCurrentControlPoint(int32_t i, int32_t value) override;

    // The file of a channel's curve of that name, the path cut to 230 characters before the
    // channel's ending.
    virtual std::string GetFileName(int32_t channel, const std::string& name);
    // Writes one channel's table; PIX_ERR_FILECREATE when the file cannot be made.
    virtual int32_t Save(int32_t channel, const std::string& name);
    // The channels of the pixel class saved under the name, after asking before replacing
    // a file; PIX_ERR_CANCEL when the user declines or the name is "None".
    virtual int32_t SaveAs(HWND owner, const std::string& name);
    // Reads one channel's table; GammaFile::UNREADABLE leaves the table as it was.
    virtual int32_t Load(int32_t channel, const std::string& name);
    // The channels of the pixel class, in order until the first that fails; `loaded` receives
    // those that were read.
    virtual int32_t LoadAll(const std::string& name, std::vector<int32_t>* loaded = nullptr);
    virtual int32_t DeleteFile(int32_t channel, const std::string& name);
    // Removes the channels' files after asking; PIX_ERR_CANCEL when the user declines.
    virtual int32_t Delete(HWND owner, const std::string& name);
    virtual int32_t GetHotPoint() const { return m_hotPoint; }
    virtual void SetHotPoint(int32_t i) { m_hotPoint = i; }
    virtual void DrawKnob(HDC dc, int32_t x, int32_t y, COLORREF color, int32_t radius);
    virtual void InvalidateKnob(HWND window, int32_t x, int32_t y);

    // The channels a save, load or delete works on: red, green and blue for colour, else grey.
    bool IsColourMode() const;

private:
    void DrawCurve(HDC dc, int32_t channel, const RECT& client, COLORREF color);
    void DrawKnobs(HDC dc, const RECT& client);
    // Asks the question of the editor; true for Yes.
    bool Confirm(HWND owner, const char* question);

    int32_t m_hotPoint = -1;
};
