// THR.DLL, the software thresholder: three kinds of thresholder, a version text, the generic
// set-up and page jobs that threshold for real, and a record of every call for the tests.

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "common/call_recorder.h"
#include "platform/critical_section.h"
#include "platform/thresholder.h"
#include "thr/thr_standin.h"

namespace {

CallRecorder<ThrCall> g_calls;

int32_t Answer(int32_t entry, int32_t result, int32_t detail = 0, uint32_t mode = 0) {
    const int32_t answer = g_calls.TakeFailure(entry).value_or(result);
    g_calls.Record({entry, answer, detail, mode, {}});
    return answer;
}

bool Failed(int32_t entry, int32_t& answer) {
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(entry)) {
        answer = *failure;
        return true;
    }
    return false;
}

// The level a sample must reach to be white. Contrast stretches the samples about mid-grey
// (50: unchanged); brightness lowers the level (50: mid-grey, 100: everything is white).
struct Level {
    int32_t brightness = 50;
    int32_t contrast = 50;

    static constexpr int32_t MID_GREY = 128;
    static constexpr int32_t NEUTRAL = 50;
    static constexpr int32_t FULL_SCALE = 100;
    static constexpr int32_t LEVELS = 256;

    bool IsWhite(int32_t sample) const {
        const int32_t stretched = MID_GREY + (sample - MID_GREY) * contrast / NEUTRAL;
        return stretched >= LEVELS - brightness * LEVELS / FULL_SCALE;
    }
};

// Luminance weights of red, green and blue, in thousandths.
constexpr int32_t LUMA_RED = 299;
constexpr int32_t LUMA_GREEN = 587;
constexpr int32_t LUMA_BLUE = 114;
constexpr int32_t LUMA_SCALE = 1000;

constexpr int32_t GREY_SAMPLES = 1;
constexpr int32_t COLOUR_SAMPLES = 3;
constexpr int32_t SUPPORTED_BITS = 8;
constexpr int BITS_PER_BYTE = 8;
constexpr uint8_t HIGH_BIT = 0x80;

// One page: the source lines as they complete, thresholded at once, and the result read out.
struct Job {
    int32_t handle = 0;
    Level level;
    int32_t width = 0;
    int32_t samples = 0;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    std::vector<uint8_t> partLine;  // the source bytes of a line not yet complete
    std::vector<uint8_t> result;    // whole 1-bit lines
    int32_t lines = 0;
    size_t readOffset = 0;
    bool reading = false;

    size_t SourceLineBytes() const { return static_cast<size_t>(width) * static_cast<size_t>(samples); }
    size_t ResultLineBytes() const {
        return (static_cast<size_t>(width) + BITS_PER_BYTE - 1) / BITS_PER_BYTE;
    }

    void Take(const uint8_t* bytes, size_t count) {
        const size_t lineBytes = SourceLineBytes();
        while (count > 0) {
            if (partLine.empty() && count >= lineBytes) {
                ThresholdLine(bytes);
                bytes += lineBytes;
                count -= lineBytes;
                continue;
            }
            const size_t piece = std::min(count, lineBytes - partLine.size());
            partLine.insert(partLine.end(), bytes, bytes + piece);
            bytes += piece;
            count -= piece;
            if (partLine.size() == lineBytes) {
                ThresholdLine(partLine.data());
                partLine.clear();
            }
        }
    }

    void ThresholdLine(const uint8_t* line) {
        const size_t start = result.size();
        result.resize(start + ResultLineBytes(), 0);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = line + static_cast<size_t>(x) * static_cast<size_t>(samples);
            const int32_t sample =
                samples == COLOUR_SAMPLES
                    ? (LUMA_RED * pixel[0] + LUMA_GREEN * pixel[1] + LUMA_BLUE * pixel[2]) / LUMA_SCALE
                    : pixel[0];
            if (level.IsWhite(sample))
                result[start + static_cast<size_t>(x / BITS_PER_BYTE)] |= HIGH_BIT >> (x % BITS_PER_BYTE);
        }
        ++lines;
    }
};

// An open thresholder: its generic set-up and the one job it runs at a time.
struct Thresholder {
    Level level;
    std::optional<Job> job;
};

CriticalSection g_lock;  // guards the thresholders and the handle counter
std::map<int32_t, Thresholder> g_thresholders;
int32_t g_lastHandle = 0;

Thresholder* Find(const ThrRecord* record) {
    if (!record) return nullptr;
    const auto found = g_thresholders.find(record->handle);
    return found == g_thresholders.end() ? nullptr : &found->second;
}

bool CanThreshold(const ThrJob& job) {
    return std::memcmp(job.sourceMark, THR_MARK_JPEG, sizeof job.sourceMark) != 0 &&
           job.bitsPerSample == SUPPORTED_BITS &&
           (job.samplesPerPixel == GREY_SAMPLES || job.samplesPerPixel == COLOUR_SAMPLES) &&
           job.sampleOrder == THR_SAMPLES_INTERLEAVED && job.linePadding == 0 && job.sourceWidth > 0;
}

// A new job (handle 0) starts here and replaces one left unfinished.
int32_t Write(Thresholder& thresholder, ThrJob& job) {
    if (job.handle == 0) {
        if (!CanThreshold(job)) return THR_STANDIN_UNSUPPORTED;
        Job started;
        started.handle = ++g_lastHandle;
        started.level = thresholder.level;
        started.width = job.sourceWidth;
        started.samples = job.samplesPerPixel;
        started.xResolution = job.sourceXResolution;
        started.yResolution = job.sourceYResolution;
        thresholder.job = std::move(started);
        job.handle = thresholder.job->handle;
    } else if (!thresholder.job || thresholder.job->handle != job.handle || thresholder.job->reading) {
        return THR_STANDIN_NO_JOB;
    }
    if (job.sourceBytes < 0 || (job.sourceBytes > 0 && !job.sourceData)) return THR_STANDIN_FAILED;
    thresholder.job->Take(job.sourceData, static_cast<size_t>(job.sourceBytes));
    return 0;
}

int32_t Read(Thresholder& thresholder, ThrJob& job) {
    if (!thresholder.job || thresholder.job->handle != job.handle) return THR_STANDIN_NO_JOB;
    if (job.resultCapacity < 0 || (job.resultCapacity > 0 && !job.resultData)) return THR_STANDIN_FAILED;
    Job& running = *thresholder.job;
    // An incomplete last line is not part of the result.
    running.reading = true;
    const size_t count =
        std::min(static_cast<size_t>(job.resultCapacity), running.result.size() - running.readOffset);
    if (count != 0) std::memcpy(job.resultData, running.result.data() + running.readOffset, count);
    running.readOffset += count;
    job.resultBytes = static_cast<int32_t>(count);
    job.resultWidth = running.width;
    job.resultLength = running.lines;
    job.resultXResolution = running.xResolution;
    job.resultYResolution = running.yResolution;
    if (count < static_cast<size_t>(job.resultCapacity)) thresholder.job.reset();
    return 0;
}

}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI ThrInit() { return Answer(ThrEntry::INIT, 0); }

__declspec(dllexport) int32_t ISISAPI ThrDeInit() { return Answer(ThrEntry::DEINIT, 0); }

__declspec(dllexport) int32_t ISISAPI ThrEnum(int32_t* count) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::ENUM, answer)) {
        if (count) *count = THR_STANDIN_TYPE_COUNT;
        answer = count ? 0 : THR_STANDIN_FAILED;
    }
    g_calls.Record({ThrEntry::ENUM, answer, 0, 0, {}});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrPropNum(int32_t index, ThrProperties* properties) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::PROP_NUM, answer)) {
        answer = properties && index >= 0 && index < THR_STANDIN_TYPE_COUNT ? 0 : THR_STANDIN_FAILED;
        if (answer == 0) {
            *properties = ThrProperties{};
            properties->type = index + 1;
            properties->handle = index + 1;
        }
    }
    g_calls.Record({ThrEntry::PROP_NUM, answer, index, 0, {}});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrPropHndl(int32_t handle, ThrProperties* properties) {
    const bool known = properties && handle >= 1 && handle <= THR_STANDIN_TYPE_COUNT;
    if (known) {
        *properties = ThrProperties{};
        properties->type = handle;
        properties->handle = handle;
    }
    return Answer(ThrEntry::PROP_HNDL, known ? 0 : THR_STANDIN_FAILED, handle);
}

__declspec(dllexport) int32_t ISISAPI ThrOpen(ThrRecord* record, uint32_t mode) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::OPEN, answer)) answer = record ? 0 : THR_STANDIN_FAILED;
    if (answer == 0) {
        std::lock_guard guard(g_lock);
        record->handle = ++g_lastHandle;
        g_thresholders[record->handle] = Thresholder{};
    }
    g_calls.Record({ThrEntry::OPEN, answer, record ? record->kind : 0, mode, {}});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrClose(ThrRecord* record) {
    if (record) {
        std::lock_guard guard(g_lock);
        g_thresholders.erase(record->handle);
        record->handle = 0;
    }
    return Answer(ThrEntry::CLOSE, record ? 0 : THR_STANDIN_FAILED);
}

__declspec(dllexport) int32_t ISISAPI
    ThrSetGeneric(ThrRecord* record, int32_t brightness, int32_t contrast, int32_t method) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::SET_GENERIC, answer)) {
        std::lock_guard guard(g_lock);
        Thresholder* thresholder = Find(record);
        if (!thresholder) {
            answer = THR_STANDIN_FAILED;
        } else if (method != THR_METHOD_FIXED_LEVEL) {
            answer = THR_STANDIN_BAD_METHOD;
        } else {
            thresholder->level = Level{brightness, contrast};
        }
    }
    g_calls.Record({ThrEntry::SET_GENERIC, answer, 0, 0, {brightness, contrast, method}});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrWrite(ThrRecord* record, ThrJob* job) {
    ThrCall call{ThrEntry::WRITE, 0, 0, 0, {}};
    if (job) {
        call.detail = job->sourceBytes;
        call.args[0] = job->handle;
        call.args[1] = job->sourceWidth;
        call.args[2] = job->sourceLength;
        call.args[3] = job->bitsPerSample;
        call.args[4] = job->samplesPerPixel;
        call.args[5] = job->sourceXResolution;
    }
    if (!Failed(ThrEntry::WRITE, call.result)) {
        std::lock_guard guard(g_lock);
        Thresholder* thresholder = Find(record);
        call.result = thresholder && job ? Write(*thresholder, *job) : THR_STANDIN_FAILED;
    }
    g_calls.Record(call);
    return call.result;
}

__declspec(dllexport) int32_t ISISAPI ThrRead(ThrRecord* record, ThrJob* job) {
    ThrCall call{ThrEntry::READ, 0, 0, 0, {}};
    if (!Failed(ThrEntry::READ, call.result)) {
        std::lock_guard guard(g_lock);
        Thresholder* thresholder = Find(record);
        call.result = thresholder && job ? Read(*thresholder, *job) : THR_STANDIN_FAILED;
        if (call.result == 0) {
            call.detail = job->resultBytes;
            call.args[0] = job->resultWidth;
            call.args[1] = job->resultLength;
            call.args[2] = job->resultXResolution;
            call.args[3] = job->resultYResolution;
        }
    }
    g_calls.Record(call);
    return call.result;
}

__declspec(dllexport) int32_t ISISAPI ThrVerLen(int32_t* length) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::VER_LEN, answer)) {
        if (length) *length = static_cast<int32_t>(std::strlen(THR_STANDIN_VERSION));
        answer = length ? 0 : THR_STANDIN_FAILED;
    }
    g_calls.Record({ThrEntry::VER_LEN, answer, 0, 0, {}});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrVerCopy(char* text) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::VER_COPY, answer)) {
        if (text) std::strcpy(text, THR_STANDIN_VERSION);
        answer = text ? 0 : THR_STANDIN_FAILED;
    }
    g_calls.Record({ThrEntry::VER_COPY, answer, 0, 0, {}});
    return answer;
}

}  // extern "C"

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, ThrCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t entry, int32_t result) {
    g_calls.FailNext(entry, result);
}
