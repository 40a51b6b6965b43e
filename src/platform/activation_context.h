#pragma once
// A module's manifest (its resource ISOLATIONAWARE_MANIFEST_RESOURCE_ID) as an activation
// context, and the context made active around the calls that create windows from it. A DLL's
// manifest is not applied by the system on its own: windows made by the module's code belong to
// whatever context the host's thread has active, unless the module activates its own. With the
// module's manifest asking for version 6 of the common controls, the controls of its dialogs are
// those of version 6, and take the system's visual style where there is one.
//
// A module without a manifest, or a system that cannot make the context, leaves the thread's
// context as it is: the windows are made exactly as without the owner.
//
// Threads: a context may be activated on any thread; an activation belongs to the thread that
// made it and is undone there, in the reverse order of its making (a scope does both).

#include <windows.h>

#include <utility>

class ModuleActivationContext {
public:
    ModuleActivationContext() noexcept = default;
    explicit ModuleActivationContext(HMODULE module) noexcept {
        char path[MAX_PATH] = "";
        if (!module || GetModuleFileNameA(module, path, MAX_PATH) == 0) return;
        ACTCTXA request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = path;
        request.hModule = module;
        request.lpResourceName = ISOLATIONAWARE_MANIFEST_RESOURCE_ID;
        const HANDLE context = CreateActCtxA(&request);
        if (context != INVALID_HANDLE_VALUE) m_context = context;
    }
    ModuleActivationContext(ModuleActivationContext&& other) noexcept
        : m_context(std::exchange(other.m_context, nullptr)) {}
    ModuleActivationContext& operator=(ModuleActivationContext&& other) noexcept {
        if (this != &other) {
            Release();
            m_context = std::exchange(other.m_context, nullptr);
        }
        return *this;
    }
    ~ModuleActivationContext() { Release(); }
    ModuleActivationContext(const ModuleActivationContext&) = delete;
    ModuleActivationContext& operator=(const ModuleActivationContext&) = delete;

    // Null when the module has no context of its own.
    HANDLE get() const noexcept { return m_context; }
    explicit operator bool() const noexcept { return m_context != nullptr; }

private:
    void Release() noexcept {
        if (m_context) ReleaseActCtx(std::exchange(m_context, nullptr));
    }

    HANDLE m_context = nullptr;
};

// The context active on this thread for the scope's life; nothing when it is empty.
class ActivationScope {
public:
    explicit ActivationScope(const ModuleActivationContext& context) noexcept {
        if (context && ActivateActCtx(context.get(), &m_cookie)) m_active = true;
    }
    ~ActivationScope() {
        if (m_active) DeactivateActCtx(0, m_cookie);
    }
    ActivationScope(const ActivationScope&) = delete;
    ActivationScope& operator=(const ActivationScope&) = delete;

    bool IsActive() const noexcept { return m_active; }

private:
    ULONG_PTR m_cookie = 0;
    bool m_active = false;
};

// Loads the library `name` as the context redirects it and keeps it loaded for the rest of the
// process. Version 6 of the common controls is otherwise loaded by the first window made in the
// context and unloaded with the last: under Wine each of those loads leaves objects of its own
// behind (the combo box's arrow among them), one set for every dialog ever opened.
// Held once, the library stays as an application's own common controls stay. Nothing happens
// when the context is empty.
inline void PinLibraryOfContext(const ModuleActivationContext& context, const char* name) noexcept {
    const ActivationScope scope(context);
    if (!scope.IsActive()) return;
    const HMODULE library = LoadLibraryA(name);
    if (!library) return;
    HMODULE pinned = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(library), &pinned);
    FreeLibrary(library);
}
