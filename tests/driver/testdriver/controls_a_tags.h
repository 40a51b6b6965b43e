#pragma once
// The tags of the radio button, combo box and edit field dialogs (controls_a.rc): settings whose
// rules hang on another setting, so that a control must follow a change made by another one.

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/choices/choice.h"
#include "core/errors.h"
#include "core/isis.h"
#include "test_tags.h"

namespace controls_a {

// Gate's values, and what they do to Shade and Paper.
constexpr int32_t GATE_OPEN = 0;    // Shade can be used
constexpr int32_t GATE_CLOSED = 1;  // Shade is disabled; Paper offers its second list
constexpr int32_t GATE_HIDDEN = 2;  // Shade is not shown
constexpr int32_t SHADE_REFUSED = 2;
constexpr int32_t SHADE_COLORED = 1;
constexpr uint32_t SHADE_TEXT_COLOR = 0xFF0000;  // blue, as COLORREF

// A shade the scanner may refuse: its darkest value is among the choices but never taken. It is
// drawn in blue while it holds SHADE_COLORED, and keeps showing its value while disabled.
class ShadeTag : public ListTag {
public:
    ShadeTag(SDKDriverBaseC* driver, const char* name, uint16_t id, ListTag& gate)
        : ListTag(driver, name, id, {0, 1, 2}, 0), m_gate(gate) {}
    bool IsEnabled() override { return m_gate.UserGetLong(0) != GATE_CLOSED; }
    bool IsAvailable() override { return m_gate.UserGetLong(0) != GATE_HIDDEN; }
    int32_t GetDisabledLong() override { return UserGetLong(0); }
    void UserSetLong(int32_t index, int32_t value) override {
        if (value == SHADE_REFUSED) Raise(PIX_ERR_PARAM);
        ListTag::UserSetLong(index, value);
    }
    uint32_t GetTextColor() override {
        return UserGetLong(0) == SHADE_COLORED ? SHADE_TEXT_COLOR : TAG_NO_COLOR;
    }

private:
    ListTag& m_gate;
};

// A list whose ends move with Gate while its length stays.
class PaperTag : public ListTag {
public:
    PaperTag(SDKDriverBaseC* driver, const char* name, uint16_t id, ListTag& gate)
        : ListTag(driver, name, id, {10, 20, 30}, 20), m_gate(gate) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        static constexpr int32_t kOpen[] = {10, 20, 30};
        static constexpr int32_t kClosed[] = {15, 20, 35};
        const bool closed = m_gate.UserGetLong(0) == GATE_CLOSED;
        const std::span<const int32_t> values = closed ? std::span<const int32_t>(kClosed) : kOpen;
        return std::make_unique<SDKChoiceListLongC>(values, 20, ValueLists());
    }

private:
    ListTag& m_gate;
};

}  // namespace controls_a
