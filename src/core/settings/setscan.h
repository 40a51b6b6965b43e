#pragma once
// The driver's settings files, all named setscan.ini: per user, common to all users, and in the
// Windows directory. Reads take the first file that has the key; writes go to the per-user file.

#include <string>

// The per-user and common files (built once per process; the folder "ISIS Drivers" is created).
const char* GetSetscanPath();
const char* GetCommonSetscanPath();

int ReadSetscanInt(const char* section, const char* key, int defaultValue);
// As GetPrivateProfileStringA: the count of characters placed in `buffer` (at least 17 bytes).
int ReadSetscanString(const char* section, const char* key, const char* defaultValue, char* buffer, int size);
std::string ReadSetscanText(const char* section, const char* key, const char* defaultValue = "");
// As GetPrivateProfileSectionA, from the first file that has the section.
int ReadSetscanSection(const char* section, char* buffer, int size);
void WriteSetscanString(const char* section, const char* key, const char* value);

// CreateDirectoryA without security attributes.
bool CreateFolder(const char* path);

// The folder of the system's application data (per user or common), with "ISIS Drivers" appended;
// the Windows directory's "derider" folder stands in when the shell folder cannot be had.
std::string GetIsisDriversFolder(bool common);
// "ISIS Drivers" in the given application-data folder; without one (null or empty), in the
// Windows directory's "derider" folder.
std::string IsisDriversFolderIn(const char* applicationDataFolder);
