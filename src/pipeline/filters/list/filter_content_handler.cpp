/*
 * Turns the parser's callbacks for a filter list into one HandleFilter call per finished filter
 * element. Names are translated to keyword ids as they arrive, and a stack of open elements tells
 * which element an attribute belongs to. Attributes are first held in members; the end of a param
 * moves its pair into the parameter map, and the end of a filter hands over that map.
 * StartDocument has to come first, because it fills the keyword table and every lookup before that
 * gives Unknown.
 */
#include "pipeline/filters/list/filter_content_handler.h"

#include <iterator>

namespace {

// The keywords in id order, from 0. "false", "true", "status", "success" and "fail" are words of
// the format that no reader of the list uses.
constexpr const char* KEYWORDS[] = {
    "false",
    "true",
    "qdfilters",
    "qdfilter",
    "type",
    "name",
    "displayname",
    "param",
    "value",
    "status",
    "success",
    "fail",
    // filter types
    "Barcode Detection",
    "Border Removal",
    "Dilation",
    "Erosion",
    "Halftone Removal",
    "Hole Removal",
    "Invert Image",
    "Line Removal",
    "Noise Removal",
    "Patchcode Detection",
    "Skeleton",
    "Smoothing",
    // parameter names
    "BarcodeAll",
    "BarcodeInterleaved25",
    "BarcodeCode128",
    "BarcodeCodeABar",
    "BarcodeUPCA",
    "BarcodeEAN8",
    "BarcodeCode9of3",
    "BarcodeUPCE",
    "BarcodeEAN13",
    "BarcodeAddon2",
    "BarcodeAddon5",
    "BarcodeHorizontal",
    "BarcodeVertical",
    "BarcodeDiagonal",
    "BarcodeDecodeSymbol",
    "BarcodeModeEnhanced",
    "BarcodeUseChecksum",
    "DilationHorizontal",
    "DilationVertical",
    "DilationDiagonal",
    "DilationPassCount",
    "ErosionHorizontal",
    "ErosionVertical",
    "ErosionDiagonal",
    "ErosionPassCount",
    "SmoothingTrimFirst",
    "SmoothingCornerBlack",
    "SmoothingCornerWhite",
    "NoiseMaxHeight",
    "NoiseMaxWidth",
    "NoiseMaxAreaPercent",
    "NoiseMinSeparation",
    "LineModeRemove",
    "LineModeRepair",
    "LineModeReconstruct",
    "LineModeRemoveForm",
    "LineHEnable",
    "LineHStraightLine",
    "LineHMinLength",
    "LineHMaxGap",
    "LineHCurvature",
    "LineVEnable",
    "LineVStraightLine",
    "LineVMinLength",
    "LineVMaxGap",
    "LineVCurvature",
};
// Compares only the count, 70 words for ids 0 to 69. Two swapped words would still compile and
// exchange their meanings, so a new word needs the same position here as its id in the header.
static_assert(std::size(KEYWORDS) == FilterKeyword::Unknown);

}  // namespace

void FilterKeywordTable::Fill() {
    m_ids.clear();
    for (size_t id = 0; id < std::size(KEYWORDS); ++id) m_ids.emplace(KEYWORDS[id], static_cast<int32_t>(id));
}

int32_t FilterKeywordTable::IdOf(const std::string& text) const {
    const auto found = m_ids.find(text);
    return found == m_ids.end() ? FilterKeyword::Unknown : found->second;
}

CFilterContentHandler::CFilterContentHandler(SDKDriverBaseC& driver, IQDFilterHandler& handler)
    : m_driver(driver), m_handler(handler) {}

int32_t CFilterContentHandler::StartDocument() {
    m_keywords.Fill();
    return CONTINUE;
}

int32_t CFilterContentHandler::StartElement(const char* name) {
    const int32_t id = m_keywords.IdOf(name);
    m_elements.push_back(id);
    // Parameters of the previous filter must not carry over into this one.
    if (id == FilterKeyword::Filter) m_parameters.clear();
    return CONTINUE;
}

int32_t CFilterContentHandler::Attribute(const char* name, const char* value) {
    const int32_t element = m_elements.empty() ? FilterKeyword::Unknown : m_elements.back();
    const int32_t attribute = m_keywords.IdOf(name);
    if (element == FilterKeyword::Filter) {
        if (attribute == FilterKeyword::Type) {
            m_lFilterType = m_keywords.IdOf(value);
            // The text is kept beside the id, so a handler can still see the name of a type whose
            // id is Unknown.
            m_parameters[FilterKeyword::Type] = value;
        } else if (attribute == FilterKeyword::DisplayName) {
            m_parameters[FilterKeyword::DisplayName] = value;
        }
    } else if (element == FilterKeyword::Param) {
        if (attribute == FilterKeyword::Name) {
            m_lParameterName = m_keywords.IdOf(value);
        } else if (attribute == FilterKeyword::Value) {
            m_value = value;
        }
    }
    return CONTINUE;
}

int32_t CFilterContentHandler::EndElement(const char* /*name*/) {
    // The reader pairs every end with its start, so the element that ends is the innermost one.
    if (m_elements.empty()) return CONTINUE;
    const int32_t id = m_elements.back();
    m_elements.pop_back();
    if (id == FilterKeyword::Filter) {
        // The params are nested in the filter and have ended by now, so the map is complete. It is
        // passed by reference and cleared when the next filter starts, so a handler that needs it
        // longer must copy it.
        m_handler.HandleFilter(m_driver, m_lFilterType, m_parameters);
    } else if (id == FilterKeyword::Param) {
        // Storing waits for the end of the element because name and value may come in either
        // order. DilationPassCount with "2" becomes entry 44 with text "2". A repeated name keeps
        // its last value, and unknown names all share entry 70.
        m_parameters[m_lParameterName] = m_value;
    }
    return CONTINUE;
}
