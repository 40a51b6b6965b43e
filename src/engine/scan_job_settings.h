#pragma once
// The batch's settings record: every tag value that matters for a scan job, gathered at batch
// start. The record is cleared before it is filled, so a field nobody fills is 0. The field
// names are the keys under which isistag.ini records them.

#include <cstddef>
#include <cstdint>

struct ScanJobSettings {
    int32_t Mode, XResolution, XPosition, YPosition, ImageWidth, ImageLength, Feeder, PageSize, ScanType;
    // Image-mode bits of each side (1 bitonal, 2 grey, 4 colour, 8 automatic colour) and the
    // images per side.
    int32_t BothSide, FrontImageMode, BackImageMode, FrontCount, BackCount;
    int32_t FrontBinary, BackBinary, FrontGray, BackGray, FrontColor, BackColor, FrontNoneColor,
        BackNoneColor, FrontAutoColor, BackAutoColor;
    int32_t FrontBinaryThreshold, BackBinaryThreshold, FrontGrayThreshold, BackGrayThreshold,
        FrontBinarySensitivity, BackBinarySensitivity, FrontAutoColorSensitivity, BackAutoColorSensitivity;
    int32_t FrontColorBrightness, BackColorBrightness, FrontGrayBrightness, BackGrayBrightness,
        FrontBinaryBrightness, BackBinaryBrightness, FrontColorContrast, BackColorContrast, FrontGrayContrast,
        BackGrayContrast;
    int32_t BinaryResolution, GrayResolution, ColorResolution;
    int32_t FrontColorInvert, BackColorInvert, FrontGrayInvert, BackGrayInvert, FrontBinaryInvert,
        BackBinaryInvert;
    int32_t AutoCrop, ScanAhead, ScanAheadMaxPages, PaperSource;
    int32_t reserved55;
    int32_t MergeOption, PageOrientation, FeedOrientation;
    int32_t BinaryDropout, GrayDropout, BinaryDropoutMode, GrayDropoutMode, BinaryDropoutThreshold,
        GrayDropoutThreshold, BinaryDropoutRed, BinaryDropoutGreen, BinaryDropoutBlue, GrayDropoutRed,
        GrayDropoutGreen, GrayDropoutBlue;
    int32_t LengthDetection, UltrasonicDetection, MultifeedStopScan, UltrasonicSensor, UltrasonicSensitivity;
    int32_t PowerSaving, PowerOff, TransportTimeout, TrayPosition, StapleDetection, ThinPaper;
    int32_t BarcodeDetection, PunchHoleRemoval, BlankPageRemoval, Rotation, AutoOrientationMode, SplitImage,
        FlipSide, Mirror;
    int32_t BlankPageThreshold, BlankPageSize, BackgroundProcessing, BackgroundSmooth, BackgroundRemoval,
        BackgroundSensitivity, NoiseNumber, NoiseRedius, LineRemoval, LineRemovalLength;
    int32_t DigitalImprinter, ImprinterPrintAll, ImprinterCounterDigits, ImprinterDateTime, ImprinterFont,
        ImprinterFontAttribute, ImprinterOrientation, ImprinterPosition, ImprinterXOffset, ImprinterYOffset,
        ImprinterDateSeparator, ImprinterTimeSeparator;
    int32_t ExternalImprinter, CleanPrinthead, ExternalImprinterPosition, MultifeedReaction;
    char ImprinterText[256];
    char ImprinterCounter[16];  // the counter's start value as digits
};
static_assert(sizeof(ScanJobSettings) == 736);
static_assert(offsetof(ScanJobSettings, BothSide) == 9 * 4 &&
              offsetof(ScanJobSettings, BinaryResolution) == 42 * 4);
static_assert(offsetof(ScanJobSettings, AutoCrop) == 51 * 4 &&
              offsetof(ScanJobSettings, MergeOption) == 56 * 4);
static_assert(offsetof(ScanJobSettings, LengthDetection) == 71 * 4 &&
              offsetof(ScanJobSettings, PowerSaving) == 76 * 4);
static_assert(offsetof(ScanJobSettings, BarcodeDetection) == 82 * 4);
static_assert(offsetof(ScanJobSettings, DigitalImprinter) == 100 * 4);
static_assert(offsetof(ScanJobSettings, ExternalImprinter) == 112 * 4);
static_assert(offsetof(ScanJobSettings, ImprinterText) == 116 * 4);
