#!/usr/bin/env bash
# The Windows folder as Explorer and a user see it, read on this machine:
#
#   tests/windows/folder.sh FOLDER VERSION COPYRIGHT
#
# Both programs carry the icon, the version information (product, version, maker, copyright) and the
# manifest (UTF-8 code page, long paths, per-monitor DPI awareness); every program and DLL is
# stripped; the programs' terms and the others' notices and terms are there, as text files with CR LF.
set -euo pipefail
folder=$1
version=$2
copyright=$3
objdump=x86_64-w64-mingw32-objdump

failures=0
fail() {
    echo "folder: $*" >&2
    failures=$((failures + 1))
}

for program in fabricator fabricator-cli; do
    exe=$folder/$program.exe
    resources=$(wrestool -l "$exe")
    grep -q -- "--type=14 --name='IDI_ICON1'" <<<"$resources" || fail "$program.exe has no icon IDI_ICON1"
    # The version information as windres writes it out in the resource language.
    strings=$(x86_64-w64-mingw32-windres -i "$exe" -O rc | sed -n '/VERSIONINFO/,/^END/p')
    value() { sed -nE "s/^ *VALUE \"$1\", (L?\"[^\"]*\")\$/\\1/p" <<<"$strings"; }
    for expected in "ProductName|\"Fabricator\"" "ProductVersion|\"$version\"" "FileVersion|\"$version\"" \
        "OriginalFilename|\"$program.exe\"" "LegalCopyright|L\"Copyright \\251 $copyright\""; do
        [[ $(value "${expected%%|*}") == "${expected#*|}" ]] ||
            fail "$program.exe: ${expected%%|*} is $(value "${expected%%|*}"), not ${expected#*|}"
    done
    [[ -n $(value CompanyName) && -n $(value FileDescription) ]] || fail "$program.exe: no CompanyName or FileDescription"
    manifest=$(wrestool -x --raw --type=24 --name=1 "$exe" | tr -d '\r')
    for setting in '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' \
        '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
        '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
        '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'; do
        grep -qF -- "$setting" <<<"$manifest" || fail "$program.exe: the manifest lacks $setting"
    done
    xmllint --noout - <<<"$manifest" || fail "$program.exe: the manifest is no well-formed XML"
done

# No program or DLL keeps a symbol table or debugging sections.
while IFS= read -r -d '' binary; do
    if ! "$objdump" -t "$binary" | grep -qx 'no symbols'; then
        fail "${binary#"$folder"/} is not stripped"
    elif "$objdump" -h "$binary" | grep -q ' \.debug'; then
        fail "${binary#"$folder"/} has debugging sections"
    fi
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)

# The terms: LICENSE.txt begins with the programs' and names every other file it points to; those are
# there and not empty. Every text file ends its lines with CR LF.
license=$folder/LICENSE.txt
if [[ ! -f $license ]]; then
    fail "no LICENSE.txt"
else
    [[ $(head -n 2 "$license" | tr -d '\r') == "Fabricator $version"$'\n'"Copyright $copyright" ]] ||
        fail "LICENSE.txt does not begin with the programs' version and copyright"
    for notice in 'GNU Lesser General Public License, version 3' 'GCC Runtime Library Exception, version 3.1' \
        'https://download.qt.io/archive/qt/'; do
        grep -qF -- "$notice" <(tr -d '\r' <"$license" | tr '\n' ' ' | tr -s ' ') || fail "LICENSE.txt does not say \"$notice\""
    done
    for named in $(grep -oE '(licenses|fonts)\\[A-Za-z0-9_-]+(\.[A-Za-z0-9]+)?' "$license" | sort -u); do
        [[ -s $folder/${named//\\//} ]] || fail "LICENSE.txt names $named, which is not in the folder"
    done
fi
for expected in licenses/GPL-3.txt licenses/LGPL-3.txt fonts/LICENSE.txt fonts/DejaVuSans.ttf fonts/DejaVuSans-Bold.ttf; do
    [[ -s $folder/$expected ]] || fail "$expected is not in the folder"
done
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder/licenses/gcc-runtime.txt" 2>/dev/null ||
    fail "licenses/gcc-runtime.txt lacks the text of the GCC Runtime Library Exception"
while IFS= read -r -d '' text; do
    if [[ $(tr -cd '\n' <"$text" | wc -c) != $(grep -c $'\r$' "$text") ]]; then
        fail "${text#"$folder"/} has lines that do not end with CR LF"
    fi
done < <(find "$folder" -type f -name '*.txt' -print0)

if ((failures)); then
    echo "folder: $failures problem(s) in $folder" >&2
    exit 1
fi
echo "folder: both programs with icon, version information and manifest, every binary stripped, the terms in place"
