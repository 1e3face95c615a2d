#!/usr/bin/env bash
# One session of the command line, run by the Linux program and by the Windows program under wine, with
# the files they write compared byte for byte, and the updater command lines of the Windows program
# compared with the ones the dialogs build on Windows.
#
#   tests/windows/session.sh LINUX_CLI WINDOWS_FOLDER OUT [FAKE_UPDATER]
#
# LINUX_CLI is the Linux fabricator-cli; WINDOWS_FOLDER the Windows programs' folder (as in the ZIP),
# which is copied to C:\Tools of the wine prefix (WINEPREFIX) and is the workspace there; OUT is made
# anew and keeps both sessions. FAKE_UPDATER, the tests' stand-in updater built for Windows, is also
# started as the serial updater, and the command line it gets is compared.
set -euo pipefail
linux_cli=$(realpath "$1")
windows_folder=$2
out=$3
fake_updater=${4:-}
wine=${WINE:-/usr/lib/wine/wine64}
[[ -n ${WINEPREFIX:-} ]] || { echo "session: WINEPREFIX names no wine prefix" >&2; exit 1; }
# Wine passes a variable of Qt's to a Windows program only as WINEQT_... The Windows program finds the
# fonts of its sheet in its own folder: no variable names a font directory.
export WINEDEBUG=${WINEDEBUG:--all} QT_QPA_PLATFORM=offscreen WINEQT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
unset QT_QPA_FONTDIR WINEQT_QPA_FONTDIR

rm -rf "$out"
mkdir -p "$out/linux" "$out/windows"
out=$(realpath "$out")
tools=$WINEPREFIX/drive_c/Tools
rm -rf "$tools"
cp -a "$windows_folder" "$tools"
rm -rf "$tools/PROJECTS" "$tools/MASTER" "$tools/Fabricator.xml"
# The plan's file, the same bytes for both.
# Two new configurations and one that exists (Plant2, imported before).
printf 'Name;Eth_IP4;Eth_PORT\r\nLine1;21;5021\r\nLine2;22;5022\r\nPlant2;23;5023\r\n' >"$out/plan.csv"

failures=0
fail() {
    echo "session: $*" >&2
    failures=$((failures + 1))
}

# run PLATFORM NAME COMMAND...: one command; its standard output goes to PLATFORM/NAME.out, with the
# carriage returns of the Windows console's line ends taken out.
run() {
    local platform=$1 name=$2
    shift 2
    local status=0
    if [[ $platform == linux ]]; then
        "$linux_cli" --workspace "$out/linux/workspace" "$@" >"$out/$platform/$name.out" 2>"$out/$platform/$name.err" ||
            status=$?
    else
        (cd "$tools" && "$wine" "$tools/fabricator-cli.exe" "$@") >"$out/$platform/$name.raw" 2>"$out/$platform/$name.err" ||
            status=$?
        tr -d '\r' <"$out/$platform/$name.raw" >"$out/$platform/$name.out"
    fi
    if ((status != 0)); then
        fail "$platform: $name ($*) ended with status $status: $(head -c 400 "$out/$platform/$name.err")"
    fi
}

# session PLATFORM DIR: the same commands; DIR is where the platform's program sees OUT's files.
session() {
    local platform=$1 dir=$2 sep=$3
    run "$platform" new new Plant1
    run "$platform" set set Plant1 Eth_IP1=10 Eth_IP4=20 Eth_PORT=502
    run "$platform" show show Plant1
    run "$platform" image image Plant1
    run "$platform" gsd gsd Plant1 "$dir${sep}Plant1.gsd"
    run "$platform" serial update Plant1 --port COM3 --print
    if [[ $platform == windows && -n $fake_updater ]]; then
        cp "$fake_updater" "$tools/Ser_41830_Update.exe"
        # The firmware file that the updater's command line names must be there; the gateway is not
        # looked for afterwards (its address is not on this machine).
        printf 'firmware' >"$tools/MASTER/sim41830.sim"
        FAKE_UPDATER_RECORD="$dir${sep}updater.txt" run "$platform" started update Plant1 --port COM3 --options FW,PR \
            --no-verify
    fi
    run "$platform" device1 set Plant1 Device_Type=1
    run "$platform" ethernet update Plant1 --ip 192.168.0.5 --print
    run "$platform" image1 image Plant1
    run "$platform" ping ping 127.0.0.1
    run "$platform" export export Plant1 "$dir${sep}Plant1.xml"
    run "$platform" import import "$dir${sep}Plant1.xml" Plant2
    run "$platform" image2 image Plant2
    mkdir -p "$out/$platform/gsd"
    run "$platform" plan plan "$dir${sep}..${sep}plan.csv" --gsd "$dir${sep}gsd"
    # Again: now every file it writes is in its place already and is replaced.
    run "$platform" plan-again plan "$dir${sep}..${sep}plan.csv" --gsd "$dir${sep}gsd"
    run "$platform" report report Plant1 "$dir${sep}Plant1.pdf"
    run "$platform" list list
}

session linux "$out/linux" /
session windows "Z:$(tr / '\\' <<<"$out/windows")" '\'
windows_workspace=$tools
linux_workspace=$out/linux/workspace

# Every file a configuration is made of, the GSD files, the export, and what show and list print.
compared=0
compare() {
    local a=$1 b=$2
    if [[ ! -f $a || ! -f $b ]]; then
        fail "missing: $([[ -f $a ]] || echo "$a ")$([[ -f $b ]] || echo "$b")"
    elif ! cmp -s "$a" "$b"; then
        fail "differ: $a $b"
    fi
    compared=$((compared + 1))
}
for configuration in Plant1 Plant2 Line1 Line2; do
    for file in ParGen.xml bin/bank.bin; do
        compare "$linux_workspace/PROJECTS/$configuration/$file" "$windows_workspace/PROJECTS/$configuration/$file"
    done
done
# The export says when it was made: that line is left out of the comparison.
for platform in linux windows; do
    grep -v '<Exported>' "$out/$platform/Plant1.xml" >"$out/$platform/Plant1.timeless.xml" || true
done
for file in Plant1.gsd Plant1.timeless.xml gsd/Line1.gsd gsd/Line2.gsd gsd/Plant2.gsd plan-again.out show.out list.out \
    ping.out; do
    compare "$out/linux/$file" "$out/windows/$file"
done

# The updater command lines in the dialogs' Windows form: the program, then its parameters.
expect_lines() {
    local name=$1 first=$2 second=$3
    if [[ $(sed -n 1p "$out/windows/$name.out") != "$first" || $(sed -n 2p "$out/windows/$name.out") != "$second" ]]; then
        fail "$name: the command line is"$'\n'"$(cat "$out/windows/$name.out")"$'\n'"instead of"$'\n'"$first"$'\n'"$second"
    fi
}
expect_lines serial 'C:\Tools\Ser_41830_Update.exe' \
    '\\.\COM3 FW FR PW PR "C:\Tools\MASTER\sim41830.sim" "C:\Tools\PROJECTS\Plant1\bin\"'
expect_lines ethernet 'C:\Tools\TCP_41830_Update.exe' \
    '192.168.0.5 2007 FW FR PW PR "C:\Tools\MASTER\sim41830K.sim" "C:\Tools\PROJECTS\Plant1\bin\bank.bin"'

if [[ -n $fake_updater ]]; then
    line=$(sed -n 's/^line //p' "$out/windows/updater.txt" 2>/dev/null | tr -d '\r')
    expected='\\.\COM3 FW NO NO PR "C:\Tools\MASTER\sim41830.sim" "C:\Tools\PROJECTS\Plant1\bin\"'
    [[ $line == *" $expected" ]] || fail "the serial updater got the command line"$'\n'"$line"$'\n'"which does not end in"$'\n'"$expected"
fi

# The commissioning sheet is laid out with DejaVu Sans on both (the Windows program has it from its
# folder's fonts): each is a PDF document of the configuration on one page that shows the address, with
# the fonts it is written in embedded, and both read the same but for the minute each was made.
for platform in linux windows; do
    fonts=$(pdffonts "$out/$platform/Plant1.pdf" 2>/dev/null | awk 'NR > 2 { print $1 " " $(NF - 4) }' | sed -E 's/^[A-Z]{6}\+//' | sort -u)
    [[ $fonts == $'DejaVuSans yes\nDejaVuSans-Bold yes' ]] ||
        fail "$platform: the sheet's fonts are not DejaVu Sans and its bold, embedded:"$'\n'"$fonts"
    title=$(pdfinfo "$out/$platform/Plant1.pdf" 2>/dev/null | sed -nE 's/^Title: +//p')
    [[ $title == "Commissioning Sheet - Plant1" ]] || fail "$platform: the commissioning sheet is no PDF document of Plant1"
    [[ $(pdfinfo "$out/$platform/Plant1.pdf" 2>/dev/null | sed -nE 's/^Pages: +//p') == 1 ]] ||
        fail "$platform: the sheet is not one page"
    pdftotext "$out/$platform/Plant1.pdf" - 2>/dev/null |
        grep -vE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}$' >"$out/$platform/Plant1.timeless.txt" || true
    grep -q '10.168.0.20' "$out/$platform/Plant1.timeless.txt" || fail "$platform: the sheet does not show the address"
done
cmp -s "$out/linux/Plant1.timeless.txt" "$out/windows/Plant1.timeless.txt" || fail "differ: the text of the sheets"

if ((failures)); then
    echo "session: $failures difference(s); both sessions are in $out" >&2
    exit 1
fi
echo "session: $compared files alike, both command lines as on Windows, the sheets read alike"
