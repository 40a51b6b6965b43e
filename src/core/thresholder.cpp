/*
 * Binds a thresholding library at run time and keeps one thresholder of it open. Load runs in a
 * fixed order: resolve the entries, initialise, read the kinds, open, read the version; a failure
 * before the version step drops the library through Abandon. Reopen and the page calls then share
 * one record, and m_bOpen tells whether it stands for an open thresholder. Unload goes backwards:
 * close, deinitialise, free.
 */
#include "core/thresholder.h"

#include "core/isis.h"
#include "core/log/log.h"

namespace {

constexpr const char* THRESHOLDER_LIBRARY = "THR.DLL";
constexpr const char* NOT_USED_TEXT = "Ruvovez Aduviduz Thresholder Not Used";

// Maps the type the library reports to the kind its open call takes; ReadKinds leaves out a type
// that has no row here.
constexpr struct {
    ThrType type;
    ThrKind kind;
} kKindOfType[] = {
    {THR_TYPE_QUALITY, THR_KIND_QUALITY},
    {THR_TYPE_SPEED, THR_KIND_HIGHEST_SPEED},
    {THR_TYPE_BALANCED, THR_KIND_BALANCED},
};

// A missing export gives null, which ResolveEntries checks for.
template <class Proc>
Proc Entry(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

SDKThresholderC::SDKThresholderC() : m_version(NOT_USED_TEXT) {
    m_record.version = THR_RECORD_VERSION;
    m_record.levels = THR_LEVELS;
}

bool SDKThresholderC::Load() {
    // A second Load starts from nothing: the earlier library is closed and freed and its kinds are
    // emptied, so ReadKinds does not append to an old list.
    Unload();
    SDKPrint("Software thresholding enabled.  trying to load THR.DLL");
    m_library.reset(LoadLibraryA(THRESHOLDER_LIBRARY));
    SDKPrint("After LoadLibrary of THR.DLL");
    if (m_library && !ResolveEntries()) Abandon(false);
    if (!m_library) {
        SDKPrint("need thresholder, but not loaded");
        return false;
    }
    if (m_entries.init() != 0) {
        SDKPrint("need thresholder, but can't initialize thresholder");
        // The library's deInit is paired with a successful init, hence false here and true for the
        // failures further down.
        Abandon(false);
        return false;
    }
    if (!ReadKinds()) {
        Abandon(true);
        return false;
    }
    m_record.kind = THR_KIND_HIGHEST_SPEED;
    if (m_entries.open(&m_record, THR_OPEN_MODE) != 0) {
        SDKPrint("need thresholder, but can't open HIGHEST_SPEED thresholder");
        Abandon(true);
        return false;
    }
    m_bOpen = true;
    ReadVersion();
    return true;
}

bool SDKThresholderC::ResolveEntries() {
    // Gathered in a local and stored only when all twelve are found, so m_entries is never half
    // filled and the calls need no null checks of their own.
    Entries entries;
    entries.verLen = Entry<ThrVerLenProc>(m_library.get(), "ThrVerLen");
    entries.verCopy = Entry<ThrVerCopyProc>(m_library.get(), "ThrVerCopy");
    entries.enumerate = Entry<ThrEnumProc>(m_library.get(), "ThrEnum");
    entries.propNum = Entry<ThrPropNumProc>(m_library.get(), "ThrPropNum");
    entries.propHndl = Entry<ThrPropHndlProc>(m_library.get(), "ThrPropHndl");
    entries.open = Entry<ThrOpenProc>(m_library.get(), "ThrOpen");
    entries.close = Entry<ThrCloseProc>(m_library.get(), "ThrClose");
    entries.init = Entry<ThrInitProc>(m_library.get(), "ThrInit");
    entries.deInit = Entry<ThrDeInitProc>(m_library.get(), "ThrDeInit");
    entries.setGeneric = Entry<ThrSetGenericProc>(m_library.get(), "ThrSetGeneric");
    entries.write = Entry<ThrWriteProc>(m_library.get(), "ThrWrite");
    entries.read = Entry<ThrReadProc>(m_library.get(), "ThrRead");
    if (!entries.verLen || !entries.verCopy || !entries.enumerate || !entries.propNum || !entries.propHndl ||
        !entries.open || !entries.close || !entries.init || !entries.deInit || !entries.setGeneric ||
        !entries.write || !entries.read) {
        return false;
    }
    m_entries = entries;
    return true;
}

bool SDKThresholderC::ReadKinds() {
    int32_t count = 0;
    if (m_entries.enumerate(&count) != 0) {
        SDKPrint("need thresholder, but can't get thresholder properties");
        return false;
    }
    // Runs from the last index down, so m_kinds holds the entries in reverse: a count of 3 is read
    // as 2, 1, 0. A count of 0 leaves the list empty and still succeeds.
    for (int32_t index = count - 1; index >= 0; --index) {
        ThrProperties properties{};
        if (m_entries.propNum(index, &properties) != 0) return false;
        for (const auto& row : kKindOfType) {
            if (row.type == properties.type) m_kinds.push_back(row.kind);
        }
    }
    return true;
}

void SDKThresholderC::ReadVersion() {
    // Emptied first, so a loaded library that does not tell its version shows an empty text
    // instead of the not-used one; Load succeeds either way.
    m_version.clear();
    int32_t length = 0;
    // A length equal to THR_VERSION_SIZE is refused too, since it leaves no room for the
    // terminator.
    if (m_entries.verLen(&length) != 0 || length < 0 || length >= THR_VERSION_SIZE) return;
    char text[THR_VERSION_SIZE] = "";
    if (m_entries.verCopy(text) != 0) return;
    text[THR_VERSION_SIZE - 1] = '\0';
    m_version = text;
}

void SDKThresholderC::Abandon(bool initialised) {
    // This has to come before the reset, which unmaps the code that deInit points to; the entries
    // are cleared afterwards for the same reason.
    if (initialised) m_entries.deInit();
    m_library.reset();
    m_entries = Entries{};
    m_kinds.clear();
}

bool SDKThresholderC::Reopen(int32_t kind) {
    if (!m_library) return false;
    if (m_bOpen) m_entries.close(&m_record);
    m_bOpen = false;
    // The old handle went with the close above, so it is not carried into the next open.
    m_record.handle = 0;
    m_record.kind = kind;
    const uint32_t mode = kind == THR_KIND_HIGHEST_SPEED ? THR_OPEN_MODE : THR_OPEN_MODE_OTHER;
    m_bOpen = m_entries.open(&m_record, mode) == 0;
    return m_bOpen;
}

int32_t SDKThresholderC::SetGeneric(int32_t brightness, int32_t contrast, int32_t method) {
    return m_bOpen ? m_entries.setGeneric(&m_record, brightness, contrast, method) : PIX_ERR_SOFTWARE;
}

int32_t SDKThresholderC::Write(ThrJob& job) {
    return m_bOpen ? m_entries.write(&m_record, &job) : PIX_ERR_SOFTWARE;
}

int32_t SDKThresholderC::Read(ThrJob& job) {
    return m_bOpen ? m_entries.read(&m_record, &job) : PIX_ERR_SOFTWARE;
}

void SDKThresholderC::Unload() {
    if (!m_library) return;
    if (m_bOpen) m_entries.close(&m_record);
    m_bOpen = false;
    // A library still held after Load has been initialised, so deInit is always due here.
    Abandon(true);
    m_record.handle = 0;
    m_version = NOT_USED_TEXT;
}
