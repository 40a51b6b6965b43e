#pragma once
// The model's driver class: the framework's driver with the transport chain, the model's 307
// tags and the model's scan state. One object per loaded driver instance.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/model_state.h"
#include "engine/scan_job_settings.h"
#include "settings/model_tags.h"
#include "settings/tags/barcode_tags.h"
#include "settings/tags/cleanup_tags.h"
#include "settings/tags/dropout_tags.h"
#include "settings/tags/format_tags.h"
#include "settings/tags/image_mode_tags.h"
#include "settings/tags/imprinter_tags.h"
#include "settings/tags/network_tags.h"
#include "settings/tags/page_size_tags.h"
#include "settings/tags/paper_feed_tags.h"
#include "settings/tags/preset_tags.h"
#include "settings/tags/rotation_tags.h"
#include "settings/tags/scan_control_tags.h"
#include "settings/tags/tone_tags.h"
#include "settings/tags/tone_view_tags.h"
#include "settings/tags/window_tags.h"
#include "transport/sdk_base.h"

class SDK_DRIVERC : public SDKBaseC {
public:
    SDK_DRIVERC();
    ~SDK_DRIVERC() override;

    bool IsInDialog() override { return m_dialog.inDialog != 0; }

    // A tag of the model by its place in the table; PIX_ERR_NOTAG when the model lacks it.
    SDKTagBaseC& Tag(ModelTag tag) const;
    template <class T>
    T& TagAs(ModelTag tag) const {
        return dynamic_cast<T&>(Tag(tag));
    }

    // Engine callbacks ------------------------------------------------------------------
    // The model's life cycle and message override (engine/model_lifecycle.cpp).
    int32_t HandleMessage(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2) override;
    void NewDriver() override;
    int32_t StartDriver() override;
    void EndDriver() override;
    // True for the still-image devices of this model only.
    bool MatchDeviceName(const StiDeviceNameStruct& device) override;
    // The still-image transport's check, made silent: a failed device command never raises.
    void CheckError(int32_t code, int32_t request) override;
    // Loads the maker's libraries and opens the scanner; false when the libraries did not load.
    bool LoadDriverDll();
    void UnloadDriverDll();
    // Brings the side image tags and second-window tags into line with the image modes.
    void SyncImageWindowTags();
    // Throws the ISIS code of a device library's failure (0 returns) and keeps it, with its text, as
    // the pending device error (engine/device_errors.cpp).
    void ThrowPixelError(int32_t deviceCode);
    // Throws an ISIS code the engine decided on (0 returns), tracing its name first
    // (engine/device_errors.cpp).
    void ThrowPixelStatus(int32_t code);
    // The host chain's text of an ISIS code; empty when it has none.
    std::string HostErrorText(int32_t code);
    // Records the batch's settings in isistag.ini (engine/isis_tag_ini.cpp).
    void WriteIsisTagIni();
    // The model's configuration table (engine/config_table.cpp).
    ConfigRow* GetConfigTable() override;

    // The model's tags, by group. The table lists them in the model's order, whatever the
    // order of the groups here.
    ImageModeTags imageMode{this};
    WindowTags windows{this};
    ToneTags tone{this};
    ToneViewTags toneViews{this};
    FormatTags format{this};
    PaperFeedTags paperFeed{this};
    PresetTags presets{this};
    DropoutTags dropout{this};
    RotationTags rotation{this};
    CleanupTags cleanup{this};
    BarcodeTags barcode{this};
    ImprinterTags imprinter{this};
    ScanControlTags scanControl{this};
    PageSizeTags pageSize{this};
    NetworkTags network{this};

protected:
    // The engine's state, zero when the driver object is made.
    //
    // Threads: the scan thread writes the batch flag and the pending error; the host's thread
    // reads them in the message override, only to decide whether to report the pending error.
    int32_t m_iPageCounter = 0;               // the page being scanned
    std::atomic<int32_t> m_iPendingError{0};  // ISIS code of the last device error, 0 for none
    std::string m_szPendingErrorText;
    bool m_bSimulated = false;  // the simulated device stands in for a scanner that did not open
    std::atomic<bool> m_bInBatch{false};
    // Loading of the maker's libraries was done: set before the load is tried, cleared by the unload.
    bool m_bLibrariesLoaded = false;
    ScanJobSettings m_jobSettings{};
    std::string m_szScannerName;  // the scanner's model name as the device reports it
    std::string m_szDefaultPageSize;
    std::string m_szSetscanPath;  // the per-user setscan.ini, found at each library load

private:
    // Puts the tag table in the model's order and resolves the ModelTag pointers.
    void OrderTagTable();

    std::array<SDKTagBaseC*, kModelTagCount> m_modelTags{};
};
