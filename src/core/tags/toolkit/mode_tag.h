#pragma once
// The framework's Mode tag: one packed value over the image format tags, so that a dialog or a
// host picks "8-bit grey" or "24-bit colour" in one step. It keeps no value of its own: a read
// packs SamplesPerPixel, BitsPerSample, PhotoMetric, ColorReductMethod and ScanBitsPerPixel,
// a write unpacks into them through their checked writes, and their value sets and defaults
// are its own. The choice is the modes the model's capabilities offer, narrowed by the ModeLimit
// tag, by the running dialog and by the host's value lists on the format tags.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/tags/tag.h"

// A packed mode value:
//   bits 0-7    bits per sample
//   bits 8-15   samples per pixel
//   bits 16-23  palette kind: 0 none, 2 optimised palette, 3 palette from a reduced colour depth
//   bits 24-31  scan bits per pixel before the palette (palette kind 3)
// For example 0x101 bitonal, 0x108 8-bit grey, 0x308 24-bit colour, 0x20108 8-bit optimised
// palette, 0x6030108 8-bit palette from 6-bit colour.
namespace PackedMode {
constexpr uint32_t Bitonal = 0x101;
constexpr uint32_t TwoBitColour = 0x302;  // the capabilities note it but never offer it as a mode

constexpr int32_t PaletteNone = 0;
constexpr int32_t PaletteOptimised = 2;
constexpr int32_t PaletteReduced = 3;

constexpr int32_t BitsPerSample(uint32_t mode) { return static_cast<int32_t>(mode & 0xFF); }
constexpr int32_t SamplesPerPixel(uint32_t mode) { return static_cast<int32_t>((mode >> 8) & 0xFF); }
constexpr int32_t PaletteKind(uint32_t mode) { return static_cast<int32_t>((mode >> 16) & 0xFF); }
constexpr int32_t ScanBitsPerPixel(uint32_t mode) { return static_cast<int32_t>(mode >> 24); }
// The mode without its scan bits: what tells the palette modes apart.
constexpr uint32_t Format(uint32_t mode) { return mode & 0xFFFFFF; }

constexpr uint32_t Pack(int32_t bitsPerSample, int32_t samplesPerPixel, int32_t paletteKind,
                        int32_t scanBits) {
    return (static_cast<uint32_t>(bitsPerSample) & 0xFF) |
           ((static_cast<uint32_t>(samplesPerPixel) & 0xFF) << 8) |
           ((static_cast<uint32_t>(paletteKind) & 0xFF) << 16) | (static_cast<uint32_t>(scanBits) << 24);
}
}  // namespace PackedMode

class SDKTagModeC : public SDKTagLongC {
public:
    using SDKTagLongC::SDKTagLongC;

    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
    // The format tags' values at `index` (SamplesPerPixel and BitsPerSample), packed.
    int32_t GetLong(int32_t index) override;
    // Unpacks into the format tags through their checked writes, so their own rules apply.
    void SetLong(int32_t index, int32_t value) override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    void SetAllDefaults() override;
    void PushValues() override;
    void PopValues() override;
    void DropValues() override;

    // Keeps the modes of `modes` whose every part the host's value lists on the format tags
    // leave; the first mode of `modes` when none is left.
    virtual std::unique_ptr<SDKChoiceBaseC> RestrictChoice(std::unique_ptr<SDKChoiceBaseC> modes);

    // The display word of a packed mode ("8-level Gray", "24-bit Color" ...).
    static std::string ModeWord(SDKDriverBaseC* driver, uint32_t mode);

private:
    // The modes offered before the host's value lists on the format tags are applied.
    std::vector<int32_t> OfferedModes();
    // Calls `operation` on each format tag whose value sets and defaults are the Mode's.
    template <class Operation>
    void ForEachValueSetTag(Operation operation);
};
