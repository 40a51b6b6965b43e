#pragma once
// The ISIS ids of the test driver's tags, shared with the tests that talk to it.

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace test_tags {

// Settings, as a model has them.
constexpr uint16_t WINDOW = 1690;
constexpr uint16_t BRIGHTNESS = 1282;
constexpr uint16_t STEPPED = 5000;
constexpr uint16_t COMPRESSION = 259;
constexpr uint16_t PRIVATE_FIRST = 0x700;
constexpr uint16_t USE_OLD_AFFECTS = 5374;
constexpr uint16_t XRESOLUTION = 282;
constexpr uint16_t PAGE_SIZE = 1294;
constexpr uint16_t SCANNER_ID = 1290;
constexpr uint16_t SIDE_LIMITED = 5100;  // per side; the back side takes at most SIDE_LIMITED_BACK_MAX
constexpr uint16_t LATE_ID = 5101;       // a framework tag that has its id only once the driver runs
// The image tags every started driver must have.
constexpr uint16_t SAMPLES_PER_PIXEL = 277;
constexpr uint16_t BITS_PER_SAMPLE = 258;
constexpr uint16_t PHOTOMETRIC = 262;
constexpr uint16_t YRESOLUTION = 283;
constexpr uint16_t XPOSITION = 286;
constexpr uint16_t YPOSITION = 287;
constexpr uint16_t IMAGE_WIDTH = 256;
constexpr uint16_t IMAGE_LENGTH = 257;
constexpr uint16_t CONTRAST = 1281;
// Presets: the selection, the name and description of the next save, and a free text.
constexpr uint16_t PROFILE_NEW_NAME = 5647;
constexpr uint16_t PROFILE_NEW_DESCRIPTION = 5649;
constexpr uint16_t PROFILE_NAME_SELECT = 5651;
constexpr uint16_t NOTE = 5124;

constexpr int32_t SIDE_LIMITED_BACK_MAX = 100;
constexpr int32_t SIDE_LIMITED_DEFAULT = 50;

// Probes: published views of the driver's own state, for the tests alone. Writing them changes
// how the driver behaves, so random messages leave them alone.
constexpr uint16_t LOCK_COUNT = 5102;            // the device lock's count; 1 locks, 0 unlocks
constexpr uint16_t TRANSPORT_LOCKS = 5103;       // calls of the transport's lock
constexpr uint16_t TRANSPORT_UNLOCKS = 5104;     // calls of the transport's unlock
constexpr uint16_t TRANSPORT_LOCK_FAULT = 5105;  // a code the transport's lock raises; 0 none
constexpr uint16_t END_DRIVER_FAULT = 5106;      // a code the end-driver operation raises; 0 none
constexpr uint16_t LIVE_DRIVERS = 5107;          // driver objects of the module alive now
constexpr uint16_t FEATURE_WORD = 5108;          // the feature word the start read from the model's table
constexpr uint16_t THRESHOLDER_KINDS = 5109;     // kinds of the software thresholder; 0 when not loaded
constexpr uint16_t FILTER_MODULE_OPEN = 5110;    // 1 while the driver's filter module is stacked
// What the settings dialogs do with the presets, which have no message of their own.
constexpr uint16_t PRESETS_DIALOG = 5120;        // 1: the preset name takes writes, as in the Presets dialog
constexpr uint16_t SAVE_SELECTED_PRESET = 5121;  // a write saves the selected preset (those parts)
constexpr uint16_t PRESET_COPY = 5122;           // 1 copies the presets aside, 0 cancels, 2 keeps
constexpr uint16_t PRESET_MODIFIED = 5123;       // a read refreshes the controls: 1 when changed

// Scanning: the host's scan settings, as a model has them.
constexpr uint16_t FILL_ORDER = 266;
constexpr uint16_t FEEDER = 1283;  // what the scanner has: 0x1 feeder, 0x2 flatbed, ...
constexpr uint16_t SCAN_AHEAD = 1293;
constexpr uint16_t SCAN_TYPE = 1300;  // 0 automatic, 2 flatbed, 3 feeder, 4 duplex
constexpr uint16_t SCAN_AHEAD_PAGES = 1301;
constexpr uint16_t SCAN_AHEAD_MAX_PAGES = 1404;
constexpr uint16_t YIELD_PROC = 1299;       // the host's yield procedure, an address
constexpr uint16_t NOPAGE_TIMEOUT = 5361;  // milliseconds a no-page answer stays true
// The test driver's scripted scanner: what lies in it, how its pages come, where it fails, and
// what the scan loop asked of it.
constexpr uint16_t SCRIPT_SHEETS = 5130;       // sheets in the feeder; a write loads that many
constexpr uint16_t SCRIPT_PAGE_BYTES = 5131;   // bytes of every side (default 10000)
constexpr uint16_t SCRIPT_PIECE_BYTES = 5132;  // at most this many per data message (default 8192)
constexpr uint16_t SCRIPT_PIECE_DELAY = 5133;  // milliseconds before each data message
constexpr uint16_t SCRIPT_FAULT_SIDE = 5134;   // the side number (from 1) a fault comes at
constexpr uint16_t SCRIPT_FAULT_STEP = 5135;   // the step (ScriptStep) it comes in
constexpr uint16_t SCRIPT_FAULT_CODE = 5136;   // the code raised there, once; 0 none
constexpr uint16_t SCRIPT_FLATBED = 5137;      // 1 while a page lies on the flatbed (default 1)
constexpr uint16_t SCAN_BATCH_STARTS = 5138;
constexpr uint16_t SCAN_BATCH_FINISHES = 5139;
constexpr uint16_t SCAN_PAGE_STARTS = 5140;
constexpr uint16_t SCAN_PAGE_FINISHES = 5141;
constexpr uint16_t SCAN_CANCELS = 5142;
constexpr uint16_t SCAN_LAST_SOURCE = 5143;  // the ScanType the last page started with
constexpr uint16_t SCAN_BUSY = 5144;         // 1 while a batch's threads run
constexpr uint16_t SCAN_STATE = 5145;        // the driver's scan state
constexpr uint16_t SCRIPT_STRAY = 5146;      // a message out of turn in the next side (ScriptStray)
constexpr uint16_t SCRIPT_SIDE = 5147;       // the number of the last side started, from 1
constexpr uint16_t DESKEW = 5148;            // a processing of the page after the scan
// The image processing of a filter stage, and the orientations that ask for a turned page.
constexpr uint16_t SCAN_ORIENTATION = 275;
constexpr uint16_t DATA_ORIENTATION = 276;
constexpr uint16_t FILTER_ENABLED = 5409;
constexpr uint16_t FILTER_PARAMETERS = 5408;  // text
constexpr uint16_t BARCODE_ENABLED = 5150;
constexpr uint16_t BARCODE_PARAMETERS = 5151;    // text
constexpr uint16_t PATCHCODE_ENABLED = 5152;
constexpr uint16_t PATCHCODE_PARAMETERS = 5153;  // text
constexpr uint16_t BLACK_BORDER_REMOVAL = 5154;
// Probes of the filter stages.
constexpr uint16_t FILTER_PIPE = 5155;       // text: the filter pipe the settings ask for now
constexpr uint16_t APP_QUEUE = 5156;         // the queue the host reads (AppQueueKind)
constexpr uint16_t PIPE_MODE = 5157;         // the model's pipe mode (configuration key 12050)
constexpr uint16_t ORIENTATION_MODE = 5158;  // 0: orientations are not handled (key 13001)
// 1: Compression offers Group 4 (4) among its choices.
constexpr uint16_t GROUP4_OFFERED = 5159;
// The dialogs: a write of a template's name (test_dialogs.h) runs it with the flags
// DIALOG_FLAGS holds, and DIALOG_RESULT keeps what it answered.
constexpr uint16_t OPEN_DIALOG = 5160;
constexpr uint16_t DIALOG_FLAGS = 5161;
constexpr uint16_t DIALOG_RESULT = 5162;
constexpr uint16_t LIVE_CONTROLS = 5163;  // controls in the driver's list now
// Push controls and bars (controls_b.h): a tag of one choice, the address of the host's preview
// function, and what the driver's own push functions were last called with.
constexpr uint16_t SINGLE_CHOICE = 7200;
constexpr uint16_t PREVIEW_CALLBACK = 7201;
constexpr uint16_t PUSH_CALLS = 7202;      // calls of the push functions, the plain one counting 1, the decorated 100
constexpr uint16_t PUSH_WINDOW_ID = 7203;  // the control id of the window the last call got
// Modeless dialogs and sheets: OPEN_MODELESS opens its text modeless with DIALOG_FLAGS and the
// request whose address MODELESS_REQUEST holds (0 for none). SHEET_EXIT_ANSWER is what the
// first sheet page's exit handler answers; SHEET_EXIT_CALLS counts its calls.
constexpr uint16_t OPEN_MODELESS = 7300;
constexpr uint16_t MODELESS_REQUEST = 7301;
constexpr uint16_t SHEET_EXIT_ANSWER = 7302;
constexpr uint16_t SHEET_EXIT_CALLS = 7303;
constexpr uint16_t DIALOG_NESTING = 7304;  // the driver's open dialogs
constexpr uint16_t TEMPLATE_PATCH = 7305;  // 1: the dialogs are mirrored for right-to-left text

// The radio button, combo box and edit field dialogs (controls_a.rc, controls_a_tags.h).
constexpr uint16_t GATE = 7100;   // 0 open, 1 closes Shade and moves Paper's list, 2 hides Shade
constexpr uint16_t SHADE = 7101;  // 0, 1, 2; refuses 2; blue while 1
constexpr uint16_t DPI = 7102;    // rational: 75, 100, 150, 200, 240, 300, 400, 600
constexpr uint16_t STEPS = 7103;  // 10, 0, 3, 20, 40
constexpr uint16_t PAPER = 7104;  // 10, 20, 30; with Gate 1 15, 20, 35
constexpr uint16_t LEVEL = 7105;  // 0 to 1000 by 50
// Context help and tooltips, which the model leaves off. A write of HELP_SETUP sets up help as
// a start does with those configuration flags (bit 0 on) and reads back the flags it leaves.
constexpr uint16_t HELP_SETUP = 7400;
constexpr uint16_t HELP_ENABLED = 7401;    // 1 while help is offered
constexpr uint16_t TOOLTIPS = 7402;        // 1 switches tooltips on, 0 shuts them down
constexpr uint16_t TOOLTIP_DEPTH = 7403;   // open tooltip levels; N > 0 pushes N more, 0 pops all
constexpr uint16_t TOOLTIP_HOOKED = 7404;  // 1 while the tooltips' message hook is installed

// The display controls' dialogs (controls_e.rc) ------------------------------------------
constexpr uint16_t ICON_STEP = 7500;       // 1, 2 or 3: the icon's picture
constexpr uint16_t LABEL_GATE = 7501;      // 0 makes GATED_SETTING unavailable
constexpr uint16_t GATED_SETTING = 7502;   // available while LABEL_GATE is 1
constexpr uint16_t REFRESH_READS = 7503;   // text: counts its own reads, one per refresh of its static
constexpr uint16_t STATUS_POLLS = 7504;    // the driver's status polls so far
constexpr uint16_t POLL_UNCHANGED = 7505;  // 1: a poll reports that nothing changed
constexpr uint16_t POLL_FAULT = 7506;      // a code the next poll raises, once; 0 none
constexpr uint16_t BUSY_INDICATOR = 5632;  // non-zero: the timer controls back off
// ----------------------------------------------------------------------------------------------

// The driver's dialog messages and its preview scan -----------------------------------------
// The windows a preview scans.
constexpr uint16_t WINDOW_COUNT_BACK = 1707;
constexpr uint16_t WINDOW_COUNT_FRONT = 1708;
// Probes. A write of 1 runs the preview scan; a read answers what the last one answered.
constexpr uint16_t PREVIEW_SCAN = 7600;
constexpr uint16_t PREVIEW_PAGES = 7601;  // text: the preview pages' numbers, "1,2,-1"
// The driver's own paint callback is installed: the number of the preview page whose image it
// was given (0 for an image of no page); -1 without it.
constexpr uint16_t PREVIEW_PAINT_PAGE = 7602;
constexpr uint16_t IN_DIALOG = 7603;  // the driver's in-dialog word

// The gamma editor and the gamma and dither file loaders (gamma_editor.rc).
constexpr uint16_t ENABLE_CUSTOM_GAMMA = 7700;
constexpr uint16_t GAMMA_SELECTION = 7701;       // 0 grey, 1 red, 2 green, 3 blue
constexpr uint16_t ACTIVE_GRABBER_INDEX = 7702;  // -1: no point is active
constexpr uint16_t ACTIVE_GRABBER_VALUE = 7703;
constexpr uint16_t GAMMA_GRABBERS[4] = {7704, 7705, 7706, 7707};  // grey, red, green, blue
constexpr uint16_t SOFTWARE_GAMMA[4] = {7708, 7709, 7710, 7711};
constexpr uint16_t LINK_GAMMA_CURVES = 7712;
constexpr uint16_t GAMMA_LIST = 7713;      // text: the saved curve chosen
constexpr uint16_t NEW_GAMMA_NAME = 7714;  // text
// A loaded table with its entry count (16 below: 3 or 256 entries), and one without.
constexpr uint16_t LOADED_TABLE = 1681;
constexpr uint16_t LOADED_TABLE_COUNT = 1665;
constexpr uint16_t LOADED_TABLE_UNCOUNTED = 7780;
// A dither pattern with its height (48 below) and width (16 below), and one without sizes.
constexpr uint16_t DITHER_PATTERN = 7790;
constexpr uint16_t DITHER_HEIGHT = 7742;
constexpr uint16_t DITHER_WIDTH = 7774;
constexpr uint16_t DITHER_PATTERN_UNSIZED = 7791;

// The picture, link and colour controls, the date picker and the docked panels (controls_i.rc)
constexpr uint16_t TRAY_CHOICE = 7800;    // 1, 2, 3: the image list's picture
constexpr uint16_t SUPPORT_LINK = 7801;   // text: "Support pages" or "Driver updates"
constexpr uint16_t TOOLS_OFFERED = 7802;  // 0 makes CHECK_TOOL unavailable
constexpr uint16_t CHECK_TOOL = 7803;     // available while TOOLS_OFFERED is 1
constexpr uint16_t MARK_COLOUR = 7804;    // a COLORREF; its tag takes part in the colour dialog
// The colour dialog's calls of the MarkColour tag: 1 a begin, 100 an accept, 10000 a cancel.
constexpr uint16_t COLOUR_CALLS = 7805;
constexpr uint16_t SHIP_DATE = 7806;   // text "yyyy-mm-dd", the date picker's date
constexpr uint16_t DATE_STYLE = 7807;  // 0: the picker shows year first, 1: day first
// Probes. DOCK_PANEL docks a panel with a bar on the next sheet: "name,side,template", the side
// top, left, right or bottom; PANEL_STATUS is the panels' open states in the settings file.
constexpr uint16_t DOCK_PANEL = 7808;
constexpr uint16_t PANEL_STATUS = 7809;
constexpr uint16_t SHOW_NOTES = 7810;    // 0 hides the panel bound to it
constexpr uint16_t DATE_CHANGES = 7811;  // the date picker's change notices the tag got

// The list boxes, check list and multi-select list (lists.rc, lists_tags.h) -------------------
constexpr uint16_t LIST_DPI = 8000;     // rational: 75, 100, 150, 200, 240, 300, 400, 600
constexpr uint16_t LIST_PAPER = 8001;   // text: Letter, A4 (A5 while renamed), Legal; Legal in blue
constexpr uint16_t LIST_GATE = 8002;    // 0 open, 1 disables LIST_PAPER, 2 hides it, 3 renames A4
constexpr uint16_t LIST_DOUBLE_CLICKS = 8003;  // calls of the double-click functions: plain 1, decorated 100
constexpr uint16_t LIST_DEBUG_MODE = 8004;     // 1 switches the driver's TagDebugMode on, 0 off
// The image windows: where the pages come from, each side's image kind, the paper source
// (0 or 1 lets the back be seen), the selected window's image mode, the selected window and
// the four windows' switches.
constexpr uint16_t LIST_SCAN_TYPE = 8010;  // 0 automatic, 2 flatbed, 3 feeder, 4 duplex, 6 back only
constexpr uint16_t LIST_FRONT_IMAGE = 8011;  // 0 bitonal, 1 grey, 2 colour, 3 automatic
constexpr uint16_t LIST_BACK_IMAGE = 8012;
constexpr uint16_t LIST_PAPER_SOURCE = 8013;
constexpr uint16_t LIST_IMAGE_MODE = 8014;
constexpr uint16_t LIST_WINDOWS = 8015;  // text: "Front Image #1" ... "Back Image #2"
constexpr uint16_t LIST_FRONT_FIRST = 8016;
constexpr uint16_t LIST_FRONT_SECOND = 8017;
constexpr uint16_t LIST_BACK_FIRST = 8018;
constexpr uint16_t LIST_BACK_SECOND = 8019;
// A text list the tag draws itself, and the calls of its drawing hooks.
constexpr uint16_t LIST_COLOUR = 8020;  // Red, Green, Blue
constexpr uint16_t LIST_DRAWER_CREATED = 8021;
constexpr uint16_t LIST_DRAWER_DESTROYED = 8022;
// Marks: the items' count (0 to 40), marks whose choice starts at 1, and flags that may be 0.
constexpr uint16_t LIST_MARK_COUNT = 8030;
constexpr uint16_t LIST_MARKS = 8031;
constexpr uint16_t LIST_FLAGS = 8032;

// The preview (preview_dialogs.rc) -------------------------------------------------------------
// Tags this model leaves out, which the zoom and colour picking use where a driver has them.
constexpr uint16_t ZOOM_LEVEL = 5780;
constexpr uint16_t PICK_MODE = 5813;  // set to 1 while a colour is picked
constexpr uint16_t PICK_WORD = 5814;  // the driver's colour-pick word while picking
constexpr uint16_t PICK_RED = 5856;
constexpr uint16_t PICK_GREEN = 5857;
constexpr uint16_t PICK_BLUE = 5858;
constexpr int32_t PICK_WORD_DEFAULT = 7;
// Probes.
constexpr uint16_t COLOR_PICK_WORD = 7900;  // the driver's colour-pick word

// The preview-page callback, the loaders' push functions, a failing refresh (8500-8599) -----------
// Set to a tag id: the callback is asked for that image tag of a page that holds only its width
// (PAGE_TAG_WIDTH), into answer words marked PAGE_TAG_UNREAD; the probes read its answer and the
// first answer word.
constexpr uint16_t PAGE_TAG_ASK = 8500;
constexpr uint16_t PAGE_TAG_ANSWER = 8501;
constexpr uint16_t PAGE_TAG_WORD = 8502;
constexpr int32_t PAGE_TAG_WIDTH = 850;
constexpr int32_t PAGE_TAG_UNREAD = 0x5A5A;
// The dither pattern that _SDKDitherAReadFunc@8 fills, here without its size tags; setting
// LOADER_EXPORT_CALL calls that export with no window, and reading it gives the export's answer.
constexpr uint16_t DITHER_A_PATTERN = 1352;
constexpr uint16_t LOADER_EXPORT_CALL = 8503;
constexpr const char* DITHER_A_EXPORT = "_SDKDitherAReadFunc@8";
// The driver's SnapCoords (no ISIS id) reads 0, but raises SNAP_FAULT_CODE at each of the next n
// reads after SNAP_FAULTS is set to n: the preview reads it at every refresh.
constexpr uint16_t SNAP_FAULTS = 8504;
constexpr int32_t SNAP_FAULT_CODE = -4433;

// The scan-area driver (made instead of the test driver while AREA_DRIVER_VARIABLE is set) ---
// Two areas a side and two sub-areas an area, in inches on a letter page, the areas' labels
// left to the preview (the side selector has no value texts). The ids of the side tags are the
// standard ones; the inch tags, which hosts do not see, are published here for the tests.
constexpr const char* AREA_DRIVER_VARIABLE = "TESTDRV_AREA_DRIVER";
constexpr uint16_t SUB_WINDOW = 1709;
constexpr uint16_t SUB_WINDOW_COUNT = 1711;
constexpr uint16_t SNAP_COORDS = 7950;
constexpr uint16_t UNITS = 7951;
constexpr uint16_t X_POSITION_INCH = 7952;
constexpr uint16_t Y_POSITION_INCH = 7953;
constexpr uint16_t IMAGE_WIDTH_INCH = 7954;
constexpr uint16_t IMAGE_LENGTH_INCH = 7955;
constexpr int32_t AREA_DRIVER_AREAS_A_SIDE = 2;
constexpr int32_t AREA_DRIVER_SUB_AREAS = 2;
constexpr const char* AREA_DRIVER_EMPTY_PAGE = "Empty";  // a page size of 0 by 0 inches
// End of the scan-area driver's block ----------------------------------------------------------

// The dialog engine's own behaviour (dialog_engine.rc) ----------------------------------------
// 1: the settings and extended dialogs answer the sheet of the test pages, on a copy of the
// presets folder, as a model's template operation answers them.
constexpr uint16_t PRESET_SHEETS = 8400;
constexpr uint16_t HALF_STEPS = 8401;  // rational: 0 to 2 by halves, 1 at first
// End of the dialog engine's block -------------------------------------------------------------

enum AppQueueKind : int32_t {
    APP_QUEUE_SCAN = 0,           // the host reads the scan queue itself
    APP_QUEUE_FILTER_OUTPUT = 1,  // the filter thread's output queue
    APP_QUEUE_OTHER = 2,
};

// Messages out of turn the scripted scanner can put, once, into the next side it scans.
enum ScriptStray : int32_t {
    STRAY_DATA_BEFORE_PAGE = 1,  // data before the side's window start
    STRAY_START_IN_TAGS = 2,     // a window start among the side's tags
    STRAY_START_IN_DATA = 3,     // a window start after the side's first data
    // Tag messages before the side's window start: ScanType (1300) 3, then Stepped (5000)
    // STRAY_STEPPED.
    STRAY_TAGS_BEFORE_PAGE = 4,
    // Extents after the side's first data: ImageWidth STRAY_WIDTH, ImageLength STRAY_LENGTH.
    STRAY_EXTENTS_IN_DATA = 5,
    // After the side's format tags, Compression 2 as a scanner that compresses sends it, and
    // the mark that the host asked for uncompressed data (pipeline control tag 30788).
    STRAY_UNCOMPRESSED_MARK = 6,
    // Compression 2 after the side's format tags, without the mark.
    STRAY_COMPRESSED = 7,
    // A barcode-ready notice among the side's format tags, as a scanner that reads barcodes
    // itself sends it.
    STRAY_BARCODE_READY = 8,
};
constexpr int32_t STRAY_STEPPED = 8;
constexpr int32_t STRAY_WIDTH = 9999;
constexpr int32_t STRAY_LENGTH = 8888;
constexpr int32_t STRAY_COMPRESSION = 2;

// The steps of the scripted scanner a fault may come in.
enum ScriptStep : int32_t {
    STEP_BATCH_START = 1,  // the side number is that of the batch's first side
    STEP_PAGE_START = 2,
    STEP_FORWARD_TAGS = 3,
    STEP_FIRST_DATA = 4,
    STEP_LATER_DATA = 5,  // after the side's first data message
    STEP_PAGE_FINISH = 6,
};

// A scripted fault code that throws what is no ISIS code, as a library's exception would.
constexpr int32_t FAULT_FOREIGN_EXCEPTION = 1;

// Side n of the scripted scanner (from 1), byte i: the side number in the first four bytes,
// then a pattern of both.
constexpr uint8_t ScriptPageByte(int32_t side, int32_t i) {
    if (i < 4) return static_cast<uint8_t>(static_cast<uint32_t>(side) >> (8 * i));
    return static_cast<uint8_t>(side * 131 + i * 7 + (i >> 8));
}

constexpr uint16_t MISSING = 4711;  // no tag of the driver has this id

// The published tags, in the order of the table.
constexpr uint16_t kPublished[] = {
    WINDOW,           BRIGHTNESS,  STEPPED,         COMPRESSION,       PRIVATE_FIRST,
    USE_OLD_AFFECTS,  XRESOLUTION, PAGE_SIZE,       SCANNER_ID,        SIDE_LIMITED,
    LATE_ID,          LOCK_COUNT,  TRANSPORT_LOCKS, TRANSPORT_UNLOCKS, TRANSPORT_LOCK_FAULT,
    END_DRIVER_FAULT, LIVE_DRIVERS, SAMPLES_PER_PIXEL, BITS_PER_SAMPLE,   PHOTOMETRIC,
    YRESOLUTION,      XPOSITION,   YPOSITION,       IMAGE_WIDTH,       IMAGE_LENGTH,
    CONTRAST,         FEATURE_WORD, THRESHOLDER_KINDS, FILTER_MODULE_OPEN, PROFILE_NEW_NAME,
    PROFILE_NAME_SELECT, PROFILE_NEW_DESCRIPTION, NOTE, PRESETS_DIALOG, SAVE_SELECTED_PRESET,
    PRESET_COPY,      PRESET_MODIFIED, FILL_ORDER, FEEDER, SCAN_AHEAD, SCAN_TYPE, SCAN_AHEAD_PAGES,
    SCAN_AHEAD_MAX_PAGES, SCRIPT_SHEETS, SCRIPT_PAGE_BYTES, SCRIPT_PIECE_BYTES, SCRIPT_PIECE_DELAY,
    SCRIPT_FAULT_SIDE, SCRIPT_FAULT_STEP, SCRIPT_FAULT_CODE, SCRIPT_FLATBED, SCAN_BATCH_STARTS,
    SCAN_BATCH_FINISHES, SCAN_PAGE_STARTS, SCAN_PAGE_FINISHES, SCAN_CANCELS, SCAN_LAST_SOURCE, SCAN_BUSY,
    SCAN_STATE, YIELD_PROC, NOPAGE_TIMEOUT, SCRIPT_STRAY, SCRIPT_SIDE, DESKEW, SCAN_ORIENTATION,
    DATA_ORIENTATION, FILTER_ENABLED, FILTER_PARAMETERS, BARCODE_ENABLED, BARCODE_PARAMETERS,
    PATCHCODE_ENABLED, PATCHCODE_PARAMETERS, BLACK_BORDER_REMOVAL, FILTER_PIPE, APP_QUEUE, PIPE_MODE,
    GROUP4_OFFERED, ORIENTATION_MODE, OPEN_DIALOG, DIALOG_FLAGS, DIALOG_RESULT, LIVE_CONTROLS,
    GATE, SHADE, DPI, STEPS, PAPER, LEVEL,
    SINGLE_CHOICE, PREVIEW_CALLBACK, PUSH_CALLS, PUSH_WINDOW_ID,
    HELP_SETUP, HELP_ENABLED, TOOLTIPS, TOOLTIP_DEPTH, TOOLTIP_HOOKED,
    ICON_STEP, LABEL_GATE, GATED_SETTING, REFRESH_READS, STATUS_POLLS, POLL_UNCHANGED, POLL_FAULT,
    BUSY_INDICATOR,
    OPEN_MODELESS, MODELESS_REQUEST, SHEET_EXIT_ANSWER, SHEET_EXIT_CALLS, DIALOG_NESTING, TEMPLATE_PATCH,
    WINDOW_COUNT_FRONT, WINDOW_COUNT_BACK, PREVIEW_SCAN, PREVIEW_PAGES, PREVIEW_PAINT_PAGE, IN_DIALOG,
    PRESET_SHEETS, HALF_STEPS,
    ENABLE_CUSTOM_GAMMA, GAMMA_SELECTION, ACTIVE_GRABBER_INDEX, ACTIVE_GRABBER_VALUE, GAMMA_GRABBERS[0],
    GAMMA_GRABBERS[1], GAMMA_GRABBERS[2], GAMMA_GRABBERS[3], SOFTWARE_GAMMA[0], SOFTWARE_GAMMA[1],
    SOFTWARE_GAMMA[2], SOFTWARE_GAMMA[3], LINK_GAMMA_CURVES, GAMMA_LIST, NEW_GAMMA_NAME, LOADED_TABLE,
    LOADED_TABLE_COUNT, LOADED_TABLE_UNCOUNTED, DITHER_PATTERN, DITHER_HEIGHT, DITHER_WIDTH,
    DITHER_PATTERN_UNSIZED,
    TRAY_CHOICE, SUPPORT_LINK, TOOLS_OFFERED, CHECK_TOOL, MARK_COLOUR, COLOUR_CALLS, SHIP_DATE, DATE_STYLE, DOCK_PANEL, PANEL_STATUS, SHOW_NOTES, DATE_CHANGES,
    LIST_DPI, LIST_GATE, LIST_PAPER, LIST_DOUBLE_CLICKS, LIST_DEBUG_MODE, LIST_SCAN_TYPE, LIST_FRONT_IMAGE, LIST_BACK_IMAGE, LIST_PAPER_SOURCE, LIST_WINDOWS, LIST_FRONT_FIRST, LIST_FRONT_SECOND, LIST_BACK_FIRST, LIST_BACK_SECOND, LIST_IMAGE_MODE, LIST_COLOUR, LIST_DRAWER_CREATED, LIST_DRAWER_DESTROYED, LIST_MARK_COUNT, LIST_MARKS, LIST_FLAGS,
    ZOOM_LEVEL, PICK_MODE, PICK_WORD, PICK_RED, PICK_GREEN, PICK_BLUE, COLOR_PICK_WORD,
    PAGE_TAG_ASK, PAGE_TAG_ANSWER, PAGE_TAG_WORD, DITHER_A_PATTERN, LOADER_EXPORT_CALL,
    SNAP_FAULTS};
constexpr uint16_t kProbes[] = {LOCK_COUNT,           TRANSPORT_LOCKS,  TRANSPORT_UNLOCKS,
                                TRANSPORT_LOCK_FAULT, END_DRIVER_FAULT, LIVE_DRIVERS,
                                FEATURE_WORD,         THRESHOLDER_KINDS, FILTER_MODULE_OPEN,
                                PRESETS_DIALOG,       SAVE_SELECTED_PRESET, PRESET_COPY,
                                PRESET_MODIFIED,      SCAN_AHEAD_PAGES, SCRIPT_SHEETS,
                                SCRIPT_PAGE_BYTES,    SCRIPT_PIECE_BYTES, SCRIPT_PIECE_DELAY,
                                SCRIPT_FAULT_SIDE,    SCRIPT_FAULT_STEP, SCRIPT_FAULT_CODE,
                                SCRIPT_FLATBED,       SCAN_BATCH_STARTS, SCAN_BATCH_FINISHES,
                                SCAN_PAGE_STARTS,     SCAN_PAGE_FINISHES, SCAN_CANCELS,
                                SCAN_LAST_SOURCE,     SCAN_BUSY,        SCAN_STATE, YIELD_PROC, NOPAGE_TIMEOUT, SCRIPT_STRAY, SCRIPT_SIDE, DESKEW,
                                FILTER_PIPE,          APP_QUEUE,        PIPE_MODE, GROUP4_OFFERED, ORIENTATION_MODE,
                                OPEN_DIALOG,          DIALOG_FLAGS,     DIALOG_RESULT, LIVE_CONTROLS,
                                PREVIEW_CALLBACK,     PUSH_CALLS,       PUSH_WINDOW_ID,
                                HELP_SETUP, HELP_ENABLED, TOOLTIPS, TOOLTIP_DEPTH, TOOLTIP_HOOKED,
                                REFRESH_READS,        STATUS_POLLS,     POLL_UNCHANGED, POLL_FAULT,
                                OPEN_MODELESS, MODELESS_REQUEST, SHEET_EXIT_ANSWER, SHEET_EXIT_CALLS,
                                DIALOG_NESTING, TEMPLATE_PATCH,
                                PREVIEW_SCAN,         PREVIEW_PAGES,    PREVIEW_PAINT_PAGE, IN_DIALOG,
    COLOUR_CALLS, DOCK_PANEL, PANEL_STATUS, DATE_CHANGES,
    LIST_DOUBLE_CLICKS, LIST_DEBUG_MODE, LIST_DRAWER_CREATED, LIST_DRAWER_DESTROYED,
    COLOR_PICK_WORD, PAGE_TAG_ASK, PAGE_TAG_ANSWER, PAGE_TAG_WORD, LOADER_EXPORT_CALL, SNAP_FAULTS,
    PRESET_SHEETS};

// The test driver's models, its resource strings: the first stands for the missing string 150
// and selects section 150 of its configuration table, the second section 151, whose options
// load the software thresholder and stack the filter module.
constexpr const char* MODEL = "TESTDRV";
constexpr const char* SECOND_MODEL = "TESTDRV2";
constexpr uint32_t MODEL_FEATURE_WORD = 0x25;
constexpr uint32_t SECOND_MODEL_FEATURE_WORD = 0x5;
// Device names its transport knows besides "None": "Refuse <code>" raises the code when it is
// opened; any other name opens a scanner that is not the model's.
constexpr const char* REFUSING_DEVICE = "Refuse ";

constexpr bool IsProbe(uint16_t id) {
    return std::find(std::begin(kProbes), std::end(kProbes), id) != std::end(kProbes);
}

// Error codes whose texts the driver holds among its resource strings.
constexpr int32_t STRING_ERROR = -4630;
constexpr int32_t LONG_STRING_ERROR = -4631;

// Set in the environment, the module makes no driver object: a load that fails.
constexpr const char* REFUSE_DRIVER_VARIABLE = "TESTDRV_REFUSE_DRIVER";

// The driver of the Citrix tests (made instead of the test driver while CITRIX_DRIVER_VARIABLE
// is set): the framework's driver class with its network device, allowed to open "Citrix".
constexpr const char* CITRIX_DRIVER_VARIABLE = "TESTDRV_CITRIX_DRIVER";
constexpr uint16_t CITRIX_PERMISSION = 5923;
constexpr uint16_t NETWORK_CONNECTION_INFO = 5748;
constexpr uint16_t DEVICE_OPEN = 5190;     // text: writing a device name opens it
constexpr uint16_t DEVICE_COMMAND = 5191;  // writing N runs a read command of N bytes; reads the bytes' sum
constexpr uint16_t DEVICE_CLOSE = 5192;    // writing closes the device
constexpr uint16_t CITRIX_PROCEDURES = 5193;  // the address of the client end's procedure table
// The served device answers a read command with these bytes: byte i is (opcode + 3 i) mod 256.
constexpr uint8_t DEVICE_READ_OPCODE = 0x28;
constexpr uint8_t DEVICE_READ_STEP = 3;

}  // namespace test_tags
