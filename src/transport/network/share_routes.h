#pragma once
// The Windows file shares through which a shared scanner is published, and the three ways of
// making them:
//
//   the sharing program  Windows 6 or later, and this 32-bit process runs on 64-bit Windows:
//                        rodediv.exe of the Windows directory's derider folder, started
//                        elevated ("runas"), with S "path" "share" "remark" or U "share";
//                        exit code 0 is success
//   the share functions  before Windows 6: NetShareAdd and NetShareDel of NETAPI32.DLL, or of
//                        SVRAPI.DLL where that is missing
//   the share object     Windows 6 or later in a native process: the elevated share object
//
// Each way is a function of its own; CreateNetworkShare and DeleteNetworkShare choose one.

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <string>

enum class ShareRoute { SharingProgram, ShareFunctions, ShareObject };

ShareRoute ChooseShareRoute();

// 0, PIX_ERR_FILEOPEN, or (the share functions) the error NetShareAdd answers. The path and the
// share name are made upper case where the caller holds them, as Windows keeps share names.
int32_t CreateNetworkShare(std::string& path, std::string& share, const std::string& remark);
// 0 or PIX_ERR_FILEOPEN; the share functions' answer is not examined.
int32_t DeleteNetworkShare(const std::string& share);

// The ways themselves; the texts as they are to be shared.
int32_t CreateShareWithProgram(const std::string& path, const std::string& share, const std::string& remark);
int32_t DeleteShareWithProgram(const std::string& share);
int32_t CreateShareWithFunctions(const std::string& path, const std::string& share,
                                 const std::string& remark);
int32_t DeleteShareWithFunctions(const std::string& share);
int32_t CreateShareWithObject(const std::string& path, const std::string& share, const std::string& remark);
int32_t DeleteShareWithObject(const std::string& share);

// The sharing program's path: the Windows directory, then derider\rodediv.exe.
std::string SharingProgramPath();

// Binds "Elevation:Administrator!new:{class}" as a local server with `owner` as the window of the
// elevation prompt; the COM result of the binding.
HRESULT CreateElevatedShareObject(HWND owner, REFCLSID classId, REFIID interfaceId, void** object);
