#pragma once
// The files of one folder, for the preset folder and its temporary copy.

#include <windows.h>

#include <functional>
#include <string>

// Calls `visit` for every file (not folder) of `folder` that matches `pattern` and whose name
// does not begin with ".". False when the folder exists but cannot be listed; a folder that
// does not exist has no files.
bool ForEachFileIn(const std::string& folder, const std::function<void(const WIN32_FIND_DATAA&)>& visit,
                   const char* pattern = "*");

enum class ReadOnlyFiles { Keep, Delete };
// Deletes the files ForEachFileIn visits. Does nothing for a folder text that is empty, begins or
// ends with a backslash or is at most 10 characters long: such a text is no preset folder.
// Read-only files stay unless told otherwise.
void DeleteFolderFiles(const std::string& folder, ReadOnlyFiles readOnly);

bool PathExists(const std::string& path);
// Deletes a file that is not read-only; true when it is gone.
bool DeleteUnprotectedFile(const std::string& path);
