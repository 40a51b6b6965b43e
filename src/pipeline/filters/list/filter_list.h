#pragma once
// Loading the filter list: the driver's handler builds the filter or filter group of each
// filter element, writes its parameters in (defaults for those the file leaves out) and hands it
// to the driver's filter manager.

#include <cstdint>
#include <string>

#include "core/values.h"
#include "pipeline/filters/list/filter_content_handler.h"

// The name of the list in the folder the pixmap pipe names.
constexpr const char* FILTER_LIST_FILE = "qdfilters.xml";

class QDFilterAddHandler : public IQDFilterHandler {
public:
    // Does nothing for a type that is no filter type.
    int32_t HandleFilter(SDKDriverBaseC& driver, int32_t type, const FilterParameterMap& parameters) override;

    // The parameter's value text read as a decimal integer (leading blanks and a sign allowed,
    // reading stops at the first other character, no digits give 0); the default without it.
    static int32_t GetLongParameter(int32_t id, const FilterParameterMap& parameters, int32_t defaultValue);
    // The value text as ParseRational reads it; the default, reduced, without it.
    static SDKRatC GetRationalParameter(int32_t id, const FilterParameterMap& parameters,
                                        int32_t defaultNumerator, int32_t defaultDenominator);
    // The value text; empty without it.
    static std::string GetTextParameter(int32_t id, const FilterParameterMap& parameters,
                                        const std::string& defaultText = {});
};

// A fraction as the list writes one: "n/d" (reduced), a decimal number with a point (to four
// places, rounded down, reduced) or an integer (over 1, as written).
SDKRatC ParseRational(const char* text);

// Parses the list at `path` into the driver's filter manager through `handler`. A list that
// cannot be read is logged; the filters of the elements read before stay added. Answers 0.
int32_t ParseFilterList(SDKDriverBaseC& driver, const char* path, IQDFilterHandler& handler);
