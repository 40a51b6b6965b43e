// The gamma editor's manager: the channels' points and tables, and the curve through the points.

#include "ui/gamma/gamma_manager.h"

#include <algorithm>
#include <cmath>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "ui/gamma/gamma_control.h"
#include "ui/gamma/histogram_control.h"

namespace {

// Slightly less than a quarter turn: the end slope of a curve eases towards flat below it.
constexpr double END_SLOPE_LIMIT = 0.7853975;
// Added before the cast to int32_t, which drops the fraction: 127.5 becomes 128. Negative sums
// round differently, but the clamp turns them into 0 anyway.
constexpr double ROUNDING = 0.5;

// The angle of the tangent at an end point, from the angle of the end segment.
double EndAngle(double angle) {
    // The square over the limit meets the plain angle at the limit, so the easing has no jump
    // there. An angle of 0.4 becomes 0.16 / 0.7853975, about 0.204; steeper angles pass unchanged.
    if (angle > 0 && angle < END_SLOPE_LIMIT) return angle * angle / END_SLOPE_LIMIT;
    if (angle < 0 && angle > -END_SLOPE_LIMIT) return -angle * angle / END_SLOPE_LIMIT;
    return angle;
}

// The cubic of one segment through its two points with the given slopes at its ends.
double Hermite(const GammaPoint& from, const GammaPoint& to, double slopeFrom, double slopeTo, int32_t x) {
    const double width = to.x - from.x;
    // Runs from 0 at `from` to 1 at `to`, so the two x must differ. The slopes are per unit of x
    // and are therefore multiplied by the width below.
    const double t = (x - from.x) / width;
    const double t2 = t * t;
    const double t3 = t2 * t;
    // At t = 0 every term but from.y vanishes, at t = 1 every term but to.y, so the curve meets
    // its points exactly and neighbouring segments join.
    return (2 * t3 - 3 * t2 + 1) * from.y + (t3 - 2 * t2 + t) * width * slopeFrom +
           (-2 * t3 + 3 * t2) * to.y + (t3 - t2) * width * slopeTo;
}

// Two points give the straight line, in whole numbers: y0 + i (y1 - y0) / (x1 - x0), truncated
// as one fraction so that no rounding of a slope moves an entry.
std::array<int32_t, GAMMA_LEVELS> StraightLine(const GammaPoint& a, const GammaPoint& b) {
    std::array<int32_t, GAMMA_LEVELS> table{};
    const int64_t run = b.x - a.x;
    const int64_t rise = b.y - a.y;
    // From (0,10) to (255,200), entry 100 is (100 * 190 + 10 * 255) / 255 = 21550 / 255, truncated
    // to 84. The run must not be 0.
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i) table[i] = static_cast<int32_t>((i * rise + a.y * run) / run);
    return table;
}

}  // namespace

std::optional<std::array<int32_t, GAMMA_LEVELS>> InterpolateGammaCurve(std::span<const GammaPoint> points) {
    const size_t k = points.size();
    if (k < 2) return std::nullopt;
    if (k == 2) return StraightLine(points[0], points[1]);

    std::vector<double> angles(k - 1);
    // One angle per segment. The inputs must rise strictly and lie within 0 to 255, because x
    // later indexes the table; ControlPoints delivers them that way.
    for (size_t j = 0; j + 1 < k; ++j)
        angles[j] =
            std::atan(static_cast<double>(points[j + 1].y - points[j].y) / (points[j + 1].x - points[j].x));
    std::vector<double> slopes(k);
    slopes[0] = std::tan(EndAngle(angles[0]));
    slopes[k - 1] = std::tan(EndAngle(angles[k - 2]));
    // An inner point takes the mean of the two angles, not of the two slopes, so a steep segment
    // weighs less: slopes 0.5 and 2 give the slope 1, where their plain mean would be 1.25.
    for (size_t j = 0; j + 2 < k; ++j) slopes[j + 1] = std::tan((angles[j] + angles[j + 1]) / 2);

    std::array<int32_t, GAMMA_LEVELS> table{};
    for (size_t j = 0; j + 1 < k; ++j) {
        // Both ends are included, so an inner point is computed twice with the same result.
        // Entries outside the first and last point keep the 0 they were initialised with.
        for (int32_t x = points[j].x; x <= points[j + 1].x; ++x) {
            const double value = Hermite(points[j], points[j + 1], slopes[j], slopes[j + 1], x);
            const int32_t entry = static_cast<int32_t>(value + ROUNDING);
            // The cubic can swing beyond its points, so entries may leave the range even when
            // every point lies inside it.
            table[x] = std::clamp(entry, 0, GAMMA_MAX_LEVEL);
        }
    }
    return table;
}

// The views receive a manager still under construction; the driver pointer and the histograms are
// declared before them and are already initialised.
CGammaManager::CGammaManager(SDKDriverBaseC* driver)
    : m_pDriver(driver),
      m_curve(std::make_unique<CGammaControl>(*this)),
      m_displayCurve(std::make_unique<CGammaControl>(*this)),
      m_histogram(std::make_unique<CHistogramControl>(*this)) {
    m_displayCurve->SetDisplayOnly(true);
    m_histogram->SetDisplayOnly(true);
}

// Defined here because the header only declares the view classes, and unique_ptr needs their full
// types to destroy them.
CGammaManager::~CGammaManager() = default;

// The manager keeps ownership. The window functions cast the result to the view type they serve,
// so a number of the other kind is handled like an unknown one.
CGridControl* CGammaManager::GetControl(int32_t view) {
    switch (view) {
        case GammaView::Curve:
            return m_curve.get();
        case GammaView::DisplayCurve:
            return m_displayCurve.get();
        case GammaView::Histogram:
            return m_histogram.get();
        default:
            return nullptr;
    }
}

int32_t CGammaManager::GetControlPoint(int32_t channel, int32_t i) {
    if (channel < 0 || channel >= GammaChannel::Count) return NO_CONTROL_POINT;
    SDKTagBaseC* points = m_pDriver->FrameworkTags().gammaGrabbers[channel];
    // A missing tag, or one shorter than 256 entries, reads as having no point there, so callers
    // can scan all inputs without checking the tag.
    if (!points || i < 0 || i >= points->GetLength()) return NO_CONTROL_POINT;
    return points->GetLong(i);
}

void CGammaManager::SetTableValue(int32_t channel, int32_t i, int32_t value) {
    if (channel < 0 || channel >= GammaChannel::Count) return;
    if (SDKTagBaseC* table = m_pDriver->FrameworkTags().softwareGamma[channel]) table->SetLong(i, value);
}

int32_t CGammaManager::SelectedChannel() const {
    SDKTagBaseC* selection = m_pDriver->FrameworkTags().gammaSelection;
    // Without the tag the result is no valid channel; GetControlPoint then finds no points, and
    // RebuildCurve ends without writing.
    return selection ? selection->GetLong(0) : NO_CONTROL_POINT;
}

std::vector<GammaPoint> CGammaManager::ControlPoints(int32_t channel) {
    std::vector<GammaPoint> points;
    // Scanning by input yields each x at most once and in rising order, as InterpolateGammaCurve
    // requires.
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i) {
        const int32_t value = GetControlPoint(channel, i);
        if (value != NO_CONTROL_POINT) points.push_back({i, value});
    }
    return points;
}

void CGammaManager::RebuildCurve() {
    // An edit refreshes the controls, which may come back here: one rebuild at a time.
    static bool s_rebuilding = false;
    if (s_rebuilding) return;
    s_rebuilding = true;
    // Clears the flag on every way out, including the early return below; a flag left set would
    // block all later rebuilds.
    struct Clear {
        ~Clear() { s_rebuilding = false; }
    } clear;

    const int32_t channel = SelectedChannel();
    const std::vector<GammaPoint> points = ControlPoints(channel);
    const std::optional<std::array<int32_t, GAMMA_LEVELS>> table = InterpolateGammaCurve(points);
    // With fewer than two points the tables keep their previous contents.
    if (!table) return;
    SDKTagBaseC* link = m_pDriver->FrameworkTags().linkGammaCurves;
    // Linking copies the result only: the points of the other channels stay as they were, and the
    // grey table is not written even when grey is selected.
    const bool linked = link && link->GetLong(0) != 0;
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i) {
        if (linked) {
            for (const int32_t c : {GammaChannel::Red, GammaChannel::Green, GammaChannel::Blue})
                SetTableValue(c, i, (*table)[i]);
        } else {
            SetTableValue(channel, i, (*table)[i]);
        }
    }
}

void CGammaManager::ResetChannelPoints(int32_t channel) {
    if (channel < 0 || channel >= GammaChannel::Count) return;
    SDKTagBaseC* points = m_pDriver->FrameworkTags().gammaGrabbers[channel];
    if (!points) return;
    // The table must already hold its final values, since its ends become the points. A table
    // running from 10 to 240 leaves (0,10) and (255,240); the table itself stays, but the next
    // RebuildCurve replaces it with the straight line between them.
    points->SetLong(0, m_curve->GetTableValue(channel, 0));
    points->SetLong(GAMMA_MAX_LEVEL, m_curve->GetTableValue(channel, GAMMA_MAX_LEVEL));
    for (int32_t i = 1; i < GAMMA_MAX_LEVEL; ++i) points->SetLong(i, NO_CONTROL_POINT);
}

void CGammaManager::Reset() {
    for (int32_t channel = 0; channel < GammaChannel::Count; ++channel) ResetChannelPoints(channel);
    for (GammaHistogram& histogram : m_histograms) histogram.fill(0);
}

void CGammaManager::ClearSelection() {
    const SDKTagPointers& tags = m_pDriver->FrameworkTags();
    if (tags.activeGrabberIndex) tags.activeGrabberIndex->SetLong(0, NO_CONTROL_POINT);
    if (tags.activeGrabberValue) tags.activeGrabberValue->SetLong(0, NO_CONTROL_POINT);
    // Comes after both tags are cleared, so the refresh already sees that no point is active.
    m_pDriver->UpdateControls(true);
}
