// The in-process COM server: a class factory for each class of the engine, and its registration.
//
// The server registers itself under its file name rather than its path, so that every program
// loads the copy installed beside it: the test programs theirs, the stage's host its own, and
// several build folders that share one Wine prefix (as in the emulated guest) do not take each
// other's.

#include <windows.h>
#include <olectl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image_engine/chain.h"
#include "image_engine/engine_state.h"
#include "image_engine/images.h"
#include "image_engine/steps.h"

namespace engine {
namespace {

// Serves the engine's classes to COM and writes or removes their registry keys. Factories builds
// one ClassFactory per class on first use, and class lookup, registration and unregistration walk
// that same list, so a class added there is covered by all three. A client's request goes from
// DllGetClassObject to the matching factory, whose CreateInstance first asks whether the creation
// is to fail and then calls the class's create function. Factory references and server locks go to
// HoldServer, and DllCanUnloadNow answers from ServerInUse.
constexpr const char* CLSID_KEY_FORMAT = "CLSID\\%s";
constexpr const char* SERVER_KEY = "InprocServer32";
constexpr const char* THREADING_MODEL_VALUE = "ThreadingModel";
constexpr const char* THREADING_MODEL = "Both";
constexpr const char* DESCRIPTION_FORMAT = "Image engine %s (stand-in)";
constexpr size_t GUID_TEXT_SIZE = 40;
constexpr size_t KEY_SIZE = 64;
constexpr size_t DESCRIPTION_SIZE = 96;

// The text is 38 characters, braces and dashes included, so it fits GUID_TEXT_SIZE with its
// terminating null.
std::string GuidText(const GUID& id) {
    char text[GUID_TEXT_SIZE];
    snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.Data1, id.Data2,
             id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5],
             id.Data4[6], id.Data4[7]);
    return text;
}

class ClassFactory final : public IClassFactory {
public:
    ClassFactory(const EngineClass& engineClass, EngineObjectBase* (*create)(const void*),
                 const void* context)
        : m_class(engineClass), m_create(create), m_context(context) {}

    const EngineClass& Class() const { return m_class; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    // The factories live as long as the module; a reference held keeps the module loaded.
    ULONG STDMETHODCALLTYPE AddRef() override {
        // No count is kept per factory, so the returned 2 and Release's 1 are fixed and tell
        // nothing of the references held. Release never deletes, since the factory is an element
        // of a static vector.
        HoldServer(true);
        return 2;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        HoldServer(false);
        return 1;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        // CreationFailure comes first, and TakeFailure is consulted only when it answers S_OK.
        HRESULT failure = CreationFailure(m_class.id);
        if (failure == S_OK) failure = TakeFailure(m_class.id, EnginePlace::CREATED).value_or(S_OK);
        if (failure != S_OK) {
            // No object exists yet, so the failed creation is recorded with serial 0.
            RecordCall(m_class.id, 0, EnginePlace::CREATED, failure, {});
            return failure;
        }
        try {
            Ref<EngineObjectBase> made(m_create(m_context));
            // Recorded before the interface is asked for: an object asked for an interface it
            // lacks still counts as created, though the caller gets the error.
            RecordCall(m_class.id, made->Serial(), EnginePlace::CREATED, S_OK, {});
            return made->Unknown()->QueryInterface(iid, object);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        HoldServer(lock != FALSE);
        return S_OK;
    }

private:
    const EngineClass& m_class;
    EngineObjectBase* (*m_create)(const void*);
    const void* m_context;
};

EngineObjectBase* MakeChain(const void*) { return CreateChain(); }
EngineObjectBase* MakeSourceImage(const void*) { return CreateSourceImage(); }
// The context is the StepClass given in Factories, so one function serves all steps: it hands the
// class to its own create function.
EngineObjectBase* MakeStep(const void* stepClass) {
    const auto& step = *static_cast<const StepClass*>(stepClass);
    return step.create(step);
}

// Every class the server makes: the chain, the source image and the steps.
std::vector<ClassFactory>& Factories() {
    // Built once, under the language's guard for static locals; if building throws, the next call
    // tries again. The list never grows later, so pointers to its factories stay valid.
    static std::vector<ClassFactory> factories = [] {
        std::vector<ClassFactory> made{{ChainClass(), &MakeChain, nullptr},
                                       {SourceImageClass(), &MakeSourceImage, nullptr}};
        // Each factory keeps the address of its step, so StepClasses must give storage that lasts
        // as long as the module.
        for (const StepClass& step : StepClasses()) made.emplace_back(step.engineClass, &MakeStep, &step);
        return made;
    }();
    return factories;
}

class RegistryKey {
public:
    RegistryKey(HKEY parent, const char* name) {
        if (RegCreateKeyExA(parent, name, 0, nullptr, 0, KEY_WRITE, nullptr, &m_key, nullptr) !=
            ERROR_SUCCESS) {
            // A null key marks failure: Set then answers false and nothing is closed.
            m_key = nullptr;
        }
    }
    ~RegistryKey() {
        if (m_key) RegCloseKey(m_key);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY Get() const { return m_key; }
    bool Set(const char* name, const std::string& value) {
        // REG_SZ data counts its terminating null, hence size + 1.
        return m_key && RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    }

private:
    HKEY m_key = nullptr;
};

bool RegisterClassKey(const EngineClass& engineClass, const std::string& server) {
    char key[KEY_SIZE];
    snprintf(key, sizeof key, CLSID_KEY_FORMAT, GuidText(engineClass.id).c_str());
    char description[DESCRIPTION_SIZE];
    snprintf(description, sizeof description, DESCRIPTION_FORMAT, engineClass.name);
    RegistryKey classKey(HKEY_CLASSES_ROOT, key);
    // A null name writes the key's default value. This check also keeps a null key from being used
    // as the parent below.
    if (!classKey.Set(nullptr, description)) return false;
    RegistryKey serverKey(classKey.Get(), SERVER_KEY);
    return serverKey.Set(nullptr, server) && serverKey.Set(THREADING_MODEL_VALUE, THREADING_MODEL);
}

bool UnregisterClassKey(const EngineClass& engineClass) {
    char key[KEY_SIZE];
    snprintf(key, sizeof key, CLSID_KEY_FORMAT, GuidText(engineClass.id).c_str());
    const LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
    // A key that is not there counts as removed, so unregistering twice succeeds.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace
}  // namespace engine

using namespace engine;

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    try {
        for (ClassFactory& factory : Factories()) {
            // A known class asked for another interface answers E_NOINTERFACE from the factory,
            // not CLASS_E_CLASSNOTAVAILABLE.
            if (factory.Class().id == clsid) return factory.QueryInterface(iid, object);
        }
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return ServerInUse() ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() {
    try {
        const std::string server = ModuleFileName();
        for (const ClassFactory& factory : Factories()) {
            if (!RegisterClassKey(factory.Class(), server)) return SELFREG_E_CLASS;
        }
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDAPI DllUnregisterServer() {
    try {
        HRESULT result = S_OK;
        for (const ClassFactory& factory : Factories()) {
            // Goes on after a failure, so the remaining classes are still removed, unlike
            // registration, which stops at the first.
            if (!UnregisterClassKey(factory.Class())) result = SELFREG_E_CLASS;
        }
        return result;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
