#include "transport/network/share_routes.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <utility>

#include "core/isis.h"
#include "core/text.h"
#include "platform/elevated_share.h"
#include "platform/kernel_handles.h"
#include "platform/net_share.h"
#include "transport/sti_device.h"  // RunsUnderWow64

namespace {

constexpr const char* SHARING_PROGRAM = "derider\\rodediv.exe";
constexpr const char* ELEVATED_VERB = "runas";
constexpr const char* CREATE_COMMAND = "S";
constexpr const char* DELETE_COMMAND = "U";
constexpr DWORD PROGRAM_SUCCEEDED = 0;
constexpr size_t GUID_TEXT_LENGTH = 40;

// The extended bind options carry the owner window of the elevation prompt.
static_assert(sizeof(BIND_OPTS3) == 36);

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::wstring Widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

template <class Proc>
Proc EntryOf(const OwnedLibrary& library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library.get(), name)));
}

// Starts the sharing program elevated and waits for it, without limit: the user may take a
// while to answer the elevation prompt.
int32_t RunSharingProgram(const std::string& parameters) {
    const std::string program = SharingProgramPath();
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = nullptr;
    info.lpVerb = ELEVATED_VERB;
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info) || !info.hProcess) return PIX_ERR_FILEOPEN;
    const OwnedHandle process(info.hProcess);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode) || exitCode != PROGRAM_SUCCEEDED)
        return PIX_ERR_FILEOPEN;
    return 0;
}

// COM for the calling thread while it lives. A thread already in another threading mode keeps
// it, and is left as it was.
class ComScope {
public:
    ComScope() {
        const HRESULT result = CoInitialize(nullptr);
        m_bOwned = SUCCEEDED(result);
        m_bUsable = m_bOwned || result == RPC_E_CHANGED_MODE;
    }
    ~ComScope() {
        if (m_bOwned) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool Usable() const { return m_bUsable; }

private:
    bool m_bOwned = false;
    bool m_bUsable = false;
};

struct ComReleaser {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using ShareObject = std::unique_ptr<IElevatedShare, ComReleaser>;

// Runs `call` on the elevated share object; 0 when binding and call both answer 0.
template <class Call>
int32_t WithShareObject(Call call) {
    const ComScope com;
    if (!com.Usable()) return PIX_ERR_FILEOPEN;
    void* object = nullptr;
    if (CreateElevatedShareObject(nullptr, CLSID_ElevatedShare, IID_IElevatedShare, &object) != S_OK ||
        !object)
        return PIX_ERR_FILEOPEN;
    const ShareObject share(static_cast<IElevatedShare*>(object));
    return call(*share) == S_OK ? 0 : PIX_ERR_FILEOPEN;
}

}  // namespace

ShareRoute ChooseShareRoute() {
    if (!IsWindowsVistaOrLater()) return ShareRoute::ShareFunctions;
    return RunsUnderWow64() ? ShareRoute::SharingProgram : ShareRoute::ShareObject;
}

std::string SharingProgramPath() {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string path = windows;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + SHARING_PROGRAM;
}

int32_t CreateNetworkShare(std::string& path, std::string& share, const std::string& remark) {
    path = AsciiUpperCase(std::move(path));
    share = AsciiUpperCase(std::move(share));
    switch (ChooseShareRoute()) {
        case ShareRoute::SharingProgram:
            return CreateShareWithProgram(path, share, remark);
        case ShareRoute::ShareFunctions:
            return CreateShareWithFunctions(path, share, remark);
        case ShareRoute::ShareObject:
            break;
    }
    return CreateShareWithObject(path, share, remark);
}

int32_t DeleteNetworkShare(const std::string& share) {
    switch (ChooseShareRoute()) {
        case ShareRoute::SharingProgram:
            return DeleteShareWithProgram(share);
        case ShareRoute::ShareFunctions:
            return DeleteShareWithFunctions(share);
        case ShareRoute::ShareObject:
            break;
    }
    return DeleteShareWithObject(share);
}

int32_t CreateShareWithProgram(const std::string& path, const std::string& share, const std::string& remark) {
    return RunSharingProgram(std::string(CREATE_COMMAND) + ' ' + Quoted(path) + ' ' + Quoted(share) + ' ' +
                             Quoted(remark));
}

int32_t DeleteShareWithProgram(const std::string& share) {
    return RunSharingProgram(std::string(DELETE_COMMAND) + ' ' + Quoted(share));
}

int32_t CreateShareWithFunctions(const std::string& path, const std::string& share,
                                 const std::string& remark) {
    const OwnedLibrary netapi(LoadLibraryA(NETAPI_LIBRARY));
    if (const auto add = EntryOf<NetShareAddProc>(netapi, NET_SHARE_ADD)) {
        std::wstring name = Widen(share), wideRemark = Widen(remark), widePath = Widen(path);
        SHARE_INFO_2 record{};
        record.shi2_netname = name.data();
        record.shi2_type = SHARE_TYPE_DISK_TREE;
        record.shi2_remark = wideRemark.data();
        record.shi2_permissions = SHARE_PERMISSION_READ;
        record.shi2_max_uses = SHARE_USES_UNLIMITED;
        record.shi2_current_uses = 0;
        record.shi2_path = widePath.data();
        record.shi2_passwd = nullptr;
        DWORD errorParameter = 0;
        return static_cast<int32_t>(
            add(nullptr, NET_SHARE_LEVEL_2, reinterpret_cast<LPBYTE>(&record), &errorParameter));
    }
    const OwnedLibrary svrapi(LoadLibraryA(SVRAPI_LIBRARY));
    if (const auto add = EntryOf<SvrNetShareAddProc>(svrapi, NET_SHARE_ADD)) {
        std::string ansiRemark = remark, ansiPath = path;
        share_info_50 record{};
        CopyTextBounded(record.shi50_netname, share.c_str(), sizeof record.shi50_netname);
        record.shi50_type = SHARE_TYPE_DISK_TREE;
        record.shi50_flags = SHARE50_READ_ONLY | SHARE50_PERSISTENT;
        record.shi50_remark = ansiRemark.data();
        record.shi50_path = ansiPath.data();
        return static_cast<int32_t>(
            add(nullptr, NET_SHARE_LEVEL_50, reinterpret_cast<const char*>(&record), sizeof record));
    }
    return PIX_ERR_FILEOPEN;
}

int32_t DeleteShareWithFunctions(const std::string& share) {
    const OwnedLibrary netapi(LoadLibraryA(NETAPI_LIBRARY));
    if (const auto remove = EntryOf<NetShareDelProc>(netapi, NET_SHARE_DEL)) {
        std::wstring name = Widen(share);
        remove(nullptr, name.data(), 0);
        return 0;
    }
    const OwnedLibrary svrapi(LoadLibraryA(SVRAPI_LIBRARY));
    if (const auto remove = EntryOf<SvrNetShareDelProc>(svrapi, NET_SHARE_DEL))
        remove(nullptr, share.c_str(), 0);
    return 0;
}

int32_t CreateShareWithObject(const std::string& path, const std::string& share, const std::string& remark) {
    const std::wstring widePath = Widen(path), name = Widen(share), wideRemark = Widen(remark);
    return WithShareObject([&](IElevatedShare& object) {
        return object.CreateShare(widePath.c_str(), name.c_str(), wideRemark.c_str());
    });
}

int32_t DeleteShareWithObject(const std::string& share) {
    const std::wstring name = Widen(share);
    return WithShareObject([&](IElevatedShare& object) { return object.DeleteShare(name.c_str()); });
}

HRESULT CreateElevatedShareObject(HWND owner, REFCLSID classId, REFIID interfaceId, void** object) {
    wchar_t classText[GUID_TEXT_LENGTH] = L"";
    StringFromGUID2(classId, classText, static_cast<int>(GUID_TEXT_LENGTH));
    const std::wstring moniker = std::wstring(ELEVATION_MONIKER_PREFIX) + classText;
    BIND_OPTS3 options{};
    options.cbStruct = sizeof options;
    options.dwClassContext = CLSCTX_LOCAL_SERVER;
    options.hwnd = owner;
    return CoGetObject(moniker.c_str(), &options, interfaceId, object);
}
