// The name of the Citrix virtual channel, which both of its ends derive from the module they
// are loaded from.

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "core/driver_base.h"
#include "core/text.h"

namespace {

// A value of the program's own from which both ends of the Citrix channel derive its name; any
// value works while both ends use the same.
constexpr int32_t CITRIX_CHANNEL_NAME_LETTERS = 7;
constexpr uint8_t kCitrixChannelSeed[CITRIX_CHANNEL_NAME_LETTERS] = {0x4B, 0x37, 0x37, 0x32, 0x5A, 0x54, 0x50};
constexpr int32_t CITRIX_NAME_INDEX_BIAS = 6;
constexpr int32_t BYTE_SHIFT = 256;  // a byte's place value, and a signed byte's offset
constexpr int32_t ALPHABET_LETTERS = 26;

using ChannelName = std::array<char, SDKDriverBaseC::CITRIX_CHANNEL_NAME_SIZE>;

// Each letter mixes a byte of the seed with every character of the upper-cased module base
// name, so that both ends, loaded from the same module, agree on it.
ChannelName BuildCitrixChannelName() {
    ChannelName channelName{};
    std::string name;
    try {
        name = GetDriverBaseName();
    } catch (IsisError) {
        // Without a module file name both ends still agree: the name comes from the seed alone.
    }
    name = AsciiUpperCase(std::move(name));
    for (int32_t position = 0; position < CITRIX_CHANNEL_NAME_LETTERS; ++position) {
        uint8_t value = kCitrixChannelSeed[position];
        for (size_t index = 0; index < name.size(); ++index) {
            const int32_t c = static_cast<int8_t>(name[index]);
            const int32_t product = static_cast<int32_t>(static_cast<uint32_t>((c * BYTE_SHIFT) ^ c) *
                                                         static_cast<uint32_t>(index + CITRIX_NAME_INDEX_BIAS));
            value ^= static_cast<uint8_t>(product >> position);
        }
        channelName[position] =
            static_cast<char>('A' + (static_cast<int8_t>(value) + BYTE_SHIFT) % ALPHABET_LETTERS);
    }
    channelName[CITRIX_CHANNEL_NAME_LETTERS] = '\0';
    return channelName;
}

}  // namespace

void SDKDriverBaseC::CitrixChannelName(char* buffer) {
    if (!buffer || buffer[0] != '\0') return;
    // Process-wide: made once, from the host's thread or a channel thread, whichever asks first.
    static const ChannelName name = BuildCitrixChannelName();
    std::memcpy(buffer, name.data(), name.size());
}
