// The Mode tag: its choice from the model's capabilities, the narrowing by the host's value
// lists on the format tags, packing and unpacking, and its display words.

#include "core/tags/toolkit/mode_tag.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <string>
#include <iterator>

#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/text.h"

namespace {

constexpr int32_t PHOTOMETRIC_WHITE_IS_ZERO = 0;
constexpr int32_t PHOTOMETRIC_RGB = 2;
constexpr int32_t PHOTOMETRIC_PALETTE = 3;
constexpr int32_t COLOUR_SAMPLES = 3;

// Bits of the mode mask that stand for the palette modes.
constexpr uint32_t MASK_BIT_OPTIMISED_PALETTE_8 = 31;  // 0x20108
constexpr uint32_t MASK_BIT_REDUCED_PALETTE_8 = 30;    // 0x30108 from a reduced colour depth
constexpr uint32_t MASK_BIT_REDUCED_PALETTE_4 = 29;    // 0x30104
constexpr uint32_t OPTIMISED_PALETTE_8 = 0x20108;
constexpr uint32_t REDUCED_PALETTE_8 = 0x30108;
constexpr uint32_t REDUCED_PALETTE_4 = 0x30104;
// Colour modes without a palette: three samples, palette kind 0.
constexpr uint32_t COLOUR_FORMAT_MASK = 0xFFFF00;
constexpr uint32_t COLOUR_FORMAT = 0x300;

// The most modes a narrowed choice holds.
constexpr size_t MAX_RESTRICTED_MODES = 256;

// One part of a packed mode and the format tag on which the host narrows it.
struct ModePart {
    uint16_t tagId;
    int32_t (*of)(uint32_t mode);
};

// Samples, bits and palette kind are taken as 4-bit fields; the palette kind is looked up in
// PhotoMetric's lists.
constexpr std::array<ModePart, 4> kModeParts = {{
    {TagId::SamplesPerPixel, [](uint32_t mode) { return PackedMode::SamplesPerPixel(mode) & 0xF; }},
    {TagId::BitsPerSample, [](uint32_t mode) { return PackedMode::BitsPerSample(mode) & 0xF; }},
    {TagId::PhotoMetric, [](uint32_t mode) { return PackedMode::PaletteKind(mode) & 0xF; }},
    {TagId::ScanBitsPerPixel, PackedMode::ScanBitsPerPixel},
}};

bool IsMaskBitSet(uint32_t mask, uint32_t bit) { return (mask >> (bit % 32)) & 1; }

// A mode that ModeLimit leaves: grey and bitonal by their depth bit, colour by the depth bit of
// the high half, the palettes by their own bits.
bool IsModeAllowed(uint32_t mode, uint32_t allowed) {
    if (mode == PackedMode::TwoBitColour) return false;
    const uint32_t format = PackedMode::Format(mode);
    if (mode < COLOUR_FORMAT) return IsMaskBitSet(allowed, mode - 1);
    if ((mode & COLOUR_FORMAT_MASK) == COLOUR_FORMAT) return IsMaskBitSet(allowed, mode + 15);
    if (format == OPTIMISED_PALETTE_8) return IsMaskBitSet(allowed, MASK_BIT_OPTIMISED_PALETTE_8);
    if (format == REDUCED_PALETTE_8) return IsMaskBitSet(allowed, MASK_BIT_REDUCED_PALETTE_8);
    if (format == REDUCED_PALETTE_4) return IsMaskBitSet(allowed, MASK_BIT_REDUCED_PALETTE_4);
    return false;
}

bool HasValueLists(const SDKTagLongC& tag) {
    const SDKValueListManagerLong* lists = tag.ValueLists();
    return lists && (lists->HasAllowed() || !lists->GetExcludedList().IsEmpty());
}

std::vector<int32_t> ChoiceValues(const SDKChoiceBaseC& choice) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < choice.GetCount(); ++i) values.push_back(choice.GetLong(i));
    return values;
}

// 2 to the power of a depth, for the words; no mode list holds a depth that this saturates.
int LevelsOf(int32_t bits) { return bits < 31 ? 1 << bits : INT_MAX; }

}  // namespace

// Choice ----------------------------------------------------------------------------------

std::vector<int32_t> SDKTagModeC::OfferedModes() {
    const SDKCapabilities& caps = m_pDriver->Capabilities();
    const auto asValues = [](auto first, auto last) {
        std::vector<int32_t> values;
        std::transform(first, last, std::back_inserter(values),
                       [](uint32_t mode) { return static_cast<int32_t>(mode); });
        return values;
    };
    // Before the capabilities are read the driver offers bitonal images alone.
    if (caps.ModeList.empty()) return {static_cast<int32_t>(PackedMode::Bitonal)};

    if (m_pDriver->IsDialogFlag01()) return {static_cast<int32_t>(caps.ModeList.front())};
    if (m_pDriver->IsDialogFlag10()) {
        if (caps.StandardModeList.empty()) return {static_cast<int32_t>(caps.ModeList.front())};
        return asValues(caps.StandardModeList.begin(), caps.StandardModeList.end());
    }

    SDKTagBaseC* modeLimit = m_pDriver->FindTag(TagId::ModeLimit);
    const uint32_t limit = modeLimit ? static_cast<uint32_t>(modeLimit->GetLong(0)) : 0;
    const uint32_t allowed = caps.ModeMask & ~limit;
    const bool limited = allowed != caps.ModeMask;

    if (!limited && m_pDriver->AllowsAllModes()) return asValues(caps.ModeList.begin(), caps.ModeList.end());
    if (limited) {
        std::vector<int32_t> modes;
        for (uint32_t mode : caps.ModeList) {
            if (IsModeAllowed(mode, allowed)) modes.push_back(static_cast<int32_t>(mode));
        }
        if (modes.empty()) modes.push_back(static_cast<int32_t>(PackedMode::Bitonal));
        return modes;
    }
    // A dialog that does not ask for every mode is not offered the palette modes.
    const size_t paletteModes =
        std::min(caps.ModeList.size(), static_cast<size_t>(std::max(caps.PaletteModeCount, 0)));
    if (paletteModes == caps.ModeList.size()) return {static_cast<int32_t>(PackedMode::Bitonal)};
    return asValues(caps.ModeList.begin(), caps.ModeList.end() - static_cast<std::ptrdiff_t>(paletteModes));
}

std::unique_ptr<SDKChoiceBaseC> SDKTagModeC::GetChoice() {
    const std::vector<int32_t> modes = OfferedModes();
    return RestrictChoice(std::make_unique<SDKChoiceListLongC>(modes, modes.front(), ValueLists()));
}

std::unique_ptr<SDKChoiceBaseC> SDKTagModeC::RestrictChoice(std::unique_ptr<SDKChoiceBaseC> modes) {
    std::array<SDKTagLongC*, kModeParts.size()> partTags{};
    bool anyValueLists = false;
    for (size_t p = 0; p < kModeParts.size(); ++p) {
        partTags[p] = dynamic_cast<SDKTagLongC*>(m_pDriver->FindTag(kModeParts[p].tagId));
        if (partTags[p] && HasValueLists(*partTags[p])) anyValueLists = true;
    }
    if (!anyValueLists) return modes;

    const std::vector<int32_t> offered = ChoiceValues(*modes);
    if (offered.empty()) return modes;

    // Each part's values, in the order they first appear, narrowed by its tag's lists.
    std::array<std::vector<int32_t>, kModeParts.size()> kept;
    for (size_t p = 0; p < kModeParts.size(); ++p) {
        if (!partTags[p]) continue;
        std::vector<int32_t> parts;
        for (int32_t mode : offered) {
            const int32_t part = kModeParts[p].of(static_cast<uint32_t>(mode));
            if (std::ranges::find(parts, part) == parts.end()) parts.push_back(part);
        }
        kept[p] = ChoiceValues(SDKChoiceListLongC(parts, parts.front(), partTags[p]->ValueLists()));
    }

    const auto keeps = [&](int32_t mode) {
        for (size_t p = 0; p < kModeParts.size(); ++p) {
            if (partTags[p] &&
                std::ranges::find(kept[p], kModeParts[p].of(static_cast<uint32_t>(mode))) == kept[p].end()) {
                return false;
            }
        }
        return true;
    };
    std::vector<int32_t> restricted;
    for (int32_t mode : offered) {
        if (restricted.size() == MAX_RESTRICTED_MODES) break;
        if (keeps(mode)) restricted.push_back(mode);
    }
    if (restricted.empty()) restricted.push_back(offered.front());
    return std::make_unique<SDKChoiceListLongC>(restricted, restricted.front(), nullptr);
}

// Packing -----------------------------------------------------------------------------------

int32_t SDKTagModeC::GetLong(int32_t index) {
    const int32_t samples = m_pDriver->GetTag(TagId::SamplesPerPixel)->GetLong(index);
    const int32_t bits = m_pDriver->GetTag(TagId::BitsPerSample)->GetLong(index);
    int32_t paletteKind = PackedMode::PaletteNone;
    int32_t scanBits = 0;
    if (m_pDriver->GetTag(TagId::PhotoMetric)->GetLong(0) == PHOTOMETRIC_PALETTE) {
        SDKTagBaseC* reduction = m_pDriver->FindTag(TagId::ColorReductMethod);
        if (reduction && reduction->GetLong(0) == PackedMode::PaletteOptimised) {
            paletteKind = PackedMode::PaletteOptimised;
        } else {
            paletteKind = PackedMode::PaletteReduced;
            if (SDKTagBaseC* scanBitsTag = m_pDriver->FindTag(TagId::ScanBitsPerPixel)) {
                scanBits = scanBitsTag->GetLong(0);
            }
        }
    }
    return static_cast<int32_t>(PackedMode::Pack(bits, samples, paletteKind, scanBits));
}

void SDKTagModeC::SetLong(int32_t index, int32_t value) {
    const uint32_t mode = static_cast<uint32_t>(value);
    m_pDriver->GetTag(TagId::SamplesPerPixel)->SetLong(index, PackedMode::SamplesPerPixel(mode));
    m_pDriver->GetTag(TagId::BitsPerSample)->SetLong(index, PackedMode::BitsPerSample(mode));
    SDKTagBaseC* photometric = m_pDriver->GetTag(TagId::PhotoMetric);
    if (PackedMode::SamplesPerPixel(mode) == COLOUR_SAMPLES) {
        photometric->SetLong(0, PHOTOMETRIC_RGB);
    } else if (PackedMode::PaletteKind(mode) != PackedMode::PaletteNone) {
        photometric->SetLong(0, PHOTOMETRIC_PALETTE);
        if (SDKTagBaseC* scanBits = m_pDriver->FindTag(TagId::ScanBitsPerPixel)) {
            scanBits->SetLong(0, PackedMode::ScanBitsPerPixel(mode));
        }
    } else {
        photometric->SetLong(0, PHOTOMETRIC_WHITE_IS_ZERO);
    }
    if (SDKTagBaseC* reduction = m_pDriver->FindTag(TagId::ColorReductMethod)) {
        reduction->SetLong(0, PackedMode::PaletteKind(mode));
    }
}

// Words -------------------------------------------------------------------------------------

std::string SDKTagModeC::ModeWord(SDKDriverBaseC* driver, uint32_t mode) {
    // The pattern is translated first and the numbers filled in after. The translation comes
    // from the localisation files, so it is never used as a format: its "%d" placeholders take
    // the numbers in order and the rest of it stays as written.
    const auto format = [driver](const char* pattern, auto... numbers) {
        std::string text = LocalizeWord(driver, pattern);
        size_t from = 0;
        for (const int32_t number : {static_cast<int32_t>(numbers)...}) {
            const size_t at = text.find("%d", from);
            if (at == std::string::npos) break;
            const std::string digits = std::to_string(number);
            text.replace(at, 2, digits);
            from = at + digits.size();
        }
        return text;
    };
    const int32_t bits = PackedMode::BitsPerSample(mode);
    const int32_t paletteKind = PackedMode::PaletteKind(mode);
    if (paletteKind == PackedMode::PaletteOptimised)
        return format("%d-Color Optimized Palette", LevelsOf(bits));
    if (paletteKind > PackedMode::PaletteOptimised) {
        return format("%d-Bit Color -> %d-Bit Palette", PackedMode::ScanBitsPerPixel(mode), bits);
    }
    if (mode == PackedMode::Bitonal) return LocalizeWord(driver, "Black and White");
    if (mode >= COLOUR_FORMAT) return format("%d-bit Color", 3 * bits);
    return format("%d-level Gray", LevelsOf(bits));
}

std::string SDKTagModeC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return SDKTagLongC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return ModeWord(m_pDriver, static_cast<uint32_t>(choice->GetLong(choiceIndex)));
}

// Value sets and defaults -------------------------------------------------------------------

template <class Operation>
void SDKTagModeC::ForEachValueSetTag(Operation operation) {
    // ScanBitsPerPixel keeps its own value sets: it follows the palette it serves.
    operation(*m_pDriver->GetTag(TagId::SamplesPerPixel));
    operation(*m_pDriver->GetTag(TagId::BitsPerSample));
    operation(*m_pDriver->GetTag(TagId::PhotoMetric));
    if (SDKTagBaseC* reduction = m_pDriver->FindTag(TagId::ColorReductMethod)) operation(*reduction);
}

void SDKTagModeC::SetAllDefaults() {
    ForEachValueSetTag([](SDKTagBaseC& tag) { tag.SetAllDefaults(); });
}

void SDKTagModeC::PushValues() {
    ForEachValueSetTag([](SDKTagBaseC& tag) { tag.PushValues(); });
}

void SDKTagModeC::PopValues() {
    ForEachValueSetTag([](SDKTagBaseC& tag) { tag.PopValues(); });
}

void SDKTagModeC::DropValues() {
    ForEachValueSetTag([](SDKTagBaseC& tag) { tag.DropValues(); });
}
