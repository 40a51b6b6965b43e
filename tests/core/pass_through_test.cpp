// The custom and post filter threads, which pass pages through unchanged between their own
// queues, and the play-out of one page image into a queue. Both are off in every model, so a
// small driver of the tests' own runs them.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "core/messages.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/scan/scan_messages.h"
#include "platform/isis_runtime.h"
#include "standin_entries.h"
#include "tag_fixture.h"

namespace {

// Points the driver's queue members at two queues owned by the test and calls the stage body
// directly, so the stage runs to its end on the calling thread. Nothing feeds the input meanwhile,
// so the whole batch, including the message that ends the stage, has to be put in before the call.
class StageDriver : public tagtest::TagTestDriver {
public:
    // Runs a stage over the two queues, on this thread, until the stage ends.
    void RunCustomStage(SDKQueueC& input, SDKQueueC& output) {
        m_queues.customFilterInput = &input;
        m_queues.customFilterOutputEnd = &output;
        CustomFilterPages();
    }
    void RunPostStage(SDKQueueC& input, SDKQueueC& output) {
        m_queues.postFilterInput = &input;
        m_queues.postFilterOutputEnd = &output;
        PostFilterPages();
    }
};

// A message of a batch, as a test writes and reads it: its type, and a tag's id and value or
// an error's code.
struct Item {
    int32_t type;
    int32_t id = 0;
    int32_t value = 0;
    bool operator==(const Item&) const = default;
};
// Lets GoogleTest print an item as {type id value} in a failure message. It sits in the namespace
// of Item so that the lookup finds it.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << "{" << item.type << " " << item.id << " " << item.value << "}";
}

// Types without a case of their own fall through to a scan done, and SDK_MSG_SCAN_DONE itself
// relies on that. A new message type in a batch needs a case here, or it is silently queued as the
// end of the scan.
std::unique_ptr<SDKMsgC> Make(const Item& item) {
    switch (item.type) {
        case SDK_MSG_WINDOW_START:
            return std::make_unique<SDKMsgWindowStartC>(1);
        case SDK_MSG_WINDOW_DONE:
            return std::make_unique<SDKMsgWindowDoneC>();
        case SDK_MSG_TAG_LONG:
            return std::make_unique<SDKMsgTagLongC>(item.id, item.value);
        case SDK_MSG_TAG_RAT:
            // The denominator is fixed at 1 and Read does not return it, so only the numerator of
            // a rational tag is compared.
            return std::make_unique<SDKMsgTagRatC>(item.id, item.value, 1);
        case SDK_MSG_DATA: {
            // Only the byte count is set. These tests follow data messages by their size, not by
            // their content.
            auto data = std::make_unique<SDKMsgDataC<8192>>();
            data->m_lByteCount = item.value;
            return data;
        }
        case SDK_MSG_ERROR:
            return std::make_unique<SDKMsgErrorC>(item.value);
        case SDK_MSG_NEXTPAGE:
            return std::make_unique<SDKMsgNextPageC>();
        default:
            return std::make_unique<SDKMsgScanDoneC>();
    }
}

// The reverse of Make. The casts are unchecked and rely on GetType telling the real class of the
// message.
Item Read(SDKMsgC& message) {
    Item item{message.GetType()};
    switch (item.type) {
        case SDK_MSG_TAG_LONG:
            item.id = static_cast<SDKMsgTagLongC&>(message).m_wTagID;
            item.value = static_cast<SDKMsgTagLongC&>(message).m_lValue;
            break;
        case SDK_MSG_TAG_RAT:
            item.id = static_cast<SDKMsgTagRatC&>(message).m_wTagID;
            item.value = static_cast<SDKMsgTagRatC&>(message).m_lNum;
            break;
        case SDK_MSG_DATA:
            item.value = scan_messages::ViewData(message).count;
            break;
        case SDK_MSG_ERROR:
            item.value = scan_messages::ErrorCode(message);
            break;
        default:
            break;
    }
    return item;
}

// Reads without waiting for a writer: the stage has already ended, so an empty queue means the
// output is complete. A message lives until the end of the statement that reads it, long enough
// for Read to copy its fields.
std::vector<Item> TakeAll(SDKQueueC& queue) {
    std::vector<Item> items;
    while (!queue.IsEmpty()) items.push_back(Read(*queue.GetBuffer(-1, nullptr, 0)));
    return items;
}

void PutAll(SDKQueueC& queue, const std::vector<Item>& items) {
    for (const Item& item : items) queue.PutBuffer(Make(item));
}

const Item WINDOW_START{SDK_MSG_WINDOW_START};
const Item WINDOW_DONE{SDK_MSG_WINDOW_DONE};
const Item NEXT_PAGE{SDK_MSG_NEXTPAGE};
const Item SCAN_DONE{SDK_MSG_SCAN_DONE};
Item Long(int32_t id, int32_t value) { return {SDK_MSG_TAG_LONG, id, value}; }
Item Data(int32_t bytes) { return {SDK_MSG_DATA, 0, bytes}; }
Item Error(int32_t code) { return {SDK_MSG_ERROR, 0, code}; }

// The parameter picks the stage, true for post and false for custom, so both must meet the same
// expectations.
class PassThroughStage : public testing::TestWithParam<bool> {
protected:
    void Run() {
        if (GetParam()) {
            driver.RunPostStage(input, output);
        } else {
            driver.RunCustomStage(input, output);
        }
    }

    StageDriver driver;
    SDKQueueC input;
    SDKQueueC output;
};

TEST_P(PassThroughStage, PagesPassInTheirOrderAndTheScanDoneEndsTheStage) {
    // Two pages: the first with data of 100, 8192 and 3 bytes and a tag between its window done
    // and the next page, the second ending in the scan done without a next page message.
    const std::vector<Item> batch = {WINDOW_START, Long(258, 1), Long(259, 1), Data(100),    Data(8192),
                                     Data(3),      WINDOW_DONE,  Long(1690, 0), NEXT_PAGE,   WINDOW_START,
                                     {SDK_MSG_TAG_RAT, 282, 300},  Data(10),     WINDOW_DONE, SCAN_DONE};
    PutAll(input, batch);
    Run();
    EXPECT_EQ(TakeAll(output), batch);
    EXPECT_TRUE(input.IsEmpty());
}

TEST_P(PassThroughStage, ABatchSeparatorEndsItsPageAndTheStageGoesOn) {
    // The separator stands where a window done would, once after data and once straight after the
    // window start. The stage passes both on and continues; the other error, PIX_ERR_NODEV, ends
    // it and is passed on too.
    const std::vector<Item> batch = {WINDOW_START, Long(258, 1), Data(100),   Error(PIX_ERR_BATCHSEP),
                                     NEXT_PAGE,    WINDOW_START, Error(PIX_ERR_BATCHSEP), NEXT_PAGE,
                                     WINDOW_START, Data(5),      WINDOW_DONE, Error(PIX_ERR_NODEV)};
    PutAll(input, batch);
    Run();
    EXPECT_EQ(TakeAll(output), batch);
}

TEST_P(PassThroughStage, AMessageOutOfOrderEndsTheBatchInASoftwareErrorAndDrainsTheInput) {
    // A long tag before the page's window start; the rest of the batch still comes.
    PutAll(input, {Long(258, 1), WINDOW_START, Data(100), WINDOW_DONE, NEXT_PAGE, WINDOW_START, WINDOW_DONE,
                   SCAN_DONE});
    Run();
    // Not even the early tag comes out: the error is the only output, although seven more messages
    // follow the tag in the input.
    EXPECT_EQ(TakeAll(output), std::vector<Item>{Error(PIX_ERR_SOFTWARE)});
    EXPECT_TRUE(input.IsEmpty()) << "nothing of this batch is left for the next one";
}

// Bool() gives false and true, so the three tests run once for each stage.
INSTANTIATE_TEST_SUITE_P(CustomAndPost, PassThroughStage, testing::Bool());

// One page image into a queue -------------------------------------------------------------

TEST(RunPixmapPipe, WithoutAPageNothingIsQueued) {
    StageDriver driver;
    SDKQueueC queue;
    // The failure is told by the return value alone; no error message or scan done is queued for a
    // reader.
    EXPECT_EQ(driver.RunPixmapPipe(0, queue), PIX_ERR_NOPAGE);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(RunPixmapPipe, APageIsQueuedWholeAndTheBatchEnds) {
    uint32_t page = 0;
    ASSERT_EQ(QpNewPage(&page), 0);
    // A grey page of 3 x 2 pixels.
    QpSetTag(page, 256, 3);
    QpSetTag(page, 257, 2);
    QpSetTag(page, 258, 8);
    QpSetTag(page, 277, 1);
    // 3 pixels x 2 rows at 8 bits and one sample make 6 bytes, which is the whole image.
    const uint8_t pixels[] = {10, 20, 30, 40, 50, 60};
    QpAppendData(page, pixels, sizeof pixels);
    QpEndPage(page);

    StageDriver driver;
    SDKQueueC queue;
    EXPECT_EQ(driver.RunPixmapPipe(page, queue), 0);
    std::vector<int32_t> types;
    std::vector<uint8_t> bytes;
    int32_t width = 0;
    while (!queue.IsEmpty()) {
        std::unique_ptr<SDKMsgC> message = queue.GetBuffer(-1, nullptr, 0);
        types.push_back(message->GetType());
        if (message->GetType() == SDK_MSG_TAG_LONG && static_cast<SDKMsgTagLongC&>(*message).m_wTagID == 256)
            width = static_cast<SDKMsgTagLongC&>(*message).m_lValue;
        // The view is taken of tags and markers as well as data. The byte comparison at the end
        // holds only if those give an empty view.
        const scan_messages::DataView data = scan_messages::ViewData(*message);
        bytes.insert(bytes.end(), data.bytes, data.bytes + data.count);
    }
    // Freed before the assertions, because a failing ASSERT leaves the test at once and would skip
    // it.
    QpFreePage(page);
    // Guards the checks below: front() needs an element and end() - 3 needs three.
    ASSERT_GE(types.size(), 5u);
    EXPECT_EQ(types.front(), SDK_MSG_WINDOW_START);
    EXPECT_EQ(std::vector<int32_t>(types.end() - 3, types.end()),
              (std::vector<int32_t>{SDK_MSG_WINDOW_DONE, SDK_MSG_NEXTPAGE, SDK_MSG_SCAN_DONE}));
    EXPECT_EQ(width, 3);
    // The bytes are joined over the data messages, so the test does not depend on how the image is
    // split among them.
    EXPECT_EQ(bytes, std::vector<uint8_t>(std::begin(pixels), std::end(pixels)));
}

}  // namespace
