#pragma once
// Page-image filters: a page's data is collected into a page image of the ISIS runtime
// (qdpixm.dll), the image is worked on at the page's window done (DoIP) and then played out again
// through the runtime's module "qdfrompixm" in the format the filter produces, its target.
//
// Threads: everything runs on the filter's own thread, which attaches to qdpixm.dll for the run.
// The driver's image lock is held from a page's first data to the end of its window done, so that
// one page-image filter at a time works on a page image.

#include <cstdint>
#include <string>

#include "core/isis.h"
#include "pipeline/filters/filter.h"

class SDKDriverBaseC;

class CPixmFilter : public CFilter {
public:
    // A filter that plays the page out in the format it came in.
    explicit CPixmFilter(SDKDriverBaseC& driver);
    // One that plays it out with these samples per pixel, bits per sample and photometric
    // interpretation.
    CPixmFilter(SDKDriverBaseC& driver, int32_t samples, int32_t bits, int32_t photometric);

    void Run() override;
    int32_t OnData(std::unique_ptr<SDKMsgC> message) override;
    int32_t OnWindowStart(std::unique_ptr<SDKMsgC> message) override;
    int32_t OnWindowDone(std::unique_ptr<SDKMsgC> message) override;
    // An error ends the page in work: its image is freed and the lock given back, also at a
    // batch separator, after which the filter goes on with the next page.
    int32_t OnError(std::unique_ptr<SDKMsgC> message) override;

    // Tells a module the format of the page played out.
    virtual void ReportImageTags(const IsisModuleRecord& module);
    // Works on the ended page image before it is played out; nothing here.
    virtual void DoIP() {}

    const ImageTagSet& TargetTags() const { return m_target; }
    const ImageTagSet& OutputTags() const { return m_output; }

protected:
    // A message to a module of the runtime: its answer.
    static int32_t Send(const IsisModuleRecord& module, uint16_t message, int32_t lParam1, int32_t lParam2);
    static void SendRational(const IsisModuleRecord& module, uint16_t tag, int32_t numerator,
                             int32_t denominator);
    // Plays the page out through the runtime's packing module with these settings, and passes
    // the collected data on as it arrives.
    void SetPacking(std::string settings);

    // The format the filter produces; unset words keep those of the page.
    ImageTagSet m_target;
    // The format of the page played out, from its window done to the next window start.
    ImageTagSet m_output;
    // The page image in work; 0 for none.
    uint32_t m_page = 0;
    SDKDriverBaseC& m_driver;

private:
    void BeginPageImage();
    void MakeOutputTags();
    // The output's pixel format, the dither tag and the resolution.
    void SendPixelFormat(const IsisModuleRecord& module);
    void PlayThroughPacker(IsisModuleRecord& player);
    void PlayOut(IsisModuleRecord& player);
    // Frees the page in work and gives the lock back, as far as they are held.
    void AbandonPage();

    bool m_bNewPage = false;  // the page's first data is still to come
    bool m_bPack = false;
    std::string m_packSettings;
    bool m_bLockHeld = false;
};

// Decompresses (or compresses) pages to its compression. A page without a compression tag passes
// untouched.
class CCompressionFilter : public CPixmFilter {
public:
    CCompressionFilter(SDKDriverBaseC& driver, int32_t compression);
    int32_t OnData(std::unique_ptr<SDKMsgC> message) override;
    int32_t OnWindowDone(std::unique_ptr<SDKMsgC> message) override;

private:
    // The output format is unset until the page is played out, so this holds only for a page
    // whose compression no tag gave.
    bool PassesUntouched() const;
};
