#pragma once
// Seeded random settings of the test driver, made and read through the host's messages, so that
// a test can see whether saving, resetting and restoring gave every persistent value back.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "driver_fixture.h"

namespace seeded {

// The side selector's values.
constexpr int32_t WINDOW_BOTH = 0;
constexpr int32_t WINDOW_FRONT = 1;
constexpr int32_t WINDOW_BACK = -1;

// What the host reads of every persistent setting, one "name=value" line each, per side where
// the setting is kept per side.
inline std::vector<std::string> ReadSettings(isishost::DriverInstance& driver) {
    std::vector<std::string> lines;
    auto addLong = [&](const char* name, uint16_t tag, uint16_t index = 0) {
        int32_t value = 0;
        const int32_t result = driver.GetLong(tag, index, value);
        lines.push_back(std::string(name) + "=" + (result == 0 ? std::to_string(value) : "error"));
    };
    for (const int32_t side : {WINDOW_FRONT, WINDOW_BACK}) {
        driver.SetLong(test_tags::WINDOW, 0, side);
        const std::string suffix = side == WINDOW_FRONT ? "(front)" : "(back)";
        addLong(("Brightness" + suffix).c_str(), test_tags::BRIGHTNESS);
        addLong(("SideLimited" + suffix).c_str(), test_tags::SIDE_LIMITED);
    }
    driver.SetLong(test_tags::WINDOW, 0, WINDOW_BOTH);
    int32_t steps = 0;
    driver.Send(PIX_TAG_GET_LENGTH, TagParam(test_tags::STEPPED), ValueOf(&steps));
    lines.push_back("Stepped.Length=" + std::to_string(steps));
    for (uint16_t i = 0; i < steps; ++i) addLong("Stepped", test_tags::STEPPED, i);
    addLong("Compression", test_tags::COMPRESSION);
    addLong("PrivateSetting", test_tags::PRIVATE_FIRST);
    addLong("UseOldAffects", test_tags::USE_OLD_AFFECTS);
    addLong("Contrast", test_tags::CONTRAST);
    addLong("XPosition", test_tags::XPOSITION);
    isishost::Rational resolution{};
    driver.GetRational(test_tags::XRESOLUTION, 0, resolution);
    lines.push_back("XResolution=" + std::to_string(resolution.num) + "/" + std::to_string(resolution.den));
    for (const auto& [name, tag] :
         {std::pair{"PageSize", test_tags::PAGE_SIZE}, std::pair{"Note", test_tags::NOTE}}) {
        std::string text;
        driver.GetAscii(tag, text);
        lines.push_back(std::string(name) + "=" + text);
    }
    return lines;
}

// Random values from each setting's choices, for both sides apart; the note has inner blanks
// and a line break.
inline void WriteRandomSettings(isishost::DriverInstance& driver, uint32_t seed) {
    std::mt19937 random(seed);
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    driver.SetLong(test_tags::WINDOW, 0, WINDOW_FRONT);
    driver.SetLong(test_tags::BRIGHTNESS, 0, pick(0, 255));
    driver.SetLong(test_tags::SIDE_LIMITED, 0, pick(0, 255));
    driver.SetLong(test_tags::WINDOW, 0, WINDOW_BACK);
    driver.SetLong(test_tags::BRIGHTNESS, 0, pick(0, 255));
    driver.SetLong(test_tags::SIDE_LIMITED, 0, pick(0, test_tags::SIDE_LIMITED_BACK_MAX));
    driver.SetLong(test_tags::WINDOW, 0, WINDOW_BOTH);
    const int32_t steps = pick(1, 4);
    driver.Send(PIX_TAG_SET_LENGTH, TagParam(test_tags::STEPPED), steps);
    for (int32_t i = 0; i < steps; ++i)
        driver.SetLong(test_tags::STEPPED, static_cast<uint16_t>(i), 4 * pick(0, 2));
    const int32_t compressions[] = {1, 2, 7};
    driver.SetLong(test_tags::COMPRESSION, 0, compressions[pick(0, 2)]);
    driver.SetLong(test_tags::PRIVATE_FIRST, 0, pick(0, 1));
    driver.SetLong(test_tags::USE_OLD_AFFECTS, 0, pick(0, 1));
    driver.SetLong(test_tags::CONTRAST, 0, pick(0, 255));
    driver.SetLong(test_tags::XPOSITION, 0, pick(0, 1000));
    driver.SetRational(test_tags::XRESOLUTION, 0, {100 * pick(1, 3), 1});
    const char* pages[] = {"Letter", "A4", "Legal"};
    driver.SetAscii(test_tags::PAGE_SIZE, pages[pick(0, 2)]);
    const std::string note =
        "note " + std::to_string(pick(0, 99999)) + "  of\r\nseed " + std::to_string(seed);
    driver.SetAscii(test_tags::NOTE, note.c_str());
}

}  // namespace seeded
