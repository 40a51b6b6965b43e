// The driver module's one entry point. The load message makes the instance's handle block and
// driver object, the unload message destroys both, and every other message goes to the
// driver's dispatcher. No exception leaves it.

#include <windows.h>

#include <cstring>
#include <new>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/log/log.h"

namespace {

// Movable, zero-filled and shareable: the block is shared with the host and the ISIS runtime.
constexpr UINT BLOCK_ALLOCATION_FLAGS = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
static_assert(BLOCK_ALLOCATION_FLAGS == 0x2042);

int32_t LoadDriver(uint32_t message, int32_t lParam1, int32_t lParam2) {
    // The load record is the only place the host learns its instance from: without one the
    // instance could never be reached, nor unloaded.
    ChainEntry* loadRecord = PointerOf<ChainEntry>(lParam2);
    if (!loadRecord) return PIX_ERR_PARAM;

    HGLOBAL memory = GlobalAlloc(BLOCK_ALLOCATION_FLAGS, sizeof(PixHandleBlock));
    if (!memory) return PIX_ERR_NOMEM;
    auto* block = static_cast<PixHandleBlock*>(GlobalLock(memory));
    if (!block) {
        GlobalFree(memory);
        return PIX_ERR_NOMEM;
    }
    std::memset(block, 0, sizeof *block);
    block->blockSize = PIX_HANDLE_BLOCK_SIZE;
    block->pipe.entry = loadRecord->entry;
    block->pipe.hostWord1 = loadRecord->hostWord1;
    block->pipe.hostWord2 = loadRecord->hostWord2;
    block->pipe.handle = block;
    loadRecord->handle = block;

    SDKDriverBaseC* driver = nullptr;
    try {
        driver = CreateDriverObject();
    } catch (...) {
        driver = nullptr;
    }
    if (!driver) {
        // The host must not keep the address of a block that no longer exists.
        loadRecord->handle = nullptr;
        GlobalUnlock(memory);
        GlobalFree(memory);
        return PIX_ERR_NOMEM;
    }
    block->driver = driver;
    block->memoryHandle = memory;
    driver->SetHandleBlock(block);
    return driver->HandleMessage(block, message, lParam1, lParam2);
}

int32_t UnloadDriver(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2) {
    if (!block) return 0;
    SDKPrint("beginning of edriver, count = %d", static_cast<int>(GlobalFlags(block->memoryHandle) & GMEM_LOCKCOUNT));
    if (SDKDriverBaseC* driver = block->driver) driver->HandleMessage(block, message, lParam1, lParam2);
    if (SDKDriverBaseC* driver = block->driver) {
        block->driver = nullptr;
        delete driver;
    }
    if (HGLOBAL memory = block->memoryHandle) {
        GlobalUnlock(memory);
        GlobalFree(memory);
    }
    return 0;
}

int32_t PassToDriver(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2) {
    if (!block || !block->driver) return 0;
    SDKDriverBaseC* driver = block->driver;
    const int32_t result = driver->HandleMessage(block, message, lParam1, lParam2);
    // The start's device lock is released as the start message returns.
    if (driver->TakeDeviceLockRelease()) {
        try {
            driver->Unlock();
        } catch (IsisError) {
        }
    }
    return result;
}

}  // namespace

extern "C" int32_t ISISAPI PixMain(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    // A host that hears of a failed unload would keep an instance that is already half gone.
    const bool unload = static_cast<uint16_t>(message) == PIX_DRV_EDRIVER;
    try {
        switch (static_cast<uint16_t>(message)) {
            case PIX_DRV_NDRIVER:
                // The handle of a load message is not the instance's: it is not read.
                return LoadDriver(message, lParam1, lParam2);
            case PIX_DRV_EDRIVER:
                return UnloadDriver(static_cast<PixHandleBlock*>(handle), message, lParam1, lParam2);
            default:
                return PassToDriver(static_cast<PixHandleBlock*>(handle), message, lParam1, lParam2);
        }
    } catch (const std::bad_alloc&) {
        return unload ? 0 : PIX_ERR_NOMEM;
    } catch (...) {
        return unload ? 0 : PIX_ERR_SOFTWARE;
    }
}
