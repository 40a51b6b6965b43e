/*
 * Makes file and folder names from free text by overwriting unwanted characters in place and then
 * cutting blanks, and takes the file name out of a path. The functions share the character sets
 * below and keep no state.
 */
#include "core/presets/preset_names.h"

#include <algorithm>

namespace {

constexpr std::string_view ILLEGAL_FILE_NAME_CHARS = "~`!@#$%^&*\\|\"':;?/.,<>";
static_assert(ILLEGAL_FILE_NAME_CHARS.size() == 22);
constexpr std::string_view PATH_SEPARATORS = "\\/:";
constexpr char REPLACEMENT = '_';
constexpr char BLANK = ' ';

// True for an empty text too, so a path that ends in a separator gives PresetSourceFileName no
// name.
bool IsOnlyDotsAndBlanks(std::string_view text) {
    return text.find_first_not_of(". ") == std::string_view::npos;
}

}  // namespace

std::string ReplaceIllegalChars(std::string_view name) {
    std::string file(name);
    for (char& c : file) {
        if (ILLEGAL_FILE_NAME_CHARS.find(c) != std::string_view::npos) c = REPLACEMENT;
    }
    return file;
}

std::string TrimTrailingSpaces(std::string_view text) {
    const size_t end = text.find_last_not_of(BLANK);
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string_view SkipLeadingSpaces(std::string_view text) {
    const size_t start = text.find_first_not_of(BLANK);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string SanitizePresetNameStep(std::string_view name) {
    // The view points into the temporary trimmed string, so it must be copied within this same
    // expression.
    return std::string(SkipLeadingSpaces(TrimTrailingSpaces(name)));
}

std::string SanitizePresetName(std::string_view name) {
    return TrimTrailingSpaces(ReplaceIllegalChars(name));
}

std::string SafeFolderName(std::string_view text) {
    std::string folder(text);
    for (char& c : folder) {
        if (PATH_SEPARATORS.find(c) != std::string_view::npos) c = REPLACEMENT;
    }
    // One underscore per character: ".." becomes "__", while an empty text stays empty.
    if (IsOnlyDotsAndBlanks(folder)) std::fill(folder.begin(), folder.end(), REPLACEMENT);
    return folder;
}

std::string PresetSourceFileName(std::string_view path) {
    const size_t separator = path.find_last_of(PATH_SEPARATORS);
    if (separator == std::string_view::npos) return {};
    const std::string_view name = path.substr(separator + 1);
    if (IsOnlyDotsAndBlanks(name)) return {};
    return std::string(name);
}
