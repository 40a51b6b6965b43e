// A small driver of the tests' own on the framework library: a handful of tags of every kind,
// enough to exercise the entry point, the dispatcher and the tag and choice messages.

#include <array>
#include <span>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/tags/tag.h"
#include "test_tags.h"

namespace {

constexpr std::array<const char*, 1> kPerSide = {"Window"};

class TestDriver : public SDKDriverBaseC {
public:
    bool IsInDialog() override { return m_dialog.inDialog != 0; }

    RangeTag window{this, "Window", test_tags::WINDOW, -1, 1, 1, 0};
    RangeTag brightness{this, "Brightness", test_tags::BRIGHTNESS, 0, 255, 1, 128, kPerSide};
    RangeTag stepped{this, "Stepped", test_tags::STEPPED, 0, 11, 4, 0};
    ListTag compression{this, "Compression", test_tags::COMPRESSION, {1, 2, 7}, 1};
    ListTag hidden{this, "Hidden", 0, {0, 1}, 0};
    ListTag privateTag{this, "PrivateSetting", test_tags::PRIVATE_FIRST, {0, 1}, 0};
    ListTag useOldAffects{this, "UseOldAffects", test_tags::USE_OLD_AFFECTS, {0, 1}, 1};
    RationalListTag resolution{this, "XResolution", test_tags::XRESOLUTION, {100, 200, 300}, 200};
    TextListTag pageSize{this, "PageSize", test_tags::PAGE_SIZE, {"Letter", "A4", "Legal"}, "Letter"};
    TextTag scannerId{this, "ScannerID", test_tags::SCANNER_ID, "TESTDRV"};
};

}  // namespace

SDKDriverBaseC* CreateDriverObject() { return new TestDriver; }
