#pragma once
// The page steps over the stand-ins of the image libraries, with a record of the order in which
// the image primitives were called.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"

namespace pagesteps {

// The primitives, and the text orientation, called since the fixture started, in order.
std::vector<std::string>& PrimitiveCalls();

// xoprant.dll and RUZA.dll of the stage, their entries resolved; the primitives the page steps
// call go through recorders on their way.
class PageStepsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Hands the job and the page (its size from `frame`) to the processor.
    void Start(const ImageFrame& frame, const std::vector<uint8_t>& page, int32_t pageNumber = 1);
    // The finished page and its frame.
    std::vector<uint8_t> Finished(ImageFrame& frame);

    static std::vector<uint8_t> Grey(uint32_t width, uint32_t length, uint8_t value) {
        return std::vector<uint8_t>(static_cast<size_t>(width) * length, value);
    }

    LibraryEntryTable entries{};
    ImageProcessor processor{entries};
    ScanJobSettings settings{};

private:
    HMODULE m_steps = nullptr, m_primitives = nullptr;
};

}  // namespace pagesteps
