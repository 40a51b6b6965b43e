#pragma once
// The driver's context help: its flags, whether it is on, and the help file it uses. The
// driver sets them up at load and again at start from the model's configuration; the help
// viewers come with the dialogs.

#include <cstdint>
#include <string>

namespace HelpFlag {
constexpr int32_t Enabled = 0x1;
}

class SDKHelpC {
public:
    void SetFlags(int32_t flags) { m_lFlags = flags; }
    void Enable(bool on) { m_bEnabled = on; }
    // Where the help file is looked for: the module's name and the file the model names.
    void FindHelpFile(const char* moduleName, const char* fileName) {
        m_moduleName = moduleName ? moduleName : "";
        m_fileName = fileName ? fileName : "";
    }

    int32_t Flags() const { return m_lFlags; }
    bool IsEnabled() const { return m_bEnabled; }
    const std::string& ModuleName() const { return m_moduleName; }
    const std::string& FileName() const { return m_fileName; }

private:
    int32_t m_lFlags = 0;
    bool m_bEnabled = false;
    std::string m_moduleName;
    std::string m_fileName;
};
