/*
 * Builds one readable trace line for a message, with names in place of numbers where a table knows
 * them. FormatMessageTraceLine chooses one of three layouts by the message number and has NameOf
 * translate the message and the tag. The tables are constant and nothing is stored, so calls do
 * not depend on one another.
 */
#include "engine/message_trace.h"

#include <cstdio>

#include "core/isis.h"

namespace {

// The id is compared with a 16-bit number, so a row above 0xFFFF would never match.
struct DebugName {
    uint32_t id;
    const char* name;
};

// A lookup keeps the last row that matches; both tables end with the row for 0.
constexpr DebugName kMessageNames[] = {
    {0x103, "PIX_DRV_LOADED"},
    {0x520, "PIX_DRV_SDRIVER"},
    {0x120, "PIX_DRV_SET_DIALOG"},
    {0x104, "PIX_DRV_PERMS"},
    {0x123, "PIX_DRV_SET_MORE"},
    {0x606, "PIX_DRV_SCANAHEADCLEAR"},
    {0x530, "PIX_DRV_EDRIVER"},
    {0x604, "PIX_DRV_STACK"},
    {0x522, "PIX_DRV_SPAGE"},
    {0x600, "PIX_DRV_NDATA"},
    {0x602, "PIX_DRV_DATA"},
    {0x533, "PIX_DRV_EZONE"},
    {0x532, "PIX_DRV_EPAGE"},
    {0x310, "PIX_TAG_GET_LONG"},
    {0x321, "PIX_TAG_SET_LONG"},
    {0x411, "PIX_CHOICE_GET_LONG"},
    {0x420, "PIX_CHOICE_SET_LONG"},
    {0x410, "PIX_CHOICE_GET_COUNT"},
    {0x415, "PIX_CHOICE_GET_FLAGS"},
    {0x312, "PIX_TAG_GET_ASCII"},
    {0x320, "PIX_TAG_SET_ASCII"},
    {0x342, "PIX_TAG_GET_TYPE"},
    {0x322, "PIX_TAG_SET_RATIONAL"},
    {0x311, "PIX_TAG_GET_RATIONAL"},
    {0x314, "PIX_TAG_GET_LENGTH"},
    {0x323, "PIX_TAG_SET_LENGTH"},
    {0x340, "PIX_TAG_SET_DEFAULT"},
    {0x413, "PIX_CHOICE_GET_ASCII"},
    {0x414, "PIX_CHOICE_GET_ASCII_LEN"},
    {0x330, "PIX_TAG_GET_LONG_DEF"},
    {0x333, "PIX_TAG_GET_LENGTH_DEF"},
    {0, "0x0000"},
};

// The rows need no sorting, as NameOf runs through the whole table; order matters only for an id
// that occurs twice.
constexpr DebugName kTagNames[] = {
    {282, "TAG_XRESOLUTION"},
    {283, "TAG_YRESOLUTION"},
    {286, "TAG_XPOSITION"},
    {287, "TAG_YPOSITION"},
    {257, "TAG_IMAGELENGTH"},
    {256, "TAG_IMAGEWIDTH"},
    {277, "TAG_SAMPLESPERPIXEL"},
    {258, "TAG_BITSPERSAMPLE"},
    {1690, "TAG_WINDOW"},
    {1708, "TAG_WINDOW_COUNT_FRONT"},
    {1707, "TAG_WINDOW_COUNT_BACK"},
    {259, "TAG_COMPRESSION"},
    {1300, "TAG_SCANTYPE"},
    {1283, "TAG_FEEDER"},
    {1281, "TAG_CONTRAST"},
    {1282, "TAG_BRIGHTNESS"},
    {1403, "TAG_DETECTPAGESIZE"},
    {5792, "TAG_DETECTPAGETYPE"},
    {296, "TAG_RESUNIT"},
    {5928, "TAG_SCANNER_CONNECTED"},
    {1410, "TAG_DROPOUT"},
    {284, "TAG_PLANARCONFIGURATION"},
    {1507, "TAG_INVERT"},
    {1536, "TAG_CONFIGURATIONS"},
    {1537, "TAG_CONFIG_1"},
    {1538, "TAG_CONFIG_2"},
    {1284, "TAG_MAXPAGES"},
    {1294, "TAG_PAGESIZE"},
    {1286, "TAG_VERSION"},
    {305, "TAG_SOFTWARE"},
    {270, "TAG_IMAGEDESCRIPTION"},
    {5642, "TAG_PROFILENAME"},
    {5651, "TAG_PROFILE_NAMESELECT"},
    {5645, "TAG_PROFILE_DESCRIPTION"},
    {5646, "TAG_PROFILE_PROTECTION"},
    {5647, "TAG_PROFILE_NEWNAME"},
    {5649, "TAG_PROFILE_NEWDESCRIPTION"},
    {5650, "TAG_PROFILE_NEWPROTECTION"},
    {1280, "TAG_DITHER"},
    {1290, "TAG_SCANNERID"},
    {5981, "TAG_SCANNERMODEL"},
    {5980, "TAG_MANUFACTURER"},
    {1691, "TAG_BARCODE"},
    {1730, "TAG_BARDATA_TYPE"},
    {1735, "TAG_BARDATA_TEXT"},
    {0, "0x0000"},
};

// `id` is searched for and `fallback` is printed when no row matches. The two differ when a caller
// looks up part of a value but wants all of it shown: id 0x1234 with fallback 0x00051234 gives
// "0x51234", since %04X sets the least number of digits and not the most.
template <size_t N>
std::string NameOf(const DebugName (&table)[N], uint16_t id, uint32_t fallback) {
    const char* name = nullptr;
    for (const DebugName& row : table) {
        if (row.id == id) name = row.name;
    }
    if (name) return name;
    char text[16];
    snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(fallback));
    return text;
}

// Host texts are shown this long at most.
constexpr int SHOWN_TEXT_LENGTH = 160;

}  // namespace

std::string FormatMessageTraceLine(uint32_t message, int32_t lParam1, int32_t lParam2) {
    // Only the low 16 bits name the message: 0x00010321 is traced as PIX_TAG_SET_LONG.
    const uint16_t number = static_cast<uint16_t>(message);
    const std::string messageText = NameOf(kMessageNames, number, number);
    // snprintf cuts a longer line at 255 characters and still ends it properly.
    char line[256];
    // Here lParam1 carries an index in its high word beside the tag id, so the two are printed
    // apart and an unknown tag shows its id alone.
    if (number == PIX_CHOICE_SET_LONG) {
        const std::string tag = NameOf(kTagNames, TagIdOf(lParam1), TagIdOf(lParam1));
        snprintf(line, sizeof line,
                 "Main::HandleMessage iMessage = %s, wTagID = %s, wIndex =  0x%04X, lParam2 = 0x%04X",
                 messageText.c_str(), tag.c_str(), static_cast<unsigned>(HighWordOf(lParam1)),
                 static_cast<unsigned>(lParam2));
        return line;
    }
    // For the other messages an unknown tag shows the whole of lParam1, so no part of the value is
    // lost.
    const std::string parameter = NameOf(kTagNames, TagIdOf(lParam1), static_cast<uint32_t>(lParam1));
    if (number == PIX_TAG_SET_ASCII) {
        // For this message lParam2 is the address of a text. The precision in the format stops
        // reading after SHOWN_TEXT_LENGTH characters, and a null address is replaced because %s
        // must not be given one.
        const char* text = PointerOf<const char>(lParam2);
        snprintf(line, sizeof line, "Main::HandleMessage iMessage = %s, lParam1 = %s, lParam2 = %.*s",
                 messageText.c_str(), parameter.c_str(), SHOWN_TEXT_LENGTH, text ? text : "(null)");
        return line;
    }
    // For PIX_TAG_SET_RATIONAL this is the address of the value, as for every other message.
    snprintf(line, sizeof line, "Main::HandleMessage iMessage = %s, lParam1 = %s, lParam2 = 0x%04X",
             messageText.c_str(), parameter.c_str(), static_cast<unsigned>(lParam2));
    return line;
}
