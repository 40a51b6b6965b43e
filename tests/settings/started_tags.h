#pragma once
// The model's tags as a start leaves them, for tests that drive the tags without a start.

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/scoped.h"

// Every tag of `driver` gets its values and its id, then its defaults, in the table's order. A
// tag that cannot initialise here stays uninitialised and gets no default. `afterIds` runs
// between the two, where a start caches the framework's tag pointers. The driver makes
// FixUpTagIds public.
template <class Driver, class AfterIds>
void StartAllTags(Driver& driver, AfterIds afterIds) {
    {
        const ScopedValue<bool> settingAll = driver.SettingAllTags();
        for (const SDKTagEntry& row : driver.TagTable()) {
            try {
                row.tag->Initialize();
            } catch (IsisError) {
            }
        }
    }
    driver.FixUpTagIds();
    afterIds();
    for (const SDKTagEntry& row : driver.TagTable()) {
        if (row.tag->IsInitialized()) row.tag->SetAllDefaults();
    }
}

template <class Driver>
void StartAllTags(Driver& driver) {
    StartAllTags(driver, [] {});
}
