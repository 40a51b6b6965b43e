#include "tag_names.h"

#include <iterator>

#include <windows.h>

namespace isishost {
namespace {

struct TagName {
    uint16_t id;
    const char* name;
};

// The ISIS tags that a scanner driver may publish, as hosts know them.
constexpr TagName kTagNames[] = {
    {256, "ImageWidth"},
    {257, "ImageLength"},
    {258, "BitsPerSample"},
    {259, "Compression"},
    {262, "PhotoMetric"},
    {266, "FillOrder"},
    {275, "ScanOrientation"},
    {276, "DataOrientation"},
    {277, "SamplesPerPixel"},
    {282, "XResolution"},
    {283, "YResolution"},
    {284, "PlanarConfiguration"},
    {286, "XPosition"},
    {287, "YPosition"},
    {292, "Group3Options"},
    {296, "Units"},
    {320, "ColorMap"},
    {1280, "Dither"},
    {1281, "Contrast"},
    {1282, "Brightness"},
    {1283, "Feeder"},
    {1284, "MaxPages"},
    {1285, "MaxTime"},
    {1287, "Bufsize"},
    {1288, "Bell"},
    {1290, "ScannerID"},
    {1292, "KFactor"},
    {1293, "ScanAhead"},
    {1294, "PageSize"},
    {1298, "MoreSettings"},
    {1299, "YieldProc"},
    {1300, "ScanType"},
    {1301, "ScanAheadPages"},
    {1404, "ScanAheadMaxPages"},
    {1447, "DetectJobSep"},
    {1448, "JobSepDetected"},
    {1536, "Configurations"},
    {1537, "Config_1"},
    {1538, "DefaultPageSize"},
    {1680, "ExtendedDialog"},
    {1681, "PreviewCallback"},
    {1690, "Window"},
    {1691, "BarcodeDetection"},
    {1692, "BarType"},
    {1702, "ManualTimeout"},
    {1707, "WindowCountBack"},
    {1708, "WindowCountFront"},
    {1709, "SubWindow"},
    {1711, "SubWindowCount"},
    {1728, "BarAutoReadFront"},
    {1729, "BarAutoReadBack"},
    {1730, "BarDataType"},
    {1731, "BarDataXPosition"},
    {1732, "BarDataYPosition"},
    {1735, "BarDataText"},
    {4159, "ColorReductMethod"},
    {4193, "ManualFeed"},
    {5361, "NopageTimeout"},
    {5363, "TwainScanMode"},
    {5371, "ModeLimit"},
    {5373, "PreviewResolution"},
    {5374, "UseOldAffects"},
    {5375, "SoftwareFeatures"},
    {5408, "FilterParameters"},
    {5409, "FilterEnabled"},
    {5410, "FilterConfigureDlg"},
    {5411, "PreviewMode"},
    {5412, "ScanBitsPerPixel"},
    {5647, "ProfileNewName"},
    {5649, "ProfileNewDescription"},
    {5651, "ProfileNameSelect"},
    {5718, "AutoCrop"},
    {5748, "NetworkConnectionInfo"},
    {5790, "NetworkSocketHandle"},
    {5791, "NetworkSocketTimeout"},
    {5824, "NetworkYieldProc"},
    {5825, "NetworkYieldProcParam"},
    {5826, "NetworkNetworkConfig"},
    {5827, "NetworkLocalConfig"},
    {5828, "NetworkSharedConfig"},
    {5829, "NetworkAddShareName"},
    {5830, "NetworkAddUserName"},
    {5831, "NetworkAddTimeout"},
    {5834, "NetworkDisableNetworking"},
    {5835, "NetworkAddServerType"},
    {5836, "NetworkAddServerName"},
    {5837, "NetworkAddServerIP"},
    {5838, "NetworkAddServerPort"},
    {5928, "ScannerConnected"},
    {5980, "Manufacturer"},
    {5981, "ScannerModel"},
};

}  // namespace

const char* TagNameOf(uint16_t id) {
    for (const TagName& row : kTagNames) {
        if (row.id == id) return row.name;
    }
    return nullptr;
}

int32_t TagIdOf(const char* name) {
    for (const TagName& row : kTagNames) {
        if (lstrcmpiA(row.name, name) == 0) return row.id;
    }
    return -1;
}

}  // namespace isishost
