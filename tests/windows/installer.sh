#!/usr/bin/env bash
# The installer as a user meets it, in a wine prefix of its own, made anew:
#
#   tests/windows/installer.sh INSTALLER ZIP_FOLDER WORK
#
# The installer runs silently and puts into Program Files the folder that the ZIP holds, with its
# uninstaller, a Start menu entry and its entry in the list of installed programs, in the registry's
# 64-bit view alone. Run again, it replaces that installation, also one that the 32-bit view names. The installed configurator starts and
# ends (--quit-after-start), with its workspace in %APPDATA%\Fabricator, and so does the installed
# command line, whose sheet has its text. Uninstalled as Windows' list of programs does it (the
# uninstaller hands over to a copy of itself in the user's temporary folder, which goes when Windows
# starts next), nothing is left of it in the prefix, files or registry, but that workspace.
set -euo pipefail
installer=$(realpath "$1")
zip_folder=$(realpath "$2")
work=$3
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver64}
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
# No font directory and no desktop: the menu entries wine would make for the host's desktop stay out.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY QT_QPA_FONTDIR WINEQT_QPA_FONTDIR
trap '"$wineserver" -k 2>/dev/null || true' EXIT
fail() {
    echo "installer: $*" >&2
    exit 1
}
# Runs a program of the prefix, then waits until every program there has ended and the registry is
# saved.
run() {
    local status=0
    "$wine" "$@" || status=$?
    "$wineserver" -w
    return $status
}
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fabricator'
# The value NAME of the uninstall entry in the registry's view VIEW (64 or 32), empty if none.
entry() {
    "$wine" reg query "$key" /v "$2" "/reg:$1" 2>/dev/null | tr -d '\r' | sed -nE "s/^ +$2 +REG_[A-Z_]+ +//p"
}
# Every entry of drive C, one a line.
listing() { (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 | LC_ALL=C sort); }

run wineboot --init
listing >"$work/before.txt"
# The user's application data, as C:\users\NAME\AppData\Roaming, and where it is in drive C.
appdata_windows=$("$wine" cmd /c 'echo %APPDATA%' | tr -d '\r')
"$wineserver" -w
[[ $appdata_windows =~ ^[Cc]:\\users\\[^\\]+\\AppData\\Roaming$ ]] || fail "%APPDATA% is $appdata_windows"
appdata=./$(tr '\\' / <<<"${appdata_windows:3}")
workspace=$WINEPREFIX/drive_c/$appdata/Fabricator

# Installed, then installed again over itself, which the registry then names as the 32-bit installer
# of earlier versions did: its entry in the 32-bit view, with its maker's key left there empty.
for round in first again; do
    if [[ $round == again ]]; then
        run reg delete "$key" /reg:64 /f >/dev/null
        run reg add "$key" /v UninstallString /d '"C:\Program Files\Fabricator\Uninstall.exe"' /reg:32 /f >/dev/null
        run reg add 'HKLM\Software\Korvex\Fabricator' /reg:32 /f >/dev/null
        run reg delete 'HKLM\Software\Korvex\Fabricator' /reg:32 /f >/dev/null
    fi
    run "$installer" /S || fail "the installer ($round) ended with status $?"
    if "$wine" reg query 'HKLM\Software\Korvex' /reg:32 >/dev/null 2>&1; then
        fail "the installer ($round) left the empty HKLM\Software\Korvex of the 32-bit view"
    fi
    location=$(entry 64 InstallLocation)
    [[ $location == 'C:\Program Files\Fabricator' ]] ||
        fail "the installer ($round) installed in \"$location\", not in C:\\Program Files\\Fabricator"
    [[ -z $(entry 32 UninstallString) ]] || fail "the installer ($round) wrote to the registry's 32-bit view"
    [[ $(entry 64 UninstallString) == '"C:\Program Files\Fabricator\Uninstall.exe"' ]] ||
        fail "the uninstall entry names $(entry 64 UninstallString)"
    [[ $(entry 64 DisplayVersion) == "$(basename "$installer" | sed -E 's/^fabricator-(.*)-win64\.exe$/\1/')" ]] ||
        fail "the uninstall entry's version is $(entry 64 DisplayVersion)"
    folder=$WINEPREFIX/drive_c/Program\ Files/Fabricator
    # The ZIP's folder, file for file, and the uninstaller.
    diff <(cd "$zip_folder" && find . -mindepth 1 | LC_ALL=C sort) \
        <(cd "$folder" && find . -mindepth 1 ! -name Uninstall.exe | LC_ALL=C sort) >"$work/folder.diff" ||
        fail "the installed folder is not the ZIP's:"$'\n'"$(cat "$work/folder.diff")"
    while IFS= read -r -d '' file; do
        cmp -s "$zip_folder/$file" "$folder/$file" || fail "$file differs from the ZIP's"
    done < <(cd "$zip_folder" && find . -type f -print0)
    [[ -f $folder/Uninstall.exe ]] || fail "no uninstaller"
    [[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Fabricator.lnk" ]] ||
        fail "no Start menu entry"
done
listing >"$work/installed.txt"

# The installed programs, offscreen: the configurator starts, makes the user's workspace, copies the
# shipped languages into it and ends; the command line writes a sheet with its text there.
WINEQT_QPA_PLATFORM=offscreen run 'C:\Program Files\Fabricator\fabricator.exe' --quit-after-start ||
    fail "the installed configurator ended with status $?"
for entry in MASTER PROJECTS Fabricator.xml LANGUAGE/English.lng LANGUAGE/Deutsch.lng LANGUAGE/Español.lng \
    LANGUAGE/Italiano.lng; do
    [[ -e $workspace/$entry ]] || fail "the installed configurator made no $appdata_windows\\Fabricator\\$entry"
done
sheet="Z:$(tr / '\\' <<<"$work/Plant1.pdf")"
for command in "new Plant1" "set Plant1 Eth_IP1=10" "report Plant1 $sheet"; do
    # shellcheck disable=SC2086
    WINEQT_QPA_PLATFORM=offscreen run 'C:\Program Files\Fabricator\fabricator-cli.exe' $command >"$work/cli.out" 2>&1 ||
        fail "the installed fabricator-cli $command ended with status $?: $(cat "$work/cli.out")"
done
[[ -f $workspace/PROJECTS/Plant1/ParGen.xml ]] || fail "the installed fabricator-cli did not use the user's workspace"
pdftotext "$work/Plant1.pdf" - | grep -q '^Commissioning Sheet$' || fail "the installed fabricator-cli's sheet has no text"
listing >"$work/started.txt"
diff <(grep -v '^\./users/' "$work/installed.txt") <(grep -v '^\./users/' "$work/started.txt") >"$work/started.diff" ||
    fail "the programs wrote outside the user's folders:"$'\n'"$(cat "$work/started.diff")"

# Uninstalled as Windows' list of programs does it, and Windows started again.
uninstaller=$(entry 64 UninstallString)
[[ -n $uninstaller ]] || fail "no uninstall entry"
run "${uninstaller//\"/}" /S || fail "the uninstaller ended with status $?"
run wineboot --restart
listing >"$work/after.txt"
user_dir=${appdata%/AppData/Roaming}
LC_ALL=C comm -13 "$work/before.txt" "$work/after.txt" | grep -vxF "$appdata/Fabricator" |
    grep -vF "$appdata/Fabricator/" >"$work/left.txt" || true
# The folder of the uninstaller's copy goes with the temporary folder's own clean-up, empty.
while IFS= read -r left; do
    [[ $left == "$user_dir/Temp/~nsu"*.tmp && -d $WINEPREFIX/drive_c/$left && -z $(ls -A "$WINEPREFIX/drive_c/$left") ]] ||
        fail "left after the uninstallation: $(tr '\n' ' ' <"$work/left.txt")"
done <"$work/left.txt"
LC_ALL=C comm -23 "$work/before.txt" "$work/after.txt" >"$work/gone.txt"
[[ ! -s $work/gone.txt ]] || fail "gone after the uninstallation: $(tr '\n' ' ' <"$work/gone.txt")"
grep -i -n 'fabricator\|korvex' "$WINEPREFIX"/*.reg >"$work/registry.txt" &&
    fail "left in the registry:"$'\n'"$(cat "$work/registry.txt")"
[[ -f $workspace/PROJECTS/Plant1/ParGen.xml ]] || fail "the uninstaller took the user's workspace"
echo "installer: installed twice, both programs ran, uninstalled; left: the workspace in $appdata_windows\\Fabricator"
