// The curve views: drawing the curves and knobs, the points under the mouse, and the saved files.

#include "ui/gamma/gamma_control.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/config/capabilities.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/gdi_objects.h"
#include "ui/gamma/gamma_files.h"
#include "ui/gamma/gamma_manager.h"

namespace {

// Draws the gamma tables as curves with knobs on their control points, finds the point near an
// input, and saves, loads and deletes the tables as files. Table values are read from the driver's
// tags, while the selected channel, the control points and the loaded values go through the
// manager. Paint lays the base class's grid first, then the curves and the hot knob, then the
// other knobs, so later parts cover earlier ones. Save, Load and DeleteFile take their paths from
// GetFileName, and so agree on where a channel's curve lies.
constexpr int32_t CURVE_PEN_WIDTH = 2;
constexpr int32_t HOT_KNOB_RADIUS = 5;
constexpr int32_t KNOB_RADIUS = 4;
// Must cover the largest knob. DrawKnob at radius 5 reaches 4 pixels from the centre, and the
// rectangle built from 6 spans x - 6 to x + 5, as its right and bottom edges are exclusive.
constexpr int32_t KNOB_INVALID_HALF = 6;
// A knob is darkest in its middle and lightens towards its rim.
constexpr double KNOB_SHADE_BASE = 0.5;
constexpr double KNOB_SHADE_RISE = 1.8;
constexpr int32_t NEAREST_POINT_REACH = 9;

// Leaves room for the channel's ending: the longest, "_green.pxg", has 10 characters, so a path
// has at most 240 and stays below MAX_PATH.
constexpr size_t GAMMA_PATH_LIMIT = 230;
constexpr const char* CHANNEL_SUFFIXES[GammaChannel::Count] = {"_gray.pxg", "_red.pxg", "_green.pxg",
                                                               "_blue.pxg"};
constexpr const char* NONE_NAME = "None";
constexpr const char* CUSTOM_GAMMA_CAPTION = "Custom Gamma";
constexpr const char* OVERWRITE_QUESTION = "Do you want to overwrite this gamma table?";
constexpr const char* DELETE_QUESTION = "Do you want to delete this gamma table?";

constexpr std::array<int32_t, 3> COLOUR_CHANNELS = {GammaChannel::Red, GammaChannel::Green,
                                                    GammaChannel::Blue};

struct ChannelColors {
    COLORREF curve;
    COLORREF selectedCurve;
    COLORREF knob;
};
// Indexed by channel, in the same order as CHANNEL_SUFFIXES; a new channel needs a row in both.
constexpr ChannelColors COLORS[GammaChannel::Count] = {
    {GammaColor::GrayCurve, GammaColor::GrayCurve, GammaColor::GrayKnob},
    {GammaColor::RedCurve, GammaColor::RedSelectedCurve, GammaColor::RedKnob},
    {GammaColor::GreenCurve, GammaColor::GreenSelectedCurve, GammaColor::GreenKnob},
    {GammaColor::BlueCurve, GammaColor::BlueSelectedCurve, GammaColor::BlueKnob},
};

// The order that draws the selected channel last.
std::array<int32_t, 3> DrawingOrder(int32_t selected) {
    // Where curves cross, the one drawn last stays visible. The default serves red and also a
    // selection that is not a colour channel.
    switch (selected) {
        case GammaChannel::Green:
            return {GammaChannel::Blue, GammaChannel::Red, GammaChannel::Green};
        case GammaChannel::Blue:
            return {GammaChannel::Red, GammaChannel::Green, GammaChannel::Blue};
        default:
            return {GammaChannel::Blue, GammaChannel::Green, GammaChannel::Red};
    }
}

bool IsChannel(int32_t channel) { return channel >= 0 && channel < GammaChannel::Count; }

bool IsOn(SDKTagBaseC* tag) { return tag && tag->GetLong(0) != 0; }

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Binary mode keeps the bytes as stored, without line end conversion. An empty file gives an empty
// string; nothing is returned only when the file cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    const OwnedFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, read);
    return bytes;
}

}  // namespace

bool CGammaControl::IsColourMode() const { return Driver().IsPixelClass(PIXEL_COLOUR); }

void CGammaControl::SetControlPoint(int32_t channel, int32_t i, int32_t value) {
    if (!IsChannel(channel)) return;
    if (SDKTagBaseC* points = Driver().FrameworkTags().gammaGrabbers[channel]) points->SetLong(i, value);
}

// NO_CONTROL_POINT doubles as the answer for "no value": a channel out of range, a missing table
// tag, or an input outside the table's length.
int32_t CGammaControl::GetTableValue(int32_t channel, int32_t i) {
    if (!IsChannel(channel)) return NO_CONTROL_POINT;
    SDKTagBaseC* table = Driver().FrameworkTags().softwareGamma[channel];
    if (!table || i < 0 || i >= table->GetLength()) return NO_CONTROL_POINT;
    return table->GetLong(i);
}

int32_t CGammaControl::FindNearestControlPoint(int32_t i) {
    if (i == NO_CONTROL_POINT) return 0;
    const int32_t channel = Manager().SelectedChannel();
    // Searches outwards, so the first hit is the nearest. For i = 100 with points at 95 and 104,
    // distance 4 finds 104 before distance 5 could find 95; with a single point at 110, distance 9
    // ends the search and 100 is returned.
    for (int32_t d = 0; d <= NEAREST_POINT_REACH; ++d) {
        if (i - d >= 0 && Manager().GetControlPoint(channel, i - d) != NO_CONTROL_POINT) return i - d;
        if (i + d <= GAMMA_MAX_LEVEL && Manager().GetControlPoint(channel, i + d) != NO_CONTROL_POINT)
            return i + d;
    }
    return i;
}

int32_t CGammaControl::SetCurrentControlPoint(int32_t i, int32_t value) {
    SetControlPoint(Manager().SelectedChannel(), i, value);
    return 0;
}

// Drawing ---------------------------------------------------------------------------------------

void CGammaControl::DrawKnob(HDC dc, int32_t x, int32_t y, COLORREF color, int32_t radius) {
    const int32_t r2 = radius * radius;
    for (int32_t dy = -radius; dy <= radius; ++dy) {
        for (int32_t dx = -radius; dx <= radius; ++dx) {
            const int32_t d2 = dx * dx + dy * dy;
            // Squared distances spare a square root. The rim itself is left out, so radius 4 gives
            // a widest row of 7 pixels, and a radius of 0 skips its only pixel before the division
            // by r2.
            if (d2 >= r2) continue;
            // At radius 4 the centre has factor 0.5 and the outermost pixels (d2 = 13) 13 / 16 *
            // 1.8 + 0.5 = 1.9625. A component of 192 thus runs from 96 to about 376, which is why
            // shade caps it before the cast to a byte.
            const double factor = static_cast<double>(d2) / r2 * KNOB_SHADE_RISE + KNOB_SHADE_BASE;
            const auto shade = [factor](BYTE component) {
                return static_cast<BYTE>(std::min(component * factor, static_cast<double>(GAMMA_MAX_LEVEL)));
            };
            SetPixel(dc, x + dx, y + dy,
                     RGB(shade(GetRValue(color)), shade(GetGValue(color)), shade(GetBValue(color))));
        }
    }
}

void CGammaControl::InvalidateKnob(HWND window, int32_t x, int32_t y) {
    const RECT knob{x - KNOB_INVALID_HALF, y - KNOB_INVALID_HALF, x + KNOB_INVALID_HALF,
                    y + KNOB_INVALID_HALF};
    InvalidateRect(window, &knob, FALSE);
}

void CGammaControl::DrawCurve(HDC dc, int32_t channel, const RECT& client, COLORREF color) {
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    std::array<POINT, GAMMA_LEVELS> points{};
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i)
        points[i] = GammaValueToWindow(i, GetTableValue(channel, i), width, height);
    const OwnedGdiObject pen(CreatePen(PS_SOLID, CURVE_PEN_WIDTH, color));
    if (!pen) return;
    // Declared after the pen and so destroyed before it: a pen must not be deleted while it is
    // still selected into a device context.
    const SelectedObject selected(dc, pen.get());
    Polyline(dc, points.data(), GAMMA_LEVELS);
}

void CGammaControl::DrawKnobs(HDC dc, const RECT& client) {
    const SDKTagPointers& tags = Driver().FrameworkTags();
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    const int32_t selected = Manager().SelectedChannel();
    COLORREF base = GammaColor::Other;
    if (IsOn(tags.linkGammaCurves)) {
        base = GammaColor::LinkedKnob;
    } else if (IsChannel(selected)) {
        base = COLORS[selected].knob;
    }
    const int32_t active = tags.activeGrabberIndex ? tags.activeGrabberIndex->GetLong(0) : NO_CONTROL_POINT;
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i) {
        // Paint draws the hot point's knob itself, larger; a normal knob here would be painted
        // over its middle.
        if (i == m_hotPoint || Manager().GetControlPoint(selected, i) == NO_CONTROL_POINT) continue;
        // The control point only decides whether there is a knob. Its height comes from the table,
        // which keeps the knob on the drawn curve.
        const POINT at = GammaValueToWindow(i, GetTableValue(selected, i), width, height);
        DrawKnob(dc, at.x, at.y, tags.activeGrabberIndex && active == i ? GammaColor::ActiveKnob : base,
                 KNOB_RADIUS);
    }
}

int32_t CGammaControl::Paint(HWND window, HDC dc, const RECT& client, const RECT& clip) {
    const SDKTagPointers& tags = Driver().FrameworkTags();
    // Worked out at every paint and before the base class draws, so that its Paint finds the
    // current value.
    m_orientation =
        PhotometricInterpretation() == 1 ? GradientOrientation::AsMade : GradientOrientation::HalfTurn;
    CGridControl::Paint(window, dc, client, clip);
    if (Driver().IsPixelClass(PIXEL_BITONAL)) return 0;

    const bool custom = IsOn(tags.enableCustomGamma);
    const bool linked = IsOn(tags.linkGammaCurves);
    const bool showHot = custom && m_hotPoint != NO_CONTROL_POINT && !IsDisplayOnly();
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    const int32_t selected = Manager().SelectedChannel();
    const auto drawHot = [&](int32_t channel) {
        const POINT at = GammaValueToWindow(m_hotPoint, GetTableValue(channel, m_hotPoint), width, height);
        DrawKnob(dc, at.x, at.y, GammaColor::HotKnob, HOT_KNOB_RADIUS);
    };
    if (IsColourMode()) {
        std::array<int32_t, 3> order = DrawingOrder(selected);
        // Linked curves are drawn once, and that one must be the selected channel, or the hot
        // knob's test below would fail. With green selected, blue, red, green becomes green, red,
        // green, and the loop stops after the first.
        if (linked) order[0] = selected;
        for (const int32_t channel : order) {
            const COLORREF color = !IsChannel(channel)   ? GammaColor::Other
                                   : linked || !custom   ? GammaColor::LinkedCurve
                                   : channel == selected ? COLORS[channel].selectedCurve
                                                         : COLORS[channel].curve;
            DrawCurve(dc, channel, client, color);
            if (showHot && channel == selected) drawHot(channel);
            if (linked || !custom) break;
        }
    } else {
        DrawCurve(dc, GammaChannel::Gray, client, GammaColor::GrayCurve);
        if (showHot) drawHot(GammaChannel::Gray);
    }
    if (!IsDisplayOnly() && custom) DrawKnobs(dc, client);
    return 0;
}

// Files -----------------------------------------------------------------------------------------

std::string CGammaControl::GetFileName(int32_t channel, const std::string& name) {
    std::string path = GetGammaFolder();
    if (path.empty() || path.back() != '\\') path += '\\';
    // The cut comes before the ending is added, so a long name never loses its channel or
    // extension. A folder of 20 characters and its backslash leave 209 for the name.
    path += name.substr(0, GAMMA_PATH_LIMIT);
    if (path.size() > GAMMA_PATH_LIMIT) path.resize(GAMMA_PATH_LIMIT);
    if (IsChannel(channel)) path += CHANNEL_SUFFIXES[channel];
    return path;
}

int32_t CGammaControl::Save(int32_t channel, const std::string& name) {
    std::array<int32_t, GAMMA_LEVELS> table{};
    // The table is collected before the file is opened, because "wb" empties an existing file at
    // once.
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i) table[i] = GetTableValue(channel, i);
    const OwnedFile file(std::fopen(GetFileName(channel, name).c_str(), "wb"));
    if (!file) return PIX_ERR_FILECREATE;
    const std::string bytes = WriteGammaTableFile(name, table);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return PIX_ERR_FILECREATE;
    return 0;
}

int32_t CGammaControl::Load(int32_t channel, const std::string& name) {
    const std::optional<std::string> bytes = ReadWholeFile(GetFileName(channel, name));
    if (!bytes) return GammaFile::UNREADABLE;
    // The whole file is parsed before the first value is set, so a malformed one changes nothing.
    // Missing and malformed files give the same error.
    const std::optional<GammaTable> table = ReadGammaTableFile(*bytes);
    if (!table) return GammaFile::UNREADABLE;
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i) Manager().SetTableValue(channel, i, (*table)[i]);
    return 0;
}

bool CGammaControl::Confirm(HWND owner, const char* question) {
    // The LocalizeWord calls below are given no driver, so the scope that names it has to be open
    // before them.
    SDKLocScopeC scope(&Driver());
    const std::string text = LocalizeWord(question);
    const std::string caption = LocalizeWord(CUSTOM_GAMMA_CAPTION);
    // No is the default button, so pressing Enter by habit keeps the file. Any answer but Yes, a
    // failed message box included, counts as a refusal.
    return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) ==
           IDYES;
}

int32_t CGammaControl::SaveAs(HWND owner, const std::string& name) {
    // Compared in its localised form and without regard to case, since the name may be the list
    // entry the user sees.
    if (EqualsIgnoringCase(name, LocalizeWord(&Driver(), NONE_NAME))) return PIX_ERR_CANCEL;
    if (!Driver().FrameworkTags().gammaSelection) return PIX_ERR_SOFTWARE;
    const std::vector<int32_t> channels =
        IsColourMode() ? std::vector<int32_t>(COLOUR_CHANNELS.begin(), COLOUR_CHANNELS.end())
                       : std::vector<int32_t>{GammaChannel::Gray};
    // One existing file is enough to ask, and the question is asked once for all channels, before
    // the first is written.
    const bool exists = std::any_of(channels.begin(), channels.end(),
                                    [&](int32_t channel) { return FileExists(GetFileName(channel, name)); });
    if (exists && !Confirm(owner, OVERWRITE_QUESTION)) return PIX_ERR_CANCEL;
    int32_t result = 0;
    for (const int32_t channel : channels) {
        result = Save(channel, name);
        if (result != 0) return result;
    }
    return result;
}

int32_t CGammaControl::LoadAll(const std::string& name, std::vector<int32_t>* loaded) {
    if (!Driver().FrameworkTags().gammaSelection) return PIX_ERR_SOFTWARE;
    const std::vector<int32_t> channels =
        IsColourMode() ? std::vector<int32_t>(COLOUR_CHANNELS.begin(), COLOUR_CHANNELS.end())
                       : std::vector<int32_t>{GammaChannel::Gray};
    for (const int32_t channel : channels) {
        // Channels read before a failure keep their new tables. If blue fails, red and green are
        // already replaced, and `loaded`, which is appended to and not cleared here, has gained
        // those two.
        if (const int32_t result = Load(channel, name); result != 0) return result;
        if (loaded) loaded->push_back(channel);
    }
    return 0;
}

int32_t CGammaControl::DeleteFile(int32_t channel, const std::string& name) {
    // windows.h defines DeleteFile as a macro, so in an ANSI build the member itself is named
    // DeleteFileA; the leading :: is what reaches the system function.
    return ::DeleteFileA(GetFileName(channel, name).c_str()) ? 0 : GAMMA_DELETE_FAILED;
}

int32_t CGammaControl::Delete(HWND owner, const std::string& name) {
    if (!Confirm(owner, DELETE_QUESTION)) return PIX_ERR_CANCEL;
    if (!IsColourMode()) return DeleteFile(GammaChannel::Gray, name);
    for (const int32_t channel : COLOUR_CHANNELS) {
        // Stops at the first file that cannot be removed, a missing one included, and leaves the
        // files of the channels after it.
        if (const int32_t result = DeleteFile(channel, name); result != 0) return result;
    }
    return 0;
}
