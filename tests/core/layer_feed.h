#pragma once
// Feeding the scan queue's conversion layers as the scan side does, and reading what the reader
// gets: the messages in order, with every run of data messages as one "data" entry, and the
// bytes of all data messages joined. However a page's data is cut into messages, what a layer
// makes of it reads the same this way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/messages.h"
#include "pipeline/layers/layer_messages.h"
#include "pipeline/scan_queue_chain.h"

namespace layer_feed {

using Bytes = std::vector<uint8_t>;
using Seen = std::vector<std::string>;

constexpr uint16_t kImageWidth = 256;
constexpr uint16_t kImageLength = 257;
constexpr uint16_t kBitsPerSample = 258;
constexpr uint16_t kCompression = 259;
constexpr uint16_t kPhotometric = 262;
constexpr uint16_t kSamplesPerPixel = 277;
constexpr uint16_t kXResolution = 282;
constexpr uint16_t kPlanarConfiguration = 284;
constexpr uint16_t kColorMap = 320;
constexpr uint16_t kUnreadTag = 4000;  // a tag that no layer reads

constexpr int32_t kJpeg = 6;
constexpr int32_t kRgb = 2;
constexpr size_t kScanPiece = 8192;  // the scan side's data messages

// How a page's data is cut into messages: 0 in the scan side's pieces, else this many bytes.
constexpr size_t kCuts[] = {0, 1, 2, 3, 5, 7, 64};

struct TagValue {
    uint16_t id;
    int32_t value;
};

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::string TagText(uint16_t id, int32_t value) {
    return "tag " + std::to_string(id) + "=" + std::to_string(value);
}

// A message as a short text: "start", "done", "next", "scan done", "error C", "tag I=V",
// "rat I=N/D"; a data message as `dataText` tells it.
template <class Message, class DataText>
std::string DescribeWith(Message& message, DataText dataText) {
    switch (message.GetType()) {
        case SDK_MSG_WINDOW_START:
            return "start";
        case SDK_MSG_WINDOW_DONE:
            return "done";
        case SDK_MSG_NEXTPAGE:
            return "next";
        case SDK_MSG_SCAN_DONE:
            return "scan done";
        case SDK_MSG_ERROR:
            return "error " + std::to_string(queue_layers::ErrorCode(message));
        case SDK_MSG_TAG_LONG: {
            const SDKMsgTagLongC& tag = *queue_layers::AsLongTag(message);
            return TagText(tag.m_wTagID, tag.m_lValue);
        }
        case SDK_MSG_TAG_RAT: {
            const auto& tag = dynamic_cast<const SDKMsgTagRatC&>(message);
            return "rat " + std::to_string(tag.m_wTagID) + "=" + std::to_string(tag.m_lNum) + "/" +
                   std::to_string(tag.m_lDen);
        }
        case SDK_MSG_DATA:
            return dataText(message);
        default:
            return "type " + std::to_string(message.GetType());
    }
}

// Every data message reads "data".
inline std::string Describe(const SDKMsgC& message) {
    return DescribeWith(message, [](const SDKMsgC&) { return std::string("data"); });
}

// True when a data message counts no more bytes than it has room for.
inline bool WithinCapacity(const SDKMsgC& message) {
    const auto fits = [&](auto* data) {
        return data->m_lByteCount >= 0 && data->m_lByteCount <= data->kCapacity;
    };
    if (auto* data = dynamic_cast<const SDKMsgDataC<4096>*>(&message)) return fits(data);
    if (auto* data = dynamic_cast<const SDKMsgDataC<8192>*>(&message)) return fits(data);
    if (auto* data = dynamic_cast<const SDKMsgDataC<65536>*>(&message)) return fits(data);
    if (auto* data = dynamic_cast<const SDKMsgDataC<65550>*>(&message)) return fits(data);
    return false;
}

struct Output {
    Seen seen;
    Bytes bytes;
};

class LayerFeed : public ::testing::Test {
protected:
    static constexpr int32_t kQuietMs = 50;  // a read that finds nothing: all was put before

    LayerFeed() {
        queue.SetMaxBytes(0xFFFFFFFF);
        queue.SetPagesAhead(64);
    }

    void Put(std::unique_ptr<SDKMsgC> message) { queue.PutBuffer(std::move(message)); }
    void PutStart() { Put(std::make_unique<SDKMsgWindowStartC>(1)); }
    void PutDone() { Put(std::make_unique<SDKMsgWindowDoneC>()); }
    void PutTag(uint16_t id, int32_t value) { Put(std::make_unique<SDKMsgTagLongC>(id, value)); }
    void PutTags(const std::vector<TagValue>& tags) {
        for (const TagValue& tag : tags) PutTag(tag.id, tag.value);
    }
    // The bytes in messages of `cut` bytes (0: the scan side's pieces).
    void PutData(const Bytes& bytes, size_t cut) {
        const size_t piece = cut == 0 ? kScanPiece : cut;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            const size_t count = std::min(piece, bytes.size() - at);
            auto data = std::make_unique<SDKMsgDataC<8192>>();
            data->m_lByteCount = static_cast<int32_t>(count);
            std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), count, data->m_data.begin());
            Put(std::move(data));
        }
    }
    void PutPage(const std::vector<TagValue>& tags, const Bytes& bytes, size_t cut) {
        PutStart();
        PutTags(tags);
        PutData(bytes, cut);
        PutDone();
    }

    // Everything the reader gets now.
    Output ReadAll() {
        Output out;
        while (std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kQuietMs, nullptr, 0)) {
            const std::string text = Describe(*message);
            if (message->GetType() == SDK_MSG_DATA) {
                EXPECT_TRUE(WithinCapacity(*message)) << "a data message counts more than it holds";
                const std::span<const uint8_t> bytes = queue_layers::DataBytes(*message);
                out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
                if (!out.seen.empty() && out.seen.back() == text) continue;
            }
            out.seen.push_back(text);
        }
        return out;
    }

    Output PageThrough(const std::vector<TagValue>& tags, const Bytes& bytes, size_t cut) {
        PutPage(tags, bytes, cut);
        return ReadAll();
    }

    SDKScanQueueChainC queue;
};

// The messages of a page read back: its window start, the tags put, those the layers add, its
// data and its window done.
inline Seen PageSeen(const std::vector<TagValue>& put, const Seen& added, bool data = true) {
    Seen seen{"start"};
    for (const TagValue& tag : put) seen.push_back(TagText(tag.id, tag.value));
    seen.insert(seen.end(), added.begin(), added.end());
    if (data) seen.push_back("data");
    seen.push_back("done");
    return seen;
}

}  // namespace layer_feed
