#pragma once
// The framework's part of the preset selection tag: the selected preset's name, and whether the
// current settings still match that preset's file. The driver asks before every refresh of the
// dialog controls, so that the selection can show that the settings were changed.

#include <string>

#include "core/tags/tag.h"

class SDKTagProfileNameSelectC : public SDKTagAsciiC {
public:
    using SDKTagAsciiC::SDKTagAsciiC;

    // The selected preset's name as the tag shows it.
    virtual std::string GetSelectedName() { return GetAscii(); }
    // Marks the settings modified once they differ from the selected preset's file.
    virtual void CheckModified();
    virtual void SetModified(bool modified) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }

protected:
    bool m_bModified = false;
};
