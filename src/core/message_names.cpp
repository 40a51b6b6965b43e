#include "core/message_names.h"

#include <cstdio>
#include <iterator>

namespace {

struct MessageName {
    uint16_t message;
    const char* name;
};

// Searched from the first row.
constexpr MessageName kMessageNames[] = {
    {0x210, "PIX_DRV_SET_HERROR"},
    {0x103, "PIX_DRV_LOADED"},
    {0x200, "PIX_DRV_SET_ERROR"},
    {0x110, "PIX_DRV_SETNEXT"},
    {0x120, "PIX_DRV_SET_DIALOG"},
    {0x122, "PIX_DRV_CONFIGURE"},
    {0x123, "PIX_DRV_SET_MORE"},
    {0x130, "PIX_DRV_SWAP_WINDOWS"},
    {0x220, "PIX_DRV_GET_STRING"},
    {0x225, "PIX_DRV_GET_EXTENDED_ERROR_LENGTH"},
    {0x226, "PIX_DRV_GET_EXTENDED_ERROR"},
    {0x310, "PIX_TAG_GET_LONG"},
    {0x311, "PIX_TAG_GET_RATIONAL"},
    {0x312, "PIX_TAG_GET_ASCII"},
    {0x314, "PIX_TAG_GET_LENGTH"},
    {0x320, "PIX_TAG_SET_ASCII"},
    {0x321, "PIX_TAG_SET_LONG"},
    {0x322, "PIX_TAG_SET_RATIONAL"},
    {0x323, "PIX_TAG_SET_LENGTH"},
    {0x330, "PIX_TAG_GET_LONG_DEF"},
    {0x331, "PIX_TAG_GET_RATIONAL_DEF"},
    {0x332, "PIX_TAG_GET_ASCII_DEF"},
    {0x333, "PIX_TAG_GET_LENGTH_DEF"},
    {0x340, "PIX_TAG_SET_DEFAULT"},
    {0x341, "PIX_TAG_GET_FLAGS"},
    {0x342, "PIX_TAG_GET_TYPE"},
    {0x343, "PIX_TAG_SAVE_VALUE"},
    {0x344, "PIX_TAG_FLUSH_VALUE"},
    {0x345, "PIX_TAG_RESTORE_VALUE"},
    {0x346, "PIX_TAG_SAVE_FILE"},
    {0x347, "PIX_TAG_RESTORE_FILE"},
    {0x348, "PIX_TAG_SAVE_FILEEX"},
    {0x349, "PIX_TAG_RESTORE_FILEEX"},
    {0x410, "PIX_CHOICE_GET_COUNT"},
    {0x411, "PIX_CHOICE_GET_LONG"},
    {0x412, "PIX_CHOICE_GET_RATIONAL"},
    {0x413, "PIX_CHOICE_GET_ASCII"},
    {0x414, "PIX_CHOICE_GET_ASCII_LEN"},
    {0x415, "PIX_CHOICE_GET_FLAGS"},
    {0x420, "PIX_CHOICE_SET_LONG"},
    {0x421, "PIX_CHOICE_SET_RATIONAL"},
    {0x422, "PIX_CHOICE_SET_ASCII"},
    {0x423, "PIX_CHOICE_SET_NEXT"},
    {0x424, "PIX_CHOICE_MODIFY_LONG"},
    {0x425, "PIX_CHOICE_MODIFY_RATIONAL"},
    {0x426, "PIX_CHOICE_MODIFY_ASCII"},
    {0x499, "PIX_DRV_EXTRADRIVER"},
    {0x500, "PIX_DRV_EXTRASTACK"},
    {0x501, "PIX_DRV_EXTRAPAGE"},
    {0x502, "PIX_DRV_EXTRAZONE"},
    {0x510, "PIX_DRV_NDRIVER"},
    {0x511, "PIX_DRV_NSTACK"},
    {0x512, "PIX_DRV_NPAGE"},
    {0x513, "PIX_DRV_NZONE"},
    {0x520, "PIX_DRV_SDRIVER"},
    {0x521, "PIX_DRV_SSTACK"},
    {0x522, "PIX_DRV_SPAGE"},
    {0x523, "PIX_DRV_SZONE"},
    {0x530, "PIX_DRV_EDRIVER"},
    {0x531, "PIX_DRV_ESTACK"},
    {0x532, "PIX_DRV_EPAGE"},
    {0x533, "PIX_DRV_EZONE"},
    {0x534, "PIX_DRV_NEXTPAGE"},
    {0x540, "PIX_DRV_GET_TYPE"},
    {0x600, "PIX_DRV_NDATA"},
    {0x601, "PIX_DRV_SDATA"},
    {0x602, "PIX_DRV_DATA"},
    {0x603, "PIX_DRV_FORWARD"},
    {0x604, "PIX_DRV_STACK"},
    {0x605, "PIX_DRV_STRIP"},
    {0x606, "PIX_DRV_SCANAHEADCLEAR"},
    {0x607, "PIX_DRV_SENDGAMMA"},
    {0x608, "PIX_DRV_SENDDITHER"},
    {0x609, "PIX_DRV_READGAMMAFILE"},
    {0x60A, "PIX_DRV_READDITHERFILE"},
    {0x60B, "PIX_DRV_GETREGIONS"},
    {0x668, "PIX_DRV_NETWORK_RESPOND"},
    {0x104, "PIX_DRV_PERMS"},
    {0x669, "PIX_DRV_NETWORK_OPEN"},
    {0x66B, "PIX_DRV_NETWORK_OPENDIALOG"},
};
static_assert(std::size(kMessageNames) == 80);

}  // namespace

std::string GetMessageName(uint32_t message) {
    const uint16_t number = static_cast<uint16_t>(message);
    for (const MessageName& row : kMessageNames) {
        if (row.message == number) return row.name;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%04x", number);
    return text;
}
