// The memory of the image engine's stand-in and the tests' entries that read and steer it.

#include "image_engine/engine_state.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "common/call_recorder.h"
#include "image_engine/engine_object.h"
#include "image_engine/image_engine_standin.h"
#include "platform/critical_section.h"

// Holds the state that all engine objects of the module share: the calls received, the failures
// and answers tests have planned, and counts of live objects and server locks. The exported
// entries at the end fill the scripts; engine objects consult them through TakeFailure,
// CreationFailure, NextRun, ScriptedAnswer and BorderWidth, and report back through RecordCall.
// Where no test has scripted a creation failure, an answer or a border width, the settings file
// beside the module is read instead.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace engine {
namespace {

constexpr size_t ANSWER_SIZE = 4096;
constexpr size_t NUMBER_SIZE = 32;
constexpr const char* FAIL_SECTION = "Fail";
constexpr const char* FAIL_CREATE_KEY = "Create";
constexpr const char* BORDER_SECTION = "BlackBorder";
constexpr const char* BORDER_WIDTH_KEY = "Width";
constexpr const char* RUN_KEY_FORMAT = "Run%d";
// Zero can't mark "nothing scripted", because a scripted width of 0 is a real answer that
// overrides the settings file.
constexpr int32_t NO_SCRIPTED_BORDER = -1;

// A failure planned for the next call of one method of one class.
struct PlannedFailure {
    GUID id;
    int32_t place;
    HRESULT result;
};

// A failure of every creation of a class; GUID_NULL stands for every class.
struct CreationBlock {
    GUID clsid;
    HRESULT result;
};

struct Scripts {
    // Guards every field below. The functions that fall back to the settings file release it
    // before they read the file.
    CriticalSection lock;
    std::vector<PlannedFailure> failures;
    std::vector<CreationBlock> blocks;
    std::map<std::pair<std::string, int32_t>, std::string> answers;
    std::map<std::string, int32_t> runs;
    int32_t borderWidth = NO_SCRIPTED_BORDER;
};

CallRecorder<EngineCall> g_calls;
Scripts g_scripts;
std::atomic<int32_t> g_liveObjects{0};
std::atomic<int32_t> g_serverLocks{0};
std::atomic<int32_t> g_lastSerial{0};

std::string ModulePath() {
    char path[MAX_PATH] = "";
    // The address of the module's own header is its module handle, so this yields the path of the
    // DLL and not that of the program that loaded it.
    const DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, sizeof path);
    return std::string(path, length);
}

std::string SettingsPath() { return ModuleFolder() + "\\" + IMAGE_ENGINE_INI; }

std::string ReadSetting(const char* section, const char* key, size_t size) {
    std::string text(size, '\0');
    // The size includes the terminator, so at most size - 1 characters arrive; a missing file,
    // section or key gives the empty default. The returned length leaves out the terminator, and
    // the resize trims the text to it.
    const DWORD length = GetPrivateProfileStringA(section, key, "", text.data(),
                                                  static_cast<DWORD>(text.size()), SettingsPath().c_str());
    text.resize(length);
    return text;
}

// A number of the settings file ("0x" for hexadecimal), or nothing.
std::optional<int64_t> ReadSettingNumber(const char* section, const char* key) {
    const std::string text = ReadSetting(section, key, NUMBER_SIZE);
    if (text.empty()) return std::nullopt;
    // Base 0 accepts decimal as well as "0x". The 64-bit parse matters for failure codes:
    // "0x80040154" gives 2147746132, which a 32-bit long would clamp, and the caller's cast to
    // HRESULT then yields the intended negative code.
    return static_cast<int64_t>(strtoll(text.c_str(), nullptr, 0));
}

// The ANSI form of a text, cut to fit the record.
void CopyRecordText(const wchar_t* text, char (&target)[sizeof EngineCall::text]) {
    target[0] = '\0';
    if (text == nullptr || *text == L'\0') return;
    // A length of -1 makes the count include the terminator, so the second conversion fills the
    // buffer exactly.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    std::string converted(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, converted.data(), bytes, nullptr, nullptr);
    snprintf(target, sizeof target, "%s", converted.c_str());
}

}  // namespace

std::optional<HRESULT> TakeFailure(const GUID& id, int32_t place) noexcept {
    std::lock_guard guard(g_scripts.lock);
    auto& failures = g_scripts.failures;
    // Finds the oldest matching plan. Two failures planned for the same method therefore hit its
    // next two calls, in the order they were planned.
    const auto planned = std::find_if(failures.begin(), failures.end(), [&](const PlannedFailure& failure) {
        return failure.id == id && failure.place == place;
    });
    if (planned == failures.end()) return std::nullopt;
    const HRESULT result = planned->result;
    // Each plan is used up by one call; the one after it does its work again.
    failures.erase(planned);
    return result;
}

void RecordCall(const GUID& id, int32_t object, int32_t place, HRESULT result,
                const CallNote& note) noexcept {
    try {
        EngineCall call{id, object, place, result, note.other, note.value, {}};
        // A text passed in wins over one answered, so a call with both records only the input.
        CopyRecordText(note.input ? note.input : note.text.c_str(), call.text);
        g_calls.Record(call);
    } catch (...) {
        // Out of memory: the call goes unrecorded rather than failing the driver.
    }
}

EngineObjectBase::EngineObjectBase(const EngineClass& engineClass)
    : m_class(engineClass), m_serial(++g_lastSerial) {
    // Counted in the base class, so if a derived constructor throws, the base destructor still
    // takes the object off the count.
    ++g_liveObjects;
}

EngineObjectBase::~EngineObjectBase() { --g_liveObjects; }

BSTR MakeBstr(const std::wstring& text) {
    // The length is passed explicitly, so embedded null characters survive, and an empty text
    // gives an empty BSTR rather than a null one.
    BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (made == nullptr) throw std::bad_alloc();
    return made;
}

std::wstring TextOf(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

HRESULT CreationFailure(const GUID& clsid) {
    {
        std::lock_guard guard(g_scripts.lock);
        // The earliest block that fits wins, whether it names this class or stands for every
        // class.
        for (const CreationBlock& block : g_scripts.blocks) {
            if (block.clsid == clsid || block.clsid == GUID_NULL) return block.result;
        }
    }
    return static_cast<HRESULT>(ReadSettingNumber(FAIL_SECTION, FAIL_CREATE_KEY).value_or(S_OK));
}

void HoldServer(bool hold) {
    if (hold) {
        ++g_serverLocks;
    } else {
        --g_serverLocks;
    }
}

// Either count alone keeps the server in use, so each HoldServer(true) needs its
// HoldServer(false).
bool ServerInUse() { return g_serverLocks.load() > 0 || g_liveObjects.load() > 0; }

int32_t NextRun(const std::string& kind) {
    std::lock_guard guard(g_scripts.lock);
    // A kind not seen before starts at 0 in the map, so its first run is 1. Each kind counts
    // separately.
    return ++g_scripts.runs[kind];
}

std::string ScriptedAnswer(const std::string& kind, int32_t run) {
    {
        std::lock_guard guard(g_scripts.lock);
        const auto scripted = g_scripts.answers.find({kind, run});
        // An empty scripted answer also returns here, so a test can silence an answer in the
        // settings file.
        if (scripted != g_scripts.answers.end()) return scripted->second;
    }
    char key[NUMBER_SIZE];
    // Run 3 of "Barcode" reads key Run3 of section [Barcode].
    snprintf(key, sizeof key, RUN_KEY_FORMAT, static_cast<int>(run));
    return ReadSetting(kind.c_str(), key, ANSWER_SIZE);
}

int32_t BorderWidth() {
    {
        std::lock_guard guard(g_scripts.lock);
        if (g_scripts.borderWidth != NO_SCRIPTED_BORDER) return g_scripts.borderWidth;
    }
    return static_cast<int32_t>(ReadSettingNumber(BORDER_SECTION, BORDER_WIDTH_KEY).value_or(0));
}

std::string ModuleFolder() {
    const std::string path = ModulePath();
    // Cuts before the last separator: "C:\scan\a.dll" gives "C:\scan", without a trailing
    // backslash, which is why SettingsPath adds one.
    return path.substr(0, path.find_last_of("\\/"));
}

std::string ModuleFileName() {
    const std::string path = ModulePath();
    return path.substr(path.find_last_of("\\/") + 1);
}

}  // namespace engine

using namespace engine;

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, EngineCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() {
    g_calls.Reset();
    // Live objects, server locks and serial numbers are left alone: objects made before the reset
    // still exist and will lower the count when released.
    std::lock_guard guard(g_scripts.lock);
    g_scripts.failures.clear();
    g_scripts.blocks.clear();
    g_scripts.answers.clear();
    g_scripts.runs.clear();
    g_scripts.borderWidth = NO_SCRIPTED_BORDER;
}

STANDIN_TEST_EXPORT void ISISAPI StandinFailCall(const GUID* id, int32_t place, int32_t result) {
    if (id == nullptr) return;
    try {
        std::lock_guard guard(g_scripts.lock);
        g_scripts.failures.push_back({*id, place, static_cast<HRESULT>(result)});
    } catch (...) {
    }
}

STANDIN_TEST_EXPORT void ISISAPI StandinFailCreate(const GUID* clsid, int32_t result) {
    const GUID which = clsid ? *clsid : GUID_NULL;
    try {
        std::lock_guard guard(g_scripts.lock);
        auto& blocks = g_scripts.blocks;
        // Removes the earlier block for the same identifier first, so a class has at most one.
        // With S_OK nothing is added in its place.
        blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                    [&](const CreationBlock& block) { return block.clsid == which; }),
                     blocks.end());
        if (result != S_OK) blocks.push_back({which, static_cast<HRESULT>(result)});
    } catch (...) {
    }
}

STANDIN_TEST_EXPORT void ISISAPI StandinScriptResults(const char* kind, int32_t run, const char* answer) {
    if (kind == nullptr) return;
    try {
        std::lock_guard guard(g_scripts.lock);
        // A null answer is stored as an empty text, which still takes precedence over the settings
        // file.
        g_scripts.answers[{kind, run}] = answer ? answer : "";
    } catch (...) {
    }
}

STANDIN_TEST_EXPORT void ISISAPI StandinScriptBorder(int32_t pixels) {
    std::lock_guard guard(g_scripts.lock);
    g_scripts.borderWidth = pixels < 0 ? NO_SCRIPTED_BORDER : pixels;
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinLiveObjects() { return g_liveObjects.load(); }
