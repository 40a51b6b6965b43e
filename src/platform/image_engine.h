#pragma once
// The COM image-processing engine as the driver calls it. The engine lies outside the driver and
// is known only by these class and interface identifiers and by the places of its methods: every
// interface is dual, so its own methods begin at place 7, after IUnknown's and IDispatch's. The
// places the driver does not call are declared as Reserved<place> so that each method sits where
// the engine has it; an object of the engine answers E_NOTIMPL there.
//
// Objects are created with CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
// CLSCTX_REMOTE_SERVER (ENGINE_CLASS_CONTEXT), asked for IUnknown, run with OleRun and then asked
// for their interface. Texts cross as BSTRs in the thread's ANSI code page's wide form.

#include <windows.h>
#include <oaidl.h>

struct ChainEntry;

namespace image_engine {

constexpr DWORD ENGINE_CLASS_CONTEXT = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                                       CLSCTX_REMOTE_SERVER;
static_assert(ENGINE_CLASS_CONTEXT == 0x17);

struct IEngineImage;
struct IResultCollection;
struct IResultItem;

constexpr GUID CLSID_EngineChain = {0x87C6BA5A, 0x3748, 0x4D5E, {0xB6, 0x1E, 0xFB, 0x15, 0xE7, 0x31, 0x68, 0x70}};
constexpr GUID IID_IEngineChain = {0x6BEB43ED, 0x21A3, 0x4125, {0xBF, 0x4B, 0x78, 0xAD, 0xEB, 0x02, 0xAE, 0xE8}};
constexpr GUID CLSID_SourceImage = {0x510977CF, 0xE0F5, 0x474E, {0xBB, 0x6B, 0xFA, 0x1C, 0x85, 0x39, 0x5A, 0xF8}};
constexpr GUID IID_ISourceImage = {0x37372716, 0x231E, 0x4F18, {0x97, 0xE6, 0x46, 0x1B, 0x8E, 0xBA, 0x2A, 0x95}};
constexpr GUID IID_IEngineImage = {0x69876ED2, 0x54C9, 0x41F9, {0x97, 0x32, 0x7B, 0xB4, 0x58, 0x01, 0xC6, 0xBB}};
constexpr GUID IID_IResultCollection = {0x2922D9B4, 0xF716, 0x49C6, {0x96, 0x53, 0x32, 0x8A, 0xF3, 0xF8, 0x17, 0xFB}};
constexpr GUID IID_IBarcodeResult = {0xDA1A867C, 0x1373, 0x4FF1, {0x96, 0x3B, 0xA6, 0x87, 0x33, 0x7A, 0x4B, 0x64}};
constexpr GUID CLSID_DeskewStep = {0xEF1B96D8, 0x7D25, 0x4309, {0xB8, 0x4D, 0x4E, 0x31, 0xE7, 0x79, 0xE6, 0x90}};
constexpr GUID IID_IDeskewStep = {0x22E47412, 0xBAA1, 0x463F, {0xB2, 0x86, 0x2E, 0x0C, 0x34, 0xB2, 0x7E, 0x9C}};
constexpr GUID CLSID_BlackBorderStep = {0x9B098744, 0x962E, 0x41B7, {0xB1, 0xC7, 0x62, 0x40, 0x44, 0x08, 0x67, 0xAD}};
constexpr GUID IID_IBlackBorderStep = {0x8566DD36, 0x633A, 0x4F47, {0xB6, 0x81, 0x6C, 0xB8, 0xCA, 0xD8, 0xCF, 0x1F}};
constexpr GUID CLSID_BarcodeReader = {0xDD9EED0C, 0x6EAB, 0x4D13, {0xA6, 0x40, 0x6A, 0xD0, 0x72, 0x8E, 0x3E, 0x76}};
constexpr GUID IID_IBarcodeReader = {0xF0801086, 0x6B99, 0x4725, {0x99, 0xE3, 0x2B, 0x3C, 0xD8, 0x88, 0xA3, 0x8A}};
constexpr GUID CLSID_BarcodeReader2 = {0x0E749AC6, 0xA642, 0x49B7, {0x83, 0x5D, 0xD0, 0xA5, 0x6C, 0xBC, 0xDA, 0x7A}};
constexpr GUID IID_IBarcodeReader2 = {0xA05E6C96, 0x67D9, 0x4388, {0xBF, 0x28, 0x5E, 0x9F, 0x25, 0x99, 0xFD, 0x2E}};
constexpr GUID CLSID_PatchcodeReader = {0xED5CBCD1, 0x221B, 0x4199, {0xB3, 0x06, 0x77, 0xEA, 0x64, 0xF9, 0x40, 0xFE}};
constexpr GUID IID_IPatchcodeReader = {0x27FAA4EF, 0xA06A, 0x40F0, {0xA6, 0x57, 0xAE, 0x23, 0x70, 0xF5, 0x01, 0x89}};
constexpr GUID IID_IPatchcodeDefaults = {0x36F4CAA3, 0xD434, 0x40F0, {0x92, 0x78, 0xD7, 0xDF, 0x7E, 0x6C, 0x86, 0xC8}};
constexpr GUID CLSID_BorderRemovalStep = {0x99EF64E6, 0x9064, 0x4A4F, {0x8C, 0xCE, 0x00, 0x1E, 0xE5, 0x7A, 0xC2, 0x69}};
constexpr GUID IID_IBorderRemovalStep = {0xC6FAFA02, 0x21C7, 0x4917, {0xB8, 0x16, 0xCA, 0x73, 0x5A, 0x2A, 0x00, 0x02}};
constexpr GUID CLSID_DilationStep = {0xA17D39E0, 0x3895, 0x44F7, {0x98, 0xC1, 0x98, 0xF6, 0x5E, 0xD8, 0x71, 0x14}};
constexpr GUID IID_IDilationStep = {0x410C12C1, 0x35CF, 0x491C, {0x91, 0x0B, 0xA8, 0x95, 0x33, 0x57, 0x03, 0x4E}};
constexpr GUID CLSID_ErosionStep = {0x90C72B27, 0x162C, 0x4353, {0x81, 0xFB, 0xBA, 0xED, 0x08, 0x29, 0x52, 0x23}};
constexpr GUID IID_IErosionStep = {0xAD5A446F, 0x76FF, 0x40D3, {0xB1, 0xE9, 0x05, 0x17, 0x9B, 0x9B, 0x0A, 0xDE}};
constexpr GUID CLSID_HalftoneRemovalStep = {0xC0A4409B, 0x31D7, 0x496C, {0x97, 0x84, 0xCF, 0xD7, 0x86, 0xC0, 0x92, 0xB9}};
constexpr GUID IID_IHalftoneRemovalStep = {0x20A116EF, 0x727B, 0x49F5, {0xB5, 0xE7, 0x07, 0x1E, 0x50, 0x90, 0x16, 0x51}};
constexpr GUID CLSID_HoleRemovalStep = {0x00221D02, 0x613E, 0x46DF, {0x82, 0xBF, 0xEC, 0x7E, 0x06, 0xE2, 0xC3, 0x43}};
constexpr GUID IID_IHoleRemovalStep = {0xA70920A3, 0xDCF8, 0x4833, {0x85, 0x85, 0x27, 0xF2, 0xB5, 0xAC, 0x32, 0xEB}};
constexpr GUID CLSID_LineRemovalStep = {0xBEBBFB6A, 0x27E3, 0x43AB, {0x9A, 0x14, 0xFD, 0x5F, 0x05, 0x33, 0xE1, 0xC9}};
constexpr GUID IID_ILineRemovalStep = {0xF1FFBCC6, 0x483C, 0x43AC, {0xBE, 0x26, 0xBA, 0x09, 0xEF, 0x4D, 0xB3, 0x29}};
constexpr GUID CLSID_NoiseRemovalStep = {0xB91D0E6B, 0x0557, 0x4186, {0x94, 0x11, 0x21, 0x46, 0x41, 0x01, 0xEB, 0xF6}};
constexpr GUID IID_INoiseRemovalStep = {0xE9708D7F, 0x3844, 0x4532, {0x83, 0x4F, 0xCD, 0xFB, 0xAB, 0x69, 0x70, 0xFA}};
constexpr GUID CLSID_SkeletonStep = {0x3D2144B2, 0x19F6, 0x4755, {0xB1, 0x7B, 0x6C, 0x71, 0x15, 0x8B, 0x72, 0x7B}};
constexpr GUID IID_ISkeletonStep = {0x6A4FE86E, 0xEB55, 0x4951, {0xA1, 0x4F, 0xBC, 0xE8, 0x4C, 0xB7, 0x15, 0x7D}};
constexpr GUID CLSID_SmoothingStep = {0x489CF7AF, 0xA502, 0x480F, {0x81, 0xEA, 0xD9, 0x57, 0x8F, 0x23, 0x7D, 0xE3}};
constexpr GUID IID_ISmoothingStep = {0x78887961, 0xC7F3, 0x4BA9, {0x8E, 0x16, 0x96, 0x1E, 0x29, 0xCC, 0x4E, 0x19}};

#define IMAGE_ENGINE_RESERVED(place) \
    virtual HRESULT STDMETHODCALLTYPE Reserved##place() { return E_NOTIMPL; }

// An engine chain: the steps that one run applies to an image, in order, and their settings as text.
struct IEngineChain : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    virtual HRESULT STDMETHODCALLTYPE get_StepCount(long* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE InsertStep(IUnknown* step, long position) = 0;  // 1-based
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    virtual HRESULT STDMETHODCALLTYPE get_Settings(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadSettings(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE Run(IEngineImage* image, IEngineImage** result) = 0;
};

// Makes an engine image of a page image of the ISIS runtime; its image is IEngineImage.
struct ISourceImage : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE SetPage(long page) = 0;
};

// An image of the engine: the source of a run or its result.
struct IEngineImage : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    IMAGE_ENGINE_RESERVED(10)
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    virtual HRESULT STDMETHODCALLTYPE get_IsisModule(ChainEntry** record) = 0;  // a module that plays the image as an ISIS page
    virtual HRESULT STDMETHODCALLTYPE get_Results(IResultCollection** results) = 0;  // what recognition steps read
};

// The recognition results of a run.
struct IResultCollection : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    virtual HRESULT STDMETHODCALLTYPE get_Item(long index, IResultItem** item) = 0;  // 1-based
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* count) = 0;
};

// One recognition result: its kind ("Barcode", "Patchcode") and its value.
struct IResultItem : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Kind(BSTR* kind) = 0;
    IMAGE_ENGINE_RESERVED(8)
    virtual HRESULT STDMETHODCALLTYPE get_Value(VARIANT* value) = 0;
};

// A barcode result, asked of a result item's value.
struct IBarcodeResult : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TypeMask(long* mask) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value1(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value2(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value3(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value4(long* value) = 0;
};

// The deskew step.
struct IDeskewStep : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    IMAGE_ENGINE_RESERVED(10)
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    IMAGE_ENGINE_RESERVED(16)
    IMAGE_ENGINE_RESERVED(17)
    IMAGE_ENGINE_RESERVED(18)
    IMAGE_ENGINE_RESERVED(19)
    IMAGE_ENGINE_RESERVED(20)
    IMAGE_ENGINE_RESERVED(21)
    virtual HRESULT STDMETHODCALLTYPE put_Enabled(long on) = 0;
    IMAGE_ENGINE_RESERVED(23)
    IMAGE_ENGINE_RESERVED(24)
    IMAGE_ENGINE_RESERVED(25)
    IMAGE_ENGINE_RESERVED(26)
    virtual HRESULT STDMETHODCALLTYPE put_FillColor(long rgb) = 0;
    IMAGE_ENGINE_RESERVED(28)
    virtual HRESULT STDMETHODCALLTYPE put_Direction(long code) = 0;
};

// The black-border removal step of the driver's chains.
struct IBlackBorderStep : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    IMAGE_ENGINE_RESERVED(10)
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    IMAGE_ENGINE_RESERVED(16)
    IMAGE_ENGINE_RESERVED(17)
    IMAGE_ENGINE_RESERVED(18)
    IMAGE_ENGINE_RESERVED(19)
    IMAGE_ENGINE_RESERVED(20)
    IMAGE_ENGINE_RESERVED(21)
    IMAGE_ENGINE_RESERVED(22)
    virtual HRESULT STDMETHODCALLTYPE put_Mode(long mode) = 0;
    IMAGE_ENGINE_RESERVED(24)
    virtual HRESULT STDMETHODCALLTYPE put_ColorThreshold(short value) = 0;
    IMAGE_ENGINE_RESERVED(26)
    virtual HRESULT STDMETHODCALLTYPE put_GreyThreshold(short value) = 0;
    IMAGE_ENGINE_RESERVED(28)
    virtual HRESULT STDMETHODCALLTYPE put_ColorContrast(short value) = 0;
    IMAGE_ENGINE_RESERVED(30)
    virtual HRESULT STDMETHODCALLTYPE put_GreyContrast(short value) = 0;
};

// The first barcode reader.
struct IBarcodeReader : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    virtual HRESULT STDMETHODCALLTYPE LoadParameters(BSTR text) = 0;
};

// The second barcode reader, also the barcode detection step of a filter group.
struct IBarcodeReader2 : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    virtual HRESULT STDMETHODCALLTYPE LoadParameters(BSTR text) = 0;
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    IMAGE_ENGINE_RESERVED(16)
    IMAGE_ENGINE_RESERVED(17)
    IMAGE_ENGINE_RESERVED(18)
    IMAGE_ENGINE_RESERVED(19)
    virtual HRESULT STDMETHODCALLTYPE put_TypeMask(LONGLONG mask) = 0;
    IMAGE_ENGINE_RESERVED(21)
    virtual HRESULT STDMETHODCALLTYPE put_Orientation(LONGLONG orientation) = 0;
    IMAGE_ENGINE_RESERVED(23)
    virtual HRESULT STDMETHODCALLTYPE put_DecodeSymbol(long on) = 0;
    IMAGE_ENGINE_RESERVED(25)
    virtual HRESULT STDMETHODCALLTYPE put_UseChecksum(long on) = 0;
    IMAGE_ENGINE_RESERVED(27)
    IMAGE_ENGINE_RESERVED(28)
    IMAGE_ENGINE_RESERVED(29)
    IMAGE_ENGINE_RESERVED(30)
    virtual HRESULT STDMETHODCALLTYPE put_Mode(long mode) = 0;
};

// The patch-code reader.
struct IPatchcodeReader : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    virtual HRESULT STDMETHODCALLTYPE LoadParameters(BSTR text) = 0;
};

// The patch-code reader's default parameters.
struct IPatchcodeDefaults : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    virtual HRESULT STDMETHODCALLTYPE get_DefaultParameters(BSTR* text) = 0;
};

// Border removal.
struct IBorderRemovalStep : IDispatch {
};

// Dilation.
struct IDilationStep : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    IMAGE_ENGINE_RESERVED(10)
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    IMAGE_ENGINE_RESERVED(16)
    IMAGE_ENGINE_RESERVED(17)
    IMAGE_ENGINE_RESERVED(18)
    IMAGE_ENGINE_RESERVED(19)
    virtual HRESULT STDMETHODCALLTYPE put_Direction(long value) = 0;
    IMAGE_ENGINE_RESERVED(21)
    virtual HRESULT STDMETHODCALLTYPE put_PassCount(long value) = 0;
};

// Erosion.
struct IErosionStep : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    IMAGE_ENGINE_RESERVED(10)
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    IMAGE_ENGINE_RESERVED(16)
    IMAGE_ENGINE_RESERVED(17)
    IMAGE_ENGINE_RESERVED(18)
    IMAGE_ENGINE_RESERVED(19)
    virtual HRESULT STDMETHODCALLTYPE put_Direction(long value) = 0;
    IMAGE_ENGINE_RESERVED(21)
    virtual HRESULT STDMETHODCALLTYPE put_PassCount(long value) = 0;
};

// Halftone removal.
struct IHalftoneRemovalStep : IDispatch {
};

// Hole removal.
struct IHoleRemovalStep : IDispatch {
};

// Line removal.
struct ILineRemovalStep : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    IMAGE_ENGINE_RESERVED(10)
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    IMAGE_ENGINE_RESERVED(16)
    IMAGE_ENGINE_RESERVED(17)
    IMAGE_ENGINE_RESERVED(18)
    IMAGE_ENGINE_RESERVED(19)
    virtual HRESULT STDMETHODCALLTYPE put_Mode(long flag) = 0;
    IMAGE_ENGINE_RESERVED(21)
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalEnable(long on) = 0;
    IMAGE_ENGINE_RESERVED(23)
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalStraight(long on) = 0;
    IMAGE_ENGINE_RESERVED(25)
    virtual HRESULT STDMETHODCALLTYPE put_VerticalEnable(long on) = 0;
    IMAGE_ENGINE_RESERVED(27)
    virtual HRESULT STDMETHODCALLTYPE put_VerticalStraight(long on) = 0;
    IMAGE_ENGINE_RESERVED(29)
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalMinLength(VARIANT text) = 0;
    IMAGE_ENGINE_RESERVED(31)
    virtual HRESULT STDMETHODCALLTYPE put_VerticalMinLength(VARIANT text) = 0;
    IMAGE_ENGINE_RESERVED(33)
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalMaxGap(VARIANT text) = 0;
    IMAGE_ENGINE_RESERVED(35)
    virtual HRESULT STDMETHODCALLTYPE put_VerticalMaxGap(VARIANT text) = 0;
};

// Noise removal.
struct INoiseRemovalStep : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    IMAGE_ENGINE_RESERVED(10)
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    IMAGE_ENGINE_RESERVED(16)
    IMAGE_ENGINE_RESERVED(17)
    IMAGE_ENGINE_RESERVED(18)
    IMAGE_ENGINE_RESERVED(19)
    virtual HRESULT STDMETHODCALLTYPE put_MaxWidth(VARIANT text) = 0;
    IMAGE_ENGINE_RESERVED(21)
    virtual HRESULT STDMETHODCALLTYPE put_MaxHeight(VARIANT text) = 0;
    IMAGE_ENGINE_RESERVED(23)
    virtual HRESULT STDMETHODCALLTYPE put_MinSeparation(VARIANT text) = 0;
    IMAGE_ENGINE_RESERVED(25)
    virtual HRESULT STDMETHODCALLTYPE put_MaxAreaPercent(short percent) = 0;
};

// Skeleton.
struct ISkeletonStep : IDispatch {
};

// Smoothing.
struct ISmoothingStep : IDispatch {
    IMAGE_ENGINE_RESERVED(7)
    IMAGE_ENGINE_RESERVED(8)
    IMAGE_ENGINE_RESERVED(9)
    IMAGE_ENGINE_RESERVED(10)
    IMAGE_ENGINE_RESERVED(11)
    IMAGE_ENGINE_RESERVED(12)
    IMAGE_ENGINE_RESERVED(13)
    IMAGE_ENGINE_RESERVED(14)
    IMAGE_ENGINE_RESERVED(15)
    IMAGE_ENGINE_RESERVED(16)
    IMAGE_ENGINE_RESERVED(17)
    IMAGE_ENGINE_RESERVED(18)
    IMAGE_ENGINE_RESERVED(19)
    virtual HRESULT STDMETHODCALLTYPE put_Options(long options) = 0;
};

#undef IMAGE_ENGINE_RESERVED

}  // namespace image_engine
