// The JPEG fix-up layer at the top of the scan queue: hand-made streams with their expected
// fixed form, streams that are cut short or damaged, and a real JPEG made and decoded by the
// Windows Imaging Component, which knows nothing of the layer.

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/isis.h"
#include "layer_feed.h"
#include "pipeline/layers/pipeline_control_tags.h"

namespace {

using namespace layer_feed;

// The JFIF APP0 segment the layer writes, for a resolution of `dpi`.
Bytes Jfif(int32_t dpi) {
    // The resolution is stored high byte first and written twice, across and down: 300 is 0x012C
    // and gives 0x01, 0x2C. The length 0x0010 counts its own two bytes but not the marker, so the
    // segment takes 18 bytes. The byte before the resolution, 0x01, sets the unit to dots per
    // inch.
    const auto hi = static_cast<uint8_t>(dpi >> 8), lo = static_cast<uint8_t>(dpi);
    return {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x02, 0x01, hi, lo, hi, lo, 0x00, 0x00};
}

const Bytes kSoi{0xFF, 0xD8};
// The length 5 counts itself and three bytes of content. That is too little for a real table, but
// enough for a walk that goes by marker and length.
const Bytes kQuantisation{0xFF, 0xDB, 0x00, 0x05, 0x00, 0x11, 0x22};
// Baseline frame header, 8-bit, height 0, width 16, one component.
const Bytes kFrameNoHeight{0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x00, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00};
// The same with the height 8 and the width 20 of the page's tags.
const Bytes kFrameFixed{0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x14, 0x01, 0x01, 0x11, 0x00};
const Bytes kHuffman{0xFF, 0xC4, 0x00, 0x04, 0xAA, 0xBB};
const Bytes kScanHeader{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
// Compressed data, a stuffed 0xFF among it, then the end of image.
const Bytes kEntropyAndEnd{0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9};

// A JPEG page of 20 x 8 at 300 dpi (told as 600/2), with the fix-up asked for.
std::vector<TagValue> JpegPage(int32_t compression = kJpeg, int32_t fix = 1) {
    // The compression must stay third, because PagesNotAskedForOrNotJpegPassUnchanged reads it as
    // tags[2].
    return {{kImageWidth, 20},
            {kImageLength, 8},
            {kCompression, compression},
            {PipelineControlTag::FixJpegHeaders, fix}};
}

// The fixture puts messages in at one end and reads what comes out as a list of names and values
// and, apart from it, the joined stream bytes. So order and content are checked separately.
class JpegLayer : public LayerFeed {
protected:
    // A page: window start, its tags and resolution, the stream cut as given with a tag that no
    // layer reads after the first piece, window done.
    Output PagePassed(const std::vector<TagValue>& tags, const Bytes& stream, size_t cut) {
        PutStart();
        PutTags(tags);
        // Given as a fraction that isn't reduced, so the 300 in the expected APP0 shows that the
        // division was made.
        Put(std::make_unique<SDKMsgTagRatC>(kXResolution, 600, 2));
        // A cut of 0 stands for pieces of kScanPiece. With a cut of 5 and a stream of 39 bytes, 5
        // bytes go before the tag and 34 after it, in pieces of 5 at most. A stream no longer than
        // the first piece goes whole before the tag.
        const size_t first = std::min(stream.size(), cut == 0 ? kScanPiece : cut);
        PutData(Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(first)), cut);
        PutTag(kUnreadTag, 7);
        PutData(Bytes(stream.begin() + static_cast<ptrdiff_t>(first), stream.end()), cut);
        PutDone();
        return ReadAll();
    }

    static Seen PageSeenOf(const std::vector<TagValue>& tags) {
        // The order for a page that was fixed: the tag put between the data comes after all of it.
        // A run of data messages counts as one "data", so the list is the same for each cut.
        Seen seen{"start"};
        for (const TagValue& tag : tags) seen.push_back(TagText(tag.id, tag.value));
        seen.insert(seen.end(), {"rat 282=600/2", "data", TagText(kUnreadTag, 7), "done"});
        return seen;
    }
};

TEST_F(JpegLayer, HeadersAreFixedAndTheRestPassesUnchanged) {
    // This segment has the unit 0 and the density 1 x 1, so it tells no resolution. It is as long
    // as the one that replaces it, unlike the thumbnail case below.
    const Bytes app0Own{0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                        0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    // An APP0 with a 1 x 1 thumbnail: 19 bytes after its marker.
    const Bytes app0Thumbnail{0xFF, 0xE0, 0x00, 0x13, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01,
                              0x00, 0x00, 0x48, 0x00, 0x48, 0x01, 0x01, 0x10, 0x20, 0x30};
    // In each fixed form the new APP0 stands directly after the start of image, even where fill
    // bytes follow, and an APP0 already there is replaced, not doubled.
    const struct {
        const char* name;
        Bytes stream;
        Bytes fixed;
    } cases[] = {
        {"no APP0", Concat({kSoi, kQuantisation, kFrameNoHeight, kHuffman, kScanHeader, kEntropyAndEnd}),
         Concat({kSoi, Jfif(300), kQuantisation, kFrameFixed, kHuffman, kScanHeader, kEntropyAndEnd})},
        {"own APP0", Concat({kSoi, app0Own, kQuantisation, kFrameNoHeight, kScanHeader, kEntropyAndEnd}),
         Concat({kSoi, Jfif(300), kQuantisation, kFrameFixed, kScanHeader, kEntropyAndEnd})},
        // Replaced whole, so that its length still tells what it holds.
        {"APP0 with a thumbnail",
         Concat({kSoi, app0Thumbnail, kQuantisation, kFrameNoHeight, kEntropyAndEnd}),
         Concat({kSoi, Jfif(300), kQuantisation, kFrameFixed, kEntropyAndEnd})},
        // Fill bytes before markers: the segments are still told by their markers.
        {"fill bytes",
         Concat({{0xFF}, kSoi, {0xFF, 0xFF}, kQuantisation, {0xFF}, kFrameNoHeight, kEntropyAndEnd}),
         Concat({{0xFF}, kSoi, Jfif(300), {0xFF, 0xFF}, kQuantisation, {0xFF}, kFrameFixed, kEntropyAndEnd})},
    };
    for (const auto& c : cases) {
        // Cutting the same stream in several ways makes markers, lengths and fields fall across
        // message borders; the output must not depend on where.
        for (size_t cut : kCuts) {
            SCOPED_TRACE(std::string(c.name) + ", cut " + std::to_string(cut));
            const Output out = PagePassed(JpegPage(), c.stream, cut);
            EXPECT_EQ(out.seen, PageSeenOf(JpegPage()))
                << "the tag that came with the data follows the stream";
            EXPECT_EQ(out.bytes, c.fixed);
        }
    }
}

TEST_F(JpegLayer, PagesNotAskedForOrNotJpegPassUnchanged) {
    const Bytes stream = Concat({kSoi, kQuantisation, kFrameNoHeight, kScanHeader, kEntropyAndEnd});
    // Each page misses one of the two conditions: the first is JPEG without the request, the
    // second has the request but another compression. The fix needs both.
    for (const auto& tags : {JpegPage(kJpeg, 0), JpegPage(1, 1)}) {
        SCOPED_TRACE(tags[2].value);
        const Output out = PagePassed(tags, stream, 5);
        Seen expected{"start"};
        for (const TagValue& tag : tags) expected.push_back(TagText(tag.id, tag.value));
        // Not collected: the tag comes where it was put, between the data.
        expected.insert(expected.end(), {"rat 282=600/2", "data", TagText(kUnreadTag, 7), "data", "done"});
        EXPECT_EQ(out.seen, expected);
        EXPECT_EQ(out.bytes, stream);
    }
}

TEST_F(JpegLayer, AnErrorWhileCollectingComesAfterTheFixedStream) {
    PutStart();
    PutTags(JpegPage());
    // No resolution is put for this page, and the expected stream has no APP0 either; the frame
    // header is still fixed from the width and height tags.
    PutData(Concat({kSoi, kFrameNoHeight}), 3);
    // The error takes the place of the window's end, so what was collected so far has to be
    // released by it. It must come last, after those bytes.
    Put(std::make_unique<SDKMsgErrorC>(PIX_ERR_CANCEL));
    const Output out = ReadAll();
    EXPECT_EQ(out.seen.back(), "error -4526");
    EXPECT_EQ(out.bytes, Concat({kSoi, kFrameFixed}));
}

// Whatever the stream, the layer neither crashes nor waits for more, every byte comes out
// again (fixed where the walk understood it), and no message holds more than it has room for.
TEST_F(JpegLayer, DamagedStreamsPassWithoutHarm) {
    // More than the 65535 that a 16-bit count can hold, so the run can't leave in one message that
    // counts its bytes that way.
    const Bytes fill(70000, 0xFF);
    // Fill bytes, then an APP1 segment of the longest length.
    const Bytes longSegment = Concat({Bytes(21, 0xFF), {0xE1, 0xFF, 0xFF}, Bytes(0xFFFF - 2, 0x5A)});
    // The expected output has an APP0 added in just two cases. A table that declares 67 bytes but
    // has 5 passes as it came, while the length 1, too small to cover its own two bytes, still
    // gets the APP0 after the start of image. In the frame header of length 2 the height would lie
    // over the end marker that follows, so nothing may be written there.
    const struct {
        const char* name;
        Bytes stream;
        Bytes out;
        std::vector<size_t> cuts;
    } cases[] = {
        {"one 0xFF", {0xFF}, {0xFF}, {0, 1}},
        {"start of image and a lone 0xFF", {0xFF, 0xD8, 0xFF}, {0xFF, 0xD8, 0xFF}, {0, 1}},
        {"no marker", {0x00, 0x01, 0x02, 0x03}, {0x00, 0x01, 0x02, 0x03}, {0, 1}},
        {"0xFF 0x00", {0xFF, 0x00, 0x12}, {0xFF, 0x00, 0x12}, {0, 1}},
        {"table cut short",
         {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x02, 0x03},
         {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x02, 0x03},
         {0, 1, 4}},
        {"frame header cut short",
         {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00},
         {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00},
         {0, 1}},
        {"frame header too short for its fields",
         {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0xFF, 0xD9},
         {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0xFF, 0xD9},
         {0, 1}},
        {"APP0 of length 0",
         {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00},
         {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00},
         {0, 1}},
        {"length 1",
         {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x01},
         Concat({kSoi, Jfif(300), {0xFF, 0xDB, 0x00, 0x01}}),
         {0, 1}},
        {"only fill bytes", Bytes(100, 0xFF), Bytes(100, 0xFF), {0, 1}},
        {"fill bytes longer than a message",
         Concat({fill, {0xD8, 0xFF, 0xD9}}),
         Concat({fill, {0xD8, 0xFF, 0xD9}}),
         {0}},
        {"longest segment after fill bytes", longSegment, Concat({Jfif(300), longSegment}), {0}},
        {"empty", {}, {}, {0}},
    };
    for (const auto& c : cases) {
        for (size_t cut : c.cuts) {
            SCOPED_TRACE(std::string(c.name) + ", cut " + std::to_string(cut));
            PutStart();
            PutTags(JpegPage());
            Put(std::make_unique<SDKMsgTagRatC>(kXResolution, 300, 1));
            PutData(c.stream, cut);
            // Makes sure the layer meets a data message whose count is 0, not merely a page
            // without data.
            if (c.stream.empty()) {
                auto nothing = std::make_unique<SDKMsgDataC<8192>>();
                nothing->m_lByteCount = 0;
                Put(std::move(nothing));
            }
            PutDone();
            const Output out = ReadAll();
            // Checked first, since back() on an empty list is undefined.
            ASSERT_FALSE(out.seen.empty());
            EXPECT_EQ(out.seen.back(), "done");
            EXPECT_EQ(out.bytes, c.out);
        }
    }
}

// A real JPEG through the layer ----------------------------------------------------------------

template <class T>
struct ComReleaser {
    // unique_ptr doesn't call its deleter for a null pointer, so Release is never reached without
    // an object.
    void operator()(T* object) const { object->Release(); }
};
// Takes over the one reference that a COM call hands out, without adding another. The raw pointer
// must not be released as well.
template <class T>
using Com = std::unique_ptr<T, ComReleaser<T>>;

class ComApartment {
public:
    ComApartment() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        // A success must be balanced by one CoUninitialize, and that includes S_FALSE, when COM
        // was already started on this thread. After a failure there is nothing to balance.
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }

private:
    HRESULT m_hr;
};

// The pixels lie row after row without padding, one byte each, so two results compare directly.
struct Decoded {
    UINT width = 0;
    UINT height = 0;
    double dpiX = 0;
    Bytes grey;
};

class Imaging {
public:
    Imaging() {
        // Stays null if the creation fails, and Ready() then answers false. Encode and Decode use
        // the factory unchecked, so ask Ready() first. COM must be running before an Imaging is
        // made.
        IWICImagingFactory* factory = nullptr;
        m_hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
        m_factory.reset(factory);
    }
    bool Ready() const { return SUCCEEDED(m_hr) && m_factory; }

    // An 8-bit grey JPEG of the pixels.
    Bytes Encode(UINT width, UINT height, const Bytes& grey) {
        // TRUE ties the memory to the stream, so it is freed with the last reference.
        IStream* rawStream = nullptr;
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &rawStream))) return {};
        Com<IStream> stream(rawStream);
        IWICBitmapEncoder* rawEncoder = nullptr;
        if (FAILED(m_factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &rawEncoder))) return {};
        Com<IWICBitmapEncoder> encoder(rawEncoder);
        if (FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) return {};
        IWICBitmapFrameEncode* rawFrame = nullptr;
        IPropertyBag2* rawOptions = nullptr;
        if (FAILED(encoder->CreateNewFrame(&rawFrame, &rawOptions))) return {};
        Com<IWICBitmapFrameEncode> frame(rawFrame);
        Com<IPropertyBag2> options(rawOptions);
        // In and out: SetPixelFormat may replace the format with the nearest one the encoder
        // offers. Hence the comparison after the call, as the grey bytes would otherwise be taken
        // for something else.
        WICPixelFormatGUID format = GUID_WICPixelFormat8bppGray;
        // The order is required: set up the frame, give size and format, write the pixels, then
        // commit the frame before the encoder. The row length equals the width because a pixel is
        // one byte.
        if (FAILED(frame->Initialize(options.get())) || FAILED(frame->SetSize(width, height)) ||
            FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat8bppGray ||
            FAILED(frame->WritePixels(height, width, static_cast<UINT>(grey.size()),
                                      const_cast<BYTE*>(grey.data()))) ||
            FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
            return {};
        }
        STATSTG stat{};
        // STATFLAG_NONAME leaves out the name, which the caller would otherwise have to free.
        if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return {};
        Bytes bytes(static_cast<size_t>(stat.cbSize.QuadPart));
        LARGE_INTEGER start{};
        ULONG read = 0;
        // Writing has moved the position, so the stream is rewound before it is read. A short read
        // counts as a failure.
        if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
            FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) ||
            read != bytes.size()) {
            return {};
        }
        return bytes;
    }

    // The stream decoded to 8-bit grey, or nothing when the decoder refuses it.
    std::optional<Decoded> Decode(const Bytes& jpeg) {
        IWICStream* rawStream = nullptr;
        if (FAILED(m_factory->CreateStream(&rawStream))) return std::nullopt;
        Com<IWICStream> stream(rawStream);
        // The stream reads from the caller's bytes without copying them, so they must outlive it;
        // here both the stream and the decoder are gone when the function returns.
        if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data()),
                                                static_cast<DWORD>(jpeg.size())))) {
            return std::nullopt;
        }
        IWICBitmapDecoder* rawDecoder = nullptr;
        if (FAILED(m_factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnLoad,
                                                      &rawDecoder))) {
            return std::nullopt;
        }
        Com<IWICBitmapDecoder> decoder(rawDecoder);
        IWICBitmapFrameDecode* rawFrame = nullptr;
        if (FAILED(decoder->GetFrame(0, &rawFrame))) return std::nullopt;
        Com<IWICBitmapFrameDecode> frame(rawFrame);
        Decoded out;
        double dpiY = 0;
        if (FAILED(frame->GetSize(&out.width, &out.height)) ||
            FAILED(frame->GetResolution(&out.dpiX, &dpiY))) {
            return std::nullopt;
        }
        IWICFormatConverter* rawConverter = nullptr;
        if (FAILED(m_factory->CreateFormatConverter(&rawConverter))) return std::nullopt;
        Com<IWICFormatConverter> converter(rawConverter);
        // Whatever format the decoder delivers, the result is 8-bit grey, so that two decoded
        // images can be compared byte by byte.
        if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat8bppGray, WICBitmapDitherTypeNone,
                                         nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
            return std::nullopt;
        }
        // Sized from what the decoder reports, not from what the test expects, so a wrong size
        // shows up in the checks and not as an overrun.
        out.grey.resize(static_cast<size_t>(out.width) * out.height);
        if (FAILED(converter->CopyPixels(nullptr, out.width, static_cast<UINT>(out.grey.size()),
                                         out.grey.data()))) {
            return std::nullopt;
        }
        return out;
    }

private:
    HRESULT m_hr = E_FAIL;
    Com<IWICImagingFactory> m_factory;
};

// The offset of the baseline frame header's marker, found by walking the segments.
std::optional<size_t> FrameHeaderAt(const Bytes& jpeg) {
    size_t at = 2;  // after the start of image
    // Four bytes must be left: the marker and the length behind it. The walk gives up at a byte
    // that isn't 0xFF.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        if (jpeg[at + 1] == 0xC0) return at;
        // The length counts its own two bytes but not the marker: a segment at 20 with the length
        // 67 leads to 20 + 2 + 67 = 89.
        at += 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return std::nullopt;
}

TEST_F(JpegLayer, RealJpegWithItsHeightZeroedDecodesAtTheRightSize) {
    // Declared before the Imaging object and so destroyed after it: the factory is released while
    // COM is still running.
    ComApartment apartment;
    Imaging imaging;
    ASSERT_TRUE(imaging.Ready());
    // Neither side is a multiple of 8, so the true size can't be told from whole blocks and must
    // come from the header.
    constexpr UINT kWidth = 37, kHeight = 21;
    Bytes grey(kWidth * kHeight);
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) grey[y * kWidth + x] = static_cast<uint8_t>((x * 7 + y * 11) % 256);
    }
    const Bytes original = imaging.Encode(kWidth, kHeight, grey);
    ASSERT_FALSE(original.empty());
    // JPEG loses detail, so the fixed stream is later compared with this decoded original and not
    // with the pixels that went in.
    const std::optional<Decoded> reference = imaging.Decode(original);
    ASSERT_TRUE(reference);

    const std::optional<size_t> frame = FrameHeaderAt(original);
    ASSERT_TRUE(frame);
    Bytes zeroed = original;
    // The height follows the marker (2 bytes), the length (2) and the precision (1), so it is at
    // offsets 5 and 6, high byte first: 21 is 0x00, 0x15. Checking it first proves that the next
    // line clears the right field.
    ASSERT_EQ((zeroed[*frame + 5] << 8) | zeroed[*frame + 6], static_cast<int>(kHeight));
    zeroed[*frame + 5] = zeroed[*frame + 6] = 0;
    // The counter-check: since the decoder refuses this stream, a later success must come from the
    // layer's fix.
    ASSERT_FALSE(imaging.Decode(zeroed)) << "as it stands, the decoder refuses the stream";

    // In pieces of kScanPiece, in pieces of 100 bytes, and byte by byte, where each marker and
    // length is split.
    for (size_t cut : {size_t{0}, size_t{100}, size_t{1}}) {
        SCOPED_TRACE(cut);
        PutStart();
        PutTags({{kImageWidth, kWidth},
                 {kImageLength, kHeight},
                 {kCompression, kJpeg},
                 {PipelineControlTag::FixJpegHeaders, 1}});
        Put(std::make_unique<SDKMsgTagRatC>(kXResolution, 200, 1));
        PutData(zeroed, cut);
        PutDone();
        const Output out = ReadAll();
        ASSERT_EQ(out.seen.back(), "done");

        const std::optional<Decoded> fixed = imaging.Decode(out.bytes);
        ASSERT_TRUE(fixed);
        EXPECT_EQ(fixed->width, kWidth);
        EXPECT_EQ(fixed->height, kHeight);
        // 200/1 is a whole number and the segment's unit is the inch, so the value comes back
        // without rounding.
        EXPECT_DOUBLE_EQ(fixed->dpiX, 200.0);
        EXPECT_EQ(fixed->grey, reference->grey) << "the image itself is untouched";
    }
}

}  // namespace
