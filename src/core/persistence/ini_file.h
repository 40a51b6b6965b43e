#pragma once
// What the Windows profile functions leave unsaid about the file behind them.

// True when the file is not read-only and can be opened for writing; creates it empty when it
// does not exist. Wine's
// and Windows' profile functions answer success for a file they cannot write, keeping the new
// text in their cache only.
bool CanWriteIniFile(const char* file);
// Writes out and drops the profile functions' cached copy of the file, so that other processes
// and a later read see what is on disk.
void FlushIniFile(const char* file);
