#pragma once
// The filter list file "qdfilters.xml": one "qdfilter" element per filter, in the order the
// filters run, each with a "type" and "param" elements that give its parameters by "name" and
// "value". The content handler follows the elements, collects one filter's attributes and
// parameters and hands each finished filter to a filter handler.
//
//   <qdfilters>
//     <qdfilter type="Dilation" displayname="Thicker">
//       <param name="DilationPassCount" value="2"/>
//     </qdfilter>
//   </qdfilters>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "pipeline/filters/list/sax_parser.h"

class SDKDriverBaseC;

// The words of the filter list by id. Element and attribute names, filter types and parameter
// names are compared with these exactly, bytes and case alike.
namespace FilterKeyword {
constexpr int32_t Root = 2;  // "qdfilters"
constexpr int32_t Filter = 3;
constexpr int32_t Type = 4;
constexpr int32_t Name = 5;
constexpr int32_t DisplayName = 6;
constexpr int32_t Param = 7;
constexpr int32_t Value = 8;
// The filter types, "Barcode Detection" to "Smoothing".
constexpr int32_t BarcodeDetection = 12;
constexpr int32_t BorderRemoval = 13;
constexpr int32_t Dilation = 14;
constexpr int32_t Erosion = 15;
constexpr int32_t HalftoneRemoval = 16;
constexpr int32_t HoleRemoval = 17;
constexpr int32_t InvertImage = 18;
constexpr int32_t LineRemoval = 19;
constexpr int32_t NoiseRemoval = 20;
constexpr int32_t PatchcodeDetection = 21;
constexpr int32_t Skeleton = 22;
constexpr int32_t Smoothing = 23;
constexpr int32_t FirstFilterType = BarcodeDetection;
constexpr int32_t LastFilterType = Smoothing;
// The parameter names.
constexpr int32_t BarcodeAll = 24;
constexpr int32_t BarcodeInterleaved25 = 25;
constexpr int32_t BarcodeCode128 = 26;
constexpr int32_t BarcodeCodeABar = 27;
constexpr int32_t BarcodeUPCA = 28;
constexpr int32_t BarcodeEAN8 = 29;
constexpr int32_t BarcodeCode9of3 = 30;
constexpr int32_t BarcodeUPCE = 31;
constexpr int32_t BarcodeEAN13 = 32;
constexpr int32_t BarcodeAddon2 = 33;
constexpr int32_t BarcodeAddon5 = 34;
constexpr int32_t BarcodeHorizontal = 35;
constexpr int32_t BarcodeVertical = 36;
constexpr int32_t BarcodeDiagonal = 37;
constexpr int32_t BarcodeDecodeSymbol = 38;
constexpr int32_t BarcodeModeEnhanced = 39;
constexpr int32_t BarcodeUseChecksum = 40;
constexpr int32_t DilationHorizontal = 41;
constexpr int32_t DilationVertical = 42;
constexpr int32_t DilationDiagonal = 43;
constexpr int32_t DilationPassCount = 44;
constexpr int32_t ErosionHorizontal = 45;
constexpr int32_t ErosionVertical = 46;
constexpr int32_t ErosionDiagonal = 47;
constexpr int32_t ErosionPassCount = 48;
constexpr int32_t SmoothingTrimFirst = 49;
constexpr int32_t SmoothingCornerBlack = 50;
constexpr int32_t SmoothingCornerWhite = 51;
constexpr int32_t NoiseMaxHeight = 52;
constexpr int32_t NoiseMaxWidth = 53;
constexpr int32_t NoiseMaxAreaPercent = 54;
constexpr int32_t NoiseMinSeparation = 55;
constexpr int32_t LineModeRemove = 56;
constexpr int32_t LineModeRepair = 57;
constexpr int32_t LineModeReconstruct = 58;
constexpr int32_t LineModeRemoveForm = 59;
constexpr int32_t LineHEnable = 60;
constexpr int32_t LineHStraightLine = 61;
constexpr int32_t LineHMinLength = 62;
constexpr int32_t LineHMaxGap = 63;
constexpr int32_t LineHCurvature = 64;
constexpr int32_t LineVEnable = 65;
constexpr int32_t LineVStraightLine = 66;
constexpr int32_t LineVMinLength = 67;
constexpr int32_t LineVMaxGap = 68;
constexpr int32_t LineVCurvature = 69;
// Any word the list does not know.
constexpr int32_t Unknown = 70;
}  // namespace FilterKeyword

// The map from keyword text to keyword id, filled at the start of each document.
class FilterKeywordTable {
public:
    void Fill();
    // FilterKeyword::Unknown for a text that is no keyword.
    int32_t IdOf(const std::string& text) const;

private:
    std::unordered_map<std::string, int32_t> m_ids;
};

// One filter's parameters, by keyword id: the value texts, and the type and display name.
using FilterParameterMap = std::map<int32_t, std::string>;

// Builds the filter of a finished filter element.
class IQDFilterHandler {
public:
    virtual ~IQDFilterHandler() = default;
    virtual int32_t HandleFilter(SDKDriverBaseC& driver, int32_t type,
                                 const FilterParameterMap& parameters) = 0;
};

class CFilterContentHandler : public SAXContentHandlerC {
public:
    CFilterContentHandler(SDKDriverBaseC& driver, IQDFilterHandler& handler);

    const char* GetName() const override { return "CFilterContentHandler"; }
    int32_t StartDocument() override;
    int32_t StartElement(const char* name) override;
    int32_t EndElement(const char* name) override;
    int32_t Attribute(const char* name, const char* value) override;

private:
    SDKDriverBaseC& m_driver;
    FilterKeywordTable m_keywords;
    std::vector<int32_t> m_elements;  // the ids of the open elements, innermost last
    FilterParameterMap m_parameters;
    // What the last filter and param elements said. None is reset between elements: a filter
    // without a type has the type of the one before, a param without a name or value the name or
    // value of the one before. Before any, they are unknown and empty.
    int32_t m_lFilterType = FilterKeyword::Unknown;
    int32_t m_lParameterName = FilterKeyword::Unknown;
    std::string m_value;
    IQDFilterHandler& m_handler;
};
