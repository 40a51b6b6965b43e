// scanhost: a small console host for trying a driver module.
//
//   scanhost [--driver PATH] [--set NAME=VALUE]... [configure] [settings] [area] [about] [tags]
//            [scan [--mode MODE] [--resolution DPI] [--duplex] [--out FOLDER]]
//
// Loads and starts the driver (KM772ZTP.pxn beside this program unless --driver names
// another), applies the --set options in order, then shows the dialogs named, in the order
// given, as a capture program's buttons would: `configure` the choice of scanner, `settings` the
// settings sheet, `area` the scan-area dialog, `about` the about box. With `tags` it prints every
// published setting with its value and choices. `scan` scans one batch from the feeder and
// writes its pages as page-001.bmp, page-002.bmp, ... into the folder, printing a line for
// each; after the settings sheet it keeps the image modes chosen there unless --mode is given.
// An error prints the driver's text and exits with 1; a cancelled dialog prints that it was
// cancelled and exits with 3.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_file.h"
#include "isis_host.h"
#include "isis_scan.h"
#include "tag_names.h"

using isishost::DriverInstance;
using isishost::DriverModule;

namespace {

// PrintTags' last column is chosen by these two bits in ChoiceText. The range bit is tested first,
// so a tag with both set prints as a range.
constexpr int32_t CHOICE_LIST_FLAG = 0x40000;
constexpr int32_t CHOICE_RANGE_FLAG = 0x20000;
// This index and the next two sit at the top of the 16-bit range and stand for the ends and step
// of a range, not for positions in a list. They travel in the same index half of TagParam.
constexpr uint16_t CHOICE_FIRST = 0xFFFF;
constexpr uint16_t CHOICE_LAST = 0xFFFE;
constexpr uint16_t CHOICE_STEP = 0xFFFD;
// Only printing is cut to this many entries; LongFromText still searches every choice.
constexpr uint16_t CHOICES_SHOWN = 16;

// Packs the tag into the low 16 bits and the index into the high 16: tag 282 with index 2 gives
// 0x0002011A. The index is widened to unsigned 32 bits before the shift, because 0xFFFF shifted as
// a plain int would overflow.
int32_t TagParam(uint16_t tag, uint16_t index) { return static_cast<int32_t>(tag | (uint32_t{index} << 16)); }

void PrintUsage() {
    std::puts(
        "usage: scanhost [--driver PATH] [--set NAME=VALUE]... [DIALOG]... [tags] [scan ...]\n"
        "\n"
        "  --driver PATH     the driver module (default: KM772ZTP.pxn beside scanhost.exe)\n"
        "  --set NAME=VALUE  set a published tag by its name or number before anything else\n"
        "  configure         show the driver's choice of scanner\n"
        "  settings          show the driver's settings\n"
        "  area              show the driver's scan-area dialog\n"
        "  about             show the driver's about box\n"
        "  tags              print every published tag with its value and choices\n"
        "  scan              scan one batch from the feeder into page-NNN.bmp files:\n"
        "    --mode MODE       bitonal, grey or colour (default colour, or the settings' choice\n"
        "                      after the settings dialog)\n"
        "    --resolution DPI  the scan resolution (default: the driver's)\n"
        "    --duplex          both sides of every sheet\n"
        "    --out FOLDER      where the pages go (default: the current folder)\n"
        "  --help            this text");
}

// The exit code of a run that a cancelled dialog ended.
constexpr int EXIT_CANCELLED = 3;

// Thrown for results the driver reports and for bad input found here. The handler at the end of
// main prints `what` and then the driver's text for `code`, so input errors found here borrow a
// PIX_ERR code too.
struct Failure {
    std::string what;
    int32_t code;
};

// The driver's own text for a result code.
std::string ErrorText(DriverInstance& driver, int32_t code) {
    char text[256] = "";
    // The result is not checked: the caller is already reporting an error, and a failed lookup
    // should not replace it. The zeroed buffer then gives an empty text, and the forced terminator
    // below bounds a text that fills the buffer.
    driver.Send(PIX_DRV_GET_STRING, code, ValueOf(text));
    text[sizeof text - 1] = '\0';
    return text;
}

// Only negative results are errors; zero and positive ones pass.
void Check(int32_t result, const std::string& what) {
    if (result < 0) throw Failure{what, result};
}

std::string TagLabel(uint16_t id) {
    const char* name = isishost::TagNameOf(id);
    // The number is always shown, so a tag without a known name can still be told apart, as in
    // "Tag (40000)", and passed to --set.
    return (name ? std::string(name) : std::string("Tag")) + " (" + std::to_string(id) + ")";
}

// Reads the tag's first value only, at index 0. A type that is neither ASCII nor rational is read
// as a long.
std::string ValueText(DriverInstance& driver, uint16_t id, uint16_t type) {
    if (type == TAG_TYPE_ASCII) {
        std::string text;
        Check(driver.GetAscii(id, text), "reading " + TagLabel(id));
        return "\"" + text + "\"";
    }
    if (type == TAG_TYPE_RATIONAL) {
        isishost::Rational value{};
        Check(driver.GetRational(id, 0, value), "reading " + TagLabel(id));
        // A whole number is printed without its denominator: 300/1 becomes "300", while 1/2 stays
        // "1/2".
        return value.den == 1 ? std::to_string(value.num) : std::to_string(value.num) + "/" + std::to_string(value.den);
    }
    int32_t value = 0;
    Check(driver.GetLong(id, 0, value), "reading " + TagLabel(id));
    return std::to_string(value);
}

// Unlike ValueText, this does not throw when the flags or the count can't be read: it answers "?",
// so one such tag does not end the whole listing.
std::string ChoiceText(DriverInstance& driver, uint16_t id, uint16_t type) {
    uint32_t flags = 0;
    uint16_t count = 0;
    if (driver.GetChoiceFlags(id, flags) < 0 || driver.GetChoiceCount(id, count) < 0) return "?";
    // Formats one choice. Rationals are fetched as numbers; choices of other types are shown by
    // their display text, the same words LongFromText accepts.
    auto entry = [&](uint16_t index) {
        if (type == TAG_TYPE_RATIONAL) {
            isishost::Rational value{};
            driver.Send(PIX_CHOICE_GET_RATIONAL, TagParam(id, index), ValueOf(&value));
            return value.den == 1 ? std::to_string(value.num) : std::to_string(value.num) + "/" + std::to_string(value.den);
        }
        std::string text;
        driver.GetChoiceAscii(id, index, text);
        return text;
    };
    if (flags & CHOICE_RANGE_FLAG) {
        return "range " + entry(CHOICE_FIRST) + " to " + entry(CHOICE_LAST) + " step " + entry(CHOICE_STEP);
    }
    if (flags & CHOICE_LIST_FLAG) {
        std::string text = "list";
        // With 20 choices this prints the first 16, and the line after it adds ", ... (20)" so
        // that the cut is visible.
        for (uint16_t i = 0; i < count && i < CHOICES_SHOWN; ++i) text += (i ? ", " : " ") + entry(i);
        if (count > CHOICES_SHOWN) text += ", ... (" + std::to_string(count) + ")";
        return text;
    }
    return "any";
}

void PrintTags(DriverInstance& driver) {
    uint16_t count = 0;
    Check(driver.Send(PIX_TAG_GET_LENGTH, 0, ValueOf(&count)), "counting the tags");
    for (uint16_t i = 0; i < count; ++i) {
        int32_t id = 0;
        // Tag 0 serves as the directory: its value at index i is the id of the i-th published tag.
        Check(driver.GetLong(0, i, id), "listing the tags");
        uint16_t type = 0;
        Check(driver.Send(PIX_TAG_GET_TYPE, TagParam(static_cast<uint16_t>(id), 0), ValueOf(&type)),
              "reading the type of " + TagLabel(static_cast<uint16_t>(id)));
        const uint16_t tag = static_cast<uint16_t>(id);
        std::printf("%-28s = %-16s %s\n", TagLabel(tag).c_str(), ValueText(driver, tag, type).c_str(),
                    ChoiceText(driver, tag, type).c_str());
    }
}

// A long tag takes a number or the display word of one of its choices.
int32_t LongFromText(DriverInstance& driver, uint16_t id, const std::string& text) {
    char* end = nullptr;
    // Base 0 lets the prefix pick the base: "16" is 16, "0x10" is also 16, and "010" is octal 8.
    const long number = std::strtol(text.c_str(), &end, 0);
    // The whole text must be a number. Something like "2 sides" stops early and is looked up among
    // the choices instead, as is an empty text.
    if (!text.empty() && *end == '\0') return static_cast<int32_t>(number);
    uint16_t count = 0;
    Check(driver.GetChoiceCount(id, count), "reading the choices of " + TagLabel(id));
    for (uint16_t i = 0; i < count; ++i) {
        std::string word;
        // Words match without regard to case, and a choice whose word can't be read is passed
        // over. The matching index is then used to fetch the value, since a choice's position need
        // not equal its value.
        if (driver.GetChoiceAscii(id, i, word) >= 0 && lstrcmpiA(word.c_str(), text.c_str()) == 0) {
            int32_t value = 0;
            Check(driver.GetChoiceLong(id, i, value), "reading the choices of " + TagLabel(id));
            return value;
        }
    }
    throw Failure{"\"" + text + "\" is neither a number nor a choice of " + TagLabel(id), PIX_ERR_PARAM};
}

// Splits at the first equals sign, so a value may contain more of them: "A=b=c" sets A to "b=c".
// The tag's type, asked of the driver, decides how the text is read.
void SetTag(DriverInstance& driver, const std::string& assignment) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) throw Failure{"--set needs NAME=VALUE, not \"" + assignment + "\"", PIX_ERR_PARAM};
    const std::string name = assignment.substr(0, equals), text = assignment.substr(equals + 1);
    // Known names are tried first; only then is the name read as a number, in decimal, hex or
    // octal.
    int32_t id = isishost::TagIdOf(name.c_str());
    if (id < 0) {
        char* end = nullptr;
        id = static_cast<int32_t>(std::strtol(name.c_str(), &end, 0));
        // The range is checked before the id is narrowed to 16 bits; otherwise 65818 would quietly
        // become tag 282. Zero is refused as well, being the tag that lists the others.
        if (name.empty() || *end != '\0' || id <= 0 || id > 0xFFFF) {
            throw Failure{"no tag is named \"" + name + "\"", PIX_ERR_NOTAG};
        }
    }
    const uint16_t tag = static_cast<uint16_t>(id);
    uint16_t type = 0;
    Check(driver.Send(PIX_TAG_GET_TYPE, TagParam(tag, 0), ValueOf(&type)), "setting " + TagLabel(tag));
    if (type == TAG_TYPE_ASCII) {
        Check(driver.SetAscii(tag, text.c_str()), "setting " + TagLabel(tag));
    } else if (type == TAG_TYPE_RATIONAL) {
        // The denominator starts at 1 so that a plain number is enough: "300" fills only the
        // numerator and gives 300/1, while "600/2" fills both. An empty text makes sscanf answer
        // EOF, which is also below 1.
        isishost::Rational value{0, 1};
        if (std::sscanf(text.c_str(), "%d/%d", &value.num, &value.den) < 1) {
            throw Failure{"\"" + text + "\" is not a number for " + TagLabel(tag), PIX_ERR_PARAM};
        }
        Check(driver.SetRational(tag, 0, value), "setting " + TagLabel(tag));
    } else {
        Check(driver.SetLong(tag, 0, LongFromText(driver, tag, text)), "setting " + TagLabel(tag));
    }
}

struct ScanOptions {
    isishost::ImageFormat format = isishost::ImageFormat::Colour;
    bool formatGiven = false;  // --mode was given: it holds over the settings dialog's choice
    // Zero leaves the driver's own resolution in place.
    int32_t resolution = 0;
    bool duplex = false;
    std::string folder = ".";
};

// Spelling must match exactly, including lower case. The Failure is caught while main parses the
// arguments, before any driver is loaded, so it leads to exit code 2.
isishost::ImageFormat FormatFromText(const std::string& text) {
    if (text == "bitonal" || text == "bw") return isishost::ImageFormat::Bitonal;
    if (text == "grey" || text == "gray") return isishost::ImageFormat::Grey;
    if (text == "colour" || text == "color") return isishost::ImageFormat::Colour;
    throw Failure{"--mode takes bitonal, grey or colour, not \"" + text + "\"", PIX_ERR_PARAM};
}

const char* FormatName(const isishost::PageFormat& format) {
    // Colour is told by its three samples; only single-sample pages go on to the bit depth, where
    // 1 is bitonal and anything else counts as grey.
    if (format.samplesPerPixel == 3) return "colour";
    return format.bitsPerSample == 1 ? "bitonal" : "grey";
}

// Scans one batch; answers the pages written.
// A dialog the user is shown, by its command word.
struct DialogCommand {
    const char* word;
    uint16_t message;
    int32_t flags;  // the message's second parameter
    const char* what;
};
// The settings sheet and the area dialog tell a cancel from OK; the scan-area dialog shows the
// preview image.
constexpr int32_t REPORT_CANCEL = 0x04;
constexpr int32_t SHOW_PREVIEW_IMAGE = 0x08;
// Adding a row is enough for a new command word to be recognised and shown, but PrintUsage has its
// own list.
constexpr DialogCommand DIALOGS[] = {
    {"configure", PIX_DRV_CONFIGURE, 0, "the choice of scanner"},
    {"settings", PIX_DRV_SET_DIALOG, REPORT_CANCEL, "the settings"},
    {"area", PIX_DRV_AREA_DIALOG, REPORT_CANCEL | SHOW_PREVIEW_IMAGE, "the scan area"},
    {"about", PIX_DRV_ABOUT_DIALOG, 0, "the about box"},
};

// The answer points into the constant table, so main can keep it for later. Null means the word is
// no dialog, and main goes on to try it as another argument.
const DialogCommand* FindDialog(const std::string& word) {
    for (const DialogCommand& dialog : DIALOGS)
        if (word == dialog.word) return &dialog;
    return nullptr;
}

// A type apart from Failure, so that main can end with its own exit code and without asking the
// driver for an error text.
struct Cancelled {
    std::string what;
};

// Shows the dialog without an owner window: this program has none.
void ShowDialog(DriverInstance& driver, const DialogCommand& dialog) {
    const int32_t result = driver.Send(dialog.message, 0, dialog.flags);
    // Tested before Check so that a cancel is not reported as an error. The throw also drops the
    // dialogs, the tag listing and the scan that were still to come.
    if (result == PIX_ERR_CANCEL) throw Cancelled{dialog.what};
    Check(result, std::string("showing ") + dialog.what);
}

int ScanBatch(DriverInstance& driver, const ScanOptions& options, bool settingsShown) {
    constexpr uint16_t X_RESOLUTION = 282;
    // The resolution belongs to the image mode the format selects: the format goes first.
    if (options.formatGiven || !settingsShown) {
        // The one --mode applies to both sides, so the same format is passed twice.
        Check(isishost::SelectSideFormats(driver, options.format, options.format, options.duplex),
              "choosing the sides' formats");
    }
    if (options.resolution > 0) {
        Check(driver.SetRational(X_RESOLUTION, 0, {options.resolution, 1}), "setting the resolution");
    }
    isishost::HostPipe pipe;
    // The pipe is connected before the reader asks for its first page. The driver is given the
    // address of a row inside `pipe`, so that object must stay where it is throughout the loop.
    Check(driver.Send(PIX_DRV_SETNEXT, ValueOf(&pipe.Row()), 0), "connecting the host's pipe");
    // The result is ignored because the call also fails when the folder already exists. If it
    // could not be made, writing the first page fails and reports the path. Only the last folder
    // of the path is created, not missing parents.
    CreateDirectoryA(options.folder.c_str(), nullptr);
    isishost::BatchReader reader(driver, pipe);
    int pages = 0;
    for (;;) {
        isishost::ScannedPage page;
        const int32_t result = reader.NextPage(page);
        // Running out of pages is the normal end of a batch and must be caught before Check sees
        // the result. If it comes at once, the run prints "0 pages" and still succeeds.
        if (result == PIX_ERR_NOPAGE) break;
        Check(result, "scanning page " + std::to_string(pages + 1));
        ++pages;
        char name[32];
        // Three digits are a minimum: page 7 becomes page-007.bmp and page 1000 becomes
        // page-1000.bmp. Any int fits the buffer.
        std::snprintf(name, sizeof name, "page-%03d.bmp", pages);
        const std::string path = options.folder + "\\" + name;
        if (!isishost::WriteBitmapFile(path, page)) throw Failure{"writing " + path, PIX_ERR_FILECREATE};
        const isishost::PageFormat& format = page.format;
        // In duplex, odd pages are labelled as fronts and even ones as backs, going by the order
        // of arrival alone. The resolution is an integer division, so 401/2 shows as 200, and a
        // zero denominator shows as 0 instead of dividing by it.
        std::printf("%s  %s  %d x %d  %s  %d dpi  %u bytes\n", name,
                    options.duplex ? (pages % 2 ? "front" : "back ") : "front", format.width, format.length,
                    FormatName(format), format.xResolution.den ? format.xResolution.num / format.xResolution.den : 0,
                    static_cast<unsigned>(page.bytes.size()));
    }
    std::printf("%d page%s\n", pages, pages == 1 ? "" : "s");
    return pages;
}

std::string DefaultDriverPath() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    // Keeps the separator: "C:\tools\scanhost.exe" gives "C:\tools\". With no separator, npos + 1
    // wraps to 0, the folder is empty and the bare module name remains.
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    return folder + "KM772ZTP.pxn";
}

}  // namespace

// Arguments are only collected at first and acted on once all have been understood, so a mistake
// in a later one exits with 2 before the driver is loaded.
int main(int argc, char** argv) {
    std::string driverPath = DefaultDriverPath();
    std::vector<std::string> assignments;
    std::vector<const DialogCommand*> dialogs;
    bool listTags = false;
    bool scan = false;
    ScanOptions scanOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintUsage();
            return 0;
        } else if (argument == "--driver" && i + 1 < argc) {
            // An option that takes a value consumes the next argument. If it is the last one, the
            // guard fails and it falls through to the unknown-argument message.
            driverPath = argv[++i];
        } else if (argument == "--set" && i + 1 < argc) {
            assignments.push_back(argv[++i]);
        } else if (const DialogCommand* dialog = scan ? nullptr : FindDialog(argument)) {
            // Dialog words count only before `scan`; after it the lookup is skipped and they are
            // rejected. A word given twice shows its dialog twice.
            dialogs.push_back(dialog);
        } else if (argument == "tags") {
            listTags = true;
        } else if (argument == "scan") {
            // From here on the scan's own options are accepted; before this word they are unknown
            // arguments.
            scan = true;
        } else if (scan && argument == "--mode" && i + 1 < argc) {
            // Handled on the spot because the handlers below need a driver instance for the error
            // text, and none exists yet.
            try {
                scanOptions.format = FormatFromText(argv[++i]);
                scanOptions.formatGiven = true;
            } catch (const Failure& failure) {
                std::fprintf(stderr, "scanhost: %s\n", failure.what.c_str());
                return 2;
            }
        } else if (scan && argument == "--resolution" && i + 1 < argc) {
            // Text that is no number gives 0, which leaves the driver's resolution alone.
            scanOptions.resolution = std::atoi(argv[++i]);
        } else if (scan && argument == "--duplex") {
            scanOptions.duplex = true;
        } else if (scan && argument == "--out" && i + 1 < argc) {
            scanOptions.folder = argv[++i];
        } else {
            std::fprintf(stderr, "scanhost: unknown argument \"%s\"\n\n", argument.c_str());
            PrintUsage();
            return 2;
        }
    }

    DriverModule module(driverPath);
    if (!module.IsLoaded()) {
        std::fprintf(stderr, "scanhost: %s\n", module.LoadError().c_str());
        return 1;
    }
    // Declared after the module, so it is destroyed first, and outside the try block, so the
    // Failure handler can still ask it for the error text.
    DriverInstance driver(module);
    try {
        Check(driver.Load(), "loading the driver");
        Check(driver.Start(), "starting the driver");
        for (const std::string& assignment : assignments) SetTag(driver, assignment);
        bool settingsShown = false;
        for (const DialogCommand* dialog : dialogs) {
            ShowDialog(driver, *dialog);
            // Reached only if the dialog was not cancelled. Once true it stays true, whichever
            // dialogs follow.
            settingsShown = settingsShown || dialog->message == PIX_DRV_SET_DIALOG;
        }
        if (listTags) PrintTags(driver);
        if (scan) ScanBatch(driver, scanOptions, settingsShown);
    } catch (const Cancelled& cancelled) {
        std::fprintf(stderr, "scanhost: %s cancelled\n", cancelled.what.c_str());
        return EXIT_CANCELLED;
    } catch (const Failure& failure) {
        // The code is printed as unsigned so that a negative result shows its 32 bits: -1 appears
        // as 0xffffffff.
        std::fprintf(stderr, "scanhost: %s: %s (0x%08x)\n", failure.what.c_str(),
                     ErrorText(driver, failure.code).c_str(), static_cast<unsigned>(failure.code));
        return 1;
    }
    return 0;
}
