// The driver's life cycle: load (framework tags get their ids and defaults), the configuration
// check (which model, on which device), start (every tag gets its id, values and defaults, the
// managers are made and the device lock is taken), end.

#include <windows.h>

#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/scanner_choice.h"
#include "core/scoped.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "pipeline/ip_manager.h"
#include "platform/isis_runtime.h"
#include "ui/gamma/gamma_manager.h"
#include "ui/dialogs/help.h"

namespace {

// The tags the framework treats as its own: they get ids and defaults at load, not at start.
constexpr std::array<const char*, 37> kFrameworkTagNames = {
    "ScannerID",
    "Configurations",
    "Rescan",
    "Config_1",
    "Config_2",
    "Config_3",
    "Config_4",
    "DefaultPageSize",
    "CopyrightYear",
    "CopyrightInfo",
    "SelectedDeviceText",
    "NetworkConnectionInfo",
    "NetworkYieldProc",
    "NetworkYieldProcParam",
    "NetworkSocketHandle",
    "NetworkSocketTimeout",
    "NetworkNetworkConfig",
    "NetworkLocalConfig",
    "NetworkSharedConfig",
    "NetworkLocalSelected",
    "NetworkSharedSelected",
    "NetworkNetworkSelected",
    "NetworkAddServerType",
    "NetworkAddServerName",
    "NetworkAddServerIP",
    "NetworkAddServerPort",
    "NetworkAddShareName",
    "NetworkAddUserName",
    "NetworkAddTimeout",
    "NetworkPortNumberText",
    "NetworkIPText",
    "NetworkDisableNetworking",
    "NetworkDisableNetworkingDialog",
    "ProfileUseAdvancedConfig",
    "SupportsCitrix",
    "NotUsingCitrix",
    "WiaHandle",
};

// Besides the configuration choices and the scanner id, a start keeps the values of this id.
constexpr uint16_t TAG_ID_UNUSED = 0x7FFF;

// The first paper check of a start must not wait for the one before it.
constexpr DWORD PAPER_CHECK_HEADSTART_MS = 3600000;
// One look at what is already chosen, one more after the configure dialog; a failure on the last
// pass is raised instead of asking again.
constexpr int CONFIGURATION_PASSES = 2;
// Model texts from the scanner choice, the ScannerID tag and the settings file are all cut to this
// length; connections are not cut.
constexpr size_t MODEL_TEXT_LIMIT = 127;
// The spaces belong to the separator, so a model name that merely contains the letters "on" is not
// split.
constexpr const char* CONNECTION_SEPARATOR = " on ";
constexpr int32_t BARCODE_ENGINE_DEFAULT = 1;
// Only this exact value switches the library off; SetUpImageProcessing does not treat other
// non-zero values as on.
constexpr int32_t NO_PIXM_LIBRARY_ON = 1;
constexpr const char* FILTER_MODULE = "zozizivu";
constexpr uint32_t DEVICE_LAYER_FLAGS = 0;
// The device time-outs while the driver looks for its scanner and once it has started.
constexpr int32_t DEFAULT_LIST_TIMEOUT_MS = 1000;
// Replaces the shorter list time-out once CheckConfiguration has found the device; a START_TIMEOUT
// entry in the driver options section takes precedence.
constexpr int32_t DEFAULT_START_TIMEOUT_MS = 25000;

// Tells DefaultAllTagsForStart which tags to leave alone. These hold the choice CheckConfiguration
// has just worked with, so defaulting them would lose the scanner that was found. The range is
// inclusive: ids 1536 to 1540 are kept, 1541 is not. Rescan is recognised by its name, not by an
// id.
bool KeepsValueOverStart(SDKTagBaseC& tag) {
    const uint16_t id = tag.GetID();
    if (id >= TagId::Configurations && id <= TagId::ConfigurationsLast) return true;
    if (id == TagId::ScannerId || id == TAG_ID_UNUSED) return true;
    return std::strcmp(tag.GetName(), "Rescan") == 0;
}

// Counts bytes, not characters; a text of exactly the limit stays whole.
std::string Cut(std::string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// Both parts are needed to open a device; TryConfiguration gives up when either is empty.
struct ModelAndConnection {
    std::string model;
    std::string connection;
};

// "model on connection", split at the last separator that has a connection after it, as the
// scanner choice writes it; nothing for a text without a model before it.
std::optional<ModelAndConnection> SplitScannerChoice(const std::string& text) {
    // Searching from the right lets a model name contain the separator itself: "A on B on usb1"
    // gives model "A on B" and connection "usb1". Only this last separator is tried, so a text
    // that ends with it gives nothing, even if an earlier one exists.
    const size_t separator = text.rfind(CONNECTION_SEPARATOR);
    if (separator == std::string::npos || separator == 0) return std::nullopt;
    // For "ScanX on usb1" the separator is at 5 and is 4 long, so the connection starts at 9 and
    // runs to the end at 13.
    const size_t connection = separator + std::strlen(CONNECTION_SEPARATOR);
    if (connection >= text.size()) return std::nullopt;
    return ModelAndConnection{Cut(text.substr(0, separator), MODEL_TEXT_LIMIT), text.substr(connection)};
}

// The configure dialog needs an owner: the active window, else the host's main window where
// the usual hosts are known by it.
HWND FindDialogParent() {
    // GetActiveWindow sees only windows of the calling thread, so it is null when the host calls
    // from a thread that has no active window. The result may still be null after both searches;
    // the dialog then gets no owner.
    HWND parent = GetActiveWindow();
    if (parent) return parent;
    SDKPrint("No parent window found, probably capture, trying to locate Capture dialog");
    // This search goes by window class with any title; the one further down goes by title with any
    // class.
    parent = FindWindowA("CaptureMain", nullptr);
    SDKPrint("FindWindow returned %04x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(parent)));
    if (parent) return parent;
    SDKPrint("No parent window found, probably exchange, trying to locate Exchange dialog");
    parent = FindWindowA(nullptr, "Acrobat Exchange");
    SDKPrint("FindWindow returned %04x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(parent)));
    return parent;
}

}  // namespace

// The deleters are defined here because the three classes are complete in this file, so delete
// runs their destructors.
void SDKDriverBaseC::OwnedPartDeleter::operator()(CIPManager* manager) const { delete manager; }
void SDKDriverBaseC::OwnedPartDeleter::operator()(CGammaManager* manager) const { delete manager; }
void SDKDriverBaseC::OwnedPartDeleter::operator()(SDKHelpC* help) const { delete help; }

// Decides which half of the life cycle sets a tag up: a name in the list gets its id and
// Initialize in NewDriver, any other name in StartDriver. The comparison is exact and
// case-sensitive, so a model tag whose name differs in case is treated as the model's own.
bool SDKDriverBaseC::IsFrameworkTagName(const char* name) const {
    for (const char* frameworkName : kFrameworkTagNames) {
        if (std::strcmp(frameworkName, name) == 0) return true;
    }
    return false;
}

// Made on first use and owned by m_pHelp. Later calls return the same object, so both rounds of
// SetUpHelp change one help object.
SDKHelpC& SDKDriverBaseC::Help() {
    if (!m_pHelp) m_pHelp.reset(new SDKHelpC);
    return *m_pHelp;
}

// Runs twice: at load with the driver options section, and at start with the section of the model
// found. The second run sets flags, enabling and help file again, so the model's values replace
// the general ones. Without a HELP_FLAGS entry the flags are 0 and help is disabled.
void SDKDriverBaseC::SetUpHelp(const SDKConfigTableC& config) {
    const int32_t flags = config.GetLong(ConfigKey::HELP_FLAGS, 0);
    Help().SetFlags(flags);
    Help().Enable((flags & HelpFlag::Enabled) != 0);
    Help().FindHelpFile(m_moduleBaseNameUpper.c_str(), config.GetString(ConfigKey::HELP_FILE, ""));
}

// Load ------------------------------------------------------------------------------------

void SDKDriverBaseC::NewDriver() {
    SDKPrintMask(LogMask::ISIS_MSG, "NewDriver\n");
    SDKLocScopeC localisation(this);
    const std::string localisationFile = GetDriverBaseName() + ".loc";
    QlLoadLocalizationFile(localisationFile.c_str());
    SetUpHelp(ConfigSection(CONFIG_DRIVER_OPTIONS_SECTION));
    AfterHelpSetup();
    // Only the framework tags are set up here. The configuration check reads the scanner id and
    // the scanner choice before StartDriver gives the other tags their ids, so these must be ready
    // from load on.
    InitializeFrameworkTags();
    CacheNetworkTagPointers();
    SDKPrintMask(LogMask::ISIS_MSG, "Done w/NewDriver\n");
    // From here on the driver is back in its state before a start: no thresholder, no image
    // manager, no open filter pipe. StartDriver builds these again.
    m_thresholder.Unload();
    m_bDriverStarted = false;
    m_dialog.tagDebugMode = false;
    m_pIPManager.reset();
    CloseModulePipe(m_pixmPipe);
}

// The loop takes the rows by reference because wTagID is written into the table itself.
// StartDriver fills that field for the remaining rows.
void SDKDriverBaseC::InitializeFrameworkTags() {
    for (SDKTagEntry& row : m_tagTable) {
        if (!IsFrameworkTagName(row.tag->GetName())) continue;
        row.tag->Initialize();
        row.wTagID = row.tag->GetID();
        row.tag->SetAllDefaults();
    }
}

// These pointers are needed before CacheTagPointers runs. config1 above all: CheckConfiguration,
// ForgetDeviceList and the configure dialog all use it while the start is still looking for a
// device. Its users allow for null.
void SDKDriverBaseC::CacheNetworkTagPointers() {
    m_tags.wiaHandle = FindTagByName("WiaHandle");
    m_tags.config1 = FindTagByName("Config_1");
    m_tags.networkNetworkConfig = FindTagByName("NetworkNetworkConfig");
    m_tags.networkLocalConfig = FindTagByName("NetworkLocalConfig");
    m_tags.networkSharedConfig = FindTagByName("NetworkSharedConfig");
    m_tags.networkAddServerType = FindTagByName("NetworkAddServerType");
    m_tags.networkAddServerName = FindTagByName("NetworkAddServerName");
    m_tags.networkAddShareName = FindTagByName("NetworkAddShareName");
    m_tags.networkAddServerPort = FindTagByName("NetworkAddServerPort");
    m_tags.networkAddServerIP = FindTagByName("NetworkAddServerIP");
    m_tags.networkAddUserName = FindTagByName("NetworkAddUserName");
    m_tags.networkAddTimeout = FindTagByName("NetworkAddTimeout");
    m_tags.networkDisableNetworking = FindTagByName("NetworkDisableNetworking");
    m_tags.networkDisableNetworkingDialog = FindTagByName("NetworkDisableNetworkingDialog");
}

// Configuration check -----------------------------------------------------------------------

void SDKDriverBaseC::CheckConfiguration() {
    // Sets the last check back by one hour. DWORD arithmetic wraps, which does no harm: at tick
    // 60000 this stores 4291427296, and an unsigned difference taken at that same tick is still
    // 3600000.
    m_scan.paperCheckTime = GetTickCount() - PAPER_CHECK_HEADSTART_MS;
    // Returning normally means that a device is open and matches its model; otherwise an error
    // leaves this loop. Each pass starts with a fresh error, so a code from the first look is not
    // reported for the second.
    for (int pass = 1; pass <= CONFIGURATION_PASSES; ++pass) {
        IsisError error = 0;
        if (TryConfiguration(pass, error)) return;
        // Runs after either pass fails, and so before the configure dialog opens.
        ForgetDeviceList();
        // An error from opening the device says more than "not configured", so it goes first. The
        // general code covers the cases where no open failed: no model or connection, an unknown
        // model, or a device that does not match.
        if (pass == CONFIGURATION_PASSES) Raise(error ? error : PIX_ERR_NOTCONFIGURED);
        SDKPrint("Driver needs to be configured - preparing to display configure dialog.");
        RunConfigureDialogForAllModels();
    }
}

// Returns true with the device open, its config section selected and the ScannerID tag set to the
// model. On false the device is not left open by this look, and error is set only if Open failed.
bool SDKDriverBaseC::TryConfiguration(int pass, IsisError& error) {
    // The scanner choice names model and device; a model without a device, or a second look,
    // takes both from the settings file, where the configure dialog leaves them.
    const std::string section = GetDriverBaseName();
    SDKTagBaseC* scannerId = FindTag(TagId::ScannerId);
    // The tag supplies a model only; its connection stays empty until one of the sources below
    // fills it.
    ModelAndConnection chosen{scannerId ? Cut(scannerId->GetAscii(), MODEL_TEXT_LIMIT) : std::string(), {}};
    std::optional<ModelAndConnection> fromChoice;
    if (m_tags.config1) fromChoice = SplitScannerChoice(m_tags.config1->GetAscii());
    // A complete scanner choice wins on both passes, ahead of the settings file.
    if (fromChoice) {
        chosen = *fromChoice;
    } else if (chosen.model.empty() || pass > 1) {
        // On the first pass the file is read only when ScannerID is empty too. With a ScannerID
        // but no complete choice, the connection stays empty, this look ends below and the
        // configure dialog follows.
        chosen.model = Cut(ReadSetscanText(section.c_str(), "Model"), MODEL_TEXT_LIMIT);
        chosen.connection = ReadSetscanText(section.c_str(), "Connection");
    }
    if (chosen.model.empty() || chosen.connection.empty()) return false;

    const std::optional<int32_t> modelSection = FindModelSection(chosen.model);
    if (!modelSection) return false;
    // Must come before ModelConfig is read below, as the match values belong to this model's
    // section.
    SelectConfigSection(*modelSection);

    // The result is not needed: false only means that the layer was already initialised, as on a
    // second pass.
    InitializeDeviceLayer();
    try {
        Open(chosen.connection.c_str());
    } catch (IsisError code) {
        // A network device that is set up wrongly is the user's to fix; no dialog can help.
        if (code == PIX_ERR_BADNETSETUP || code == PIX_ERR_HANDSHAKE) throw;
        // Handed to CheckConfiguration, which raises it if this was the last pass. The two network
        // codes rethrown above skip both the dialog and the second look and end the start.
        error = code;
        return false;
    }
    const SDKConfigTableC config = ModelConfig();
    const char* pattern = config.GetString(ConfigKey::MATCH_PATTERN, "");
    // Match is required of every device. A simulated one then skips IsDeviceAccepted, which a real
    // one must also pass.
    if (Match(pattern, config.GetString(ConfigKey::MATCH_MASK, ""),
              config.GetLong(ConfigKey::MATCH_LENGTH, 36)) &&
        (m_bSimulatedDevice || IsDeviceAccepted(pattern))) {
        // Stores the name that was really matched, which may have come from the choice or the
        // settings file. The tag keeps it through the defaulting of the start, and
        // StackFilterModule passes it on.
        if (scannerId) TagSetAscii(TagId::ScannerId, chosen.model.c_str());
        return true;
    }
    // The device did open but is the wrong one; it is closed so that the next look can open
    // another.
    Close();
    return false;
}

// The position in the model list is also the offset of the config section: a match at index 2
// gives CONFIG_DRIVER_OPTIONS_SECTION + 2. List and sections must therefore stay in the same
// order. The first matching name wins.
std::optional<int32_t> SDKDriverBaseC::FindModelSection(const std::string& model) {
    const std::vector<std::string>& models = GetResourceStringList();
    for (size_t i = 0; i < models.size(); ++i) {
        if (IsSameModelName(models[i].c_str(), model.c_str())) {
            return CONFIG_DRIVER_OPTIONS_SECTION + static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

// Initialises the device layer once until EndDriver clears the flag; true means that this call did
// it. The time-out is set only then, so a further call does not shorten the one StartDriver has
// set.
bool SDKDriverBaseC::InitializeDeviceLayer() {
    if (m_bDeviceInitialised) return false;
    Initialize(DEVICE_LAYER_FLAGS);
    SetTimeout(ConfigSection(CONFIG_DRIVER_OPTIONS_SECTION)
                   .GetLong(ConfigKey::LIST_TIMEOUT, DEFAULT_LIST_TIMEOUT_MS));
    // Set only after Initialize and SetTimeout have returned. If either throws, the flag stays
    // false and the next call tries again.
    m_bDeviceInitialised = true;
    return true;
}

// Shares its flag with InitializeDeviceLayer, so whichever runs first decides: after this one, the
// other returns at once and sets no list time-out.
bool SDKDriverBaseC::InitializeDeviceLayerWithoutTimeout() {
    if (m_bDeviceInitialised) return false;
    Initialize(DEVICE_LAYER_FLAGS);
    m_bDeviceInitialised = true;
    return true;
}

// dynamic_cast gives null both for a missing tag and for a tag of another class, so either case
// does nothing.
void SDKDriverBaseC::ForgetDeviceList() {
    if (auto* choice = dynamic_cast<SDKScannerChoiceC*>(m_tags.config1)) choice->ForgetDeviceList();
}

void SDKDriverBaseC::RunConfigureDialogForAllModels() {
    auto* choice = dynamic_cast<SDKScannerChoiceC*>(m_tags.config1);
    if (choice) choice->SetAllModels(true);
    // Turns the all-models setting off on every way out, also when an exception leaves the dialog.
    // Left on, it would outlast the dialog in the choice object.
    ScopeExit allModels([choice] {
        if (choice) choice->SetAllModels(false);
    });
    try {
        // Whatever the dialog answers, the second look decides.
        ConfigureDialog(FindDialogParent());
    } catch (IsisError code) {
        // An error code from the dialog is only logged, so the second look still takes place and
        // its result decides the start.
        SDKPrint("Configure dialog returned %d", static_cast<int>(code));
    }
}

// Start -----------------------------------------------------------------------------------

int32_t SDKDriverBaseC::StartDriver() {
    // The order matters: the check opens the device and picks the model's section, the
    // capabilities then steer the image manager, and the tags get ids, cached pointers, initial
    // values and defaults in that sequence. A failed configuration check leaves by exception
    // before anything is replaced.
    SDKPrintMask(LogMask::ISIS_MSG, "StartDriver\n");
    CheckConfiguration();
    // A repeated start replaces the managers of the one before.
    m_pIPManager.reset(new CIPManager(this));
    // Has to follow the configuration check, which may set the list time-out while initialising
    // the device layer and would otherwise overwrite this one.
    SetTimeout(ConfigSection(CONFIG_DRIVER_OPTIONS_SECTION)
                   .GetLong(ConfigKey::START_TIMEOUT, DEFAULT_START_TIMEOUT_MS));
    // Fills m_caps, which SetUpImageProcessing and the thresholder and filter steps below read.
    LoadCapabilities();
    SetUpImageProcessing();

    for (SDKTagEntry& row : m_tagTable) {
        SDKPrint("tagid = 0x%x, name = \"%s\"\n", row.tag->GetID(), row.tag->GetName());
        // Framework rows have had their ids since load. The rest must be filled before
        // CacheTagPointers, which looks up many tags by id.
        if (!IsFrameworkTagName(row.tag->GetName())) row.wTagID = row.tag->GetID();
    }
    CacheTagPointers();
    InitializeModelTags();
    DefaultAllTagsForStart();
    // More than one choice means that the sides can be set apart: both, front and back count 3 and
    // give true, a single entry gives false. Without a choice object the flag keeps its former
    // value.
    if (std::unique_ptr<SDKChoiceBaseC> sides = m_tags.window->GetChoice()) {
        m_bPerSideWindows = sides->GetCount() > 1;
    }

    if (m_caps.softwareThreshold) {
        m_thresholder.Load();
    } else {
        // Needed for a repeated start, where the thresholder may still be loaded from a model that
        // used it.
        m_thresholder.Unload();
    }
    SetUpHelp(ModelConfig());
    AfterHelpSetup();
    m_pGammaManager.reset(new CGammaManager(this));
    // Comes after the tag pointers are cached and the defaults are set, as the module is told the
    // scanner id from its tag. If the module does not load, the start goes on without it.
    if (m_caps.driverOptions & FilterOption::StackModule) StackFilterModule();

    m_bDriverStarted = true;
    // A refused lock leaves nothing for PixMain to release.
    const int32_t locked = Lock();
    // PixMain releases the start's lock when the start message returns.
    m_bReleaseDeviceLock = true;
    return locked;
}

// Needs the image manager and the loaded capabilities. A model with driver options but no image
// processing can still switch the pixmap library off, but gets no barcode engine set. The barcode
// option is set in every case, to false when its bit is missing.
void SDKDriverBaseC::SetUpImageProcessing() {
    if (m_caps.driverOptions != 0 || m_caps.imageProcessing != 0) {
        if (m_caps.noPixmLibrary == NO_PIXM_LIBRARY_ON) m_pIPManager->SetNoPixmLibrary(true);
        if (m_caps.imageProcessing != 0) m_pIPManager->SetBarcodeEngine(m_caps.barcodeEngine);
    }
    m_pIPManager->SetBarcodeOption((m_caps.imageProcessing & BarcodeSupport::ManagerOption) != 0);
}

void SDKDriverBaseC::StackFilterModule() {
    // Any result but 0 is a failure; it is logged and the entry calls below are skipped, since
    // there is no module to receive them.
    if (const int32_t result = OpenModulePipe(m_pixmPipe, FILTER_MODULE); result != 0) {
        char text[ERROR_TEXT_SIZE] = "";
        GetErrorText(this, result, text, false);
        SDKPrintMask(LogMask::FILT_THRD, "Error loading zozizivu.pxn: %s", text);
        return;
    }
    // The module learns which scanner and which driver it works for.
    const std::string scannerId = m_tags.scannerId ? m_tags.scannerId->GetAscii() : std::string();
    // Mind the crossed ids: the module gets the driver's scanner id under ScannerModel, and the
    // driver's name in upper case under ScannerId. Both strings are named locals so that their
    // pointers stay valid during the calls.
    m_pixmPipe.entry(m_pixmPipe.handle, PIX_TAG_SET_ASCII, TagId::ScannerModel, ValueOf(scannerId.c_str()));
    const std::string driverName = AsciiUpperCase(GetDriverBaseName());
    m_pixmPipe.entry(m_pixmPipe.handle, PIX_TAG_SET_ASCII, TagId::ScannerId, ValueOf(driverName.c_str()));
}

// Runs after all rows have ids and before the model's tags are initialised. Pointers fetched with
// Find are for tags a model may lack and need a null test, as with scannerId in StackFilterModule;
// StartDriver uses window, fetched with Get, without one.
void SDKDriverBaseC::CacheTagPointers() {
    TagPointers& t = m_tags;
    t.window = GetTagByName("Window");
    t.subWindow = FindTagByName("SubWindow");
    t.windowCountFront = FindTagByName("WindowCountFront");
    t.windowCountBack = FindTagByName("WindowCountBack");
    t.subWindowCount = FindTagByName("SubWindowCount");
    t.snapCoords = FindTagByName("SnapCoords");
    t.zoomLevel = FindTag(TagId::ZoomLevel);
    t.subWindowSelect = FindTag(TagId::SubWindowSelect);
    t.scanType = FindTag(TagId::ScanType);
    t.scanOrientation = FindTag(TagId::ScanOrientation);
    t.dataOrientation = FindTag(TagId::DataOrientation);
    t.totalOrientation = FindTagByName("TotalOrientation");

    t.filterEnabled = FindTag(TagId::FilterEnabled);
    t.filterParameters = FindTag(TagId::FilterParameters);
    t.anyFilterEnabled = FindTagByName("AnyFilterEnabled");
    t.anyFilterConfigureDlg = FindTagByName("AnyFilterConfigureDlg");
    t.barcodeEnabled = FindTagByName("BarcodeEnabled");
    t.barcodeParameters = FindTagByName("BarcodeParameters");
    t.barType = FindTag(TagId::BarType);
    t.patchcodeEnabled = FindTagByName("PatchcodeEnabled");
    t.patchcodeParameters = FindTagByName("PatchcodeParameters");
    t.previewSpeed = FindTagByName("PreviewSpeed");

    t.samplesPerPixel = GetTag(TagId::SamplesPerPixel);
    t.bitsPerSample = GetTag(TagId::BitsPerSample);
    t.mode = GetTagByName("Mode");
    t.compression = GetTag(TagId::Compression);
    t.group3Options = FindTag(TagId::Group3Options);
    t.photoMetric = GetTag(TagId::PhotoMetric);
    t.colorReductMethod = FindTag(TagId::ColorReductMethod);
    t.scanBitsPerPixel = FindTag(TagId::ScanBitsPerPixel);
    t.modeLimit = FindTag(TagId::ModeLimit);
    t.useOldAffects = FindTag(TagId::UseOldAffects);
    t.nopageTimeout = FindTag(TagId::NopageTimeout);
    t.jobSepDetected = FindTag(TagId::JobSepDetected);
    t.detectJobSep = FindTag(TagId::DetectJobSep);

    t.xResolution = GetTag(TagId::XResolution);
    t.yResolution = GetTag(TagId::YResolution);
    t.units = GetTagByName("Units");
    t.pageSize = GetTag(TagId::PageSize);
    t.xPosition = GetTag(TagId::XPosition);
    t.yPosition = GetTag(TagId::YPosition);
    t.imageWidth = GetTag(TagId::ImageWidth);
    t.imageLength = GetTag(TagId::ImageLength);
    t.xPositionInch = GetTagByName("XPositionInch");
    t.yPositionInch = GetTagByName("YPositionInch");
    t.imageWidthInch = GetTagByName("ImageWidthInch");
    t.imageLengthInch = GetTagByName("ImageLengthInch");
    t.brightness = GetTag(TagId::Brightness);
    t.brightnessAuto = GetTagByName("BrightnessAuto");
    t.brightnessManual = GetTagByName("BrightnessManual");
    t.contrast = GetTag(TagId::Contrast);
    t.contrastAuto = GetTagByName("ContrastAuto");
    t.contrastManual = GetTagByName("ContrastManual");

    t.busyIndicator = FindTag(TagId::BusyIndicator);
    t.counterEnable = FindTag(TagId::CounterEnable);
    // The position in the id list is the counter's index: ids 1412, 1770, 1771 and 1772 go to
    // counters 0 to 3.
    for (size_t i = 0; i < std::size(TagId::Counters); ++i) t.counters[i] = FindTag(TagId::Counters[i]);
    t.blackBorderRemoval = FindTagByName("BlackBorderRemoval");
    t.deskew = FindTagByName("Deskew");
    t.deskewFillColor = FindTagByName("DeskewFillColor");
    t.deskewDirection = FindTagByName("DeskewDirection");
    t.blackBorderColorThreshold = FindTagByName("BlackBorderColorThreshold");
    t.blackBorderColorContrast = FindTagByName("BlackBorderColorContrast");
    t.blackBorderGreyThreshold = FindTagByName("BlackBorderGreyThreshold");
    t.blackBorderGreyContrast = FindTagByName("BlackBorderGreyContrast");
    t.scannerId = FindTag(TagId::ScannerId);

    t.profileNameSelectUpdate = FindTagByName("ProfileNameSelectUpdate");
    t.profileNameSelect = FindTagByName("ProfileNameSelect");
    t.profileNewDescription = FindTagByName("ProfileNewDescription");
    t.profileNewName = FindTagByName("ProfileNewName");
    t.profileSetupName = FindTagByName("ProfileSetupName");
    t.profileDialogUpdate = FindTagByName("ProfileDialogUpdate");
    t.customPageSizeWidthInch = FindTagByName("CustomPageSizeWidthInch");
    t.customPageSizeLengthInch = FindTagByName("CustomPageSizeLengthInch");
    t.enableCustomGamma = FindTagByName("EnableCustomGamma");
    t.gammaSelection = FindTagByName("GammaSelection");
    t.activeGrabberIndex = FindTagByName("ActiveGrabberIndex");
    t.activeGrabberValue = FindTagByName("ActiveGrabberValue");
    // One of each per channel: grey, red, green, blue.
    constexpr const char* kGammaGrabbers[] = {"GammaGrabbersGray", "GammaGrabbersRed", "GammaGrabbersGreen",
                                              "GammaGrabbersBlue"};
    constexpr const char* kSoftwareGamma[] = {"SoftwareGammaGray", "SoftwareGammaRed", "SoftwareGammaGreen",
                                              "SoftwareGammaBlue"};
    // Adding a channel to only one side stops the build here, instead of writing past a member
    // array or leaving pointers unset.
    static_assert(std::size(kGammaGrabbers) == std::extent_v<decltype(t.gammaGrabbers)> &&
                  std::size(kSoftwareGamma) == std::extent_v<decltype(t.softwareGamma)>);
    // One index serves both lists, so their channel order must stay the same.
    for (size_t i = 0; i < std::size(kGammaGrabbers); ++i) {
        t.gammaGrabbers[i] = FindTagByName(kGammaGrabbers[i]);
        t.softwareGamma[i] = FindTagByName(kSoftwareGamma[i]);
    }
    t.linkGammaCurves = FindTagByName("LinkGammaCurves");
    t.gammaList = FindTagByName("GammaList");
    t.newGammaName = FindTagByName("NewGammaName");
}

// Framework tags are skipped because NewDriver has initialised them. The guard is a named local so
// that it lasts through the whole loop; an unnamed one would end at once.
void SDKDriverBaseC::InitializeModelTags() {
    const ScopedValue<bool> settingAll = SettingAllTags();
    for (const SDKTagEntry& row : m_tagTable) {
        if (!IsFrameworkTagName(row.tag->GetName())) row.tag->Initialize();
    }
}

void SDKDriverBaseC::DefaultAllTagsForStart() {
    // Defaulting must not change which device the driver thinks it has.
    ScopedValue<bool> simulated(m_bSimulatedDevice, m_bSimulatedDevice);
    for (const SDKTagEntry& row : m_tagTable) {
        // This covers framework tags as well: NetworkPortNumberText, for instance, returns to its
        // default at each start, while Config_1 and ScannerID keep their values. Tags that are not
        // initialised are passed over.
        if (row.tag->IsInitialized() && !KeepsValueOverStart(*row.tag)) row.tag->SetAllDefaults();
    }
}

// End -------------------------------------------------------------------------------------

void SDKDriverBaseC::EndDriver() {
    SDKPrintMask(LogMask::ISIS_MSG, "EndDriver\n");
    if (m_pPaintCallback) {
        // The member is cleared before the call, so the host hears of the removal once, even if
        // its callback leads back into the driver.
        const PaintCallback callback = std::exchange(m_pPaintCallback, nullptr);
        callback(PAINT_EVENT_REMOVED, 0, m_lPaintUserValue);
    }
    // The managers go below; no page of an open batch may still need them, and no thread of
    // one may outlive the driver.
    ScanAheadClearInternal();
    // The flag is set by both ways of initialising the layer, so Terminate runs only after a
    // completed one. Clearing it lets the next start initialise the layer again, with the list
    // time-out.
    if (m_bDeviceInitialised) {
        Terminate();
        m_bDeviceInitialised = false;
    }
    m_thresholder.Unload();
    m_pIPManager.reset();
    SDKPrintMask(LogMask::ISIS_MSG, "EndDriver 2\n");
    Close();
    SDKPrintMask(LogMask::ISIS_MSG, "EndDriver 3\n");
    m_pGammaManager.reset();
    // The filter pipe goes last, after the image manager and the gamma manager.
    CloseModulePipe(m_pixmPipe);
}
