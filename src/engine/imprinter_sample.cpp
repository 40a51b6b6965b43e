#include "engine/imprinter_sample.h"

#include <cstdio>

#include "engine/model_globals.h"
#include "settings/sdk_driver.h"

namespace {

constexpr size_t SAMPLE_TEXT_SIZE = 512;

std::string Separator(int32_t code) { return code ? std::string(1, static_cast<char>(code)) : std::string(); }

}  // namespace

std::string BuildImprinterSampleText(const std::string& base, int32_t mode, int32_t dateSeparator,
                                     int32_t timeSeparator, const SYSTEMTIME& now) {
    const std::string d = Separator(dateSeparator), t = Separator(timeSeparator);
    char date[64], time[64];
    snprintf(date, sizeof date, "%d%s%02d%s%02d", now.wYear, d.c_str(), now.wMonth, d.c_str(), now.wDay);
    snprintf(time, sizeof time, "%02d%s%02d%s%02d", now.wHour, t.c_str(), now.wMinute, t.c_str(),
             now.wSecond);
    std::string stamp;
    switch (mode) {
        case ImprinterDateTimeMode::DATE:
            stamp = date;
            break;
        case ImprinterDateTimeMode::TIME:
            stamp = time;
            break;
        case ImprinterDateTimeMode::DATE_AND_TIME:
            stamp = std::string(date) + " " + time;
            break;
        default:
            return base;
    }
    return base.empty() ? stamp : stamp + "-" + base;
}

void DrawImprinterSample(SDK_DRIVERC& driver, const char* text, const char* counter) {
    const std::string customText = text ? text : driver.Tag(ModelTag::ImprinterText).GetAscii();
    const std::string counterText = counter ? counter : driver.Tag(ModelTag::ImprinterCounter).GetAscii();
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string sample =
        BuildImprinterSampleText(customText.substr(0, SAMPLE_TEXT_SIZE - 1) + counterText,
                                 driver.Tag(ModelTag::ImprinterDateTime).GetLongValue(),
                                 driver.Tag(ModelTag::ImprinterDateSeparator).GetLongValue(),
                                 driver.Tag(ModelTag::ImprinterTimeSeparator).GetLongValue(), now);
    // The Imprinter page measures and draws the sample in its box, shortened to fit; the tag
    // keeps what the page shows.
    driver.Tag(ModelTag::ImprinterSample).SetAscii(sample.c_str());
}
