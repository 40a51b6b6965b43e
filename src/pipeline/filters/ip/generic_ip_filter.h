#pragma once
// Page-image filters that run one step of the COM image-processing engine on the collected page
// and play the engine's result out in its place.
//
// Threads: DoIP runs on the filter's own thread, inside COM for the length of the call, while the
// filter holds the driver's image lock.

#include <windows.h>

#include <cstdint>

#include "pipeline/filters/pixm_filter.h"
#include "platform/image_engine.h"

// The engine step a filter runs: its class and interface, and whether it works on 1-bit pages
// only (on any other page it is left out and the chain runs empty).
struct EngineStepKind {
    const GUID& classId;
    const GUID& interfaceId;
    bool bitonalOnly;
};

class CGenericIPFilter : public CPixmFilter {
public:
    CGenericIPFilter(SDKDriverBaseC& driver, const EngineStepKind& step);

    // Runs the step on the page image; whatever fails is logged and leaves the page as it was
    // collected.
    void DoIP() override;
    // The format of the engine's result: the words the filter produces as they are, the others
    // as the result page holds them. No rational tags.
    void ReportImageTags(const IsisModuleRecord& module) override;

    // Inserts a step into the chain of the running DoIP; raises an EngineError without one.
    virtual void AddToEngine(IUnknown* step, long position);
    // Makes the filter's step, gives it its parameters and puts it first in the running chain.
    virtual void CreateEngineFilter();
    // Puts the filter's parameters into its step (an object of its step interface).
    virtual int32_t SetParameters(IDispatch* /*step*/) { return 0; }
    // Reads what the run found on the page.
    virtual int32_t ReadResults(image_engine::IEngineImage& /*result*/) { return 0; }

protected:
    // The interface a failure of the step is told on.
    const GUID& StepInterfaceId() const { return m_step.interfaceId; }

private:
    void RunEngine();
    // Collects the result image's page into a new page image, which replaces the filter's.
    void TakeResultPage(image_engine::IEngineImage& result);

    const EngineStepKind& m_step;
    image_engine::IEngineChain* m_pRunningChain = nullptr;  // while DoIP runs
};
