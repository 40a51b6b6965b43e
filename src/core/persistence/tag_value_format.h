#pragma once
// The text form of tag values in an INI section, and the callbacks that carry its keys. The
// callbacks have the shape and calling convention of WritePrivateProfileStringA and
// GetPrivateProfileStringA, with a context where the section name stands and the caller's data
// where the file name stands, so that a host may hand the driver the Windows profile functions
// themselves and keep the values wherever it likes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/callconv.h"

// Stores `value` under `key`; a negative answer is an ISIS error code.
using TagValueWriter = int32_t(ISISAPI*)(void* context, const char* key, const char* value, void* data);
// Copies the text of `key`, or `defaultText` when there is none, into `buffer` cut to size - 1
// characters; answers the number of characters copied, a negative answer an ISIS error code.
using TagValueReader = int32_t(ISISAPI*)(void* context, const char* key, const char* defaultText,
                                         char* buffer, int32_t size, void* data);

// Keys are the tag's name and one "(%d)" per dimension, at most this long.
constexpr size_t TAG_KEY_MAX_LENGTH = 79;
// A key of this suffix, written before the value key, holds the number of values when it is not 1.
constexpr std::string_view TAG_LENGTH_KEY_SUFFIX = ".Length";
// A stored length outside these bounds is not a length the driver wrote.
constexpr int32_t TAG_STORED_LENGTH_MIN = 1;
constexpr int32_t TAG_STORED_LENGTH_MAX = 65535;

// Line breaks would end the entry and start keys of their own, so a text keeps its carriage
// returns as the byte 1 and its line feeds as the byte 2 in a file, as the preset description
// always has.
constexpr char STORED_CARRIAGE_RETURN = '\x01';
constexpr char STORED_LINE_FEED = '\x02';
std::string EncodeLineBreaks(std::string_view text);
std::string DecodeLineBreaks(std::string_view text);
