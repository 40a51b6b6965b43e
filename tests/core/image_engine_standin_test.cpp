// The COM image engine's stand-in as the driver reaches it: registered classes made with the
// driver's class context and run with OleRun, methods at the places the driver calls, chains
// whose settings text rebuilds them, runs whose result plays its page through the ISIS runtime,
// scripted recognition results, and failures on request. Every test ends with no object alive.

#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <cwchar>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/isis.h"
#include "image_engine/image_engine_standin.h"
#include "platform/image_engine.h"
#include "platform/isis_runtime.h"
#include "qdpixm/qdpixm_standin.h"

using namespace image_engine;

namespace {

// Owns one reference to a COM object and releases it when it goes out of scope. It can be moved
// but not copied, so a reference has one owner and is released once; TearDown's count of live
// objects depends on that.
template <class T>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller already holds, without calling AddRef.
    explicit ComRef(T* adopted) : m_object(adopted) {}
    ComRef(ComRef&& other) noexcept : m_object(other.Detach()) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { Reset(); }
    T* Detach() {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }
    void Reset() {
        if (m_object) m_object->Release();
        m_object = nullptr;
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    // For calls that return an interface through an out parameter. The held object is released
    // first, so a ComRef can be filled again and again without a leak, and it reads as null if the
    // call writes nothing.
    T** Put() {
        Reset();
        return &m_object;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

private:
    T* m_object = nullptr;
};

// Owns a BSTR. A null text stays a null BSTR, which SysFreeString accepts and Text turns into an
// empty string.
class Bstr {
public:
    explicit Bstr(const wchar_t* text = nullptr) : m_text(text ? SysAllocString(text) : nullptr) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(m_text); }
    BSTR Get() const { return m_text; }
    BSTR* Put() {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    // The length comes from the BSTR itself, so a zero character inside the text would not cut it
    // short.
    std::wstring Text() const { return m_text ? std::wstring(m_text, SysStringLen(m_text)) : std::wstring(); }

private:
    BSTR m_text;
};

HMODULE EngineModule() {
    // Loaded beside the test program, as COM loads it through its registration; kept for the run.
    static const HMODULE module = LoadLibraryA(IMAGE_ENGINE_FILE);
    return module;
}

// A missing export is reported as a test failure under its name; the null pointer is still handed
// back to the caller.
template <class Proc>
Proc EntryOf(HMODULE module, const char* name) {
    const FARPROC entry = GetProcAddress(module, name);
    EXPECT_NE(entry, nullptr) << name;
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(entry));
}

template <class Proc>
Proc Entry(const char* name) {
    return EntryOf<Proc>(EngineModule(), name);
}

// The count sizes the vector first, then each call is copied out by its index. The result is a
// snapshot: calls made later, or a reset, do not change it.
std::vector<EngineCall> RecordedCalls() {
    std::vector<EngineCall> calls(static_cast<size_t>(Entry<StandinCallCountProc>(STANDIN_CALL_COUNT)()));
    const auto get = Entry<EngineGetCallProc>(STANDIN_GET_CALL);
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(get(static_cast<int32_t>(i), &calls[i]), 0);
    return calls;
}

// The recorded calls of one method of one class.
std::vector<EngineCall> CallsOf(const GUID& id, int32_t place) {
    std::vector<EngineCall> found;
    for (const EngineCall& call : RecordedCalls()) {
        // The id is usually a class identifier, but result images, which a chain makes, are
        // recorded under IID_IEngineImage. A match covers all objects of the class, not one of
        // them.
        if (call.id == id && call.place == place) found.push_back(call);
    }
    return found;
}

// As the driver makes an engine object: IUnknown with its class context, run, then the interface.
template <class Interface>
HRESULT Create(const GUID& clsid, const GUID& iid, ComRef<Interface>* object) {
    // This first reference is dropped on return, so the object lives on only through the one
    // QueryInterface puts into `object`. If any step fails, its code is returned and nothing is
    // left alive.
    ComRef<IUnknown> unknown;
    const HRESULT created =
        CoCreateInstance(clsid, nullptr, ENGINE_CLASS_CONTEXT, IID_IUnknown, unknown.PutVoid());
    if (FAILED(created)) return created;
    // OleRun succeeds for an object without IRunnableObject, which is the case for the engine's
    // classes, as the first test below checks.
    const HRESULT ran = OleRun(unknown.Get());
    if (FAILED(ran)) return ran;
    return unknown->QueryInterface(iid, object->PutVoid());
}

// A method called by its place in the object's table, as the engine's callers count them.
template <class... Args>
HRESULT CallAtPlace(IUnknown* object, int place, Args... args) {
    using Method = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, Args...);
    // An interface pointer points to the address of its method table, so the table is read through
    // the object and indexed from 0. Places 0 to 2 belong to IUnknown and 3 to 6 to IDispatch. The
    // argument types are deduced from the call, so the caller's casts decide what is passed.
    return (*reinterpret_cast<Method**>(object))[place](object, args...);
}

// These are the TIFF numbers of the fields. MakePage sets them on a page, and the maps in
// ReceivedPage are keyed by them when the page is played back.
constexpr uint16_t TAG_WIDTH = 256;
constexpr uint16_t TAG_LENGTH = 257;
constexpr uint16_t TAG_BITS = 258;
constexpr uint16_t TAG_COMPRESSION = 259;
constexpr uint16_t TAG_PHOTOMETRIC = 262;
constexpr uint16_t TAG_SAMPLES = 277;
constexpr uint16_t TAG_X_RESOLUTION = 282;

// Each test starts with COM initialised and the engine's record cleared. Since the DLL stays
// loaded for the whole run, calls recorded by one test would otherwise be counted in the next.
// Engine objects must be locals of the test body, so that they are gone when TearDown counts them.
class EngineStandin : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(EngineModule(), nullptr) << IMAGE_ENGINE_FILE << " beside the test program";
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        Entry<StandinResetProc>(STANDIN_RESET)();
    }
    void TearDown() override {
        // The count is taken before the reset and before COM is shut down, so it shows what the
        // test itself left behind.
        EXPECT_EQ(Entry<StandinLiveObjectsProc>(STANDIN_LIVE_OBJECTS)(), 0) << "engine objects left alive";
        Entry<StandinResetProc>(STANDIN_RESET)();
        CoUninitialize();
    }

    ComRef<IEngineChain> NewChain() {
        ComRef<IEngineChain> chain;
        EXPECT_EQ(Create(CLSID_EngineChain, IID_IEngineChain, &chain), S_OK);
        return chain;
    }
    // This is a real call on the chain and is recorded like any other, so a test that counts
    // CHAIN_SETTINGS calls has to count these too.
    std::wstring SettingsOf(IEngineChain* chain) {
        Bstr text;
        EXPECT_EQ(chain->get_Settings(text.Put()), S_OK);
        return text.Text();
    }
};

}  // namespace

TEST_F(EngineStandin, EveryClassIsRegisteredMadeAndRunAsTheDriverDoes) {
    const struct {
        // The identifiers are held by reference, which is fine because they are globals. alsoIid
        // is null for a class that is asked for no second interface.
        const GUID& clsid;
        const GUID& iid;
        const GUID* alsoIid;
    } classes[] = {
        {CLSID_EngineChain, IID_IEngineChain, nullptr},
        {CLSID_SourceImage, IID_ISourceImage, &IID_IEngineImage},
        {CLSID_DeskewStep, IID_IDeskewStep, nullptr},
        {CLSID_BlackBorderStep, IID_IBlackBorderStep, nullptr},
        {CLSID_BarcodeReader, IID_IBarcodeReader, nullptr},
        {CLSID_BarcodeReader2, IID_IBarcodeReader2, nullptr},
        {CLSID_PatchcodeReader, IID_IPatchcodeReader, &IID_IPatchcodeDefaults},
        {CLSID_BorderRemovalStep, IID_IBorderRemovalStep, nullptr},
        {CLSID_DilationStep, IID_IDilationStep, nullptr},
        {CLSID_ErosionStep, IID_IErosionStep, nullptr},
        {CLSID_HalftoneRemovalStep, IID_IHalftoneRemovalStep, nullptr},
        {CLSID_HoleRemovalStep, IID_IHoleRemovalStep, nullptr},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, nullptr},
        {CLSID_NoiseRemovalStep, IID_INoiseRemovalStep, nullptr},
        {CLSID_SkeletonStep, IID_ISkeletonStep, nullptr},
        {CLSID_SmoothingStep, IID_ISmoothingStep, nullptr},
    };
    for (const auto& c : classes) {
        wchar_t clsidText[40];
        // The text of a GUID takes 38 characters and a terminator, so 40 are enough; 0 would mean
        // the buffer was too small. It is plain ASCII, so copying it character by character into a
        // narrow string loses nothing.
        ASSERT_GT(StringFromGUID2(c.clsid, clsidText, 40), 0);
        SCOPED_TRACE(testing::Message() << "class " << std::string(clsidText, clsidText + wcslen(clsidText)));

        char model[16] = "";
        DWORD size = sizeof model;
        const std::string serverKey =
            "CLSID\\" + std::string(clsidText, clsidText + wcslen(clsidText)) + "\\InprocServer32";
        // The server has to be registered before the tests run. "Both" lets COM create the object
        // directly in the caller's apartment, whichever kind that is, so the tests get the
        // object's own method table and not a proxy's.
        EXPECT_EQ(RegGetValueA(HKEY_CLASSES_ROOT, serverKey.c_str(), "ThreadingModel", RRF_RT_REG_SZ, nullptr,
                               model, &size),
                  ERROR_SUCCESS);
        EXPECT_STREQ(model, "Both");

        // The pointer asked for is c.iid but is held as IDispatch, which works because every
        // engine interface begins with the IDispatch methods.
        ComRef<IDispatch> object;
        ASSERT_EQ(Create(c.clsid, c.iid, &object), S_OK);
        ComRef<IUnknown> other;
        EXPECT_EQ(object->QueryInterface(IID_IDispatch, other.PutVoid()), S_OK);
        if (c.alsoIid) {
            EXPECT_EQ(object->QueryInterface(*c.alsoIid, other.PutVoid()), S_OK);
        }
        // The refused query must also leave the pointer null, as COM requires of QueryInterface.
        EXPECT_EQ(object->QueryInterface(IID_IRunnableObject, other.PutVoid()), E_NOINTERFACE);
        EXPECT_EQ(other.Get(), nullptr);
        UINT typeInfos = 1;
        // IDispatch is there only to keep its places in the table: type information and Invoke
        // answer E_NOTIMPL, so methods can be reached only through their places.
        EXPECT_EQ(object->GetTypeInfoCount(&typeInfos), E_NOTIMPL);
        EXPECT_EQ(object->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
                  E_NOTIMPL);

        // Create makes, runs and queries the object, yet only one creation may be recorded for it.
        const std::vector<EngineCall> made = CallsOf(c.clsid, EnginePlace::CREATED);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].result, S_OK);
        EXPECT_GT(made[0].object, 0);
        Entry<StandinResetProc>(STANDIN_RESET)();
    }
}

TEST_F(EngineStandin, MethodsAreRecordedAtThePlacesTheDriverCalls) {
    // The argument's type has to fit the method exactly. With the 32-bit stdcall convention the
    // called method removes its arguments from the stack, so one of the wrong size would upset the
    // caller's stack.
    enum class Arg { Long, Short, LongLong, Text, TextVariant };
    const struct {
        const GUID& clsid;
        const GUID& iid;
        int place;
        Arg arg;
    } methods[] = {
        {CLSID_DeskewStep, IID_IDeskewStep, 22, Arg::Long},
        {CLSID_DeskewStep, IID_IDeskewStep, 27, Arg::Long},
        {CLSID_DeskewStep, IID_IDeskewStep, 29, Arg::Long},
        {CLSID_BlackBorderStep, IID_IBlackBorderStep, 23, Arg::Long},
        {CLSID_BlackBorderStep, IID_IBlackBorderStep, 25, Arg::Short},
        {CLSID_BlackBorderStep, IID_IBlackBorderStep, 27, Arg::Short},
        {CLSID_BlackBorderStep, IID_IBlackBorderStep, 29, Arg::Short},
        {CLSID_BlackBorderStep, IID_IBlackBorderStep, 31, Arg::Short},
        {CLSID_BarcodeReader, IID_IBarcodeReader, 10, Arg::Text},
        {CLSID_BarcodeReader2, IID_IBarcodeReader2, 10, Arg::Text},
        {CLSID_BarcodeReader2, IID_IBarcodeReader2, 20, Arg::LongLong},
        {CLSID_BarcodeReader2, IID_IBarcodeReader2, 22, Arg::LongLong},
        {CLSID_BarcodeReader2, IID_IBarcodeReader2, 24, Arg::Long},
        {CLSID_BarcodeReader2, IID_IBarcodeReader2, 26, Arg::Long},
        {CLSID_BarcodeReader2, IID_IBarcodeReader2, 31, Arg::Long},
        {CLSID_PatchcodeReader, IID_IPatchcodeReader, 10, Arg::Text},
        {CLSID_DilationStep, IID_IDilationStep, 20, Arg::Long},
        {CLSID_DilationStep, IID_IDilationStep, 22, Arg::Long},
        {CLSID_ErosionStep, IID_IErosionStep, 20, Arg::Long},
        {CLSID_ErosionStep, IID_IErosionStep, 22, Arg::Long},
        {CLSID_SmoothingStep, IID_ISmoothingStep, 20, Arg::Long},
        {CLSID_NoiseRemovalStep, IID_INoiseRemovalStep, 20, Arg::TextVariant},
        {CLSID_NoiseRemovalStep, IID_INoiseRemovalStep, 22, Arg::TextVariant},
        {CLSID_NoiseRemovalStep, IID_INoiseRemovalStep, 24, Arg::TextVariant},
        {CLSID_NoiseRemovalStep, IID_INoiseRemovalStep, 26, Arg::Short},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 20, Arg::Long},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 22, Arg::Long},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 24, Arg::Long},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 26, Arg::Long},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 28, Arg::Long},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 30, Arg::TextVariant},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 32, Arg::TextVariant},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 34, Arg::TextVariant},
        {CLSID_LineRemovalStep, IID_ILineRemovalStep, 36, Arg::TextVariant},
    };
    // The number goes up with each row, so no two methods get the same argument and a record left
    // from another row cannot pass. The first row sends 1001; the first LongLong row, the
    // eleventh, sends 1011.
    int value = 1000;
    for (const auto& m : methods) {
        SCOPED_TRACE(testing::Message() << "place " << m.place << " of " << std::hex << m.clsid.Data1);
        Entry<StandinResetProc>(STANDIN_RESET)();
        ComRef<IUnknown> step;
        ASSERT_EQ(Create(m.clsid, m.iid, &step), S_OK);
        ++value;
        const std::wstring text = L"1/" + std::to_wstring(value) + L"in";
        Bstr bstr(text.c_str());
        VARIANT variant;
        // The variant only borrows the string. It is never cleared, because the Bstr frees the
        // text and clearing both would free it twice.
        VariantInit(&variant);
        V_VT(&variant) = VT_BSTR;
        V_BSTR(&variant) = bstr.Get();
        // Starts as a failure, so an argument kind without a case below cannot pass unnoticed.
        HRESULT result = E_FAIL;
        switch (m.arg) {
            case Arg::Long:
                result = CallAtPlace(step.Get(), m.place, static_cast<long>(value));
                break;
            case Arg::Short:
                result = CallAtPlace(step.Get(), m.place, static_cast<short>(value));
                break;
            case Arg::LongLong:
                // The number sits wholly in the upper half, so a method that kept only 32 bits
                // would record 0.
                result = CallAtPlace(step.Get(), m.place, static_cast<LONGLONG>(value) << 32);
                break;
            case Arg::Text:
                result = CallAtPlace(step.Get(), m.place, bstr.Get());
                break;
            case Arg::TextVariant:
                result = CallAtPlace(step.Get(), m.place, variant);
                break;
        }
        EXPECT_EQ(result, S_OK);
        const std::vector<EngineCall> calls = CallsOf(m.clsid, m.place);
        ASSERT_EQ(calls.size(), 1u);
        // Text arguments are compared through the record's narrow text and numbers through its
        // 64-bit value; a short or a long is widened to it unchanged.
        if (m.arg == Arg::Text || m.arg == Arg::TextVariant) {
            EXPECT_EQ(std::string(calls[0].text), "1/" + std::to_string(value) + "in");
        } else {
            EXPECT_EQ(calls[0].value, m.arg == Arg::LongLong ? static_cast<int64_t>(value) << 32 : value);
        }
    }

    // This second interface of the patch-code class has a table of its own, where place 9 hands
    // out a new string. The Bstr takes it over and frees it.
    ComRef<IPatchcodeDefaults> defaults;
    ASSERT_EQ(Create(CLSID_PatchcodeReader, IID_IPatchcodeDefaults, &defaults), S_OK);
    Bstr text;
    EXPECT_EQ(CallAtPlace(defaults.Get(), 9, text.Put()), S_OK);
    EXPECT_EQ(text.Text(), PATCHCODE_DEFAULT_PARAMETERS);
}

TEST_F(EngineStandin, StepsGoWhereTheyAreInsertedAndStrayInsertionsAreRefused) {
    ComRef<IEngineChain> chain = NewChain();
    ComRef<IDeskewStep> deskew;
    ComRef<ISmoothingStep> smoothing;
    ComRef<IBlackBorderStep> border;
    ASSERT_EQ(Create(CLSID_DeskewStep, IID_IDeskewStep, &deskew), S_OK);
    ASSERT_EQ(Create(CLSID_SmoothingStep, IID_ISmoothingStep, &smoothing), S_OK);
    ASSERT_EQ(Create(CLSID_BlackBorderStep, IID_IBlackBorderStep, &border), S_OK);

    // Positions count from 1, and a step inserted at a taken position pushes the later ones back.
    // Deskew goes in at 1, smoothing then takes 1 and moves deskew to 2, and the border step is
    // appended at 3.
    EXPECT_EQ(chain->InsertStep(deskew.Get(), 1), S_OK);
    EXPECT_EQ(chain->InsertStep(smoothing.Get(), 1), S_OK);
    EXPECT_EQ(chain->InsertStep(border.Get(), 3), S_OK);
    // With three steps, 4 would be the place to append, so 0 and 5 lie outside on either side. The
    // count and the settings text below show that the refused insertions left no trace.
    EXPECT_EQ(chain->InsertStep(border.Get(), 0), E_INVALIDARG);
    EXPECT_EQ(chain->InsertStep(border.Get(), 5), E_INVALIDARG);
    EXPECT_EQ(chain->InsertStep(chain.Get(), 1), E_INVALIDARG) << "a chain is no step";
    EXPECT_EQ(chain->InsertStep(nullptr, 1), E_POINTER);
    long count = 0;
    EXPECT_EQ(chain->get_StepCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(SettingsOf(chain.Get()),
              L"image-engine chain\nstep smoothing\nstep deskew\nstep black-border\n");
}

TEST_F(EngineStandin, SettingsTextRebuildsAnEqualChain) {
    ComRef<IEngineChain> chain = NewChain();
    // This text does not begin with the chain's own heading line, so it is not read as steps. It
    // is kept whole and comes back as the quoted last line of the settings.
    const Bstr parameters(L"Despeckle=\"3\"\r\nPath=C:\\x");
    EXPECT_EQ(chain->LoadSettings(parameters.Get()), S_OK) << "the host's filter parameters are kept";

    ComRef<IDeskewStep> deskew;
    ASSERT_EQ(Create(CLSID_DeskewStep, IID_IDeskewStep, &deskew), S_OK);
    // Each setter is written under its place in the method table: put_Enabled as 22, put_FillColor
    // as 27 with 0xFFFFFF in decimal as 16777215, and put_Direction as 29.
    deskew->put_Enabled(1);
    deskew->put_FillColor(0xFFFFFF);
    deskew->put_Direction(3);
    ComRef<ILineRemovalStep> lines;
    ASSERT_EQ(Create(CLSID_LineRemovalStep, IID_ILineRemovalStep, &lines), S_OK);
    // Both values must appear in the settings, as 20=2 20=8. The text keeps the calls in their
    // order and not just the last value, because a second call adds to the first here.
    lines->put_Mode(2);
    lines->put_Mode(8);
    // The tab and the control character check the escaping: they have to come out as \t and \x01
    // so that the text stays on one line and can be read back.
    const Bstr odd(L"1/4in\t\x01");
    VARIANT text;
    VariantInit(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = odd.Get();
    lines->put_HorizontalMinLength(text);
    ASSERT_EQ(chain->InsertStep(deskew.Get(), 1), S_OK);
    ASSERT_EQ(chain->InsertStep(lines.Get(), 2), S_OK);

    const std::wstring settings = SettingsOf(chain.Get());
    EXPECT_EQ(settings,
              L"image-engine chain\n"
              L"step deskew 22=1 27=16777215 29=3\n"
              L"step line-removal 20=2 20=8 30=\"1/4in\\t\\x01\"\n"
              L"parameters \"Despeckle=\\\"3\\\"\\r\\nPath=C:\\\\x\"\n");

    // Comparing the two texts is enough to compare the chains, since steps, setter calls and
    // parameters all appear in them.
    ComRef<IEngineChain> rebuilt = NewChain();
    const Bstr loaded(settings.c_str());
    EXPECT_EQ(rebuilt->LoadSettings(loaded.Get()), S_OK);
    long count = 0;
    EXPECT_EQ(rebuilt->get_StepCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(SettingsOf(rebuilt.Get()), settings);

    // Each text has the right heading, so it is read as a chain, and each fails in its own way: an
    // unknown step, a missing value and a quote that is never closed.
    for (const wchar_t* malformed :
         {L"image-engine chain\nstep unknown\n", L"image-engine chain\nstep deskew 22=\n",
          L"image-engine chain\nstep deskew 22=\"open\n"}) {
        const Bstr bad(malformed);
        EXPECT_EQ(rebuilt->LoadSettings(bad.Get()), E_INVALIDARG);
        EXPECT_EQ(SettingsOf(rebuilt.Get()), settings) << "a refused text changes nothing";
    }
    const std::vector<EngineCall> loads = CallsOf(CLSID_EngineChain, EnginePlace::CHAIN_LOAD_SETTINGS);
    // Loads of both chains are counted, the refused ones included: one for the parameters, one for
    // the rebuilt chain and three malformed texts.
    ASSERT_EQ(loads.size(), 5u);
    EXPECT_STREQ(loads[0].text, "Despeckle=\"3\"\r\nPath=C:\\x");
}

namespace {

// A page as the runtime plays it into a callback module of the test's.
struct ReceivedPage {
    // Keyed by tag number, so a tag sent twice keeps its last value.
    std::map<int32_t, int32_t> longs;
    std::map<int32_t, std::pair<int32_t, int32_t>> rationals;
    std::vector<uint8_t> data;
    int pageEnds = 0;
};
// The callback has no parameter of the test's own to carry a target, so it collects into this
// global. PlayModule clears it before each play, and two pages cannot be played at the same time.
ReceivedPage g_received;

int32_t ISISAPI ReceivePage(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    // The message number is in the low 16 bits; the rest is masked off before the choice is made.
    switch (message & 0xFFFF) {
        case PIX_TAG_SET_LONG:
            g_received.longs[lParam1] = lParam2;
            return 0;
        case PIX_TAG_SET_RATIONAL: {
            // The pointer arrives in a 32-bit parameter, which holds a whole address only in a
            // 32-bit process. Both numbers are copied at once, so nothing refers to the sender's
            // memory after the call.
            const auto* fraction = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(lParam2));
            g_received.rationals[lParam1] = {fraction[0], fraction[1]};
            return 0;
        }
        case PIX_DRV_DATA: {
            const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(lParam2));
            // As in the filter sink, only the low 16 bits of the first parameter are the byte
            // count. A page may arrive in several pieces, which are joined in the order they come.
            g_received.data.insert(g_received.data.end(), bytes, bytes + (lParam1 & 0xFFFF));
            return 0;
        }
        case PIX_DRV_EPAGE:
            ++g_received.pageEnds;
            return 0;
        default:
            // Whatever the test does not collect goes to the runtime's default handler, so the
            // callback still behaves as a module in the chain.
            return QdPassMessage(handle, message, lParam1, lParam2);
    }
}

// Plays a result image's ISIS module into the test, as the filter thread plays it into its sink.
ReceivedPage PlayModule(IEngineImage* image) {
    g_received = {};
    ChainEntry* module = nullptr;
    EXPECT_EQ(image->get_IsisModule(&module), S_OK);
    // Without a module there is nothing to run or close; the failed expectation above or the
    // caller's own comparisons report it.
    if (module == nullptr) return {};
    ChainEntry sink{};
    // The callback's address is passed in the parameter that otherwise takes a module's name,
    // hence the cast by way of void*.
    EXPECT_EQ(QdOpenModule(0, reinterpret_cast<const char*>(reinterpret_cast<void*>(&ReceivePage)), &sink, 1),
              0);
    EXPECT_EQ(QdStartModule(&sink, 0, 0), 0);
    uint8_t buffer[8192];
    // Links the result's module to the started sink; what the module sends while it runs then
    // reaches ReceivePage.
    module->entry(module->handle, PIX_DRV_SETNEXT, ValueOf(&sink), 0);
    QdRunModule(module, buffer, sizeof buffer);
    // The link is undone before anything is closed, because the module belongs to the image and
    // outlives this function, while `sink` is a local. A module closed this way can be played
    // again.
    module->entry(module->handle, PIX_DRV_SETNEXT, 0, 0);
    QdCloseModule(module);
    QdCloseSink(&sink);
    return g_received;
}

// The values are given in this order, so {4, 3, 1, 8, 1, 1} is a page 4 wide and 3 long with one
// 8-bit sample, black as zero and no compression. As in TIFF, photometric 0 means white is zero
// and 2 means RGB.
struct PageFormat {
    int32_t width, length, samples, bits, photometric, compression;
};

// Builds a finished page image: tags first, then the data, then the end of the page. The caller
// owns the page and frees it with QpFreePage.
uint32_t MakePage(const PageFormat& format, const std::vector<uint8_t>& data) {
    uint32_t page = 0;
    EXPECT_EQ(QpNewPage(&page), 0);
    QpSetTag(page, TAG_WIDTH, format.width);
    QpSetTag(page, TAG_LENGTH, format.length);
    QpSetTag(page, TAG_SAMPLES, format.samples);
    QpSetTag(page, TAG_BITS, format.bits);
    QpSetTag(page, TAG_PHOTOMETRIC, format.photometric);
    QpSetTag(page, TAG_COMPRESSION, format.compression);
    QpSetTag(page, TAG_X_RESOLUTION, QpMakeRational(200, 1, 1));
    QpAppendData(page, data.data(), static_cast<int32_t>(data.size()));
    QpEndPage(page);
    return page;
}

// GetModuleHandleA finds a DLL only if it is already in the process and takes no reference to it,
// so this reads the counter of the loaded copy.
int32_t LivePages() {
    return EntryOf<StandinLivePagesProc>(GetModuleHandleA("qdpixm.dll"), STANDIN_LIVE_PAGES)();
}

class EngineRun : public EngineStandin {
protected:
    // Runs a chain of `steps` (class identifiers, in order) on page image `page`.
    ComRef<IEngineImage> Run(std::initializer_list<const GUID*> steps, uint32_t page,
                             HRESULT expected = S_OK) {
        ComRef<IEngineChain> chain = NewChain();
        // InsertStep counts from 1, so each step is appended behind the one before.
        long position = 1;
        for (const GUID* clsid : steps) {
            ComRef<IUnknown> step;
            EXPECT_EQ(CoCreateInstance(*clsid, nullptr, ENGINE_CLASS_CONTEXT, IID_IUnknown, step.PutVoid()),
                      S_OK);
            // `step` gives up its reference at the end of each pass, so the chain has to hold one
            // of its own until it runs.
            EXPECT_EQ(chain->InsertStep(step.Get(), position++), S_OK);
        }
        ComRef<ISourceImage> source;
        EXPECT_EQ(Create(CLSID_SourceImage, IID_ISourceImage, &source), S_OK);
        EXPECT_EQ(source->SetPage(static_cast<long>(page)), S_OK);
        ComRef<IEngineImage> image;
        // The source and the image are two interfaces of one object: SetPage is called on the
        // first, and the chain takes the second.
        EXPECT_EQ(source->QueryInterface(IID_IEngineImage, image.PutVoid()), S_OK);
        ComRef<IEngineImage> result;
        // The chain and the source are released on return, so the result has to stand without
        // them. When a failure is expected, the returned reference is null.
        EXPECT_EQ(chain->Run(image.Get(), result.Put()), expected);
        return result;
    }
};

}  // namespace

TEST_F(EngineRun, ResultPlaysTheSamePageFromANewPageImage) {
    const std::vector<uint8_t> grey = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const uint32_t page = MakePage({4, 3, 1, 8, 1, 1}, grey);
    // Counted after the input page is made, so the difference below is only what the run adds.
    const int32_t pagesBefore = LivePages();
    {
        ComRef<IEngineImage> result = Run({&CLSID_DeskewStep, &CLSID_BlackBorderStep}, page);
        ASSERT_NE(result.Get(), nullptr);
        EXPECT_EQ(LivePages(), pagesBefore + 1) << "the result has a page image of its own";

        const ReceivedPage played = PlayModule(result.Get());
        EXPECT_EQ(played.data, grey) << "no border scripted: the page is unchanged";
        EXPECT_EQ(played.longs.at(TAG_WIDTH), 4);
        EXPECT_EQ(played.longs.at(TAG_LENGTH), 3);
        EXPECT_EQ(played.longs.at(TAG_BITS), 8);
        EXPECT_EQ(played.longs.at(TAG_PHOTOMETRIC), 1);
        EXPECT_EQ(played.rationals.at(TAG_X_RESOLUTION), std::make_pair(200, 1));
        EXPECT_EQ(played.pageEnds, 1);
        EXPECT_EQ(PlayModule(result.Get()).data, grey) << "a closed module opens again";

        // The run's record carries the chain's settings text as it was when it ran, and links to
        // the other objects by their numbers.
        const std::vector<EngineCall> runs = CallsOf(CLSID_EngineChain, EnginePlace::CHAIN_RUN);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].result, S_OK);
        EXPECT_STREQ(runs[0].text, "image-engine chain\nstep deskew\nstep black-border\n");
        const std::vector<EngineCall> sources = CallsOf(CLSID_SourceImage, EnginePlace::CREATED);
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(runs[0].other, sources[0].object) << "the run names the image it ran on";
        const std::vector<EngineCall> made = CallsOf(IID_IEngineImage, EnginePlace::CREATED);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].other, runs[0].object) << "the result names the chain that made it";
    }
    EXPECT_EQ(LivePages(), pagesBefore) << "the result's page image goes with it";
    // The run leaves the input page alone, so the test still owns it and frees it here.
    QpFreePage(page);
}

TEST_F(EngineRun, BlackBorderWhitensTheScriptedFrameOfUncompressedPages) {
    const struct {
        const char* name;
        PageFormat format;
        std::vector<uint8_t> data;
        // The frame is one pixel wide, so only inner pixels keep their value: in the grey page the
        // middle two of rows two and three, in the colour page the three bytes 12 to 14. In a
        // middle row of the bitonal page, the first and tenth bits are cleared, which turns FF FF
        // into 7F BF. Compressed data comes through untouched.
        std::vector<uint8_t> expected;
    } cases[] = {
        {"grey, black is zero",
         {4, 4, 1, 8, 1, 1},
         std::vector<uint8_t>(16, 0x40),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x40, 0xFF, 0xFF, 0x40, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // 10 pixels in rows of two bytes: the six padding bits stay as they were.
        {"bitonal, white is zero",
         {10, 3, 1, 1, 0, 1},
         std::vector<uint8_t>(6, 0xFF),
         {0x00, 0x3F, 0x7F, 0xBF, 0x00, 0x3F}},
        {"colour",
         {3, 3, 3, 8, 2, 1},
         std::vector<uint8_t>(27, 0x10),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x10,
          0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"compressed", {4, 4, 1, 8, 1, 4}, std::vector<uint8_t>(16, 0x40), std::vector<uint8_t>(16, 0x40)},
    };
    // Set once before the loop, the width holds for every run in it.
    Entry<StandinScriptBorderProc>(STANDIN_SCRIPT_BORDER)(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t page = MakePage(c.format, c.data);
        ComRef<IEngineImage> result = Run({&CLSID_BlackBorderStep}, page);
        ASSERT_NE(result.Get(), nullptr);
        EXPECT_EQ(PlayModule(result.Get()).data, c.expected);
        QpFreePage(page);
    }
}

TEST_F(EngineRun, ScriptedResultsComeOutInOrderWithTheirKinds) {
    const auto script = Entry<StandinScriptResultsProc>(STANDIN_SCRIPT_RESULTS);
    // The second argument is the run the results are for. Results are separated by bars, and a
    // barcode's fields by semicolons: type mask, text and four numbers. The second barcode has an
    // empty text, which must come out as an empty string and not shift the fields after it.
    script(ENGINE_KIND_BARCODE, 1, "0x120;AB-1;10,20,30,40|0x4;;-1,2,3,4");
    script(ENGINE_KIND_PATCHCODE, 1, "2|T");
    const uint32_t page = MakePage({4, 1, 1, 8, 1, 1}, std::vector<uint8_t>(4, 0));

    {
        // The patch-code reader comes first in the chain; barcodes still lead the results.
        ComRef<IEngineImage> result = Run({&CLSID_PatchcodeReader, &CLSID_BarcodeReader2}, page);
        ASSERT_NE(result.Get(), nullptr);
        ComRef<IResultCollection> results;
        ASSERT_EQ(result->get_Results(results.Put()), S_OK);
        long count = 0;
        // Two barcodes and two patch codes. The count is asserted because the loop below uses it
        // to index the table of four.
        ASSERT_EQ(results->get_Count(&count), S_OK);
        ASSERT_EQ(count, 4);

        const struct {
            const wchar_t* kind;
            const wchar_t* text;  // barcode text or patch-code value
            long mask;
            long values[4];
        } expected[] = {
            {L"Barcode", L"AB-1", 0x120, {10, 20, 30, 40}},
            {L"Barcode", L"", 0x4, {-1, 2, 3, 4}},
            {L"Patchcode", L"2", 0, {}},
            {L"Patchcode", L"T", 0, {}},
        };
        for (long index = 1; index <= count; ++index) {
            const auto& e = expected[index - 1];
            SCOPED_TRACE(index);
            ComRef<IResultItem> item;
            ASSERT_EQ(results->get_Item(index, item.Put()), S_OK);
            Bstr kind;
            ASSERT_EQ(item->get_Kind(kind.Put()), S_OK);
            EXPECT_EQ(kind.Text(), e.kind);
            VARIANT value;
            VariantInit(&value);
            ASSERT_EQ(item->get_Value(&value), S_OK);
            if (kind.Text() == L"Patchcode") {
                // Converted in place, so the test does not depend on the type in which the value
                // is delivered. The variant then owns the string until VariantClear.
                ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_BSTR), S_OK);
                EXPECT_EQ(std::wstring(V_BSTR(&value)), e.text);
            } else {
                ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_UNKNOWN), S_OK);
                ComRef<IBarcodeResult> barcode;
                // A barcode's value is an object. The query adds a reference for `barcode`, while
                // the variant keeps its own, which VariantClear releases.
                ASSERT_EQ(V_UNKNOWN(&value)->QueryInterface(IID_IBarcodeResult, barcode.PutVoid()), S_OK);
                Bstr text;
                long mask = 0, values[4] = {};
                EXPECT_EQ(barcode->get_Text(text.Put()), S_OK);
                EXPECT_EQ(barcode->get_TypeMask(&mask), S_OK);
                EXPECT_EQ(barcode->get_Value1(&values[0]), S_OK);
                EXPECT_EQ(barcode->get_Value2(&values[1]), S_OK);
                EXPECT_EQ(barcode->get_Value3(&values[2]), S_OK);
                EXPECT_EQ(barcode->get_Value4(&values[3]), S_OK);
                EXPECT_EQ(text.Text(), e.text);
                EXPECT_EQ(mask, e.mask);
                EXPECT_EQ(std::vector<long>(values, values + 4), std::vector<long>(e.values, e.values + 4));
            }
            VariantClear(&value);
        }
        ComRef<IResultItem> past;
        // Items count from 1, so with four results both 5 and 0 are out of range.
        EXPECT_EQ(results->get_Item(5, past.Put()), E_INVALIDARG);
        EXPECT_EQ(results->get_Item(0, past.Put()), E_INVALIDARG);
    }
    {
        ComRef<IEngineImage> second = Run({&CLSID_BarcodeReader}, page);
        ASSERT_NE(second.Get(), nullptr);
        ComRef<IResultCollection> results;
        ASSERT_EQ(second->get_Results(results.Put()), S_OK);
        // Starts at -1, so a count that was never written cannot be taken for the expected 0.
        long count = -1;
        EXPECT_EQ(results->get_Count(&count), S_OK);
        EXPECT_EQ(count, 0) << "nothing scripted for the second run";
    }
    QpFreePage(page);
}

TEST_F(EngineRun, FailuresAreMadeOnRequestAndRecorded) {
    const auto failCall = Entry<StandinFailCallProc>(STANDIN_FAIL_CALL);
    const auto failCreate = Entry<StandinFailCreateProc>(STANDIN_FAIL_CREATE);
    ComRef<IEngineChain> chain = NewChain();

    // A planned failure names a class, a place and the code to return. It is used up by the first
    // matching call, and that call is recorded with the failure as its result.
    failCall(&CLSID_EngineChain, EnginePlace::CHAIN_SETTINGS, E_ACCESSDENIED);
    Bstr text;
    EXPECT_EQ(chain->get_Settings(text.Put()), E_ACCESSDENIED);
    EXPECT_EQ(chain->get_Settings(text.Put()), S_OK) << "a planned failure is for one call";
    const std::vector<EngineCall> settings = CallsOf(CLSID_EngineChain, EnginePlace::CHAIN_SETTINGS);
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].result, E_ACCESSDENIED);

    ComRef<IDeskewStep> deskew;
    // Making an object counts as a place too, so one creation can be made to fail; the next one
    // succeeds.
    failCall(&CLSID_DeskewStep, EnginePlace::CREATED, E_OUTOFMEMORY);
    EXPECT_EQ(Create(CLSID_DeskewStep, IID_IDeskewStep, &deskew), E_OUTOFMEMORY);
    EXPECT_EQ(Create(CLSID_DeskewStep, IID_IDeskewStep, &deskew), S_OK);

    // Unlike failCall, this lasts until it is lifted with S_OK, so both attempts fail. A null
    // class stands for all classes and is kept apart from the single ones: lifting it leaves the
    // patch-code reader refused.
    failCreate(&CLSID_PatchcodeReader, REGDB_E_CLASSNOTREG);
    ComRef<IPatchcodeReader> patchcode;
    EXPECT_EQ(Create(CLSID_PatchcodeReader, IID_IPatchcodeReader, &patchcode), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(Create(CLSID_PatchcodeReader, IID_IPatchcodeReader, &patchcode), REGDB_E_CLASSNOTREG);
    failCreate(nullptr, REGDB_E_CLASSNOTREG);
    ComRef<IEngineChain> none;
    EXPECT_EQ(Create(CLSID_EngineChain, IID_IEngineChain, &none), REGDB_E_CLASSNOTREG) << "no class is made";
    failCreate(nullptr, S_OK);
    EXPECT_EQ(Create(CLSID_EngineChain, IID_IEngineChain, &none), S_OK);
    EXPECT_EQ(Create(CLSID_PatchcodeReader, IID_IPatchcodeReader, &patchcode), REGDB_E_CLASSNOTREG)
        << "each class is let go on its own";
    failCreate(&CLSID_PatchcodeReader, S_OK);
    EXPECT_EQ(Create(CLSID_PatchcodeReader, IID_IPatchcodeReader, &patchcode), S_OK);

    // A run whose page the runtime cannot play fails and makes nothing.
    ComRef<ISourceImage> source;
    ASSERT_EQ(Create(CLSID_SourceImage, IID_ISourceImage, &source), S_OK);
    // A page number that was in use and is now freed. SetPage accepts it, so the failure comes
    // only when the chain runs and needs the page. The chain has no steps, so nothing else can be
    // the cause.
    uint32_t freed = 0;
    ASSERT_EQ(QpNewPage(&freed), 0);
    QpFreePage(freed);
    EXPECT_EQ(source->SetPage(static_cast<long>(freed)), S_OK);
    ComRef<IEngineImage> image;
    ASSERT_EQ(source->QueryInterface(IID_IEngineImage, image.PutVoid()), S_OK);
    ComRef<IEngineImage> result;
    EXPECT_EQ(chain->Run(image.Get(), result.Put()), E_FAIL);
    EXPECT_EQ(result.Get(), nullptr);
}

TEST_F(EngineStandin, ServerStaysLoadedWhileObjectsOrLocksLive) {
    // The server's exports are called directly, so only the references held here count and COM
    // keeps none of its own.
    const auto canUnload = Entry<HRESULT(STDAPICALLTYPE*)()>("DllCanUnloadNow");
    const auto getClass = Entry<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>("DllGetClassObject");
    EXPECT_EQ(canUnload(), S_OK);
    ComRef<IClassFactory> factory;
    ASSERT_EQ(getClass(CLSID_SmoothingStep, IID_IClassFactory, factory.PutVoid()), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE) << "a factory held";
    ComRef<IUnknown> step;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ISmoothingStep, step.PutVoid()), S_OK);
    ComRef<IUnknown> aggregated;
    // The interface asked for is IUnknown, the one COM allows when aggregating, so the refusal is
    // about the outer object and not about the interface.
    EXPECT_EQ(factory->CreateInstance(step.Get(), IID_IUnknown, aggregated.PutVoid()), CLASS_E_NOAGGREGATION);
    // The factory goes first, so that the next S_FALSE can come only from the object it made.
    factory.Reset();
    EXPECT_EQ(canUnload(), S_FALSE) << "an object alive";
    step.Reset();
    EXPECT_EQ(canUnload(), S_OK);

    ComRef<IClassFactory> unknown;
    // An interface identifier is not a class identifier, so no factory is found for it.
    EXPECT_EQ(getClass(IID_IEngineChain, IID_IClassFactory, unknown.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
}

TEST(EngineSettingsFile, AnswersBorderAndFailuresComeFromTheFileBesideTheDll) {
    // A copy of the server in a folder of its own reads the settings file there.
    char temp[MAX_PATH] = "";
    // The returned path ends in a backslash, so the folder name can be appended directly.
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "engine-ini-test";
    CreateDirectoryA(folder.c_str(), nullptr);
    char self[MAX_PATH] = "";
    GetModuleFileNameA(EngineModule(), self, sizeof self);
    const std::string copy = folder + "\\qdipengine-ini.dll";
    // FALSE lets the copy replace one left by an earlier run. The copy has another path, so
    // Windows loads it as a second module with its own state, as the check against EngineModule
    // below confirms.
    ASSERT_TRUE(CopyFileA(self, copy.c_str(), FALSE));
    const std::string ini = folder + "\\" + IMAGE_ENGINE_INI;
    // The stream is a temporary and is closed at the end of the statement, so the file is complete
    // before the DLL is loaded. Binary mode keeps each \r\n as it is written.
    std::ofstream(ini, std::ios::binary) << "[Barcode]\r\nRun1=0x8;FILE;1,2,3,4\r\n"
                                            "[Patchcode]\r\nRun2=3\r\n"
                                            "[BlackBorder]\r\nWidth=2\r\n"
                                            "[Fail]\r\nCreate=0x80004005\r\n";
    const HMODULE server = LoadLibraryA(copy.c_str());
    ASSERT_NE(server, nullptr);
    ASSERT_NE(server, EngineModule());
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        // CoCreateInstance would load the registered copy, so the factory is taken from this
        // module's own export.
        const auto getClass =
            EntryOf<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(server, "DllGetClassObject");
        ComRef<IClassFactory> factory;
        ASSERT_EQ(getClass(CLSID_EngineChain, IID_IClassFactory, factory.PutVoid()), S_OK);
        ComRef<IEngineChain> chain;
        // The file's Create=0x80004005 is the value of E_FAIL.
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IEngineChain, chain.PutVoid()), E_FAIL)
            << "[Fail] Create";
    }
    // Opening the file again empties it, so this text replaces the first and has no [Fail]
    // section. The DLL is not loaded again, so the creations below succeed only if the new text is
    // taken up while it runs.
    std::ofstream(ini, std::ios::binary) << "[Barcode]\r\nRun1=0x8;FILE;1,2,3,4\r\n"
                                            "[Patchcode]\r\nRun2=3\r\n"
                                            "[BlackBorder]\r\nWidth=2\r\n";
    {
        const auto getClass =
            EntryOf<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(server, "DllGetClassObject");
        // Each object comes from a factory that is released as soon as it has made it; the object
        // keeps the server in use.
        const auto make = [&](const GUID& clsid, const GUID& iid, void** object) {
            ComRef<IClassFactory> factory;
            EXPECT_EQ(getClass(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
            return factory->CreateInstance(nullptr, iid, object);
        };
        ComRef<IEngineChain> chain;
        ComRef<IUnknown> barcode, patchcode, border;
        ASSERT_EQ(make(CLSID_EngineChain, IID_IEngineChain, chain.PutVoid()), S_OK);
        ASSERT_EQ(make(CLSID_BarcodeReader, IID_IUnknown, barcode.PutVoid()), S_OK);
        ASSERT_EQ(make(CLSID_PatchcodeReader, IID_IUnknown, patchcode.PutVoid()), S_OK);
        ASSERT_EQ(make(CLSID_BlackBorderStep, IID_IUnknown, border.PutVoid()), S_OK);
        chain->InsertStep(barcode.Get(), 1);
        chain->InsertStep(patchcode.Get(), 2);
        chain->InsertStep(border.Get(), 3);
        ComRef<ISourceImage> source;
        ASSERT_EQ(make(CLSID_SourceImage, IID_ISourceImage, source.PutVoid()), S_OK);
        // A 5 by 5 page, one byte to a pixel, filled with 0x80 so that every whitened pixel stands
        // out.
        const uint32_t page = MakePage({5, 5, 1, 8, 0, 1}, std::vector<uint8_t>(25, 0x80));
        source->SetPage(static_cast<long>(page));
        ComRef<IEngineImage> image;
        ASSERT_EQ(source->QueryInterface(IID_IEngineImage, image.PutVoid()), S_OK);

        std::vector<std::wstring> kinds;
        // The same chain and source run twice. Run1 and Run2 in the file name these runs, so the
        // first yields only the barcode and the second only the patch code.
        for (int run = 1; run <= 2; ++run) {
            ComRef<IEngineImage> result;
            ASSERT_EQ(chain->Run(image.Get(), result.Put()), S_OK);
            ComRef<IResultCollection> results;
            ASSERT_EQ(result->get_Results(results.Put()), S_OK);
            long count = 0;
            results->get_Count(&count);
            for (long index = 1; index <= count; ++index) {
                ComRef<IResultItem> item;
                ASSERT_EQ(results->get_Item(index, item.Put()), S_OK);
                Bstr kind;
                item->get_Kind(kind.Put());
                kinds.push_back(std::to_wstring(run) + L":" + kind.Text());
            }
            if (run == 1) {
                // White is zero here: a frame two pixels wide goes to 0 around the middle pixel.
                const std::vector<uint8_t> played = PlayModule(result.Get()).data;
                // Rows are five bytes long, so byte 12 is the middle pixel, byte 6 the second
                // pixel of the second row, inside the frame's inner ring, and byte 0 the corner.
                // The size is asserted first, because the checks below index into the data.
                ASSERT_EQ(played.size(), 25u);
                EXPECT_EQ(played[12], 0x80);
                EXPECT_EQ(played[6], 0x00);
                EXPECT_EQ(played[0], 0x00);
            }
        }
        EXPECT_EQ(kinds, (std::vector<std::wstring>{L"1:Barcode", L"2:Patchcode"}));
        QpFreePage(page);
    }
    CoUninitialize();
    // The references were released when the block above closed. They have to be gone by now,
    // because their method tables lie in this DLL.
    FreeLibrary(server);
    // The file can be deleted only after the DLL is unloaded, and the folder is removed last
    // because it has to be empty.
    DeleteFileA(copy.c_str());
    DeleteFileA(ini.c_str());
    RemoveDirectoryA(folder.c_str());
}
