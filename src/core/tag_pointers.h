#pragma once
// The tags the framework reads by pointer, looked up once: the network and device choice when
// the driver loads, the rest when it starts (lifecycle.cpp). A pointer is null when the model
// has no such tag; the tags marked "must" exist in every started driver.

class SDKTagBaseC;

struct SDKTagPointers {
    // Sides and windows.
    SDKTagBaseC* window = nullptr;  // must
    SDKTagBaseC* subWindow = nullptr;
    SDKTagBaseC* windowCountFront = nullptr;
    SDKTagBaseC* windowCountBack = nullptr;
    SDKTagBaseC* subWindowCount = nullptr;
    SDKTagBaseC* snapCoords = nullptr;
    SDKTagBaseC* zoomLevel = nullptr;        // 5780
    SDKTagBaseC* subWindowSelect = nullptr;  // 5955

    // Source and orientation.
    SDKTagBaseC* scanType = nullptr;
    SDKTagBaseC* scanOrientation = nullptr;
    SDKTagBaseC* dataOrientation = nullptr;
    SDKTagBaseC* totalOrientation = nullptr;

    // Filters, barcodes and patch codes.
    SDKTagBaseC* filterEnabled = nullptr;
    SDKTagBaseC* filterParameters = nullptr;
    SDKTagBaseC* anyFilterEnabled = nullptr;
    SDKTagBaseC* anyFilterConfigureDlg = nullptr;
    SDKTagBaseC* barcodeEnabled = nullptr;
    SDKTagBaseC* barcodeParameters = nullptr;
    SDKTagBaseC* barType = nullptr;
    SDKTagBaseC* patchcodeEnabled = nullptr;
    SDKTagBaseC* patchcodeParameters = nullptr;
    SDKTagBaseC* previewSpeed = nullptr;

    // Image format: all "must" but the Group 3 options and the scan-only ones.
    SDKTagBaseC* samplesPerPixel = nullptr;
    SDKTagBaseC* bitsPerSample = nullptr;
    SDKTagBaseC* mode = nullptr;
    SDKTagBaseC* compression = nullptr;
    SDKTagBaseC* group3Options = nullptr;
    SDKTagBaseC* photoMetric = nullptr;
    SDKTagBaseC* colorReductMethod = nullptr;
    SDKTagBaseC* scanBitsPerPixel = nullptr;
    SDKTagBaseC* modeLimit = nullptr;

    // Scan control.
    SDKTagBaseC* useOldAffects = nullptr;
    SDKTagBaseC* nopageTimeout = nullptr;
    SDKTagBaseC* jobSepDetected = nullptr;
    SDKTagBaseC* detectJobSep = nullptr;
    SDKTagBaseC* busyIndicator = nullptr;  // 5632

    // Resolution and scan area: all "must".
    SDKTagBaseC* xResolution = nullptr;
    SDKTagBaseC* yResolution = nullptr;
    SDKTagBaseC* units = nullptr;
    SDKTagBaseC* pageSize = nullptr;
    SDKTagBaseC* xPosition = nullptr;
    SDKTagBaseC* yPosition = nullptr;
    SDKTagBaseC* imageWidth = nullptr;
    SDKTagBaseC* imageLength = nullptr;
    SDKTagBaseC* xPositionInch = nullptr;
    SDKTagBaseC* yPositionInch = nullptr;
    SDKTagBaseC* imageWidthInch = nullptr;
    SDKTagBaseC* imageLengthInch = nullptr;

    // Brightness and contrast: all "must".
    SDKTagBaseC* brightness = nullptr;
    SDKTagBaseC* brightnessAuto = nullptr;
    SDKTagBaseC* brightnessManual = nullptr;
    SDKTagBaseC* contrast = nullptr;
    SDKTagBaseC* contrastAuto = nullptr;
    SDKTagBaseC* contrastManual = nullptr;

    // Page counters.
    SDKTagBaseC* counterEnable = nullptr;  // 5777
    SDKTagBaseC* counters[4] = {};         // 1412, 1770, 1771, 1772

    // Deskew and black borders.
    SDKTagBaseC* blackBorderRemoval = nullptr;
    SDKTagBaseC* deskew = nullptr;
    SDKTagBaseC* deskewFillColor = nullptr;
    SDKTagBaseC* deskewDirection = nullptr;
    SDKTagBaseC* blackBorderColorThreshold = nullptr;
    SDKTagBaseC* blackBorderColorContrast = nullptr;
    SDKTagBaseC* blackBorderGreyThreshold = nullptr;
    SDKTagBaseC* blackBorderGreyContrast = nullptr;

    // Device choice and network set-up (found when the driver loads).
    SDKTagBaseC* scannerId = nullptr;
    SDKTagBaseC* wiaHandle = nullptr;
    SDKTagBaseC* config1 = nullptr;
    SDKTagBaseC* networkNetworkConfig = nullptr;
    SDKTagBaseC* networkLocalConfig = nullptr;
    SDKTagBaseC* networkSharedConfig = nullptr;
    SDKTagBaseC* networkAddServerType = nullptr;
    SDKTagBaseC* networkAddServerName = nullptr;
    SDKTagBaseC* networkAddShareName = nullptr;
    SDKTagBaseC* networkAddServerPort = nullptr;
    SDKTagBaseC* networkAddServerIP = nullptr;
    SDKTagBaseC* networkAddUserName = nullptr;
    SDKTagBaseC* networkAddTimeout = nullptr;
    SDKTagBaseC* networkDisableNetworking = nullptr;
    SDKTagBaseC* networkDisableNetworkingDialog = nullptr;

    // Presets and the custom page size.
    SDKTagBaseC* profileNameSelectUpdate = nullptr;
    SDKTagBaseC* profileNameSelect = nullptr;
    SDKTagBaseC* profileNewDescription = nullptr;
    SDKTagBaseC* profileNewName = nullptr;
    SDKTagBaseC* profileSetupName = nullptr;
    SDKTagBaseC* profileDialogUpdate = nullptr;
    SDKTagBaseC* customPageSizeWidthInch = nullptr;
    SDKTagBaseC* customPageSizeLengthInch = nullptr;

    // Gamma editor.
    SDKTagBaseC* enableCustomGamma = nullptr;
    SDKTagBaseC* gammaSelection = nullptr;
    SDKTagBaseC* activeGrabberIndex = nullptr;
    SDKTagBaseC* activeGrabberValue = nullptr;
    SDKTagBaseC* gammaGrabbers[4] = {};  // grey, red, green, blue
    SDKTagBaseC* softwareGamma[4] = {};  // grey, red, green, blue
    SDKTagBaseC* linkGammaCurves = nullptr;
    SDKTagBaseC* gammaList = nullptr;
    SDKTagBaseC* newGammaName = nullptr;
};
