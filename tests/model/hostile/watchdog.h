#pragma once
// A watchdog for calls into the driver: a thread of its own that ends the test program, with
// the name of the call, when a call does not return in time. A call that hangs cannot be
// failed from its own thread, and a test program's own time limit would not say which call it
// was.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

class CallWatchdog {
public:
    explicit CallWatchdog(DWORD limitMs) : m_limitMs(limitMs), m_thread([this] { Watch(); }) {}
    ~CallWatchdog() {
        m_stop = true;
        m_thread.join();
    }
    CallWatchdog(const CallWatchdog&) = delete;
    CallWatchdog& operator=(const CallWatchdog&) = delete;

    // Said with every call's name from now on, such as the run that makes the calls; set
    // between calls, on the thread that makes them.
    void SetContext(std::string context) { m_context = std::move(context); }

    // Runs `call` under the watchdog; `name` says which call it was.
    template <class Call>
    auto operator()(const std::string& name, Call call) {
        Arm(name);
        struct Disarm {
            CallWatchdog& dog;
            ~Disarm() { dog.m_armed = false; }
        } disarm{*this};
        return call();
    }

private:
    void Arm(const std::string& name) {
        // The name is written before the watch begins and read only while it lasts.
        m_armed = false;
        m_name = name;
        m_since = GetTickCount();
        m_armed = true;
    }

    void Watch() {
        while (!m_stop) {
            Sleep(POLL_MS);
            if (m_armed && GetTickCount() - m_since > m_limitMs) {
                std::fprintf(stderr, "\n[watchdog] %s%s did not return within %lu ms\n", m_context.c_str(),
                             m_name.c_str(), static_cast<unsigned long>(m_limitMs));
                std::fflush(stderr);
                TerminateProcess(GetCurrentProcess(), EXIT_HUNG);
            }
        }
    }

    static constexpr DWORD POLL_MS = 50;
    static constexpr UINT EXIT_HUNG = 3;

    const DWORD m_limitMs;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_armed{false};
    std::atomic<DWORD> m_since{0};
    std::string m_name;
    std::string m_context;
    std::thread m_thread;
};
