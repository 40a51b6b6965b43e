#include <array>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"

namespace {

// The tags that ask for processing of the page after the scan.
constexpr std::array<const char*, 5> kProcessingTags = {"FilterEnabled", "BarcodeEnabled", "PatchcodeEnabled",
                                                        "BlackBorderRemoval", "Deskew"};

}  // namespace

bool SDKDriverBaseC::IsImageProcessingEnabled() {
    for (const char* name : kProcessingTags) {
        if (SDKTagBaseC* tag = FindTagByName(name); tag && tag->GetLong(0) != 0) return true;
    }
    return false;
}
