#pragma once
// Value storage of the tags: SDKTagC<T> keeps the values of one type, per value set and per
// combination of the dimension tags; the leaf classes add checked access and value lists.

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/choices/value_lists.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"

// One element of a value set: the values of one combination of the dimension tags.
template <class T>
struct SDKTagElementC {
    std::vector<T> values = std::vector<T>(1);
};

template <class T>
class SDKTagC : public SDKTagBaseC {
public:
    using Element = SDKTagElementC<T>;
    using ValueSet = std::vector<Element>;

    using SDKTagBaseC::SDKTagBaseC;

    // Sizes value set 0 afresh from the dimension tags; a repeated call starts over.
    void Initialize() override;
    void Snapshot() override;
    void FreeSnapshot() override;
    void PushValues() override;
    void PopValues() override;
    void DropValues() override;
    int32_t GetLength() override;
    void SetLength(int32_t count) override;
    bool IsInitialized() const override { return m_sets[USER_VALUE_SET].has_value(); }

protected:
    // The element of the calling thread's value set that the dimension tags select. Raises
    // PIX_ERR_SOFTWARE before Initialize and PIX_ERR_PARAM when a dimension tag's value lies
    // outside its range.
    Element& CurrentElement();
    // A stored value of the current element; PIX_ERR_PARAM past its values.
    T& Stored(int32_t index);

private:
    std::optional<ValueSet> m_sets[2];
    std::vector<ValueSet> m_saved[2];  // the saved-set stacks, top at the back
};

extern template class SDKTagC<SDKLongC>;
extern template class SDKTagC<SDKRatC>;
extern template class SDKTagC<SDKAsciiC>;

class SDKTagLongC : public SDKTagC<SDKLongC> {
public:
    using SDKTagC<SDKLongC>::SDKTagC;
    int32_t GetType() override { return TAG_TYPE_LONG; }
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
    std::unique_ptr<SDKChoiceBaseC> GetDisabledChoice() override;
    int32_t GetLong(int32_t index) override { return StoredLong(index); }
    void SetLong(int32_t index, int32_t value) override { StoreLong(index, value); }
    int32_t GetLongCheck(int32_t index, bool driverFlag) override;
    void SetLongCheck(int32_t index, int32_t value) override;
    int32_t GetDisabledLong() override { return GetDisabledValue(); }
    int32_t DriverGetLong(int32_t index) override { return GetLongCheck(index, true); }
    void SetDefaultOne() override;
    virtual int32_t GetDisabledValue() { return 0; }

    void AddExcludedValue(int32_t value);
    void RemoveExcludedValue(int32_t value);
    void ClearExcludedValues();
    void AddAllowedValue(int32_t value);
    void RemoveAllowedValue(int32_t value);
    void ClearAllowedValues();
    // The manager that list and range builders pass; null until a value list was touched.
    const SDKValueListManagerLong* ValueLists() const { return m_valueLists.get(); }

protected:
    int32_t StoredLong(int32_t index) { return Stored(index).value; }
    void StoreLong(int32_t index, int32_t value) { Stored(index).value = value; }

private:
    SDKValueListManagerLong& Manager();
    std::unique_ptr<SDKValueListManagerLong> m_valueLists;
};

class SDKTagRatC : public SDKTagC<SDKRatC> {
public:
    using SDKTagC<SDKRatC>::SDKTagC;
    int32_t GetType() override { return TAG_TYPE_RATIONAL; }
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
    std::unique_ptr<SDKChoiceBaseC> GetDisabledChoice() override;
    void SetLong(int32_t index, int32_t value) override { SetRational(index, value, 1); }
    void SetLongCheck(int32_t index, int32_t value) override { SetRationalCheck(index, value, 1); }
    SDKRatC GetRational(int32_t index) override { return StoredRational(index); }
    void SetRational(int32_t index, int32_t num, int32_t den) override { StoreRational(index, num, den); }
    SDKRatC GetRationalCheck(int32_t index, bool driverFlag) override;
    void SetRationalCheck(int32_t index, int32_t num, int32_t den) override;
    SDKRatC GetDisabledRational() override { return GetDisabledValue(); }
    SDKRatC DriverGetRational(int32_t index) override { return GetRationalCheck(index, true); }
    void SetDefaultOne() override;
    virtual SDKRatC GetDisabledValue() { return SDKRatC::Exact(0, 1); }

    void AddExcludedValue(SDKRatC value);
    void RemoveExcludedValue(SDKRatC value);
    void ClearExcludedValues();
    void AddAllowedValue(SDKRatC value);
    void RemoveAllowedValue(SDKRatC value);
    void ClearAllowedValues();
    const SDKValueListManagerRat* ValueLists() const { return m_valueLists.get(); }

protected:
    SDKRatC StoredRational(int32_t index) { return Stored(index); }
    void StoreRational(int32_t index, int32_t num, int32_t den) { Stored(index) = SDKRatC::Exact(num, den); }

private:
    SDKValueListManagerRat& Manager();
    std::unique_ptr<SDKValueListManagerRat> m_valueLists;
};

class SDKTagAsciiC : public SDKTagC<SDKAsciiC> {
public:
    using SDKTagC<SDKAsciiC>::SDKTagC;
    int32_t GetType() override { return TAG_TYPE_ASCII; }
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
    std::unique_ptr<SDKChoiceBaseC> GetDisabledChoice() override;
    std::string GetAscii() override { return StoredAscii(); }
    void SetAscii(const char* text) override { StoreAscii(text); }
    std::string GetAsciiCheck(bool driverFlag) override;
    void SetAsciiCheck(const char* text) override;
    std::string GetDisabledAscii() override { return GetDisabledValue(); }
    std::string DriverGetAscii() override { return GetAsciiCheck(true); }
    int32_t GetLength() override { return static_cast<int32_t>(GetAscii().size()) + 1; }
    void SetDefaultOne() override;
    virtual std::string GetDisabledValue() { return "bad; called SDKTagAsciiC::GetDisabledValue"; }

    void AddExcludedValue(const char* text);
    void RemoveExcludedValue(const char* text);
    void ClearExcludedValues();
    void AddAllowedValue(const char* text);
    void RemoveAllowedValue(const char* text);
    void ClearAllowedValues();
    const SDKValueListManagerAscii* ValueLists() const { return m_valueLists.get(); }

protected:
    std::string StoredAscii() { return Stored(0).text; }
    void StoreAscii(const char* text) { Stored(0).text = text ? text : ""; }

private:
    SDKValueListManagerAscii& Manager();
    std::unique_ptr<SDKValueListManagerAscii> m_valueLists;
};

// The accessor set of every model tag: the plain accessors are the checked ones, so any read
// or write passes the enable rule and the choice; the user accessors reach the storage.
template <class Leaf>
class SDKCheckedTagC : public Leaf {
public:
    using Leaf::Leaf;
    int32_t GetLong(int32_t index) override { return this->GetLongCheck(index, false); }
    void SetLong(int32_t index, int32_t value) override { this->SetLongCheck(index, value); }
    std::string GetAscii() override { return this->GetAsciiCheck(false); }
    void SetAscii(const char* text) override { this->SetAsciiCheck(text); }
    SDKRatC GetRational(int32_t index) override { return this->GetRationalCheck(index, false); }
    void SetRational(int32_t index, int32_t num, int32_t den) override {
        this->SetRationalCheck(index, num, den);
    }

    // Storage of the tag's own type; the framework's "bad; called" bodies for the others,
    // except that a rational tag stores a long as value/1. Defined here so that a toolkit class
    // between the leaf and the model's class can stand in for `Leaf`.
    int32_t UserGetLong(int32_t index) override {
        if constexpr (HOLDS_LONGS)
            return this->StoredLong(index);
        else
            return this->SDKTagBaseC::GetLong(index);
    }
    void UserSetLong(int32_t index, int32_t value) override {
        if constexpr (HOLDS_LONGS)
            this->StoreLong(index, value);
        else if constexpr (HOLDS_RATIONALS)
            this->StoreRational(index, value, 1);
        else
            this->SDKTagBaseC::SetLong(index, value);
    }
    std::string UserGetAscii() override {
        if constexpr (HOLDS_TEXT)
            return this->StoredAscii();
        else
            return this->SDKTagBaseC::GetAscii();
    }
    void UserSetAscii(const char* text) override {
        if constexpr (HOLDS_TEXT)
            this->StoreAscii(text);
        else
            this->SDKTagBaseC::SetAscii(text);
    }
    SDKRatC UserGetRational(int32_t index) override {
        if constexpr (HOLDS_RATIONALS)
            return this->StoredRational(index);
        else
            return this->SDKTagBaseC::GetRational(index);
    }
    void UserSetRational(int32_t index, int32_t num, int32_t den) override {
        if constexpr (HOLDS_RATIONALS)
            this->StoreRational(index, num, den);
        else
            this->SDKTagBaseC::SetRational(index, num, den);
    }

private:
    static constexpr bool HOLDS_LONGS = std::is_base_of_v<SDKTagLongC, Leaf>;
    static constexpr bool HOLDS_RATIONALS = std::is_base_of_v<SDKTagRatC, Leaf>;
    static constexpr bool HOLDS_TEXT = std::is_base_of_v<SDKTagAsciiC, Leaf>;
};

using SDKCheckedLongTagC = SDKCheckedTagC<SDKTagLongC>;
using SDKCheckedRatTagC = SDKCheckedTagC<SDKTagRatC>;
using SDKCheckedAsciiTagC = SDKCheckedTagC<SDKTagAsciiC>;

extern template class SDKCheckedTagC<SDKTagLongC>;
extern template class SDKCheckedTagC<SDKTagRatC>;
extern template class SDKCheckedTagC<SDKTagAsciiC>;
