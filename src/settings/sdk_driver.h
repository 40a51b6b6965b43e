#pragma once
// The model's driver class: the framework's driver with the transport chain, the model's 307
// tags and the model's scan state. One object per loaded driver instance.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/image_records.h"
#include "engine/model_state.h"
#include "engine/scan_job_settings.h"
#include "platform/critical_section.h"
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
    // The model's scan steps, called by the framework's scan loop on the scan thread
    // (engine/scan_callbacks.cpp). The paper question also comes from the host's thread.
    void ScanBatchStart(uint32_t flags) override;
    void ScanPageStart(uint32_t flags) override;
    void ScanForwardTags(uint32_t flags) override;
    void ScanReadData(std::unique_ptr<SDKMsgC>& message, uint32_t flags) override;
    void ScanPageFinish(uint32_t flags) override;
    void ScanBatchFinish(uint32_t flags) override;
    void ScanCancel(uint32_t flags) override;
    void ScanStop(uint32_t flags) override;
    bool ScanPageLoaded(uint32_t flags) override;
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
    // Every dialog kind opens the model's settings sheet (engine/pages/page_handlers.cpp).
    void GetDialogTemplate(int32_t kind, std::string& text, bool& isSheet, int32_t& flags) override;
    // The model reads no filter list: its filter manager stays empty.
    void LoadFilterList() override {}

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
    // The imprints number the pages of a stack, not of a batch: the digital imprint's counter
    // and its first-page rule, and the external imprinter's first value, count from
    // m_iStackPagesBefore + m_iPageCounter. A host without scan-ahead opens a batch per sheet,
    // so those batches are one stack. The count grows by a batch's pages at its finish when the
    // batch ran without scan-ahead and ended after a whole page, neither cancelled nor stopped:
    // the paper goes on. It goes back to 0 at the finish of every other batch (the feeder ran
    // out, a cancel or stop, a failure, a batch with scan-ahead, which numbers its stack itself),
    // when the paper question finds the feeder empty, and with a new driver object. Written on
    // the scan thread, and by the paper question on the host's thread while no batch runs.
    std::atomic<int32_t> m_iStackPagesBefore{0};
    bool m_bPageWentOut = false;              // the batch's latest page was sent to its last byte
    std::atomic<int32_t> m_iPendingError{0};  // ISIS code of the last device error, 0 for none
    // The pending device error's text: written with the code on the scan thread, read on the
    // host's thread when it reports the code.
    std::string PendingErrorText() const;
    void SetPendingErrorText(std::string text);
    mutable CriticalSection m_pendingErrorLock;
    std::string m_szPendingErrorText;  // guarded by m_pendingErrorLock
    bool m_bSimulated = false;  // the simulated device stands in for a scanner that did not open
    std::atomic<bool> m_bInBatch{false};
    // Loading of the maker's libraries was done: set before the load is tried, cleared by the unload.
    bool m_bLibrariesLoaded = false;
    ScanJobSettings m_jobSettings{};
    // The page being handed out: the image (owned by the image steps), its frame, its size and
    // the bytes already sent.
    uint8_t* m_pPageImage = nullptr;
    const PendingTone* m_pPageTone = nullptr;  // what the image's bytes go through on their way out
    ImageFrame m_PageFrame{};
    uint32_t m_dwPageBytes = 0;
    uint32_t m_dwBytesSent = 0;
    std::string m_szScannerName;  // the scanner's model name as the device reports it
    std::string m_szDefaultPageSize;
    std::string m_szSetscanPath;  // the per-user setscan.ini, found at each library load

private:
    // Steps of the batch start (engine/scan_callbacks.cpp).
    enum class FormatKind { Bitonal, Grey, Colour };
    // The kind of image the ISIS format tags ask for.
    FormatKind FormatKindOfTags();
    void TraceBatchFormat(int32_t scanType);
    void MapTestHostBrightnessContrast();
    void DeriveModesFromFormat(int32_t scanType);
    void DecideImageModes(ScanJobSettings& job, int32_t scanType);
    void ApplyWindowLatch(ScanJobSettings& job, int32_t maxPages);
    void ApplyDitherChoice(const ScanJobSettings& job, int32_t scanType);
    void FillJobSettings(ScanJobSettings& job);
    ImageFrame RequestedFrame(const ScanJobSettings& job);
    void StartBatchBarcodes(const ScanJobSettings& job);
    // The batch's end decides whether the next batch goes on with the same stack.
    void CountStackPages();

    // Puts the tag table in the model's order and resolves the ModelTag pointers.
    void OrderTagTable();

    std::array<SDKTagBaseC*, kModelTagCount> m_modelTags{};
};
