#pragma once
// The runtime's own modules, opened by name (what each does: qddflt_standin.h). The runtime
// delivers their messages and runs their read loops; a module's opener, its read loop and the
// module in front of it may be on different threads, so its state is locked.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BuiltinModule {
public:
    explicit BuiltinModule(std::string name) : m_name(std::move(name)) {}
    virtual ~BuiltinModule() = default;
    BuiltinModule(const BuiltinModule&) = delete;
    BuiltinModule& operator=(const BuiltinModule&) = delete;

    const std::string& Name() const { return m_name; }

    // The module's answer to a message; nothing when the runtime's default handler answers it.
    virtual std::optional<int32_t> Receive(uint16_t message, int32_t lParam1, int32_t lParam2) = 0;
    // The read loop: the module plays its page to the module set with PIX_DRV_SETNEXT through
    // `buffer`. 0, the first failure the receiving module answered, or PIX_ERR_PARAM for a
    // module without a page of its own.
    virtual int32_t Play(uint8_t* buffer, int32_t size);
    // The bytes of the module's data stream; nothing for a module without one.
    virtual std::optional<std::vector<uint8_t>> StreamBytes();

private:
    const std::string m_name;
};

// The runtime's module of that name (case does not matter); null when it has none.
std::shared_ptr<BuiltinModule> MakeBuiltinModule(const char* name);
bool IsPackModuleName(const char* name);
