#pragma once
// The translations of every module whose localisation file was loaded, and the module that
// lookups use. Every thread of the driver may ask, so all of it is locked.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/critical_section.h"

class Catalog {
public:
    // Reads a module's localisation file, found by its name; answers 0, or PIX_ERR_FILEOPEN
    // when no such file exists. A file loaded again replaces the module's translations.
    int32_t Load(const char* fileName);
    bool AnyLoaded();
    // Module base names are compared without regard to case; null or empty selects none.
    void Select(const char* moduleBaseName);
    // A non-zero token for the selected module's translation of `text`, and the bytes it needs
    // with its terminator; 0 when there is none.
    uint32_t Lookup(const char* text, uint32_t* size);
    // Copies the translation of `token`, cut to `size` bytes; false when no token is known by it.
    bool Fetch(uint32_t token, char* buffer, uint32_t size);
    std::optional<std::string> Translate(const std::string& text);
    void Forget();

private:
    using Translations = std::map<std::string, uint32_t>;  // English text -> token

    // The selected module's token for `text`; 0 when there is none.
    uint32_t TokenOf(const std::string& text) const;

    CriticalSection m_lock;
    std::deque<std::string> m_texts;                // a token is an index + 1; entries never move
    std::map<std::string, Translations> m_modules;  // upper-case module base name -> its translations
    std::string m_selected;
};

Catalog& TheCatalog();
