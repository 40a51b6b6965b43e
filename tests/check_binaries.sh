#!/bin/bash
# The shipped binaries are 32-bit Windows modules that import only system DLLs and the ISIS
# runtime. A driver module, given as MODULE=TEMPLATE_FOLDER, exports PixMain and the dialog
# procedure SDKDialogFunc undecorated, every other export either undecorated or as a __stdcall
# name "_name@N" (the two forms the dialogs look up), and every push function that a control of
# its templates names; each push-dialog button of its templates opens a template it has. A name
# beginning with "NoSuch" is missing on purpose (a test template's).
set -euo pipefail
shopt -s nocasematch  # the import tables spell the system libraries either way
objdump=i686-w64-mingw32-objdump
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|SHLWAPI|COMCTL32|COMDLG32|OLE32|OLEAUT32|VERSION|WS2_32|MSIMG32|msvcrt|qddflt|qdloc|qdpixm)\.dll$'
plain='^[A-Za-z][A-Za-z0-9_]*$'
decorated='^_[A-Za-z][A-Za-z0-9_]*@[0-9]+$'
status=0

# The first field of the control texts of a window class in the templates of a folder.
control_names() {
    local folder=$1 class=$2
    cat "$folder"/*.rc 2>/dev/null | grep -F "\"$class\"" | sed -E 's/^[^"]*"([^",<]*).*/\1/' | sort -u
}

check_driver_exports() {
    local module=$1 folder=$2
    local exports
    exports=$($objdump -p "$module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        awk '/^[[:space:]]*\[ *[0-9]+\]/ { print $NF }' | sort)
    shopt -u nocasematch  # export names are looked up as written
    for name in PixMain SDKDialogFunc; do
        grep -qxF "$name" <<<"$exports" || { echo "$module does not export $name"; status=1; }
    done
    while read -r name; do
        [[ $name =~ $plain || $name =~ $decorated ]] || { echo "$module exports $name, which no lookup finds"; status=1; }
    done <<<"$exports"
    while read -r function; do
        [[ -n $function && $function != NoSuch* ]] || continue
        grep -qxF -e "$function" -e "_$function@8" <<<"$exports" ||
            { echo "$module: the templates name the push function $function, which it does not export"; status=1; }
    done < <(control_names "$folder" SDKPushFunc)
    local templates
    templates=$(cat "$folder"/*.rc | awk '$2 == "DIALOG" || $2 == "DIALOGEX" { print $1 }' | sort -u)
    while read -r template; do
        [ -n "$template" ] || continue
        grep -qxF "$template" <<<"$templates" ||
            { echo "$module: a push-dialog button opens $template, which is no template of it"; status=1; }
    done < <(control_names "$folder" SDKPushDlg)
    shopt -s nocasematch
}

for argument in "$@"; do
    module=${argument%%=*}
    file -b "$module" | grep -q '^PE32 executable.*Intel 80386' || { echo "$module: not a PE32 module"; status=1; }
    while read -r dll; do
        [[ $dll =~ $allowed ]] || { echo "$module imports $dll"; status=1; }
    done < <($objdump -p "$module" | awk '/DLL Name:/ { print $3 }')
    if [[ $module == *.pxn ]]; then
        [[ $argument == *=* ]] || { echo "$module: no template folder given"; status=1; continue; }
        check_driver_exports "$module" "${argument#*=}"
    fi
done
[ $status -eq 0 ] && echo "checked $# modules"
exit $status
