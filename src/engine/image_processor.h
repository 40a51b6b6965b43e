#pragma once
// The model's image steps. The scanner always delivers colour or grey at the scan resolution;
// the page steps (ImageProcessing) give each page the form its side's settings ask for: the
// output mode and resolution, the tone, the turn and every enhancement are made here, in a fixed
// order. A step that fails leaves the page as it was before that step; its answer is only traced.
//
// The steps that the image-step library (xoprant.dll) does each fill the parameter block from
// the page's description and the job's settings, set the fields of their step, call the library
// through the bridge and hand the library's answer to their caller, which decides what a failure
// means. A step whose condition is not met answers 0 without calling the library (the drop-out
// answers DROP_OUT_NOT_RUN). The image primitives come from RUZA.dll.
//
// Threads: one page at a time; the image steps and the colour detection run on the pipeline's
// scan thread, the blank-page and punch-hole steps on the device scan thread, and each of those
// builds a block of its own. The device scan thread reads only what SetJobSettings wrote before it started.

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
    // Pages of the stack that earlier jobs delivered: the digital imprint counts the pages of
    // the stack, the other steps those of the job. SetJobSettings clears it.
    void SetStackPagesBefore(int32_t pages) { m_stackPagesBefore = pages; }

    // The page steps (image_processing.cpp). A job: SetJobSettings, then SetLibraryOrients once
    // the scan parameters are set; per image ScanImageInfo, ImageProcessing, CopyXferImage;
    // FreeXferImage at the end of the job.
    //
    // Keeps the job's settings, feed mode (FeedMode) and USB id, and takes the scanner's
    // background reference and halftone pattern numbers from what the device reported.
    void SetJobSettings(const ScanJobSettings& settings, int32_t feedMode, uint32_t usbId);
    // Whether the crop step of the image-step library turns the pages of this job (automatic
    // rotation with the crop step running). While it does not, automatic rotation is the page
    // steps' work. SetJobSettings clears it.
    void SetLibraryOrients(bool libraryOrients) { m_libraryOrients = libraryOrients; }
    // Copies the image (its size from the frame, which must describe the data as delivered) out
    // of `source`, which holds `byteCount` bytes, into the processor's buffer; the buffer grows to
    // `byteCount`. 0, or DeviceCode::NO_IMAGE when there is no image, or the frame's image does
    // not fit the buffer or the source (nothing is copied then).
    int32_t ScanImageInfo(const uint8_t* source, uint32_t byteCount, const ImageFrame& frame,
                          int32_t pageNumber);
    // As ScanImageInfo with `source` all of the buffer, but the image changes hands instead of
    // being copied: `source` becomes the processor's buffer, and gets the processor's old
    // buffer back at its own size (its bytes are then undefined). For a source the device has
    // done with.
    int32_t TakeScanImage(std::vector<uint8_t>& source, const ImageFrame& frame, int32_t pageNumber);
    // Gives the image the form the side's settings ask for (`mode`: ImageType of the output).
    // 0, or DeviceCode::NO_IMAGE when there is no image.
    int32_t ImageProcessing(bool front, uint8_t mode);
    // The finished image (still the processor's, valid until the next ScanImageInfo or
    // FreeXferImage) and its frame. With `tone`, the tone table its bytes have yet to go through
    // as they are copied out, or null when they are final; without, they are made final here.
    void CopyXferImage(uint8_t** image, ImageFrame* frame, const PendingTone** tone = nullptr);
    void FreeXferImage();

    // A tone table (tone_curves.cpp): contrast stretches the range around its middle, brightness
    // shifts it, and a gamma (times 100; 0 gives the identity) bends it; `invert` turns it round.
    // Every caller passes high 255 and low 0.
    static void BuildToneCurve(uint8_t (&table)[256], int32_t brightness, int32_t contrast, int32_t high,
                               int32_t low, int32_t gamma, bool invert);
    // Screens a grey image with the halftone pattern of a binarisation method (halftone.cpp):
    // 3 to 7 take the scanner's pattern number for the method, 8 error diffusion. The pixels
    // become 0 or 255 and stay a byte each; GrayToBW packs them.
    void HalftoneImage(uint8_t* image, const ImageDescription& description, int32_t method);
    // Complements every byte.
    static void InvertImage(uint8_t* image, uint32_t byteCount);
    // Mirrors the page left to right when the job asks for it.
    void DoMirror(uint8_t* image, ImageDescription& description);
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
    struct SideSettings;
    static SideSettings SideOf(const ScanJobSettings& settings, bool front);
    int32_t OutputResolutionOf(uint8_t mode) const;
    // The steps of ImageProcessing, in their order. Each works on m_image and the description.
    void ReduceResolution(ImageDescription& description, int32_t resolution);
    // Makes the image of the output mode: drop-out, or grey conversion and binarisation. True
    // when the drop-out made it.
    bool ConvertToOutputMode(ImageDescription& description, uint8_t mode, const SideSettings& side);
    void Binarise(ImageDescription& description, const SideSettings& side);
    void ApplyTone(ImageDescription& description, uint8_t mode, const SideSettings& side, bool droppedOut,
                   bool front);
    // Applies the page's tone table, or leaves it pending when no later step looks at the pixels.
    void ApplyToneTable(const ImageDescription& description, uint8_t mode, const SideSettings& side,
                        bool front, const uint8_t (&table)[256]);
    bool LaterStepsLeavePixels(const ImageDescription& description, uint8_t mode, const SideSettings& side,
                               bool front) const;
    // The rotation the page gets: the setting, with the half turn the back of a flipped sheet needs.
    int32_t RotationOf(bool front) const;
    void Invert(const ImageDescription& description, uint8_t mode, const SideSettings& side);
    void EnlargeResolution(ImageDescription& description, int32_t resolution);
    void Rotate(ImageDescription& description, bool front);
    // Calls an in-place primitive of the image-primitive library on m_image; the description
    // takes the primitive's geometry only when it succeeds. `traced` writes its In and Out lines.
    int32_t RunPrimitive(const char* name, ImagePrimitiveProc entry, ImageDescription& description,
                         bool traced);
    // Makes room for the image a primitive is about to leave in the buffer.
    void Reserve(size_t bytes);

    const LibraryEntryTable& m_entries;
    uint32_t m_usbId = 0;
    uint8_t m_feedMode = FeedMode::FEEDER;
    uint8_t m_backgroundReference = 0;
    int32_t m_pageNumber = 0;
    int32_t m_stackPagesBefore = 0;
    ScanJobSettings m_settings{};
    ImageParamBlock m_block{};
    std::vector<uint8_t> m_image;  // the page being processed; its size is the capacity
    ImageFrame m_window{};         // the page in m_image: as delivered, then as finished
    PendingTone m_tone{};          // what m_image's bytes have yet to go through, while m_bTonePending
    bool m_bTonePending = false;
    bool m_libraryOrients = false;
    // The scanner's halftone pattern number of each binarisation method.
    uint8_t m_halftonePatterns[sizeof(DeviceAbilityRecord::HalftonePatterns)] = {};
};

// The module's one image-step object, on the loaded libraries' entries.
ImageProcessor& ImageSteps();

// The scanner's background reference level: the average of the three feeder bytes, or of the
// flatbed bytes when the paper lies on the glass.
uint8_t BackgroundReferenceOf(const DeviceAbilityRecord& ability, uint8_t feedMode);

// A library block's device id: the scanner's USB product id, then its vendor id.
void SetBlockDeviceId(ImageParamBlock& block, uint32_t usbId);
// A library block's pixel format and channels for an image of `bitsPerPixel`.
void SetBlockPixelFormat(ImageParamBlock& block, uint32_t bitsPerPixel);
