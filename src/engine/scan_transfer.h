#pragma once
// The state one scan job shares between its three threads: the pipeline's scan thread, which
// starts the job, takes every image and ends the job; the job's device scan thread, which scans
// sheet after sheet; and the device library's thread, which delivers the data of a scan through
// the page callback.
//
// The threads meet through the job's events and flags, each flag with one writer at a time:
//   go (auto-reset)             pipeline -> device thread: scan the next sheet
//   page received (auto-reset)  library -> device thread: the scan is complete
//   image ready (auto-reset)    device thread -> pipeline: an image (or a failure) is handed over
//   decision (auto-reset)       device thread -> pipeline: the user decided on a held multifeed
//   pause (auto-reset)          pipeline -> device thread: the user answered the paper question
//   job end (manual reset)      pipeline -> device thread: the job ends; feed no further sheet
// The device thread's own end is seen through its handle, so that no wait of the pipeline
// outlives it. The scan buffer is written by the library's thread and freed by the pipeline's:
// both do that under the receive lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/image_param_block.h"
#include "engine/image_records.h"
#include "platform/kernel_handles.h"
#include "platform/critical_section.h"

// A copy of an image kept between steps of the device thread: its rows and its geometry.
struct HeldImage {
    std::vector<uint8_t> pixels;
    ImageFrame frame{};
    ImageDescription description{};
    bool Empty() const { return pixels.empty(); }
    void Clear() {
        std::vector<uint8_t>().swap(pixels);
        frame = {};
        description = {};
    }
};

struct ScanTransfer {
    // The raw image of the sheet being scanned or handed out; its size is its capacity. Written
    // by the page callback under `receiveLock`.
    std::vector<uint8_t> scanBuffer;
    std::vector<uint8_t> splitBuffer;  // the second half of a split page
    CriticalSection receiveLock;
    std::atomic<uint32_t> bytesReceived{0};
    std::atomic<uint32_t> linesReceived{0};
    // The library sent more than the scan buffer holds: the surplus was dropped and the scan fails.
    std::atomic<bool> overrun{false};

    std::atomic<int32_t> imagesScanned{0};   // counting from 1; each side of a sheet counts
    std::atomic<int32_t> callbackStatus{0};  // the last failing status the callback saw
    std::atomic<int32_t> pageStatus{0};      // what the device thread leaves for the pipeline
    int32_t previewWidth = 0, previewLength = 0;

    std::atomic<bool> partFollows{false};
    bool joinSides = false;
    std::atomic<bool> imageReadyFlag{false};  // an image is handed over and not yet released
    std::atomic<bool> multifeedAsk{false};
    std::atomic<bool> decisionPending{false};
    std::atomic<bool> stopRequested{false};     // the user chose stop after a multifeed
    std::atomic<bool> discardRequested{false};  // the user chose continue and discard

    // Handovers the device thread made, and those the pipeline took: the job is drained when
    // the thread has ended and both are equal.
    std::atomic<int32_t> handOvers{0};
    std::atomic<int32_t> handOversTaken{0};

    OwnedHandle thread;
    OwnedHandle pageReceived, go, imageReady, decision, jobEnd;
    std::atomic<HANDLE> pause{nullptr};  // exists only while the thread waits for the paper answer

    std::string previewPath;  // the bitmap the multifeed dialog shows first
    std::string temporaryFolder;
    HeldImage heldFront;    // the front of a held multifeed sheet, shown with its back
    HeldImage joinedFront;  // the front of a joined sheet until its back arrives
    HeldImage previewCopy;  // the multifeed image as the dialog shows it
    bool frontBlank = false, backBlank = false;
    ImageParamBlock cropBlock{};  // the crop library's copy of the job's block
};
