#pragma once
// What the driver calls in the ISIS runtime libraries. They are installed beside the host and
// are not part of the driver; it imports them by ordinal (see qddflt.def and qdloc.def).

#include <windows.h>

#include <cstdint>

#include "platform/callconv.h"

extern "C" {

constexpr int32_t QP_NEW_VIEW_FLAGS = 1;
constexpr int32_t QP_DRAW_FLAG_PREVIEW = 0x8000;
constexpr int32_t QP_DRAW_MODE_PREVIEW = 2;

// qddflt.dll --------------------------------------------------------------------------------

// The runtime's default handler of a module: answers a message on behalf of the module whose
// handle block is given.
int32_t ISISAPI QdPassMessage(void* module, uint32_t message, int32_t lParam1, int32_t lParam2);

// Fills `buffer` (of `size` bytes) with the text of an ISIS result code. `module` is the handle
// block of the module whose code it is, or null for a plain code. A negative answer: no text.
int32_t ISISAPI QdErrorText(int32_t reserved, void* module, int32_t code, char* buffer, int32_t size);

// Opens a module of an ISIS chain into `record` (16 zero-filled bytes: the module's message
// entry first, its handle in the third word): `flags` 0 names the module, whose file is found
// beside the runtime; `flags` 1 passes the address of a module entry (PixEntryProc) instead,
// which the runtime then calls like a module: a callback sink. 0 on success, else an ISIS
// error code.
int32_t ISISAPI QdOpenModule(int32_t reserved, const char* module, void* record, int32_t flags);
// Starts an opened module: it receives PIX_DRV_SDRIVER with `parameter` as lParam2.
int32_t ISISAPI QdStartModule(void* record, int32_t reserved, int32_t parameter);
// Closes an opened module and empties its record.
void ISISAPI QdCloseModule(void* record);

// Closes a callback sink opened with QdOpenModule.
void ISISAPI QdCloseSink(void* record);
// Runs the read loop of the module in `record` (the first module of a chain): it plays its
// page to the module it was given with PIX_DRV_SETNEXT, through `buffer` of `size` bytes.
int32_t ISISAPI QdRunModule(void* record, void* buffer, int32_t size);
// Opens the packing module "qdpixfpack" into `record`. 0 on success.
int32_t ISISAPI QdOpenPackModule(int32_t reserved, const char* module, void* record, int32_t flags);
// The data stream of an opened module: the bytes of its page. Reading answers the bytes read
// (0 or more), negative at the end; `mode` is always 42.
int32_t ISISAPI QdOpenDataStream(void* record, uint32_t* stream);
int32_t ISISAPI QdReadDataStream(uint32_t stream, void* buffer, int32_t size, int32_t mode);
void ISISAPI QdCloseDataStream(uint32_t stream);

// Memory blocks of the runtime: a writable block of `bytes` bytes (`flags` 1), or null; and its
// release, also of a block that a module's tag message points to.
void* ISISAPI QdAllocBlock(uint32_t bytes, int32_t flags);
void ISISAPI QdFreeBlock(void* block);

// Memory of the runtime for a loader's values: a block of `bytes` bytes (`flags` 0), or null;
// and its release.
void* ISISAPI QdAllocMemory(uint32_t bytes, int32_t flags);
void ISISAPI QdFreeMemory(void* block);

// Files read byte-exact through the runtime: a handle, negative when the file cannot be
// opened (the four further arguments are 0); a read of `size` bytes answers the bytes read, 0
// at the end of the file, negative on a read error; the close releases the handle.
int32_t ISISAPI QdOpenFile(const char* path, int32_t reserved1, int32_t reserved2, int32_t reserved3,
                           int32_t reserved4);
int32_t ISISAPI QdReadFile(int32_t file, void* buffer, int32_t size);
void ISISAPI QdCloseFile(int32_t file);

// Replaces each of `count` bytes of `source` by its complement in `destination` (which may be
// `source`). The count is a 16-bit value.
void ISISAPI QdInvertBytes(const void* source, void* destination, uint16_t count);

// Tells the runtime that the driver's preview scan failed; the driver's module instance first.
int32_t ISISAPI QdNotifyPreviewFailed(HINSTANCE module, int32_t reserved1, int32_t reserved2);

// qdpixm.dll --------------------------------------------------------------------------------
// Page images: a page's tags and its data, which modules such as "FROMPIXM" play out as an
// ISIS page. A thread attaches before it uses page images and detaches after.

void ISISAPI QpAttachThread();
void ISISAPI QpDetachThread();
// A new empty page image in `*page`; 0, else an ISIS error code.
int32_t ISISAPI QpNewPage(uint32_t* page);
void ISISAPI QpFreePage(uint32_t page);
void ISISAPI QpSetTag(uint32_t page, int32_t tag, int32_t value);
// 0 when the page has the tag; 256 and 257 read as 32-bit values, 282 and 283 as a packed
// fraction (numerator in the low 16 bits, denominator in the high 16 bits).
int32_t ISISAPI QpGetTag(uint32_t page, int32_t tag, int32_t* value);
// Appends `bytes` bytes of page data, or one row of `bytes` bytes.
void ISISAPI QpAppendData(uint32_t page, const void* data, int32_t bytes);
void ISISAPI QpAppendRow(uint32_t page, const void* row, int32_t bytes);
// Ends the page image: its data is complete.
void ISISAPI QpEndPage(uint32_t page);
// The value a page image stores for a rational tag (282, 283) or a view scale.
int32_t ISISAPI QpMakeRational(int32_t numerator, int32_t denominator, int32_t flags);

// Views: how a page image is shown in a window (its scale, origin and orientation). A new view
// in `*view` over `page` (0: none yet); 0, else an ISIS error code. `flags` is 1.
int32_t ISISAPI QpNewView(uint32_t* view, int32_t flags, uint32_t page);
void ISISAPI QpFreeView(uint32_t view);
// Sets a property of the view (274 orientation, 286 and 287 origin, 4096 and 4097 scale, 4098,
// 4099); `form` is 0 or 1. 0, else an ISIS error code.
int32_t ISISAPI QpSetViewProperty(uint32_t view, int32_t property, int32_t reserved, int32_t form,
                                  int32_t value);
// Draws `page` through `view` into `dc` within `target`, clipped to `clip`; `flags` 0 or
// QP_DRAW_FLAG_PREVIEW, `mode` QP_DRAW_MODE_PREVIEW. 0 when drawn.
int32_t ISISAPI QpDrawPage(HWND window, HDC dc, uint32_t page, uint32_t view, int32_t flags,
                           const RECT* target, const RECT* clip, int32_t reserved1, int32_t reserved2,
                           int32_t mode, int32_t reserved3, int32_t reserved4);

// qdloc.dll ---------------------------------------------------------------------------------

// The language selected for translations; 0 when none.
int32_t ISISAPI QlLanguageId();

// Loads the translations of the module whose localisation file this is ("KM772ZTP.loc").
int32_t ISISAPI QlLoadLocalizationFile(const char* fileName);

// Looks up a translation of `text` for the selected module. A non-zero token when there is one;
// `size` receives the bytes the translation needs.
uint32_t ISISAPI QlLookupText(const char* text, uint32_t* size);

// Copies the translation that `token` names into `buffer`; returns `buffer`.
char* ISISAPI QlFetchText(char* buffer, uint32_t token, uint32_t size);

// Translates the texts of a dialog and its controls in place.
int32_t ISISAPI QlTranslateDialog(HWND dialog);

// Selects the module whose translations the lookups use; null selects none.
int32_t ISISAPI QlSelectModule(const char* moduleBaseName);

}  // extern "C"
