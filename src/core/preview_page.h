#pragma once
// One page of the driver's preview scan: the window it shows and the page image of the ISIS
// page-image library that holds it. The entry owns its image and frees it when it goes.
//
// Threads: the host's thread, which runs the preview scan and the dialogs that show it.

#include <cstdint>
#include <utility>

class WindowPixmPage {
public:
    WindowPixmPage() = default;
    virtual ~WindowPixmPage();
    WindowPixmPage(WindowPixmPage&& other) noexcept
        : m_number(other.m_number), m_page(std::exchange(other.m_page, 0)) {}
    WindowPixmPage& operator=(WindowPixmPage&& other) noexcept {
        if (this != &other) {
            Release();
            m_number = other.m_number;
            m_page = std::exchange(other.m_page, 0);
        }
        return *this;
    }
    WindowPixmPage(const WindowPixmPage&) = delete;
    WindowPixmPage& operator=(const WindowPixmPage&) = delete;

    // Makes the entry's page image: 0, or the library's ISIS code with no image made. An entry
    // has one image: a second call changes nothing and answers 0.
    int32_t CreatePage();
    // Positive numbers are front windows, negative ones back windows.
    void SetPageNumber(int32_t number) { m_number = number; }
    int32_t GetPageNumber() const { return m_number; }
    // The page image; 0 before CreatePage.
    uint32_t GetPage() const { return m_page; }

private:
    void Release();

    int32_t m_number = 0;
    uint32_t m_page = 0;
};
