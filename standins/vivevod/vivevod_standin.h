#pragma once
// The tests' side of the help viewer's stand-in, vivevod.exe. The driver starts it from the
// Windows directory's derider folder with the topic to show after its own path:
//
//   "<folder>\vivevod.exe" mk:@MSITStore:<help file>::/<topic>.htm
//
// It shows nothing: it appends its whole command line, as one line, to the file that
// VIVEVOD_STANDIN_RECORD names (beside itself, vivevod.log, without it) and exits with 0.

constexpr const char* VIVEVOD_STANDIN_RECORD = "VIVEVOD_STANDIN_RECORD";
constexpr const char* VIVEVOD_STANDIN_DEFAULT_RECORD = "vivevod.log";
