#pragma once
// The text a dialog template gives a custom control, which names the tag the control shows and
// edits, the value it stands for and its label:
//
//   [%leading%]name[%trailing][|mask][,value[,label]][<?xml ... <properties a="1" b='2' />]
//
//   "PageSize"                 the tag PageSize
//   "XResolution%100"          trailing number 100 (a control class's own use)
//   "Window,Both"              the value "Both"
//   "SnapCoords,1,S&nap"       the value "1" and the label "S&nap"
//   "A|0x1F,B,C,D"             mask 0x1F, value "B", label "C,D" (later commas belong to it)
//   "Paper<?xml version='1.0'?><properties textcolor='red' />"
//                              display properties after the XML declaration
//
// The mask is hexadecimal, with or without "0x"; the numbers are decimal with an optional '-';
// each ends at its first character of another kind. A control class whose text has another form
// parses it itself.
//
// Some classes also read options out of their fields, "<name:value>" one after another:
//
//   "Tag,Label,<min:1><max:9>"  FindControlOption(text, "max", 2, ',') is {"max", "9"}
//
// Colours are named ("red", "lightgray"), Windows system colour names ("COLOR_BTNFACE"), "0x"
// and hexadecimal digits (a COLORREF, 0x00BBGGRR), or a decimal number; a name may be shortened
// to its beginning, and the first name in order that begins so is taken ("gr" is green).
//
// Pure: no window is needed, except that a system colour name reads the current system colour.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The most a control's window text holds; the rest is never read.
constexpr size_t CONTROL_TEXT_LIMIT = 255;
// The longest property or option name and property value that is read.
constexpr size_t CONTROL_PROPERTY_TEXT_LIMIT = 1023;
// The mask of a text without one, and the numbers of a text without them.
constexpr uint32_t NO_CONTROL_MASK = 0;
constexpr int32_t NO_CONTROL_NUMBER = -1;

struct ControlText {
    std::string name;                  // possibly empty: the control is bound to no tag
    std::optional<std::string> value;  // the field after the first ','
    std::optional<std::string> label;  // everything after the second ','
    uint32_t mask = NO_CONTROL_MASK;
    int32_t leading = NO_CONTROL_NUMBER;
    int32_t trailing = NO_CONTROL_NUMBER;
    bool operator==(const ControlText&) const = default;
};

// The part of a window text before its XML declaration ("<?xml", in any case), at most
// CONTROL_TEXT_LIMIT characters of the whole.
std::string_view ControlTextHead(std::string_view windowText);
// Splits a head (ControlTextHead) into its fields.
ControlText ParseControlText(std::string_view head);

struct ControlProperty {
    std::string name;
    std::optional<std::string> value;  // nothing for an empty value
    bool operator==(const ControlProperty&) const = default;
};

// The properties element of a window text, as far as it could be read. A fault ends the reading
// at `errorAt` (a position in the window text); what was read before it stays.
struct ControlProperties {
    std::vector<ControlProperty> properties;
    std::optional<size_t> errorAt;

    // The value of the first property whose name begins with `name`, without regard to case;
    // nothing when there is none or its value is empty.
    std::optional<std::string> Find(std::string_view name) const;
};
ControlProperties ParseControlProperties(std::string_view windowText);

// The colour a text names; see the top of this file.
COLORREF ColorFromText(std::string_view text);

// The first '<' after `count` separators of `text` (or after as many as there are): where the
// options of a field begin. Nothing for an empty text or without a '<' there.
std::optional<size_t> SkipControlFields(std::string_view text, int32_t count, char separator);

struct ControlOption {
    std::string name;
    std::optional<std::string> value;  // the text after ':', when there is one
    bool operator==(const ControlOption&) const = default;
};
// The first option named `name` (compared exactly) among the options that begin after `count`
// separators; nothing when no option has the name.
std::optional<ControlOption> FindControlOption(std::string_view text, std::string_view name, int32_t count,
                                               char separator);
