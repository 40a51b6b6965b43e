#pragma once
// The Windows file-share functions the driver uses before Windows 6, loaded when needed:
// NetShareAdd and NetShareDel of NETAPI32.DLL (wide texts, level 2), or, where that library is
// missing, of SVRAPI.DLL (ANSI texts, level 50).

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr const char* NETAPI_LIBRARY = "NETAPI32.DLL";
constexpr const char* SVRAPI_LIBRARY = "SVRAPI.DLL";
constexpr const char* NET_SHARE_ADD = "NetShareAdd";
constexpr const char* NET_SHARE_DEL = "NetShareDel";

constexpr DWORD NET_SHARE_LEVEL_2 = 2;
constexpr short NET_SHARE_LEVEL_50 = 50;
constexpr DWORD SHARE_TYPE_DISK_TREE = 0;
constexpr DWORD SHARE_PERMISSION_READ = 0x01;
constexpr DWORD SHARE_USES_UNLIMITED = 0xFFFFFFFF;

// The share record of level 2.
struct SHARE_INFO_2 {
    LPWSTR shi2_netname;
    DWORD shi2_type;
    LPWSTR shi2_remark;
    DWORD shi2_permissions;
    DWORD shi2_max_uses;
    DWORD shi2_current_uses;
    LPWSTR shi2_path;
    LPWSTR shi2_passwd;
};
static_assert(sizeof(SHARE_INFO_2) == 32 && offsetof(SHARE_INFO_2, shi2_permissions) == 12);
static_assert(offsetof(SHARE_INFO_2, shi2_path) == 24 && offsetof(SHARE_INFO_2, shi2_passwd) == 28);

// The share record of level 50: fixed texts of the short-name era.
constexpr size_t SHARE50_NAME_LENGTH = 12;     // characters of a share name
constexpr size_t SHARE50_PASSWORD_LENGTH = 8;  // characters of a share password
constexpr uint16_t SHARE50_READ_ONLY = 0x0001;
constexpr uint16_t SHARE50_PERSISTENT = 0x0100;

struct share_info_50 {
    char shi50_netname[SHARE50_NAME_LENGTH + 1];
    uint8_t shi50_type;
    uint16_t shi50_flags;
    char* shi50_remark;
    char* shi50_path;
    char shi50_rw_password[SHARE50_PASSWORD_LENGTH + 1];
    char shi50_ro_password[SHARE50_PASSWORD_LENGTH + 1];
};
static_assert(sizeof(share_info_50) == 44 && offsetof(share_info_50, shi50_type) == 13);
static_assert(offsetof(share_info_50, shi50_flags) == 14 && offsetof(share_info_50, shi50_remark) == 16);
static_assert(offsetof(share_info_50, shi50_path) == 20 && offsetof(share_info_50, shi50_rw_password) == 24);
static_assert(offsetof(share_info_50, shi50_ro_password) == 33);

// A null server names the local computer.
using NetShareAddProc = DWORD(WINAPI*)(LPWSTR server, DWORD level, LPBYTE record, LPDWORD errorParameter);
using NetShareDelProc = DWORD(WINAPI*)(LPWSTR server, LPWSTR share, DWORD reserved);
using SvrNetShareAddProc = unsigned(WINAPI*)(const char* server, short level, const char* record,
                                             unsigned short recordSize);
using SvrNetShareDelProc = unsigned(WINAPI*)(const char* server, const char* share, unsigned short reserved);
