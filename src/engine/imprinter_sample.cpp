#include "engine/imprinter_sample.h"

#include <cstdio>

#include "engine/model_globals.h"
#include "engine/pages/imprinter_page.h"
#include "resources/ppg_imprinter.h"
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

namespace {

// The custom text as the sample shows it: what the open Imprinter page's edit holds, which the
// page writes into ImprinterText only when it is left; without the page, the setting.
std::string CustomText(SDK_DRIVERC& driver, HWND page) {
    if (!page) return driver.Tag(ModelTag::ImprinterText).GetAscii();
    char text[SAMPLE_TEXT_SIZE] = "";
    GetDlgItemTextA(page, IDC_IMPRINTER_CUSTOM_TEXT_EDIT, text, sizeof text);
    return text;
}

}  // namespace

void DrawImprinterSample(SDK_DRIVERC& driver, const char* text, const char* counter) {
    const HWND page = OpenPage(ModelPage::Imprinter);
    const std::string customText = text ? text : CustomText(driver, page);
    const std::string counterText = counter ? counter : driver.Tag(ModelTag::ImprinterCounter).GetAscii();
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string sample =
        BuildImprinterSampleText(customText.substr(0, SAMPLE_TEXT_SIZE - 1) + counterText,
                                 driver.Tag(ModelTag::ImprinterDateTime).GetLongValue(),
                                 driver.Tag(ModelTag::ImprinterDateSeparator).GetLongValue(),
                                 driver.Tag(ModelTag::ImprinterTimeSeparator).GetLongValue(), now);
    // The open page draws the sample in its field, shortened to fit; the setting keeps what the
    // page shows.
    if (page) sample = ShowImprinterSample(driver, page, sample);
    driver.Tag(ModelTag::ImprinterSample).SetAscii(sample.c_str());
}
