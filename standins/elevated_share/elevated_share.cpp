// The elevated share object's stand-in, with the elevation moniker that Wine lacks
// (elevated_share_standin.h).

#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/call_recorder.h"
#include "elevated_share/elevated_share_standin.h"
#include "platform/elevated_share.h"

namespace {

// {6E1A3C52-8F0B-4C77-A1D2-3B5E9F0C7A41}
constexpr CLSID CLSID_ElevationMonikerStandin = {
    0x6E1A3C52, 0x8F0B, 0x4C77, {0xA1, 0xD2, 0x3B, 0x5E, 0x9F, 0x0C, 0x7A, 0x41}};
constexpr const wchar_t* MONIKER_PREFIX = ELEVATION_MONIKER_PREFIX;
constexpr const char* PROGID_CLASS_KEY = "Elevation\\CLSID";
constexpr const char* CLASS_KEY_FORMAT = "CLSID\\%s";
constexpr const char* MONIKER_DESCRIPTION = "Elevation moniker (stand-in)";
constexpr size_t KEY_SIZE = 64;

CallRecorder<ElevatedShareCall>& Recorder() {
    static CallRecorder<ElevatedShareCall> recorder;
    return recorder;
}

void CopyNarrow(char* target, LPCWSTR text) {
    target[0] = '\0';
    if (text) WideCharToMultiByte(CP_ACP, 0, text, -1, target, ELEVATED_SHARE_TEXT_SIZE, nullptr, nullptr);
    target[ELEVATED_SHARE_TEXT_SIZE - 1] = '\0';
}

// IUnknown of one interface, counted; the object goes with its last reference.
template <class Interface>
class Counted : public Interface {
public:
    virtual ~Counted() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && !Answers(iid)) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual bool Answers(REFIID iid) const = 0;

private:
    std::atomic<ULONG> m_references{1};
};

class ShareObject final : public Counted<IElevatedShare> {
public:
    HRESULT STDMETHODCALLTYPE Slot4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Slot5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Slot6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Slot7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Slot8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateShare(LPCWSTR path, LPCWSTR share, LPCWSTR remark) override {
        ElevatedShareCall call{};
        call.entry = ElevatedShareEntry::CREATE_SHARE;
        call.result = Recorder().TakeFailure(call.entry).value_or(S_OK);
        CopyNarrow(call.path, path);
        CopyNarrow(call.share, share);
        CopyNarrow(call.remark, remark);
        Recorder().Record(call);
        return call.result;
    }
    HRESULT STDMETHODCALLTYPE DeleteShare(LPCWSTR share) override {
        ElevatedShareCall call{};
        call.entry = ElevatedShareEntry::DELETE_SHARE;
        call.result = Recorder().TakeFailure(call.entry).value_or(S_OK);
        CopyNarrow(call.share, share);
        Recorder().Record(call);
        return call.result;
    }

private:
    bool Answers(REFIID iid) const override { return iid == IID_IElevatedShare; }
};

class ShareClassFactory final : public Counted<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        ShareObject* share = new (std::nothrow) ShareObject;
        if (!share) return E_OUTOFMEMORY;
        const HRESULT result = share->QueryInterface(iid, object);
        share->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    bool Answers(REFIID iid) const override { return iid == IID_IClassFactory; }
};

// "Elevation:Administrator!new:{class}", parsed: binding it makes an object of the class in the
// bind options' class context, as the elevated server would.
class ElevationMoniker final : public Counted<IMoniker> {
public:
    explicit ElevationMoniker(const CLSID& classId) : m_class(classId) {}

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override {
        if (!classId) return E_POINTER;
        *classId = CLSID_ElevationMonikerStandin;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx* context, IMoniker*, REFIID iid, void** object) override {
        if (!object || !context) return E_POINTER;
        *object = nullptr;
        BIND_OPTS3 options{};
        options.cbStruct = sizeof options;
        const HRESULT got = context->GetBindOptions(&options);
        ElevatedShareCall call{};
        call.entry = ElevatedShareEntry::BIND;
        call.bindOptionsSize = options.cbStruct;
        call.classContext = options.dwClassContext;
        call.ownerWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(options.hwnd));
        call.result = Recorder().TakeFailure(call.entry).value_or(got);
        if (call.result == S_OK)
            call.result = CoCreateInstance(m_class, nullptr, options.dwClassContext, iid, object);
        Recorder().Record(call);
        return call.result;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx*, IMoniker*, REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker** reduced) override {
        if (reduced) *reduced = nullptr;
        return MK_S_REDUCED_TO_SELF;
    }
    HRESULT STDMETHODCALLTYPE ComposeWith(IMoniker*, BOOL, IMoniker** composite) override {
        if (composite) *composite = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Enum(BOOL, IEnumMoniker** monikers) override {
        if (monikers) *monikers = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsEqual(IMoniker* other) override { return other == this ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Hash(DWORD* hash) override {
        if (!hash) return E_POINTER;
        *hash = m_class.Data1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Inverse(IMoniker** inverse) override {
        if (inverse) *inverse = nullptr;
        return MK_E_NOINVERSE;
    }
    HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker*, IMoniker** prefix) override {
        if (prefix) *prefix = nullptr;
        return MK_E_NOPREFIX;
    }
    HRESULT STDMETHODCALLTYPE RelativePathTo(IMoniker*, IMoniker** path) override {
        if (path) *path = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
        if (name) *name = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG* eaten,
                                               IMoniker** next) override {
        if (eaten) *eaten = 0;
        if (next) *next = nullptr;
        return MK_E_SYNTAX;
    }
    HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD* kind) override {
        if (kind) *kind = MKSYS_NONE;
        return S_FALSE;
    }

private:
    bool Answers(REFIID iid) const override {
        return iid == IID_IMoniker || iid == IID_IPersistStream || iid == IID_IPersist;
    }
    CLSID m_class;
};

// The class object of the "Elevation" prog id: COM asks it to parse the display name.
class ElevationParser final : public Counted<IParseDisplayName> {
public:
    HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, LPOLESTR name, ULONG* eaten,
                                               IMoniker** moniker) override {
        if (!name || !eaten || !moniker) return E_POINTER;
        *eaten = 0;
        *moniker = nullptr;
        const size_t prefixLength = wcslen(MONIKER_PREFIX);
        if (_wcsnicmp(name, MONIKER_PREFIX, prefixLength) != 0) return MK_E_SYNTAX;
        CLSID classId{};
        if (CLSIDFromString(name + prefixLength, &classId) != S_OK) return MK_E_SYNTAX;
        ElevationMoniker* parsed = new (std::nothrow) ElevationMoniker(classId);
        if (!parsed) return E_OUTOFMEMORY;
        *moniker = parsed;
        *eaten = static_cast<ULONG>(wcslen(name));
        return S_OK;
    }

private:
    bool Answers(REFIID iid) const override { return iid == IID_IParseDisplayName; }
};

// What ElevatedShareStandinStart registered, for ElevatedShareStandinStop.
struct Registration {
    DWORD parser = 0;
    DWORD share = 0;
};
Registration g_registration;

std::string ModuleRegistryClass() {
    char key[KEY_SIZE];
    std::snprintf(key, sizeof key, CLASS_KEY_FORMAT, ELEVATION_MONIKER_STANDIN_CLASS);
    return key;
}

bool SetDefaultValue(const char* key, const char* value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool written = RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                        static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return written;
}

}  // namespace

// The "server" runs: both classes are there as local servers for the calling apartment.
STANDIN_TEST_EXPORT int32_t ISISAPI ElevatedShareStandinStart() {
    if (g_registration.parser) return S_OK;
    ElevationParser* parser = new ElevationParser;
    ShareClassFactory* factory = new ShareClassFactory;
    HRESULT result = CoRegisterClassObject(CLSID_ElevationMonikerStandin, parser, CLSCTX_LOCAL_SERVER,
                                           REGCLS_MULTIPLEUSE, &g_registration.parser);
    if (result == S_OK)
        result = CoRegisterClassObject(CLSID_ElevatedShare, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                       &g_registration.share);
    parser->Release();
    factory->Release();
    return result;
}

STANDIN_TEST_EXPORT void ISISAPI ElevatedShareStandinStop() {
    if (g_registration.share) CoRevokeClassObject(g_registration.share);
    if (g_registration.parser) CoRevokeClassObject(g_registration.parser);
    g_registration = {};
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return Recorder().Count(); }
STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, ElevatedShareCall* call) {
    return Recorder().Get(index, call) ? 0 : -1;
}
STANDIN_TEST_EXPORT void ISISAPI StandinReset() { Recorder().Reset(); }
STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t entry, int32_t result) {
    Recorder().FailNext(entry, result);
}

// The "Elevation" prog id names the stand-in's moniker class.
STDAPI DllRegisterServer() {
    if (!SetDefaultValue(PROGID_CLASS_KEY, ELEVATION_MONIKER_STANDIN_CLASS)) return SELFREG_E_CLASS;
    if (!SetDefaultValue(ModuleRegistryClass().c_str(), MONIKER_DESCRIPTION)) return SELFREG_E_CLASS;
    return S_OK;
}

STDAPI DllUnregisterServer() {
    RegDeleteKeyA(HKEY_CLASSES_ROOT, PROGID_CLASS_KEY);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, ELEVATION_MONIKER_PROGID);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, ModuleRegistryClass().c_str());
    return S_OK;
}
