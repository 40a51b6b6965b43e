#pragma once
// What the driver calls in the ISIS runtime libraries. They are installed beside the host and
// are not part of the driver; it imports them by ordinal (see qddflt.def and qdloc.def).

#include <windows.h>

#include <cstdint>

#include "platform/callconv.h"

extern "C" {

// qddflt.dll --------------------------------------------------------------------------------

// The runtime's default handler of a module: answers a message on behalf of the module whose
// handle block is given.
int32_t ISISAPI QdPassMessage(void* module, uint32_t message, int32_t lParam1, int32_t lParam2);

// Fills `buffer` (of `size` bytes) with the text of an ISIS result code. `module` is the handle
// block of the module whose code it is, or null for a plain code. A negative answer: no text.
int32_t ISISAPI QdErrorText(int32_t reserved, void* module, int32_t code, char* buffer, int32_t size);

// Opens a module of an ISIS chain into `record` (16 zero-filled bytes: the module's message
// entry first, its handle in the third word): `flags` 0 names the module, whose file is found
// beside the runtime. 0 on success, else an ISIS error code.
int32_t ISISAPI QdOpenModule(int32_t reserved, const char* module, void* record, int32_t flags);
// Starts an opened module: it receives PIX_DRV_SDRIVER with `parameter` as lParam2.
int32_t ISISAPI QdStartModule(void* record, int32_t reserved, int32_t parameter);
// Closes an opened module and empties its record.
void ISISAPI QdCloseModule(void* record);

// Memory blocks of the runtime: a writable block of `bytes` bytes (`flags` 1), or null; and its
// release, also of a block that a module's tag message points to.
void* ISISAPI QdAllocBlock(uint32_t bytes, int32_t flags);
void ISISAPI QdFreeBlock(void* block);

// Replaces each of `count` bytes of `source` by its complement in `destination` (which may be
// `source`). The count is a 16-bit value.
void ISISAPI QdInvertBytes(const void* source, void* destination, uint16_t count);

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
