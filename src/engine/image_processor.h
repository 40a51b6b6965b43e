#pragma once
// The page steps that the image-step library (xoprant.dll) does: each fills the parameter block
// from the page's description and the job's settings, sets the fields of its step, calls the
// library through the bridge and hands the library's answer to its caller, which decides what a
// failure means. A step whose condition is not met answers 0 without calling the library (the
// drop-out answers DROP_OUT_NOT_RUN).
//
// Threads: one page at a time; the image steps run on the pipeline's thread, the blank-page and
// punch-hole steps on the device scan thread, and each of those builds a block of its own.

#include <cstdint>
#include <vector>

#include "engine/image_param_block.h"
#include "engine/image_records.h"
#include "engine/scan_job_settings.h"

struct LibraryEntryTable;

// Status words of the image-step library that the engine tests.
namespace StepStatus {
constexpr int32_t NO_COLOUR = -1001;
constexpr int32_t BLANK_PAGE = -1003;
constexpr int32_t MORE_OUTPUT = -1036;
}  // namespace StepStatus

// DoColorDropOut's answer when there is nothing to drop out.
constexpr int32_t DROP_OUT_NOT_RUN = -1;
// A step's answer when the library lacks its entry (the libraries are not loaded).
constexpr int32_t STEP_ENTRY_MISSING = -1;

// BackgroundProcessing, and the modes the library is given for it.
namespace BackgroundProcessingMode {
constexpr int32_t SMOOTH = 1;
constexpr int32_t REMOVAL = 2;
}  // namespace BackgroundProcessingMode

class ImageProcessor {
public:
    explicit ImageProcessor(const LibraryEntryTable& entries) : m_entries(entries) {}

    // What a job tells every block: the scanner's USB id (vendor high, product low), how the
    // paper is fed (FeedMode), the scanner's background reference level and the settings.
    void BeginJob(uint32_t usbId, uint8_t feedMode, uint8_t backgroundReference,
                  const ScanJobSettings& settings);
    void SetPageNumber(int32_t pageNumber) { m_pageNumber = pageNumber; }

    // The page steps (image_processing.cpp). A job: SetJobSettings; per image ScanImageInfo,
    // ImageProcessing, CopyXferImage; FreeXferImage at the end of the job.
    void SetJobSettings(const ScanJobSettings& settings, int32_t feedMode, uint32_t usbId);
    // Copies the image (its size from the frame) into the processor's buffer, which grows to
    // `byteCount`. 0, or DeviceCode::NO_IMAGE when there is no image or it does not fit.
    int32_t ScanImageInfo(const uint8_t* source, uint32_t byteCount, const ImageFrame& frame,
                          int32_t pageNumber);
    // Gives the image the form its side's settings ask for (`mode`: ImageType). 0 or NO_IMAGE.
    int32_t ImageProcessing(bool front, uint8_t mode);
    // The finished image (still the processor's) and its frame.
    void CopyXferImage(uint8_t** image, ImageFrame* frame) const;
    void FreeXferImage();
    // Writes the digital imprint, or with `testText` that text, into the image (imprinter.cpp).
    int32_t WatermarkImage(uint8_t* image, ImageDescription& description, const char* testText = nullptr);
    // Fills a block from the description and the job: the processor's own, or `destination`.
    void SetImageParams(const ImageDescription& description, ImageParamBlock* destination = nullptr);
    const ImageParamBlock& Block() const { return m_block; }

    int32_t DoBackgroundProcessing(uint8_t* image, const ImageDescription& description);
    // Makes a colour image bitonal or grey (outputType ImageType::BLACK_AND_WHITE or GREY) with
    // that mode's drop-out colour left out; on success the description is the new image's.
    int32_t DoColorDropOut(uint8_t* image, ImageDescription& description, uint8_t outputType);
    // On success the image is bitonal and the description says so.
    int32_t DoDynamicThreshold(uint8_t* image, ImageDescription& description, bool advanced,
                               int32_t sensitivity);
    int32_t DoGrayQuality(uint8_t* image, const ImageDescription& description, uint8_t flag,
                          int32_t sensitivity);
    int32_t DespeckleImage(uint8_t* image, const ImageDescription& description);
    int32_t DoLineRemoval(uint8_t* image, const ImageDescription& description);
    // Turns the page in `image`, which grows when the turned page needs more room; on success the
    // description is the turned page's.
    int32_t DoAutoOrientation(std::vector<uint8_t>& image, ImageDescription& description);
    int32_t DoAutoColorDetection(uint8_t* image, const ImageDescription& description, int32_t sensitivity,
                                 bool ignorePaperColour, bool& notColour);
    // StepStatus::BLANK_PAGE for a blank page.
    int32_t DoBlankPageRemoval(uint8_t* image, const ImageDescription& description);
    int32_t DoPunchHoleRemoval(uint8_t* image, const ImageDescription& description);
    // Searches the finished page for barcodes and appends its rows to the results file under the
    // page number (engine/barcode_results.h); nothing while the job's BarcodeDetection is off.
    void BarcodeDetection(const uint8_t* image, const ImageDescription& description);

private:
    const LibraryEntryTable& m_entries;
    uint32_t m_usbId = 0;
    uint8_t m_feedMode = FeedMode::FEEDER;
    uint8_t m_backgroundReference = 0;
    int32_t m_pageNumber = 0;
    ScanJobSettings m_settings{};
    ImageParamBlock m_block{};
};

// The module's one image-step object, on the loaded libraries' entries.
ImageProcessor& ImageSteps();

// The scanner's background reference level: the average of the three feeder bytes, or of the
// flatbed bytes when the paper lies on the glass.
uint8_t BackgroundReferenceOf(const DeviceAbilityRecord& ability, uint8_t feedMode);
