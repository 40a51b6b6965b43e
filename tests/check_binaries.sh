#!/bin/bash
# The shipped binaries are 32-bit Windows modules that import only system DLLs and the ISIS
# runtime, and a driver module exports PixMain and the dialog procedure SDKDialogFunc,
# undecorated, and nothing else (the test driver also the handlers of its test pages, TEST...).
set -euo pipefail
shopt -s nocasematch  # the import tables spell the system libraries either way
objdump=i686-w64-mingw32-objdump
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|SHLWAPI|COMCTL32|COMDLG32|OLE32|OLEAUT32|VERSION|WS2_32|MSIMG32|msvcrt|qddflt|qdloc|qdpixm)\.dll$'
status=0
for module in "$@"; do
    file -b "$module" | grep -q '^PE32 executable.*Intel 80386' || { echo "$module: not a PE32 module"; status=1; }
    while read -r dll; do
        [[ $dll =~ $allowed ]] || { echo "$module imports $dll"; status=1; }
    done < <($objdump -p "$module" | awk '/DLL Name:/ { print $3 }')
    if [[ $module == *.pxn ]]; then
        exports=$($objdump -p "$module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
        own='^$'
        [[ $(basename "$module") == TESTDRV.pxn ]] && own='^TEST'
        names=$(awk '/^[[:space:]]*\[ *[0-9]+\]/ { print $NF }' <<<"$exports" | grep -v "$own" | sort | tr '\n' ' ')
        [ "$names" = "PixMain SDKDialogFunc " ] || { echo "$module exports $names, not PixMain and SDKDialogFunc"; status=1; }
    fi
done
[ $status -eq 0 ] && echo "checked $# modules"
exit $status
