#pragma once
// The owner of the gamma-curve editor, one per driver, made at every start of the driver.
//
// Each channel (0 grey, 1 red, 2 green, 3 blue) has control points on a 256 x 256 grid and a
// 256-entry table computed from them; both live in the driver's gamma tags (SDKTagPointers:
// gammaGrabbers, softwareGamma, ...): entry i of a channel's point tag is the output of the point
// at input i, or NO_CONTROL_POINT. The manager owns the three views the editor's dialog hosts in
// "SDKOwnerDraw" windows: view 0 the editable curve, view 1 a curve for display only, view 2 the
// histograms. Nothing in the driver fills the histograms; a model that wants them writes them.
//
// Threads: the host's thread that runs the dialogs. Ownership: the driver owns the manager,
// the manager its views; the tags are the driver's.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class SDKDriverBaseC;
class CGridControl;
class CGammaControl;
class CHistogramControl;

namespace GammaChannel {
constexpr int32_t Gray = 0;
constexpr int32_t Red = 1;
constexpr int32_t Green = 2;
constexpr int32_t Blue = 3;
constexpr int32_t Count = 4;
}  // namespace GammaChannel

constexpr int32_t GAMMA_LEVELS = 256;
constexpr int32_t GAMMA_MAX_LEVEL = GAMMA_LEVELS - 1;
constexpr int32_t NO_CONTROL_POINT = -1;

using GammaHistogram = std::array<int32_t, GAMMA_LEVELS>;

// The view numbers of the hosting windows' texts.
namespace GammaView {
constexpr int32_t Curve = 0;
constexpr int32_t DisplayCurve = 1;
constexpr int32_t Histogram = 2;
constexpr int32_t Count = 3;
}  // namespace GammaView

// A control point: input x, output y.
struct GammaPoint {
    int32_t x;
    int32_t y;
};

// The table through the points, in rising x: with two points the straight line through them
// (entries truncated, not clamped); with three or more a cubic per segment whose end slopes
// follow the neighbouring segments, rounded and clamped to 0-255. Fewer than two points give
// nothing.
std::optional<std::array<int32_t, GAMMA_LEVELS>> InterpolateGammaCurve(std::span<const GammaPoint> points);

class CGammaManager {
public:
    explicit CGammaManager(SDKDriverBaseC* driver);
    virtual ~CGammaManager();
    CGammaManager(const CGammaManager&) = delete;
    CGammaManager& operator=(const CGammaManager&) = delete;

    virtual int32_t* GetGrayHistogram() { return m_histograms[GammaChannel::Gray].data(); }
    virtual int32_t* GetRedHistogram() { return m_histograms[GammaChannel::Red].data(); }
    virtual int32_t* GetGreenHistogram() { return m_histograms[GammaChannel::Green].data(); }
    virtual int32_t* GetBlueHistogram() { return m_histograms[GammaChannel::Blue].data(); }
    // View 0-2, or null.
    virtual CGridControl* GetControl(int32_t view);
    virtual SDKDriverBaseC* GetDriver() { return m_pDriver; }
    // Entry i of the channel's point tag; NO_CONTROL_POINT for another channel or input.
    virtual int32_t GetControlPoint(int32_t channel, int32_t i);
    // Writes entry i of the channel's table tag; another channel writes nothing.
    virtual void SetTableValue(int32_t channel, int32_t i, int32_t value);
    // The selected channel's table from its points, written to that channel, or to red, green
    // and blue while the curves are linked.
    virtual void RebuildCurve();
    // Every channel's points back to its table's two ends; the histograms to zero.
    virtual void Reset();
    // No point is active.
    virtual void ClearSelection();

    SDKDriverBaseC* Driver() const { return m_pDriver; }
    CGammaControl& Curve() const { return *m_curve; }
    CHistogramControl& Histogram() const { return *m_histogram; }

    // The channel's points, in rising input.
    std::vector<GammaPoint> ControlPoints(int32_t channel);
    // Points 1-254 of the channel removed, the ends set to the table's end entries.
    void ResetChannelPoints(int32_t channel);
    // The channel that GammaSelection holds; NO_CONTROL_POINT without the tag.
    int32_t SelectedChannel() const;

private:
    SDKDriverBaseC* m_pDriver;
    std::array<GammaHistogram, GammaChannel::Count> m_histograms{};
    std::unique_ptr<CGammaControl> m_curve;
    std::unique_ptr<CGammaControl> m_displayCurve;
    std::unique_ptr<CHistogramControl> m_histogram;
};
