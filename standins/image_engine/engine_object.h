#pragma once
// What every object of the image engine's stand-in shares: its class, its serial number, its
// reference count, and the one way its methods run: a planned failure or the method's work, never
// an exception out of the method, and a record of the call either way.

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "image_engine/image_engine_standin.h"
#include "platform/image_engine.h"

namespace engine {

// A class of engine objects: its identifier (the class identifier, or for objects no class
// makes their interface identifier) and its name in settings texts and descriptions.
struct EngineClass {
    const GUID& id;
    const char* name;
};

// What a call records besides its class, object, place and result.
struct CallNote {
    CallNote() = default;
    CallNote(int64_t number) : value(number) {}  // a number passed in

    int64_t value = 0;
    int32_t other = 0;
    const wchar_t* input = nullptr;  // a text passed in; recorded in preference to `text`
    std::wstring text;               // a text answered
};

// Planned failures, the call record and the count of objects alive live in the module's state
// (engine_state.cpp), with the constructor and destructor of EngineObjectBase.
std::optional<HRESULT> TakeFailure(const GUID& id, int32_t place) noexcept;
void RecordCall(const GUID& id, int32_t object, int32_t place, HRESULT result, const CallNote& note) noexcept;

// One reference to a COM interface or an engine object, released with it.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* adopted) noexcept : m_object(adopted) {}  // takes over a reference
    Ref(const Ref& other) noexcept : m_object(other.m_object) {
        if (m_object) m_object->AddRef();
    }
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref() {
        if (m_object) m_object->Release();
    }

    T* Get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    T* Detach() noexcept { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};

// The C++ side of an engine object. Its COM interfaces come from EngineObject below, whose
// AddRef and Release are also these.
class EngineObjectBase {
public:
    explicit EngineObjectBase(const EngineClass& engineClass);
    virtual ~EngineObjectBase();
    EngineObjectBase(const EngineObjectBase&) = delete;
    EngineObjectBase& operator=(const EngineObjectBase&) = delete;

    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
    virtual IUnknown* Unknown() = 0;

    const EngineClass& Class() const { return m_class; }
    int32_t Serial() const { return m_serial; }

protected:
    ULONG AddReference() { return ++m_references; }
    ULONG DropReference() {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

    // Runs the method at `place`: the failure a test planned for it, else `work(note)`, which
    // answers an HRESULT and may add to the note what it passed out.
    template <class Work>
    HRESULT Call(int32_t place, CallNote note, Work&& work) noexcept {
        HRESULT result = E_UNEXPECTED;
        if (const std::optional<HRESULT> failure = TakeFailure(m_class.id, place)) {
            result = *failure;
        } else {
            try {
                result = work(note);
            } catch (const std::bad_alloc&) {
                result = E_OUTOFMEMORY;
            } catch (...) {
                result = E_UNEXPECTED;
            }
        }
        RecordCall(m_class.id, m_serial, place, result, note);
        return result;
    }

private:
    const EngineClass& m_class;
    const int32_t m_serial;
    std::atomic<ULONG> m_references{1};
};

// The stand-in's own identifier, under which an engine object answers its EngineObjectBase.
constexpr GUID IID_EngineObject = {
    0x731B5692, 0xD273, 0x4403, {0x83, 0xCC, 0x47, 0x35, 0x5D, 0x5C, 0xD3, 0x78}};

// The identifier under which an object answers each of its interfaces.
template <class Interface>
constexpr const GUID& InterfaceId();
#define ENGINE_INTERFACE_ID(Interface, iid)                        \
    template <>                                                    \
    constexpr const GUID& InterfaceId<image_engine::Interface>() { \
        return iid;                                                \
    }
ENGINE_INTERFACE_ID(IEngineChain, image_engine::IID_IEngineChain)
ENGINE_INTERFACE_ID(ISourceImage, image_engine::IID_ISourceImage)
ENGINE_INTERFACE_ID(IEngineImage, image_engine::IID_IEngineImage)
ENGINE_INTERFACE_ID(IResultCollection, image_engine::IID_IResultCollection)
ENGINE_INTERFACE_ID(IResultItem, IID_StandinResultItem)
ENGINE_INTERFACE_ID(IBarcodeResult, image_engine::IID_IBarcodeResult)
ENGINE_INTERFACE_ID(IDeskewStep, image_engine::IID_IDeskewStep)
ENGINE_INTERFACE_ID(IBlackBorderStep, image_engine::IID_IBlackBorderStep)
ENGINE_INTERFACE_ID(IBarcodeReader, image_engine::IID_IBarcodeReader)
ENGINE_INTERFACE_ID(IBarcodeReader2, image_engine::IID_IBarcodeReader2)
ENGINE_INTERFACE_ID(IPatchcodeReader, image_engine::IID_IPatchcodeReader)
ENGINE_INTERFACE_ID(IPatchcodeDefaults, image_engine::IID_IPatchcodeDefaults)
ENGINE_INTERFACE_ID(IBorderRemovalStep, image_engine::IID_IBorderRemovalStep)
ENGINE_INTERFACE_ID(IDilationStep, image_engine::IID_IDilationStep)
ENGINE_INTERFACE_ID(IErosionStep, image_engine::IID_IErosionStep)
ENGINE_INTERFACE_ID(IHalftoneRemovalStep, image_engine::IID_IHalftoneRemovalStep)
ENGINE_INTERFACE_ID(IHoleRemovalStep, image_engine::IID_IHoleRemovalStep)
ENGINE_INTERFACE_ID(ILineRemovalStep, image_engine::IID_ILineRemovalStep)
ENGINE_INTERFACE_ID(INoiseRemovalStep, image_engine::IID_INoiseRemovalStep)
ENGINE_INTERFACE_ID(ISkeletonStep, image_engine::IID_ISkeletonStep)
ENGINE_INTERFACE_ID(ISmoothingStep, image_engine::IID_ISmoothingStep)
#undef ENGINE_INTERFACE_ID

template <class Interface>
bool Offer(REFIID iid, Interface* self, void** object) {
    if (iid != InterfaceId<Interface>()) return false;
    *object = self;
    return true;
}

// An engine object of Core (EngineObjectBase or a class derived from it) with the COM interfaces
// Primary and Others: IUnknown and IDispatch are Primary's; IDispatch's methods are not
// implemented, as the driver calls the engine through its interfaces only.
template <class Core, class Primary, class... Others>
class EngineObject : public Core, public Primary, public Others... {
public:
    using Core::Core;

    IUnknown* Unknown() override { return static_cast<Primary*>(this); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == InterfaceId<Primary>()) {
            *object = static_cast<Primary*>(this);
        } else if (iid == IID_EngineObject) {
            *object = static_cast<EngineObjectBase*>(this);
        } else {
            static_cast<void>((Offer(iid, static_cast<Others*>(this), object) || ...));
        }
        if (*object == nullptr) return E_NOINTERFACE;
        this->AddReference();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return this->AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return this->DropReference(); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
};

// The engine object of class Core behind an interface pointer, with a reference of its own;
// nothing when the pointer is null or not the stand-in's, or the object is of another class.
template <class Core>
Ref<Core> EngineObjectOf(IUnknown* unknown) {
    if (unknown == nullptr) return {};
    void* object = nullptr;
    if (FAILED(unknown->QueryInterface(IID_EngineObject, &object))) return {};
    Ref<EngineObjectBase> base(static_cast<EngineObjectBase*>(object));
    Core* core = dynamic_cast<Core*>(base.Get());
    if (core == nullptr) return {};
    base.Detach();
    return Ref<Core>(core);
}

// A BSTR holding `text`; throws std::bad_alloc when none can be made.
BSTR MakeBstr(const std::wstring& text);
// The text of a BSTR, which may be null (an empty text).
std::wstring TextOf(BSTR text);

}  // namespace engine
