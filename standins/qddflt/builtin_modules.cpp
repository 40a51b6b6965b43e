#include "qddflt/builtin_modules.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "core/isis.h"
#include "platform/critical_section.h"
#include "qddflt/page_images.h"
#include "qddflt/page_playout.h"
#include "qddflt/qddflt_standin.h"

namespace {

using page_playout::TagValues;

// Sent to a player before each read loop; the stand-in's players need no preparation.
constexpr uint16_t PLAY_SETUP_MESSAGE = 0x7654;
// A data message's byte count is a 16-bit value.
constexpr int32_t MAX_DATA_PIECE = 0xFFFF;
constexpr uint32_t DATA_COUNT_MASK = 0xFFFF;

int32_t SendTo(const ChainEntry* next, uint16_t message, int32_t lParam1, int32_t lParam2) {
    if (!next || !next->entry) return PIX_ERR_PARAM;
    return next->entry(next->handle, message, lParam1, lParam2);
}

// "FROMPIXM" and "qdfrompixm": a page image played out as an ISIS page.
class PagePlayer final : public BuiltinModule {
public:
    using BuiltinModule::BuiltinModule;

    std::optional<int32_t> Receive(uint16_t message, int32_t lParam1, int32_t lParam2) override {
        switch (message) {
            case PIX_DRV_SDRIVER:
                return Start(static_cast<uint32_t>(lParam2));
            case PIX_DRV_SETNEXT: {
                std::lock_guard guard(m_lock);
                m_next = PointerOf<const ChainEntry>(lParam1);
                return 0;
            }
            case PIX_TAG_SET_LONG:
                if (page_playout::IsOverridable(TagIdOf(lParam1))) {
                    std::lock_guard guard(m_lock);
                    m_overrides[TagIdOf(lParam1)] = lParam2;
                }
                return 0;
            case PIX_TAG_GET_LONG:
                return AnswerTag(TagIdOf(lParam1), PointerOf<int32_t>(lParam2));
            case PIX_TAG_SET_RATIONAL:
            case PIX_TAG_SET_ASCII:
            case PLAY_SETUP_MESSAGE:
                return 0;
            default:
                return std::nullopt;
        }
    }

    int32_t Play(uint8_t* buffer, int32_t size) override {
        const Setup setup = Snapshot();
        if (!setup.next || !buffer || size <= 0) return PIX_ERR_PARAM;
        const std::optional<page_playout::PlayedPage> played = PlayedPage(setup, true);
        if (!played) return PIX_ERR_PARAM;
        int32_t result = SendTo(setup.next, PIX_DRV_NZONE, 0, 0);
        if (result >= 0) result = SendTags(setup.next, played->tags);
        if (result >= 0) result = SendData(setup.next, played->data, buffer, std::min(size, MAX_DATA_PIECE));
        if (result >= 0) result = SendTo(setup.next, PIX_DRV_EPAGE, 0, 0);
        return std::min(result, 0);
    }

    std::optional<std::vector<uint8_t>> StreamBytes() override {
        std::optional<page_playout::PlayedPage> played = PlayedPage(Snapshot(), true);
        if (!played) return std::nullopt;
        return std::move(played->data);
    }

private:
    struct Setup {
        uint32_t page;
        const ChainEntry* next;
        TagValues overrides;
    };

    Setup Snapshot() {
        std::lock_guard guard(m_lock);
        return {m_page, m_next, m_overrides};
    }

    int32_t Start(uint32_t page) {
        if (!page_images::Exists(page)) return PIX_ERR_PARAM;
        std::lock_guard guard(m_lock);
        m_page = page;
        return 0;
    }

    static std::optional<page_playout::PlayedPage> PlayedPage(const Setup& setup, bool withData) {
        const std::optional<page_images::PageContent> page = page_images::Read(setup.page, withData);
        if (!page) return std::nullopt;
        return page_playout::PlayOut(*page, setup.overrides, withData);
    }

    int32_t AnswerTag(int32_t tag, int32_t* value) {
        if (!value) return PIX_ERR_PARAM;
        const std::optional<page_playout::PlayedPage> played = PlayedPage(Snapshot(), false);
        if (!played) return PIX_ERR_PARAM;
        const auto found = played->tags.find(tag);
        if (found == played->tags.end()) return PIX_ERR_NOTAG;
        *value = found->second;
        return 0;
    }

    static int32_t SendTags(const ChainEntry* next, const TagValues& tags) {
        for (const auto& [tag, value] : tags) {
            int32_t result = 0;
            if (page_playout::IsRational(tag)) {
                const int32_t fraction[] = {page_images::NumeratorOf(value),
                                            page_images::DenominatorOf(value)};
                result = SendTo(next, PIX_TAG_SET_RATIONAL, tag, ValueOf(fraction));
            } else {
                result = SendTo(next, PIX_TAG_SET_LONG, tag, value);
            }
            if (result < 0) return result;
        }
        return 0;
    }

    static int32_t SendData(const ChainEntry* next, const std::vector<uint8_t>& data, uint8_t* buffer,
                            int32_t piece) {
        for (size_t offset = 0; offset < data.size(); offset += static_cast<size_t>(piece)) {
            const size_t count = std::min(static_cast<size_t>(piece), data.size() - offset);
            std::memcpy(buffer, data.data() + offset, count);
            const int32_t result = SendTo(next, PIX_DRV_DATA, static_cast<int32_t>(count), ValueOf(buffer));
            if (result < 0) return result;
        }
        return 0;
    }

    CriticalSection m_lock;
    uint32_t m_page = 0;
    const ChainEntry* m_next = nullptr;
    TagValues m_overrides;
};

// "qdpixmisis": the page the module in front sends, written into a page image.
class PageCollector final : public BuiltinModule {
public:
    using BuiltinModule::BuiltinModule;

    std::optional<int32_t> Receive(uint16_t message, int32_t lParam1, int32_t lParam2) override {
        switch (message) {
            case PIX_DRV_SDRIVER:
                if (!page_images::Exists(static_cast<uint32_t>(lParam2))) return PIX_ERR_PARAM;
                m_page = static_cast<uint32_t>(lParam2);
                return 0;
            case PIX_TAG_SET_LONG:
                return page_images::SetTag(m_page, TagIdOf(lParam1), lParam2);
            case PIX_TAG_SET_RATIONAL: {
                const int32_t* fraction = PointerOf<const int32_t>(lParam2);
                if (!fraction) return PIX_ERR_PARAM;
                return page_images::SetRational(m_page, TagIdOf(lParam1), fraction[0], fraction[1]);
            }
            case PIX_DRV_DATA:
                return page_images::Append(
                    m_page, PointerOf<const void>(lParam2),
                    static_cast<int32_t>(static_cast<uint32_t>(lParam1) & DATA_COUNT_MASK));
            case PIX_DRV_EPAGE:
                return page_images::End(m_page);
            default:
                return std::nullopt;
        }
    }

private:
    // The page stays the one the start named; the handle is written once, before the page comes.
    std::atomic<uint32_t> m_page{0};
};

// "qdpixfpack": takes its own settings and passes the page on.
class PackModule final : public BuiltinModule {
public:
    using BuiltinModule::BuiltinModule;

    std::optional<int32_t> Receive(uint16_t message, int32_t lParam1, int32_t lParam2) override {
        switch (message) {
            case PIX_DRV_SETNEXT:
                m_next = PointerOf<const ChainEntry>(lParam1);
                return 0;
            case PIX_TAG_SET_ASCII:
                if (TagIdOf(lParam1) == QDPIXFPACK_SETTINGS_TAG) return 0;
                return PassOn(message, lParam1, lParam2);
            case PIX_TAG_SET_LONG:
                if (TagIdOf(lParam1) == QDPIXFPACK_MODE_TAG) return 0;
                return PassOn(message, lParam1, lParam2);
            case PIX_TAG_SET_RATIONAL:
            case PIX_DRV_NZONE:
            case PIX_DRV_DATA:
            case PIX_DRV_EPAGE:
            case PIX_DRV_NEXTPAGE:
            case PIX_DRV_BARDATAREADY:
                return PassOn(message, lParam1, lParam2);
            default:
                return std::nullopt;
        }
    }

private:
    // Without a module behind it the page ends here.
    int32_t PassOn(uint16_t message, int32_t lParam1, int32_t lParam2) {
        const ChainEntry* next = m_next;
        return next ? SendTo(next, message, lParam1, lParam2) : 0;
    }

    std::atomic<const ChainEntry*> m_next{nullptr};
};

bool SameName(const char* name, const char* builtin) { return _stricmp(name, builtin) == 0; }

}  // namespace

int32_t BuiltinModule::Play(uint8_t* /*buffer*/, int32_t /*size*/) { return PIX_ERR_PARAM; }

std::optional<std::vector<uint8_t>> BuiltinModule::StreamBytes() { return std::nullopt; }

std::shared_ptr<BuiltinModule> MakeBuiltinModule(const char* name) {
    if (!name) return nullptr;
    if (SameName(name, FROMPIXM_MODULE) || SameName(name, QDFROMPIXM_MODULE))
        return std::make_shared<PagePlayer>(name);
    if (SameName(name, QDPIXMISIS_MODULE)) return std::make_shared<PageCollector>(name);
    if (IsPackModuleName(name)) return std::make_shared<PackModule>(name);
    return nullptr;
}

bool IsPackModuleName(const char* name) { return name && SameName(name, QDPIXFPACK_MODULE); }
