#pragma once
// The tests' side of the sharing program's stand-in, rodediv.exe. It is started as the driver
// starts the real one (elevated, from the Windows directory's derider folder) with
//
//   S "<folder>" "<share>" "<remark>"     share a folder
//   U "<share>"                           remove a share
//
// and appends its parameters, as one line, to the file that RODEDIV_STANDIN_RECORD names (beside
// itself, rodediv.log, without it). It exits with RODEDIV_STANDIN_EXIT_CODE when that is set,
// else with 0, or with RODEDIV_BAD_PARAMETERS when the parameters are of neither form.

constexpr const char* RODEDIV_STANDIN_RECORD = "RODEDIV_STANDIN_RECORD";
constexpr const char* RODEDIV_STANDIN_EXIT_CODE = "RODEDIV_STANDIN_EXIT_CODE";
constexpr const char* RODEDIV_STANDIN_DEFAULT_RECORD = "rodediv.log";
constexpr int RODEDIV_BAD_PARAMETERS = 87;
