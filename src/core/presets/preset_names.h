#pragma once
// Preset names and the file and folder names made from them.

#include <string>
#include <string_view>

// The name every driver keeps for its default settings (before localisation).
constexpr const char* DEFAULT_PRESET_NAME = "[Default]";
constexpr const char* PRESET_FILE_EXTENSION = ".IDP";

// The 22 characters a preset's file name does not keep: each becomes an underscore.
std::string ReplaceIllegalChars(std::string_view name);
std::string TrimTrailingSpaces(std::string_view text);
std::string_view SkipLeadingSpaces(std::string_view text);
// Without the blanks at either end.
std::string SanitizePresetNameStep(std::string_view name);
// ReplaceIllegalChars, then without the blanks at its end.
std::string SanitizePresetName(std::string_view name);
// A text that becomes one folder of a path: separators and drive colons become underscores,
// and a name of dots and blanks alone (which Windows takes for the folder itself or its parent)
// becomes underscores, so that the folder stays inside its parent whatever the text holds.
std::string SafeFolderName(std::string_view text);
// The last part of a path, after its last backslash, slash or drive colon; empty when the path
// has none of them or names no file of its own ("." and "..").
std::string PresetSourceFileName(std::string_view path);
