#pragma once
// "SDKCertified": the certification logo of the about dialogs. A driver module whose file ends
// in a valid certificate marked certified (module_certificate.h) shows the logo, its four
// frames one after another in an animation window (animate.h); any other module shows a framed
// notice that the driver is not certified. The window text is not used, and the certificate
// decides nothing but this picture.
//
// Threads and ownership: those of the control base (custom_control.h). The frames are the
// module's own bitmap resources, which live as long as the module; the control lends them to
// its animation window.

#include <array>

#include "ui/controls/animate.h"
#include "ui/controls/custom_control.h"

constexpr size_t CERTIFIED_LOGO_FRAMES = 4;
constexpr const char* NOT_CERTIFIED_NOTICE =
    "This driver was written to be compatible with ISIS(R) but has not been certified by Duzad Corporation.";

class SDKCertifiedC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;

protected:
    void Update() override {}

private:
    void CreateNotice(const CREATESTRUCTA& create);

    bool m_certified = false;
    std::array<AnimationFrame, CERTIFIED_LOGO_FRAMES> m_frames{};
};
