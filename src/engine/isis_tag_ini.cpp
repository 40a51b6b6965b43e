// isistag.ini: the record of every batch's settings, one section per scanner name, in the
// SAVEPATH folder; at trace level 2 and above each record is also copied into the trace log.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/model_globals.h"
#include "engine/trace_log.h"
#include "platform/kernel_handles.h"
#include "settings/sdk_driver.h"

namespace {

constexpr const char* ISIS_TAG_INI = "isistag.ini";

// One key of the record, a field of the settings or one of the texts written between them.
enum class RecordText { None, PageSizeName, ImprinterText, ImprinterCounter };
struct RecordKey {
    const char* key;
    int32_t ScanJobSettings::*field;
    RecordText text = RecordText::None;
};

// clang-format off
#define FIELD(name) RecordKey{#name, &ScanJobSettings::name}
#define RECORD_TEXT(name) RecordKey{#name, nullptr, RecordText::name}
// clang-format on

// In the order the record is written; MultifeedReaction is not recorded.
const RecordKey kRecordKeys[] = {
    FIELD(Mode),
    FIELD(Feeder),
    FIELD(ScanType),
    FIELD(XResolution),
    FIELD(XPosition),
    FIELD(YPosition),
    FIELD(ImageWidth),
    FIELD(ImageLength),
    FIELD(BothSide),
    FIELD(FrontImageMode),
    FIELD(BackImageMode),
    FIELD(FrontCount),
    FIELD(BackCount),
    FIELD(FrontBinary),
    FIELD(BackBinary),
    FIELD(FrontGray),
    FIELD(BackGray),
    FIELD(FrontColor),
    FIELD(BackColor),
    FIELD(FrontNoneColor),
    FIELD(BackNoneColor),
    FIELD(FrontAutoColor),
    FIELD(BackAutoColor),
    FIELD(FrontBinaryThreshold),
    FIELD(BackBinaryThreshold),
    FIELD(FrontGrayThreshold),
    FIELD(BackGrayThreshold),
    FIELD(FrontBinarySensitivity),
    FIELD(BackBinarySensitivity),
    FIELD(FrontAutoColorSensitivity),
    FIELD(BackAutoColorSensitivity),
    FIELD(FrontColorBrightness),
    FIELD(BackColorBrightness),
    FIELD(FrontGrayBrightness),
    FIELD(BackGrayBrightness),
    FIELD(FrontBinaryBrightness),
    FIELD(BackBinaryBrightness),
    FIELD(FrontColorContrast),
    FIELD(BackColorContrast),
    FIELD(FrontGrayContrast),
    FIELD(BackGrayContrast),
    FIELD(ColorResolution),
    FIELD(GrayResolution),
    FIELD(BinaryResolution),
    FIELD(FrontColorInvert),
    FIELD(BackColorInvert),
    FIELD(FrontGrayInvert),
    FIELD(BackGrayInvert),
    FIELD(FrontBinaryInvert),
    FIELD(BackBinaryInvert),
    FIELD(PaperSource),
    FIELD(PageSize),
    RECORD_TEXT(PageSizeName),
    FIELD(ScanAhead),
    FIELD(ScanAheadMaxPages),
    FIELD(AutoCrop),
    FIELD(BarcodeDetection),
    FIELD(PageOrientation),
    FIELD(FeedOrientation),
    FIELD(MergeOption),
    FIELD(BinaryDropout),
    FIELD(BinaryDropoutMode),
    FIELD(BinaryDropoutThreshold),
    FIELD(GrayDropout),
    FIELD(GrayDropoutMode),
    FIELD(GrayDropoutThreshold),
    FIELD(BinaryDropoutRed),
    FIELD(BinaryDropoutGreen),
    FIELD(BinaryDropoutBlue),
    FIELD(GrayDropoutRed),
    FIELD(GrayDropoutGreen),
    FIELD(GrayDropoutBlue),
    FIELD(LengthDetection),
    FIELD(UltrasonicDetection),
    FIELD(MultifeedStopScan),
    FIELD(UltrasonicSensor),
    FIELD(UltrasonicSensitivity),
    FIELD(PowerSaving),
    FIELD(PowerOff),
    FIELD(TransportTimeout),
    FIELD(TrayPosition),
    FIELD(StapleDetection),
    FIELD(ThinPaper),
    FIELD(PunchHoleRemoval),
    FIELD(BlankPageRemoval),
    FIELD(Rotation),
    FIELD(AutoOrientationMode),
    FIELD(SplitImage),
    FIELD(FlipSide),
    FIELD(Mirror),
    FIELD(BlankPageThreshold),
    FIELD(BlankPageSize),
    FIELD(BackgroundProcessing),
    FIELD(BackgroundSmooth),
    FIELD(BackgroundRemoval),
    FIELD(BackgroundSensitivity),
    FIELD(NoiseNumber),
    FIELD(NoiseRedius),
    FIELD(LineRemoval),
    FIELD(LineRemovalLength),
    FIELD(DigitalImprinter),
    FIELD(ImprinterPrintAll),
    FIELD(ImprinterCounterDigits),
    FIELD(ImprinterDateTime),
    FIELD(ImprinterFont),
    FIELD(ImprinterFontAttribute),
    FIELD(ImprinterOrientation),
    FIELD(ImprinterPosition),
    FIELD(ImprinterXOffset),
    FIELD(ImprinterYOffset),
    FIELD(ImprinterDateSeparator),
    FIELD(ImprinterTimeSeparator),
    RECORD_TEXT(ImprinterText),
    RECORD_TEXT(ImprinterCounter),
    FIELD(ExternalImprinter),
    FIELD(CleanPrinthead),
    FIELD(ExternalImprinterPosition),
};

#undef FIELD
#undef RECORD_TEXT

std::string ReadWholeFile(const std::string& path) {
    OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        content.append(buffer, read);
    return content;
}

void AppendWholeFile(const std::string& path, const std::string& content) {
    OwnedHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

// A text of a fixed field, up to its terminator or its end.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

void SDK_DRIVERC::WriteIsisTagIni() {
    const std::string path = SavedFilePath(ISIS_TAG_INI);
    if (path.empty()) return;
    const ScanJobSettings& settings = m_jobSettings;
    const char* section = m_szScannerName.c_str();
    for (const RecordKey& key : kRecordKeys) {
        std::string value;
        switch (key.text) {
            case RecordText::None: {
                char number[16];
                snprintf(number, sizeof number, "%d", static_cast<int>(settings.*key.field));
                value = number;
                break;
            }
            case RecordText::PageSizeName:
                value = Tag(ModelTag::PageSize).GetAscii();
                break;
            case RecordText::ImprinterText:
                value = FieldText(settings.ImprinterText, sizeof settings.ImprinterText);
                break;
            case RecordText::ImprinterCounter:
                value = FieldText(settings.ImprinterCounter, sizeof settings.ImprinterCounter);
                break;
        }
        WritePrivateProfileStringA(section, key.key, value.c_str(), path.c_str());
    }
    if (!Trace().Enabled(TraceLevel::ENVIRONMENT)) return;
    if (const std::string log = SavedFilePath(TRACE_FILE); !log.empty())
        AppendWholeFile(log, ReadWholeFile(path));
}
