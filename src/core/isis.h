#pragma once
// The ISIS message set, result codes and the records that cross the entry point.

#include <cstddef>
#include <cstdint>

#include "platform/callconv.h"

static_assert(sizeof(void*) == 4, "the driver is a 32-bit module: pointers travel in 32-bit values");

// Errors travel as thrown integers holding an ISIS error code.
using IsisError = int32_t;
[[noreturn]] inline void Raise(IsisError code) { throw code; }

// ISIS error codes -------------------------------------------------------------------------

constexpr IsisError PIX_ERR_NOPAGE = -4401;
constexpr IsisError PIX_ERR_EXTENDED_NONE = -4403;  // no extended error text
constexpr IsisError PIX_ERR_NODEV = -4405;
constexpr IsisError PIX_ERR_TIMEOUT = -4410;
constexpr IsisError PIX_ERR_SOFTWARE = -4433;
constexpr IsisError PIX_ERR_BUSY = -4437;
constexpr IsisError PIX_ERR_BATCHSEP = -4464;
constexpr IsisError PIX_ERR_NOMEM = -4500;
constexpr IsisError PIX_ERR_PARAM = -4501;
constexpr IsisError PIX_ERR_NOTAG = -4502;
constexpr IsisError PIX_ERR_FILECREATE = -4512;
constexpr IsisError PIX_ERR_FILEOPEN = -4515;
constexpr IsisError PIX_ERR_ENDZONE = -4522;
constexpr IsisError PIX_ERR_UNKNOWN = -4523;
constexpr IsisError PIX_ERR_CANCEL = -4526;
constexpr IsisError PIX_ERR_NOTCONFIGURED = -4536;
constexpr IsisError PIX_ERR_ASPI_NOTFOUND = -4560;
constexpr IsisError PIX_ERR_EXTRADRIVER = -4587;
constexpr IsisError PIX_ERR_NOT_AVAILABLE = -4602;
// A filter stage's image processing cannot run: its page-image library or engine is missing.
constexpr IsisError PIX_ERR_IMAGEPROCESSING = -4614;
constexpr IsisError PIX_ERR_UNLOCK = -4629;
// Network failures.
constexpr IsisError PIX_ERR_SOCKET_CREATE = -4632;
constexpr IsisError PIX_ERR_SOCKET_BIND = -4633;
constexpr IsisError PIX_ERR_SOCKET_LISTEN = -4634;
constexpr IsisError PIX_ERR_SOCKET_ACCEPT = -4635;
constexpr IsisError PIX_ERR_SOCKET_CONNECT = -4636;
constexpr IsisError PIX_ERR_SOCKET_INVALID = -4637;  // no open connection
constexpr IsisError PIX_ERR_SOCKET_SEND = -4638;
constexpr IsisError PIX_ERR_SOCKET_RECV = -4639;
constexpr IsisError PIX_ERR_HANDSHAKE = -4640;
constexpr IsisError PIX_ERR_SOCKET_CLOSED = -4641;     // the peer closed the connection
constexpr IsisError PIX_ERR_PROTOCOL_VERSION = -4642;  // the network peer speaks another protocol
constexpr IsisError PIX_ERR_UNEXPECTED_PACKET = -4643; // a network request or reply out of place
// A packet that cannot be taken in, or data of another length than the command asked for.
constexpr IsisError PIX_ERR_DATA_LENGTH = -4644;
constexpr IsisError PIX_ERR_BADNETSETUP = -4646;
constexpr IsisError PIX_ERR_SHARE_NAME = -4648;
constexpr IsisError PIX_ERR_SOCKET_TIMEOUT = -4649;
constexpr IsisError PIX_ERR_NET_OPEN_PARAM = -4650;  // the served device refused its name
constexpr IsisError PIX_ERR_NET_DISABLED = -4651;
constexpr IsisError PIX_ERR_PRESETNAME = -4680;
constexpr IsisError PIX_ERR_PRESETPATH = -4681;
constexpr IsisError PIX_ERR_PRESETIMPORT = -4683;

// ISIS messages (compared on their low 16 bits) ---------------------------------------------

constexpr uint16_t PIX_DRV_LOADED = 0x103;
constexpr uint16_t PIX_DRV_PERMS = 0x104;
constexpr uint16_t PIX_DRV_SETNEXT = 0x110;
constexpr uint16_t PIX_DRV_GETNEXT = 0x112;
constexpr uint16_t PIX_DRV_SET_DIALOG = 0x120;
constexpr uint16_t PIX_DRV_ABOUT_DIALOG = 0x121;
constexpr uint16_t PIX_DRV_CONFIGURE = 0x122;
constexpr uint16_t PIX_DRV_SET_MORE = 0x123;
constexpr uint16_t PIX_DRV_AREA_DIALOG = 0x124;
constexpr uint16_t PIX_DRV_EXTENDED_DIALOG = 0x125;
constexpr uint16_t PIX_DRV_SET_PAINT_CALLBACK = 0x126;
constexpr uint16_t PIX_DRV_WIA_DIALOG = 0x129;
constexpr uint16_t PIX_DRV_SWAP_WINDOWS = 0x130;
constexpr uint16_t PIX_DRV_SET_ERROR = 0x200;
constexpr uint16_t PIX_DRV_SET_HERROR = 0x210;
constexpr uint16_t PIX_DRV_GET_STRING = 0x220;
constexpr uint16_t PIX_DRV_GET_STRING_EX = 0x221;  // let through in block mode 2
constexpr uint16_t PIX_DRV_GET_EXTENDED_ERROR_LENGTH = 0x225;
constexpr uint16_t PIX_DRV_GET_EXTENDED_ERROR = 0x226;
constexpr uint16_t PIX_TAG_GET_LONG = 0x310;
constexpr uint16_t PIX_TAG_GET_RATIONAL = 0x311;
constexpr uint16_t PIX_TAG_GET_ASCII = 0x312;
constexpr uint16_t PIX_TAG_GET_LENGTH = 0x314;
constexpr uint16_t PIX_TAG_GET_TWAIN_INFO = 0x315;
constexpr uint16_t PIX_TAG_SET_ASCII = 0x320;
constexpr uint16_t PIX_TAG_SET_LONG = 0x321;
constexpr uint16_t PIX_TAG_SET_RATIONAL = 0x322;
constexpr uint16_t PIX_TAG_SET_LENGTH = 0x323;
constexpr uint16_t PIX_TAG_GET_LONG_DEF = 0x330;
constexpr uint16_t PIX_TAG_GET_RATIONAL_DEF = 0x331;
constexpr uint16_t PIX_TAG_GET_ASCII_DEF = 0x332;
constexpr uint16_t PIX_TAG_GET_LENGTH_DEF = 0x333;
constexpr uint16_t PIX_TAG_SET_DEFAULT = 0x340;
constexpr uint16_t PIX_TAG_GET_FLAGS = 0x341;
constexpr uint16_t PIX_TAG_GET_TYPE = 0x342;
constexpr uint16_t PIX_TAG_SAVE_VALUE = 0x343;
constexpr uint16_t PIX_TAG_FLUSH_VALUE = 0x344;
constexpr uint16_t PIX_TAG_RESTORE_VALUE = 0x345;
constexpr uint16_t PIX_TAG_SAVE_FILE = 0x346;
constexpr uint16_t PIX_TAG_RESTORE_FILE = 0x347;
constexpr uint16_t PIX_TAG_SAVE_FILEEX = 0x348;
constexpr uint16_t PIX_TAG_RESTORE_FILEEX = 0x349;
constexpr uint16_t PIX_TAG_GET_AFFECT_COUNT = 0x362;
constexpr uint16_t PIX_TAG_GET_AFFECT = 0x363;
constexpr uint16_t PIX_CHOICE_GET_COUNT = 0x410;
constexpr uint16_t PIX_CHOICE_GET_LONG = 0x411;
constexpr uint16_t PIX_CHOICE_GET_RATIONAL = 0x412;
constexpr uint16_t PIX_CHOICE_GET_ASCII = 0x413;
constexpr uint16_t PIX_CHOICE_GET_ASCII_LEN = 0x414;
constexpr uint16_t PIX_CHOICE_GET_FLAGS = 0x415;
constexpr uint16_t PIX_CHOICE_SET_LONG = 0x420;
constexpr uint16_t PIX_CHOICE_SET_RATIONAL = 0x421;
constexpr uint16_t PIX_CHOICE_SET_ASCII = 0x422;
constexpr uint16_t PIX_CHOICE_SET_NEXT = 0x423;
constexpr uint16_t PIX_CHOICE_MODIFY_LONG = 0x424;
constexpr uint16_t PIX_CHOICE_MODIFY_RATIONAL = 0x425;
constexpr uint16_t PIX_CHOICE_MODIFY_ASCII = 0x426;
constexpr uint16_t PIX_DRV_EXTRADRIVER = 0x499;
constexpr uint16_t PIX_DRV_EXTRASTACK = 0x500;
constexpr uint16_t PIX_DRV_EXTRAPAGE = 0x501;
constexpr uint16_t PIX_DRV_EXTRAZONE = 0x502;
constexpr uint16_t PIX_DRV_NDRIVER = 0x510;
constexpr uint16_t PIX_DRV_NSTACK = 0x511;
constexpr uint16_t PIX_DRV_NPAGE = 0x512;
constexpr uint16_t PIX_DRV_NZONE = 0x513;
constexpr uint16_t PIX_DRV_SDRIVER = 0x520;
constexpr uint16_t PIX_DRV_SSTACK = 0x521;
constexpr uint16_t PIX_DRV_SPAGE = 0x522;
constexpr uint16_t PIX_DRV_SZONE = 0x523;
constexpr uint16_t PIX_DRV_EDRIVER = 0x530;
constexpr uint16_t PIX_DRV_ESTACK = 0x531;
constexpr uint16_t PIX_DRV_EPAGE = 0x532;
constexpr uint16_t PIX_DRV_EZONE = 0x533;
constexpr uint16_t PIX_DRV_NEXTPAGE = 0x534;
constexpr uint16_t PIX_DRV_GET_TYPE = 0x540;
constexpr uint16_t PIX_DRV_NDATA = 0x600;
constexpr uint16_t PIX_DRV_SDATA = 0x601;
constexpr uint16_t PIX_DRV_DATA = 0x602;
constexpr uint16_t PIX_DRV_FORWARD = 0x603;
constexpr uint16_t PIX_DRV_STACK = 0x604;
constexpr uint16_t PIX_DRV_STRIP = 0x605;
constexpr uint16_t PIX_DRV_SCANAHEADCLEAR = 0x606;
constexpr uint16_t PIX_DRV_SENDGAMMA = 0x607;
constexpr uint16_t PIX_DRV_SENDDITHER = 0x608;
constexpr uint16_t PIX_DRV_READGAMMAFILE = 0x609;
constexpr uint16_t PIX_DRV_READDITHERFILE = 0x60A;
constexpr uint16_t PIX_DRV_GETREGIONS = 0x60B;
constexpr uint16_t PIX_DRV_PIPE_DEFAULTS = 0x60C;  // all defaults set: told down the driver's own pipe
constexpr uint16_t PIX_DRV_BARDATAREADY = 0x631;  // a barcode's or patch code's result tags are complete
constexpr uint16_t PIX_DRV_GET_COUNTER_TAGS = 0x656;
constexpr uint16_t PIX_DRV_SET_COUNTER_TAGS = 0x657;
constexpr uint16_t PIX_DRV_NETWORK_RESPOND = 0x668;
constexpr uint16_t PIX_DRV_NETWORK_OPEN = 0x669;
constexpr uint16_t PIX_DRV_ENDORSER_PRINT_STRING = 0x66A;
constexpr uint16_t PIX_DRV_NETWORK_OPENDIALOG = 0x66B;
constexpr uint16_t PIX_DRV_NETWORK_SHARE = 0x66C;
constexpr uint16_t PIX_DRV_NETWORK_UNSHARE = 0x66D;
constexpr uint16_t PIX_DRV_NETWORK_ADD_CONFIG = 0x66E;
constexpr uint16_t PIX_DRV_NETWORK_DELETE_CONFIG = 0x66F;
constexpr uint16_t PIX_DRV_PROFILE_SAVE = 0x670;
constexpr uint16_t PIX_DRV_PROFILE_DELETE = 0x671;
constexpr uint16_t PIX_DRV_PROFILE_IMPORT = 0x672;
constexpr uint16_t PIX_DRV_ENDORSER_DATA_START = 0x673;
constexpr uint16_t PIX_DRV_ENDORSER_DATA_READY = 0x674;

// Answers of PIX_DRV_STACK.
constexpr int32_t PIX_DRV_STACKNONE = 0;
constexpr int32_t PIX_DRV_STACKNOPAGE = 1;
constexpr int32_t PIX_DRV_STACKPAGE = 2;

// Tag value types.
constexpr int32_t TAG_TYPE_ASCII = 2;
constexpr int32_t TAG_TYPE_LONG = 4;
constexpr int32_t TAG_TYPE_RATIONAL = 5;
// The types whose values are whole numbers: long, and the byte and short types 1 and 3 that
// travel as longs.
constexpr bool IsLongTagType(int32_t type) { return type == TAG_TYPE_LONG || type == 3 || type == 1; }

// Result codes ------------------------------------------------------------------------------
// Plain: the upper 16 bits all ones, the lower the error code. Combined: the upper 16 bits the
// error code, the lower a module word (the host's error word or the block's module word).

constexpr bool IsPlainResult(int32_t result) { return (static_cast<uint32_t>(result) >> 16) == 0xFFFF; }

constexpr int32_t CombineResult(int32_t code, uint16_t moduleWord) {
    return static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | moduleWord);
}

// The ISIS error number a result carries, for plain and combined results alike.
constexpr int16_t ResultErrorNumber(int32_t result) {
    return IsPlainResult(result) ? static_cast<int16_t>(result & 0xFFFF)
                                 : static_cast<int16_t>(static_cast<uint32_t>(result) >> 16);
}

// Records that cross the entry point ------------------------------------------------------

// A module's message entry.
using PixEntryProc = int32_t(ISISAPI*)(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2);

// One link of an ISIS module chain; also the layout of the load record and of the first
// 16 bytes of the handle block.
struct ChainEntry {
    PixEntryProc entry;
    uint32_t hostWord1;
    void* handle;
    uint32_t hostWord2;
};
static_assert(sizeof(ChainEntry) == 16 && offsetof(ChainEntry, handle) == 8);
// The record the ISIS runtime fills when it opens a module of a filter chain: the same layout.
using IsisModuleRecord = ChainEntry;

class SDKDriverBaseC;

// The per-instance block that PixMain allocates for the host; shared with the ISIS runtime,
// which receives its address as the module handle. Fields not named belong to the runtime.
struct PixHandleBlock {
    ChainEntry pipe;  // the pipe this instance is part of; `pipe.handle` is the block itself
    uint16_t blockSize;
    uint8_t reserved18[26];
    uint16_t moduleWord;  // low half of the combined code that PIX_DRV_STACK returns
    uint8_t reserved46[66];
    uint32_t blockMode;
    uint8_t reserved116[416];
    SDKDriverBaseC* driver;
    void* memoryHandle;  // the HGLOBAL of the block itself
};
static_assert(sizeof(PixHandleBlock) == 540);
static_assert(offsetof(PixHandleBlock, blockSize) == 16 && offsetof(PixHandleBlock, moduleWord) == 44);
static_assert(offsetof(PixHandleBlock, blockMode) == 112 && offsetof(PixHandleBlock, driver) == 532);
static_assert(offsetof(PixHandleBlock, memoryHandle) == 536);

constexpr uint16_t PIX_HANDLE_BLOCK_SIZE = sizeof(PixHandleBlock);
constexpr uint32_t BLOCK_MODE_ORDINARY = 0;
constexpr uint32_t BLOCK_MODE_EXTRA_DRIVER = 2;  // answers only a few messages

// Parameters of tag and choice messages: tag id in the low half of lParam1, value index (or
// text length, or modify code) in the high half.
constexpr uint16_t TagIdOf(int32_t lParam1) { return static_cast<uint16_t>(lParam1 & 0xFFFF); }
constexpr uint16_t HighWordOf(int32_t lParam1) { return static_cast<uint16_t>(static_cast<uint32_t>(lParam1) >> 16); }

template <class T>
T* PointerOf(int32_t value) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(value)));
}
inline int32_t ValueOf(const void* pointer) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(pointer)); }
