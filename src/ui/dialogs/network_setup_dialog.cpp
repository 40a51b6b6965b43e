// The network set-up sheet and the handlers its templates name:
//
//   PPG_SCANNETWORK        the configured connections; Add opens DLG_ADDNETWORKSCANNER, Edit,
//                          Remove and Verify work on the selected connection
//   PPG_SCANLOCAL          the local scanners and the shared ones; Share opens DLG_SHARESCANNER,
//                          Stop Sharing ends the selected share
//
// The sheet runs without a transaction of the tags' values. Instead the Network page keeps a
// copy of the driver's whole setscan.ini section from its start, and a cancelled sheet writes it
// back: connections added, edited or removed are kept by OK and undone by Cancel. Shares live in
// other files, so Cancel does not undo them; sharing or stopping a share turns the sheet's
// Cancel into Close to say so.
//
// Threads: the host's thread that runs the sheet; the saved section is the module's, one sheet
// at a time.

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/device_names.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/callconv.h"
#include "platform/kernel_handles.h"
#include "resources/add_network_scanner_dialog.h"
#include "transport/network/connection_files.h"
#include "transport/network/network_setup.h"
#include "transport/network/socket.h"
#include "transport/network_device.h"
#include "ui/dialogs/handler_fence.h"
#include "ui/dialogs/localize.h"

namespace {

constexpr const char* NETWORK_SHEET_CAPTION = ",Zadero Manager for %s";
// A property sheet, without a transaction of the tags' values.
constexpr int32_t NETWORK_SHEET_FLAGS = DialogFlag::PropertySheet | DialogFlag::NoTransaction;
// Edit's dialog tells a cancel from OK, and works on the tags as they are.
constexpr int32_t EDIT_DIALOG_FLAGS = DialogFlag::NoTransaction | DialogFlag::ReportCancel;
// What an exit handler answers to keep its dialog open.
constexpr int32_t KEEP_DIALOG_OPEN = PIX_ERR_CANCEL;

constexpr const char* NETWORK_LIST_TAG = "NetworkNetworkConfig";
constexpr const char* SHARED_LIST_TAG = "NetworkSharedConfig";
constexpr const char* SERVER_TYPE_TAG = "NetworkAddServerType";
constexpr const char* SERVER_NAME_TAG = "NetworkAddServerName";
constexpr const char* SERVER_IP_TAG = "NetworkAddServerIP";
constexpr const char* SERVER_PORT_TAG = "NetworkAddServerPort";
constexpr const char* SHARE_NAME_TAG = "NetworkAddShareName";
constexpr const char* USER_NAME_TAG = "NetworkAddUserName";

constexpr int32_t BY_COMPUTER_NAME = 0;
constexpr int32_t BY_ADDRESS = 1;
constexpr int32_t NO_ENTRY = 0;

// The section is read in steps of this size until it fits; a read that fills the buffer
// answers its size minus 2.
constexpr size_t SECTION_READ_STEP = 512;
constexpr size_t SECTION_FILLED_MARGIN = 2;

constexpr const char* CAPTION = "Network Scanner";
constexpr const char* REMOVE_QUESTION =
    "Are you sure that you want to remove\r\n\r\n%s\r\n\r\nfrom the network scanner list?";
constexpr const char* STOP_SHARING_QUESTION =
    "Are you sure that you want to stop sharing\r\n\r\n%s\r\n\r\non the network?";
constexpr const char* WORKING_TEXT = "The configuration appears to be working properly.";
constexpr const char* NOT_CORRECT_TEXT =
    "The network connection information is not correct.  A connection cannot be established.";
constexpr const char* NOT_ESTABLISHED_TEXT =
    "A network connection could not be established.  The network may be down, the server may not "
    "be running, or the connection information may be incorrect.";

// The networking server holds this mutex while it runs.
constexpr const char* SERVER_MUTEX = "ROROZEZU_MUTEX_OBJECT";
constexpr const char* SERVER_FOLDER = "derider";
constexpr const char* SERVER_PROGRAM = "rorozezu.exe";
constexpr const char* START_SERVER_CAPTION = "Launch ISIS Network Server";
constexpr const char* START_SERVER_QUESTION =
    "The device can only be shared if the ISIS Networking Server is running.  Would you like to run "
    "the ISIS Networking Server now?";

constexpr char PATH_SEPARATOR = '\\';
constexpr const char* TEXT_FIELD = "%s";
constexpr int IPV4_BYTES = 4;

// The driver's section as the Network page found it; none while no page is open.
std::optional<std::vector<char>> g_savedSection;

SDKTagBaseC& Tag(SDKDriverBaseC& driver, const char* name) { return NetworkSetupTag(driver, nullptr, name); }

// The localised text with `text` in place of its "%s"; the text is never read as a format.
std::string WithText(const char* localised, const std::string& text) {
    std::string message = localised;
    const size_t field = message.find(TEXT_FIELD);
    if (field != std::string::npos) message.replace(field, std::strlen(TEXT_FIELD), text);
    return message;
}

// Asks the localised question (with `text` in it) in a box owned by `owner`; true for Yes.
bool Ask(SDKDriverBaseC& driver, HWND owner, const char* question, const std::string& text,
         const char* caption, UINT icon) {
    SDKLocScopeC localisation(&driver);
    const std::string message = WithText(LocalizeWord(question), text);
    const std::string title = LocalizeWord(caption);
    return MessageBoxA(owner, message.c_str(), title.c_str(), icon | MB_YESNO) == IDYES;
}

// Sharing or stopping a share cannot be undone by the sheet's Cancel, which therefore becomes
// Close.
void CancelBecomesClose(HWND sheet) {
    if (!sheet) return;
    SendMessageA(sheet, PSM_CANCELTOCLOSE, 0, 0);
    LocalizeDialog(sheet);
}

std::vector<char> ReadWholeSection(const std::string& section) {
    for (size_t size = SECTION_READ_STEP;; size += SECTION_READ_STEP) {
        std::vector<char> buffer(size, '\0');
        const int read = ReadSetscanSection(section.c_str(), buffer.data(), static_cast<int>(size));
        if (static_cast<size_t>(read) != size - SECTION_FILLED_MARGIN) return buffer;
    }
}

std::string DottedAddress(uint32_t address) {
    // The address is in network byte order: its first byte in memory is the first number.
    uint8_t bytes[IPV4_BYTES];
    std::memcpy(bytes, &address, sizeof bytes);
    std::string text;
    for (int i = 0; i < IPV4_BYTES; ++i) text += (i ? "." : "") + std::to_string(bytes[i]);
    return text;
}

// The address of a list entry: what follows "Network - "; nothing without it.
std::optional<std::string> AddressOf(const std::string& entry) {
    const size_t prefix = entry.find(DeviceNameScheme::NetworkPrefix);
    if (prefix == std::string::npos) return std::nullopt;
    return entry.substr(prefix + std::strlen(DeviceNameScheme::NetworkPrefix));
}

// The add dialog's tags describe the stored connection, for the dialog to change.
void FillAddTags(SDKDriverBaseC& driver, const StoredNetworkConnection& stored) {
    if (const std::optional<std::string> address = AddressOf(stored.connection)) {
        if (const std::optional<NetworkAddress> parsed = ParseNetworkAddress(*address, true)) {
            if (parsed->port != 0) {
                Tag(driver, SERVER_TYPE_TAG).SetLong(0, BY_ADDRESS);
                Tag(driver, SERVER_IP_TAG).SetAscii(DottedAddress(parsed->address).c_str());
                Tag(driver, SERVER_PORT_TAG).SetLong(0, parsed->port);
            } else {
                Tag(driver, SERVER_TYPE_TAG).SetLong(0, BY_COMPUTER_NAME);
                Tag(driver, SERVER_NAME_TAG).SetAscii(parsed->hostName.c_str());
            }
            Tag(driver, SHARE_NAME_TAG).SetAscii(parsed->scannerName.c_str());
        }
    }
    Tag(driver, USER_NAME_TAG).SetAscii(stored.userName.c_str());
}

void EmptyAddTags(SDKDriverBaseC& driver) {
    for (const char* name : {SERVER_NAME_TAG, USER_NAME_TAG, SHARE_NAME_TAG, SERVER_IP_TAG})
        Tag(driver, name).SetAscii("");
    Tag(driver, SERVER_PORT_TAG).SetLong(0, 0);
    Tag(driver, SERVER_TYPE_TAG).SetLong(0, BY_COMPUTER_NAME);
}

// Opens a connection to the server of the address and closes it again; no session is opened.
bool CanConnect(const NetworkAddress& address) {
    try {
        const WinsockSession winsock;
        CSDKWindowsSocket socket;
        socket.ConnectTo(address.address, static_cast<uint16_t>(address.port));
        socket.Close();
        return true;
    } catch (IsisError) {
        return false;
    }
}

bool IsNetworkServerRunning() {
    const OwnedHandle mutex(CreateMutexA(nullptr, FALSE, SERVER_MUTEX));
    // Without a handle nothing can be told: the server is not offered.
    return !mutex || GetLastError() == ERROR_ALREADY_EXISTS;
}

void StartNetworkServer() {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string folder = windows;
    if (folder.empty() || folder.back() != PATH_SEPARATOR) folder += PATH_SEPARATOR;
    folder += SERVER_FOLDER;
    const std::string program = folder + PATH_SEPARATOR + SERVER_PROGRAM;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                       &startup, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

// An exit handler's failure must not close its dialog as if it had succeeded: it is shown, and
// the dialog stays open for the user to try again or cancel.
template <class Handler>
int32_t GuardedExit(SDKDriverBaseC* driver, Handler&& handler) noexcept {
    const int32_t result = GuardedHandler(driver, handler);
    if (result == 0 || result == KEEP_DIALOG_OPEN || !driver) return result;
    try {
        ShowScannerError(driver, result);
    } catch (...) {
    }
    return KEEP_DIALOG_OPEN;
}

int32_t NetworkPageStart(SDKDriverBaseC&) {
    g_savedSection = ReadWholeSection(GetDriverBaseName());
    return 0;
}

int32_t NetworkPageCancelled(SDKDriverBaseC&) {
    if (!g_savedSection) return 0;
    const std::string section = GetDriverBaseName();
    const char* const file = GetSetscanPath();
    WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file);
    WritePrivateProfileSectionA(section.c_str(), g_savedSection->data(), file);
    g_savedSection.reset();
    return 0;
}

int32_t NetworkPageClosed(SDKDriverBaseC&) {
    g_savedSection.reset();
    return 0;
}

int32_t AddNetworkScannerExit(SDKDriverBaseC& driver) {
    const int32_t result = driver.NetworkAddConfig(NETWORK_SETUP_INTERACTIVE);
    driver.UpdateControls(true);
    return result;
}

int32_t ShareScannerExit(SDKDriverBaseC& driver, HWND dialog) {
    // The operation has told the user why it refused.
    if (driver.NetworkShareScanner(NETWORK_SETUP_INTERACTIVE) != 0) return KEEP_DIALOG_OPEN;
    driver.UpdateControls(true);
    CancelBecomesClose(GetParent(dialog));
    if (!IsNetworkServerRunning() &&
        Ask(driver, dialog, START_SERVER_QUESTION, std::string(), START_SERVER_CAPTION, MB_ICONINFORMATION))
        StartNetworkServer();
    return 0;
}

int32_t EditNetDevice(SDKDriverBaseC& driver, HWND window) {
    SDKTagBaseC& list = Tag(driver, NETWORK_LIST_TAG);
    const std::string selected = list.GetAscii();
    EmptyAddTags(driver);
    const std::string section = GetDriverBaseName();
    const std::unique_ptr<SDKChoiceBaseC> choice = list.GetChoice();
    const int32_t number = choice ? choice->FindText(selected.c_str(), nullptr) : NO_ENTRY;
    const std::optional<StoredNetworkConnection> stored =
        number == NO_ENTRY ? std::nullopt : ReadNetworkConnection(number, section.c_str());
    if (stored) FillAddTags(driver, *stored);
    // OK has added the edited connection as a new entry (the old one was there all along, so
    // an unchanged connection is refused as a duplicate); only then does the old one go.
    if (driver.DoDialog(GetParent(window), DLG_ADD_NETWORK_SCANNER, EDIT_DIALOG_FLAGS) == 0 && stored)
        WriteNetworkConnection(number, section.c_str(), std::string(), std::string());
    list.GetChoice();  // the list as it is now
    return 0;
}

int32_t DeleteNetDevice(SDKDriverBaseC& driver, HWND window) {
    const std::string selected = Tag(driver, NETWORK_LIST_TAG).GetAscii();
    if (!Ask(driver, window, REMOVE_QUESTION, selected, CAPTION, MB_ICONQUESTION)) return 0;
    return driver.NetworkDeleteConfig(0);
}

int32_t VerifyNetDevice(SDKDriverBaseC& driver) {
    const std::optional<std::string> address = AddressOf(Tag(driver, NETWORK_LIST_TAG).GetAscii());
    if (address && !address->empty()) {
        const std::optional<NetworkAddress> parsed = ParseNetworkAddress(*address, false);
        if (parsed && parsed->address != INADDR_NONE && parsed->port != 0 && !parsed->scannerName.empty()) {
            if (CanConnect(*parsed)) {
                ShowNetworkMessage(driver, WORKING_TEXT);
                return 0;
            }
        } else {
            ShowNetworkMessage(driver, NOT_CORRECT_TEXT);
        }
    }
    ShowNetworkMessage(driver, NOT_ESTABLISHED_TEXT);
    return 0;
}

int32_t StopSharingNetDevice(SDKDriverBaseC& driver, HWND window) {
    // "<scanner> (shared as \\COMPUTER\SHARE)"
    const std::string selected = Tag(driver, SHARED_LIST_TAG).GetAscii();
    if (!Ask(driver, window, STOP_SHARING_QUESTION, selected, CAPTION, MB_ICONQUESTION)) return 0;
    const size_t separator = selected.rfind(PATH_SEPARATOR);
    if (separator != std::string::npos) {
        std::string share = selected.substr(separator + 1);
        if (!share.empty()) share.pop_back();  // the closing parenthesis
        const int32_t stopped =
            driver.NetworkStopSharing(static_cast<int32_t>(reinterpret_cast<uintptr_t>(share.c_str())), 0);
        // A share that stays is no change that Cancel could not undo.
        if (stopped != 0)
            ShowScannerError(&driver, stopped);
        else
            CancelBecomesClose(GetParent(GetParent(window)));
    }
    driver.UpdateControls(true);
    return 0;
}

}  // namespace

int32_t SDKDriverBaseC::NetworkSetupDialog(HWND window, int32_t flags) {
    const char* const pages = GetNetworkPageList();
    if (!pages) Raise(PIX_ERR_SOFTWARE);
    std::string sheet = pages;
    if (sheet.find(',') == std::string::npos) sheet += LocalizeWord(this, NETWORK_SHEET_CAPTION);
    return DoDialog(window, sheet.c_str(), flags | NETWORK_SHEET_FLAGS);
}

int32_t SDKDriverBaseC::NetworkOpenDialog(int32_t parent, int32_t flags) {
    const int32_t result = NetworkSetupDialog(
        reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(parent))), flags);
    // Closing the sheet either way is the host's answer; a sheet that could not be shown is not.
    return result == PIX_ERR_CANCEL ? 0 : result;
}

extern "C" {

int32_t ISISAPI PPG_SCANNETWORK_start(SDKDriverBaseC* driver, HWND /*page*/) {
    return GuardedHandler(driver, NetworkPageStart);
}
int32_t ISISAPI PPG_SCANNETWORK_exit(SDKDriverBaseC* driver, HWND /*window*/) {
    return GuardedHandler(driver, NetworkPageClosed);
}
int32_t ISISAPI PPG_SCANNETWORK_exitcancel(SDKDriverBaseC* driver, HWND /*window*/) {
    return GuardedHandler(driver, NetworkPageCancelled);
}
// Activating and leaving the page: both exports share this body.
int32_t ISISAPI PPG_SCANNETWORK_activate(SDKDriverBaseC* /*driver*/, HWND /*page*/) { return 0; }

int32_t ISISAPI DLG_ADDNETWORKSCANNER_exit(SDKDriverBaseC* driver, HWND /*dialog*/) {
    return GuardedExit(driver, AddNetworkScannerExit);
}
int32_t ISISAPI DLG_SHARESCANNER_exit(SDKDriverBaseC* driver, HWND dialog) {
    return GuardedExit(driver, [dialog](SDKDriverBaseC& d) { return ShareScannerExit(d, dialog); });
}

int32_t ISISAPI SDKEditNetDevice(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [window](SDKDriverBaseC& d) { return EditNetDevice(d, window); });
}
int32_t ISISAPI SDKDeleteNetDevice(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [window](SDKDriverBaseC& d) { return DeleteNetDevice(d, window); });
}
int32_t ISISAPI SDKVerifyNetDevice(SDKDriverBaseC* driver, HWND /*window*/) {
    return GuardedHandler(driver, VerifyNetDevice);
}
int32_t ISISAPI SDKStopSharingNetDevice(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [window](SDKDriverBaseC& d) { return StopSharingNetDevice(d, window); });
}

}  // extern "C"
