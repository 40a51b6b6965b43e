#pragma once
// The tag kinds of the test driver's gamma editor and file loaders (gamma_editor.rc): the
// editor's 256-entry curves, and the saved curves' names for the load dialog.

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_tags.h"
#include "ui/gamma/gamma_control.h"
#include "ui/gamma/gamma_manager.h"

// A range whose default depends on the index: a curve's entry i.
class IndexedDefaultRange : public SDKChoiceRangeC {
public:
    IndexedDefaultRange(int32_t minimum, int32_t maximum, int32_t length,
                        std::function<int32_t(int32_t)> value)
        : SDKChoiceRangeC(SDKRatC(minimum, 1), SDKRatC(maximum, 1), SDKRatC(1, 1), SDKRatC(0, 1), length,
                          nullptr),
          m_value(std::move(value)) {}
    int32_t GetLongDefault(int32_t index) const override { return m_value(index); }

private:
    std::function<int32_t(int32_t)> m_value;
};

// A curve of the editor: 256 entries from `minimum` to `maximum`, entry i defaulting to
// default(i).
class GammaCurveTag : public NamedTag<SDKCheckedLongTagC> {
public:
    GammaCurveTag(SDKDriverBaseC* driver, const char* name, uint16_t id, int32_t minimum, int32_t maximum,
                  int32_t (*defaultValue)(int32_t))
        : NamedTag(driver, name, id), m_min(minimum), m_max(maximum), m_default(defaultValue) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<IndexedDefaultRange>(m_min, m_max, GAMMA_LEVELS, m_default);
    }

    // The identity table, and its two end points.
    static int32_t Identity(int32_t i) { return i; }
    static int32_t EndPoints(int32_t i) { return i == 0 || i == GAMMA_MAX_LEVEL ? i : NO_CONTROL_POINT; }

private:
    int32_t m_min, m_max;
    int32_t (*m_default)(int32_t);
};

// A table the file loader sizes: one entry until a file gives it its length.
class LoadedTableTag : public NamedTag<SDKCheckedLongTagC> {
public:
    using NamedTag::NamedTag;
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), SDKRatC(0xFFFF, 1), SDKRatC(1, 1),
                                                 SDKRatC(0, 1), 1, nullptr);
    }
};

// The saved curves' names, from the files of the gamma folder; "None" first.
class SavedGammaListTag : public NamedTag<SDKCheckedAsciiTagC> {
public:
    using NamedTag::NamedTag;
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        std::vector<SDKAsciiChoiceItemC> items;
        items.push_back(Item(kNone));
        if (CGammaManager* manager = Driver()->GetGammaManager()) {
            for (const char* ending : {"_gray.pxg", "_red.pxg"})
                AddNames(manager->Curve().GetGammaFolder(), ending, items);
        }
        return std::make_unique<SDKChoiceListAsciiC>(items, kNone, ValueLists());
    }

    static constexpr const char* kNone = "None";

private:
    static SDKAsciiChoiceItemC Item(const std::string& text) {
        SDKAsciiChoiceItemC item;
        item.text = text;
        return item;
    }
    static void AddNames(const std::string& folder, const std::string& ending,
                         std::vector<SDKAsciiChoiceItemC>& items) {
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA((folder + "\\*" + ending).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return;
        do {
            std::string name = found.cFileName;
            if (name.size() <= ending.size()) continue;
            name.resize(name.size() - ending.size());
            const bool listed =
                std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.text == name; });
            if (!listed) items.push_back(Item(name));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
};
