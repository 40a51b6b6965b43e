/*
 * Both directions swap single characters in a copy, so the length stays the same: a carriage
 * return and line feed become bytes 1 and 2.
 */
#include "core/persistence/tag_value_format.h"

std::string EncodeLineBreaks(std::string_view text) {
    std::string stored(text);
    for (char& c : stored) {
        if (c == '\r') c = STORED_CARRIAGE_RETURN;
        if (c == '\n') c = STORED_LINE_FEED;
    }
    return stored;
}

std::string DecodeLineBreaks(std::string_view text) {
    std::string decoded(text);
    for (char& c : decoded) {
        if (c == STORED_CARRIAGE_RETURN) c = '\r';
        if (c == STORED_LINE_FEED) c = '\n';
    }
    return decoded;
}
