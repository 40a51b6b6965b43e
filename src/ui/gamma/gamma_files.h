#pragma once
// The two text files that carry tone curves and halftone patterns into the driver's tags, as
// pure readers and writers: no window, no file system, no tag.
//
// Gamma table file (".pxg"): a name line, the entry count, then one decimal entry per line.
//
//   My curve\r\n
//   256\r\n
//   0\r\n  1\r\n  ...  255\r\n          (256 entry lines)
//
//   The editor writes exactly this (256 entries, CR LF line ends) and its reader (text mode)
//   wants the count 256 and 256 entries read as the C library's atol reads them. The driver's
//   loader reads byte-exact lines ended by CR LF: the count and each entry are the run of
//   decimal digits at the start of their line (no sign, no blank), entries kept modulo 65536.
//
// Dither pattern file (".pxh"): a free text line, then width and height separated by exactly
// one character, then one line per row with `width` runs of digits, each followed by exactly
// one separator (the last may be followed by the line end):
//
//   Bayer 2x2\r\n
//   2x2\r\n
//   0,2\r\n
//   3,1\r\n
//
// The loaders' lines: bytes up to and including a carriage return, then one more byte (the line
// feed), which is consumed and not looked at. A line whose carriage return does not come within
// the loader's limit is refused, as is a pattern whose width times height is not 1 to 1024.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GammaFile {
constexpr int32_t ENTRY_COUNT = 256;
constexpr int32_t MAX_LOADED_COUNT = 65535;  // a count the loader takes without a count tag
// The loader's line buffer holds 77 characters, the carriage return, its terminator and the
// one further byte the line reader takes.
constexpr size_t LOADER_LINE_LIMIT = 77;
constexpr const char* EXTENSION = ".pxg";
// The editor's reader refuses a file with this code, whatever is wrong with it.
constexpr int32_t UNREADABLE = -4546;
}  // namespace GammaFile

namespace DitherFile {
constexpr size_t LOADER_LINE_LIMIT = 80;
constexpr int64_t MAX_VALUES = 1024;
constexpr const char* EXTENSION = ".pxh";
}  // namespace DitherFile

using GammaTable = std::array<int32_t, GammaFile::ENTRY_COUNT>;

// The editor's file of one channel's table under `name`: bytes as they go to disk.
std::string WriteGammaTableFile(std::string_view name,
                                std::span<const int32_t, GammaFile::ENTRY_COUNT> table);
// The editor's reading of a file's bytes; nothing when a line is missing or the count is not 256.
std::optional<GammaTable> ReadGammaTableFile(std::string_view bytes);

// One byte of the file the loaders read: 1 and the byte, 0 at the end of the file, or a
// negative ISIS code (a read error of the runtime).
using ByteSource = std::function<int32_t(char& byte)>;

// The loaders' line reader over a byte source; raises a read error as it comes, and
// PIX_ERR_PARAM for a line that does not end within the limit.
class LoaderLineReader {
public:
    LoaderLineReader(ByteSource source, size_t limit) : m_source(std::move(source)), m_limit(limit) {}

    // The next line, its carriage return dropped; nothing when the file had ended before it.
    std::optional<std::string> Next();

private:
    int32_t Read(char& byte);

    ByteSource m_source;
    size_t m_limit;
};

// The run of decimal digits at `position`: its value as a 32-bit number (wrapping as the loaders'
// arithmetic does) and the number of digits.
struct DigitRun {
    uint32_t value = 0;
    size_t digits = 0;
};
DigitRun ReadDigits(std::string_view line, size_t position);

// The count of a gamma file: the digits at the start of its second line (0 without digits).
// A file that ends before it gives the count 0.
uint32_t ReadGammaCount(LoaderLineReader& lines);
// One entry line: its leading digits modulo 65536; PIX_ERR_PARAM without digits or line.
uint16_t ReadGammaEntry(LoaderLineReader& lines);

struct DitherSize {
    uint32_t width = 0;
    uint32_t height = 0;
};
// The sizes of a dither file from its first two lines (0 where the file ends before them).
DitherSize ReadDitherSize(LoaderLineReader& lines);
// Whether width x height (in 64 bits) fits the pattern buffer: 1 to 1024 values.
bool IsDitherSizeAllowed(DitherSize size);
// The pattern's values row by row; PIX_ERR_PARAM when a row is missing. Columns beyond the end
// of a row's text are 0.
std::vector<uint16_t> ReadDitherRows(LoaderLineReader& lines, DitherSize size);
