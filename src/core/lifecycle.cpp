// The driver's life cycle: load (framework tags get their ids and defaults), start (every tag
// gets its id, values and defaults, and the device lock is taken), end.

#include <windows.h>

#include <array>
#include <cstring>
#include <utility>

#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/isis_runtime.h"

namespace {

// The tags the framework treats as its own: they get ids and defaults at load, not at start.
constexpr std::array<const char*, 37> kFrameworkTagNames = {
    "ScannerID", "Configurations", "Rescan", "Config_1", "Config_2", "Config_3", "Config_4", "DefaultPageSize",
    "CopyrightYear", "CopyrightInfo", "SelectedDeviceText", "NetworkConnectionInfo", "NetworkYieldProc",
    "NetworkYieldProcParam", "NetworkSocketHandle", "NetworkSocketTimeout", "NetworkNetworkConfig",
    "NetworkLocalConfig", "NetworkSharedConfig", "NetworkLocalSelected", "NetworkSharedSelected",
    "NetworkNetworkSelected", "NetworkAddServerType", "NetworkAddServerName", "NetworkAddServerIP",
    "NetworkAddServerPort", "NetworkAddShareName", "NetworkAddUserName", "NetworkAddTimeout",
    "NetworkPortNumberText", "NetworkIPText", "NetworkDisableNetworking", "NetworkDisableNetworkingDialog",
    "ProfileUseAdvancedConfig", "SupportsCitrix", "NotUsingCitrix", "WiaHandle",
};

// Tags whose values a start keeps: the configuration choices and the scanner id.
constexpr uint16_t TAG_ID_CONFIGURATIONS_FIRST = 1536;
constexpr uint16_t TAG_ID_CONFIGURATIONS_LAST = 1540;
constexpr uint16_t TAG_ID_SCANNER_ID = 1290;
constexpr uint16_t TAG_ID_UNUSED = 0x7FFF;
constexpr uint16_t TAG_ID_USE_OLD_AFFECTS = 5374;
constexpr uint16_t TAG_ID_JOB_SEP_DETECTED = 1448;
constexpr uint16_t TAG_ID_COUNTER_ENABLE = 5777;
constexpr uint16_t TAG_ID_CONFIG_1 = 1537;

bool KeepsValueOverStart(SDKTagBaseC& tag) {
    const uint16_t id = tag.GetID();
    if (id >= TAG_ID_CONFIGURATIONS_FIRST && id <= TAG_ID_CONFIGURATIONS_LAST) return true;
    if (id == TAG_ID_SCANNER_ID || id == TAG_ID_UNUSED) return true;
    return std::strcmp(tag.GetName(), "Rescan") == 0;
}

}  // namespace

bool SDKDriverBaseC::IsFrameworkTagName(const char* name) const {
    for (const char* frameworkName : kFrameworkTagNames) {
        if (std::strcmp(frameworkName, name) == 0) return true;
    }
    return false;
}

void SDKDriverBaseC::NewDriver() {
    SDKPrintMask(LogMask::ISIS_MSG, "NewDriver\n");
    SDKLocScopeC localisation(this);
    const std::string localisationFile = GetDriverBaseName() + ".loc";
    QlLoadLocalizationFile(localisationFile.c_str());
    AfterHelpSetup();
    InitializeFrameworkTags();
    m_tags.config1 = FindTag(TAG_ID_CONFIG_1);
    SDKPrintMask(LogMask::ISIS_MSG, "Done w/NewDriver\n");
    m_bDriverStarted = false;
    m_dialog.showTagIds = false;
    m_pixmPipe = ChainEntry{};
}

void SDKDriverBaseC::InitializeFrameworkTags() {
    for (SDKTagEntry& row : m_tagTable) {
        if (!IsFrameworkTagName(row.tag->GetName())) continue;
        row.tag->Initialize();
        row.wTagID = row.tag->GetID();
        row.tag->SetAllDefaults();
    }
}

int32_t SDKDriverBaseC::StartDriver() {
    SDKPrintMask(LogMask::ISIS_MSG, "StartDriver\n");
    for (SDKTagEntry& row : m_tagTable) {
        SDKPrint("tagid = 0x%x, name = \"%s\"\n", row.tag->GetID(), row.tag->GetName());
        if (!IsFrameworkTagName(row.tag->GetName())) row.wTagID = row.tag->GetID();
    }
    CacheTagPointers();
    InitializeModelTags();
    DefaultAllTagsForStart();
    if (std::unique_ptr<SDKChoiceBaseC> sides = m_tags.window->GetChoice()) {
        m_bPerSideWindows = sides->GetCount() > 1;
    }

    m_bDriverStarted = true;
    try {
        Lock();
    } catch (IsisError) {
        // The count went up before the transport refused: balance it here, once.
        try {
            Unlock();
        } catch (IsisError) {
        }
        throw;
    }
    // PixMain releases the start's lock when the start message returns.
    m_bReleaseDeviceLock = true;
    return 0;
}

void SDKDriverBaseC::CacheTagPointers() {
    m_tags.window = GetTagByName("Window");
    m_tags.useOldAffects = FindTag(TAG_ID_USE_OLD_AFFECTS);
    m_tags.jobSepDetected = FindTag(TAG_ID_JOB_SEP_DETECTED);
    m_tags.counterEnable = FindTag(TAG_ID_COUNTER_ENABLE);
    m_tags.scannerId = FindTag(TAG_ID_SCANNER_ID);
    m_tags.profileNameSelect = FindTagByName("ProfileNameSelect");
}

void SDKDriverBaseC::InitializeModelTags() {
    ScopedValue<bool> settingAll(m_bSettingAll, true);
    for (const SDKTagEntry& row : m_tagTable) {
        if (!IsFrameworkTagName(row.tag->GetName())) row.tag->Initialize();
    }
}

void SDKDriverBaseC::DefaultAllTagsForStart() {
    // Defaulting must not change which device the driver thinks it has.
    ScopedValue<bool> simulated(m_bSimulatedDevice, m_bSimulatedDevice);
    for (const SDKTagEntry& row : m_tagTable) {
        if (row.tag->IsInitialized() && !KeepsValueOverStart(*row.tag)) row.tag->SetAllDefaults();
    }
}

void SDKDriverBaseC::EndDriver() {
    SDKPrintMask(LogMask::ISIS_MSG, "EndDriver\n");
    if (m_pPaintCallback) {
        const PaintCallback callback = std::exchange(m_pPaintCallback, nullptr);
        callback(PAINT_EVENT_REMOVED, 0, m_lPaintUserValue);
    }
    if (m_bDeviceInitialised) Terminate();
    SDKPrintMask(LogMask::ISIS_MSG, "EndDriver 2\n");
    Close();
    SDKPrintMask(LogMask::ISIS_MSG, "EndDriver 3\n");
}
