#!/usr/bin/env bash
# Installs the build into an empty prefix, and as a Debian package into an empty root, and checks
# that the installed configurator and its command-line companion keep their workspace per user,
# with the shipped languages in it; that their manual pages render and the shell completes a
# configuration's name; and that Debian's own tools find nothing wrong with the package, its
# software centres' metadata and its desktop entry.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
gui=
trap '[[ -n $gui ]] && kill "$gui" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME= XDG_CONFIG_HOME= QT_QPA_PLATFORM=offscreen
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# The release's date, which the manual pages carry: the changelog's top entry's.
release_date=$(date -u -d "$(dpkg-parsechangelog -l "$source_dir/data/debian/changelog" -S Date)" +%F)

# What bash offers for the command line $2 (its last word is being typed) with the programs and the
# completion installed under the prefix $1.
complete_in_bash() {
    PATH="$1/bin:$PATH" XDG_DATA_DIRS="$1/share" bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        __load_completion fabricator-cli || { echo "completion not found"; exit 1; }
        COMP_LINE=$1
        COMP_POINT=${#COMP_LINE}
        read -ra COMP_WORDS <<<"$COMP_LINE"
        [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        $(complete -p fabricator-cli | sed -E "s/.* -F ([^ ]+) .*/\1/") fabricator-cli "${COMP_WORDS[COMP_CWORD]}" \
            "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' bash "$2"
}

# The README's "Where files go": in the table of installations, the first path of each row (the
# programs, the modules, the shipped languages, the workspace) in column $1 (2 the Debian package, 3
# below a prefix); in the table of the workspace, every path, one a line.
readme_places() {
    awk '/^## Where files go/ { on = 1; next } /^## / { on = 0 } on' "$source_dir/README.md" \
        | awk -F'|' -v column="$1" '/^\| \| Debian package/ { on = 1; next } on && /^\|---/ { next }
                                    on && /^\|/ { print $(column + 1) } on && !/^\|/ { exit }' \
        | sed -E 's/^ *`([^`]*)`.*/\1/'
}
readme_workspace_paths() {
    awk '/^## Where files go/ { on = 1; next } /^## / { on = 0 } on' "$source_dir/README.md" \
        | grep '^| `W/' | cut -d'|' -f2 | grep -o '`W/[^`]*`' | tr -d '`'
}
# The paths that the section FILES of a manual page names (the tags of its list, in italics), one a line.
manual_page_paths() {
    zcat "$1" | awk '/^\.SH FILES/ { on = 1; next } /^\.SH/ { on = 0 } on && tag { print } { tag = on && /^\.TP/ }' \
        | grep -o '\\fI[^\\]*\(\\[-e][^\\]*\)*\\fR' | sed -E 's/^\\fI//; s/\\fR$//; s/\\-/-/g; s/\\e/\\/g'
}

# check_prefix PREFIX COLUMN LEAD: the installation below PREFIX, which the README's column COLUMN
# describes with its paths beginning with LEAD in place of PREFIX.
check_prefix() {
    local prefix=$1 column=$2 lead=$3
    export HOME=$work/home-$(basename "$prefix")
    mkdir -p "$HOME"
    local userdir=$HOME/.local/share/Fabricator
    test -x "$prefix/bin/fabricator"
    test -x "$prefix/bin/fabricator-cli"
    find "$prefix" -path "*/fabricator/*fabricator_http*" | grep -q .
    find "$prefix" -path "*/fabricator/*fabricator_serial*" | grep -q .
    find "$prefix" -path "*/fabricator/*fabricator_sheetpdf*" | grep -q .
    find "$prefix" -path "*/fabricator/*fabricator_modbus*" | grep -q .
    test -f "$prefix/share/applications/fabricator.desktop"
    test -f "$prefix/share/icons/hicolor/scalable/apps/fabricator.svg"
    test -f "$prefix/share/metainfo/com.korvex.fabricator.metainfo.xml"
    test -f "$prefix/share/bash-completion/completions/fabricator-cli"

    # Both manual pages render without a complaint of roff or man; the command line's names every
    # command of the program's table and the exit statuses.
    local page rendered commands
    for page in fabricator fabricator-cli; do
        rendered=$(MANWIDTH=100 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>"$work/man.err")
        [[ ! -s $work/man.err ]] || { cat "$work/man.err"; exit 1; }
        grep -q "^NAME" <<<"$rendered"
        grep -q -- "--version" <<<"$rendered"
        grep -q "$release_date" <<<"$rendered" || { echo "man $page is not dated $release_date"; exit 1; }
    done
    commands=$("$prefix/bin/fabricator-cli" --complete "" | tail -n +2)
    for command in $commands; do
        grep -q "^       $command " <<<"$rendered" || { echo "man fabricator-cli lacks the command $command"; exit 1; }
    done
    grep -q "^EXIT STATUS" <<<"$rendered"
    local shipped copied
    shipped=$(cd "$prefix/share/fabricator/LANGUAGE" && ls ./*.lng | sort)
    [[ -n $shipped ]] || { echo "no language files installed"; exit 1; }

    # The command line creates the per-user workspace, with the shipped languages in it.
    "$prefix/bin/fabricator-cli" texts >/dev/null
    for d in MASTER PROJECTS LANGUAGE; do test -d "$userdir/$d"; done
    test ! -e "$prefix/bin/PROJECTS"
    copied=$(cd "$userdir/LANGUAGE" && ls ./*.lng 2>/dev/null | sort || true)
    [[ "$copied" == "$shipped" ]] || { echo "languages not copied: '$copied' vs '$shipped'"; exit 1; }

    # The version check loads the installed HTTP module: nothing listens on the discard port, which the
    # module finds refused (without the module no request is made, and nothing could be refused).
    local answer status=0
    answer=$("$prefix/bin/fabricator-cli" check-version --server http://127.0.0.1:9/ 2>&1) || status=$?
    [[ $status == 3 && $answer == "http://127.0.0.1:9 refused the connection" ]] ||
        { echo "check-version: status $status: $answer"; exit 1; }

    # The commissioning sheet loads the installed PDF module.
    "$prefix/bin/fabricator-cli" new Sheet >/dev/null
    "$prefix/bin/fabricator-cli" set Sheet Profi_ID=7 >/dev/null
    "$prefix/bin/fabricator-cli" report Sheet "$work/sheet.pdf" >/dev/null
    head -c 5 "$work/sheet.pdf" | grep -q '%PDF-' || { echo "no PDF written"; exit 1; }
    rm "$work/sheet.pdf"

    # A real bash with bash-completion finds the completion where it looks for it, and completes a
    # command and a configuration's name.
    [[ $(complete_in_bash "$prefix" "fabricator-cli sh") == show ]] || { echo "no completion of sh to show"; exit 1; }
    [[ $(complete_in_bash "$prefix" "fabricator-cli report Sh") == Sheet ]] \
        || { echo "no completion of the configuration Sheet"; exit 1; }

    # Both programs' help names the workspace they use here, and what it holds.
    for program in fabricator fabricator-cli; do
        "$prefix/bin/$program" --help | grep -qxF "  $userdir" || { echo "$program --help does not name $userdir"; exit 1; }
        "$prefix/bin/$program" --help | grep -qxF "    PROJECTS/.lock" || { echo "$program --help lacks PROJECTS/.lock"; exit 1; }
    done

    # Where the README says the installation's files are, they are.
    local places=() place
    mapfile -t places < <(readme_places "$column")
    ((${#places[@]} == 4)) || { echo "the README's table of installations has no column $column of four rows"; exit 1; }
    for place in "${!places[@]}"; do
        places[place]=${places[place]/#\~/$HOME}
        places[place]=${places[place]/#$lead/$prefix}
    done
    test -x "${places[0]}fabricator" && test -x "${places[0]}fabricator-cli" \
        || { echo "the programs are not in ${places[0]}"; exit 1; }
    ls "${places[1]}"*fabricator_http* >/dev/null || { echo "the modules are not in ${places[1]}"; exit 1; }
    [[ $(cd "${places[2]}" && ls ./*.lng | sort) == "$shipped" ]] || { echo "no shipped languages in ${places[2]}"; exit 1; }
    [[ $(realpath -m "${places[3]}") == $(realpath -m "$userdir") ]] \
        || { echo "the README's workspace ${places[3]} is not the one used, $userdir"; exit 1; }

    # The README's updaters and firmware files, where it says they go, are the ones an update uses: a
    # stand-in serial updater there records that it ran, and the Ethernet one's line names them.
    local paths=() path serial_updater= serial_firmware= ethernet_updater= ethernet_firmware= printed
    mapfile -t paths < <(readme_workspace_paths | sed -e "s|^W/|$userdir/|" -e "s|<name>|Sheet|")
    for path in "${paths[@]}"; do
        case $path in
            */Ser_41830_Update) serial_updater=$path ;;
            */TCP_41830_Update) ethernet_updater=$path ;;
            */MASTER/sim41830.sim) serial_firmware=$path ;;
            */MASTER/sim41830K.sim) ethernet_firmware=$path ;;
        esac
    done
    [[ -n $serial_updater && -n $ethernet_updater && -n $serial_firmware && -n $ethernet_firmware ]] \
        || { echo "the README's workspace table lacks an updater or a firmware file"; exit 1; }
    # The maker's files, put where the README says; the serial updater is a stand-in that records its run.
    printf '#!/bin/sh\necho "$@" >"%s"\n' "$work/updater-ran" | tee "$serial_updater" >"$ethernet_updater"
    chmod +x "$serial_updater" "$ethernet_updater"
    echo firmware | tee "$serial_firmware" >"$ethernet_firmware"
    "$prefix/bin/fabricator-cli" image Sheet >/dev/null
    "$prefix/bin/fabricator-cli" update Sheet --port ttyS0 --no-verify >/dev/null \
        || { echo "the update with the stand-in updater failed"; exit 1; }
    grep -qF "$serial_firmware" "$work/updater-ran" || { echo "the stand-in updater did not run with the firmware"; exit 1; }
    "$prefix/bin/fabricator-cli" new Net >/dev/null
    "$prefix/bin/fabricator-cli" set Net Device_Type=1 >/dev/null
    printed=$("$prefix/bin/fabricator-cli" update Net --ip 127.0.0.1 --print)
    [[ $(head -n 1 <<<"$printed") == "$ethernet_updater" ]] || { echo "the Ethernet updater is not $ethernet_updater"; exit 1; }
    [[ $(tail -n 1 <<<"$printed") == *"\"$ethernet_firmware\""* ]] \
        || { echo "the Ethernet updater is not given $ethernet_firmware"; exit 1; }

    # The configurator starts from the installed place and makes the same kind of workspace (its first
    # start there says so in a message box, which nobody answers here).
    local kept=$work/kept-workspace
    rm -rf "$kept"
    mv "$userdir" "$kept"
    "$prefix/bin/fabricator" &
    gui=$!
    for _ in $(seq 100); do [[ -d "$userdir/PROJECTS" ]] && break; sleep 0.1; done
    kill -0 "$gui"
    kill "$gui"; wait "$gui" 2>/dev/null || true; gui=
    for d in MASTER PROJECTS LANGUAGE; do test -d "$userdir/$d"; done
    copied=$(cd "$userdir/LANGUAGE" && ls ./*.lng 2>/dev/null | sort || true)
    [[ "$copied" == "$shipped" ]]
    rm -rf "$userdir" && mv "$kept" "$userdir"
    # In the workspace it has, it writes its settings when its window is closed as the user would.
    timeout 60 "$prefix/bin/fabricator" --quit-after-start || { echo "the configurator did not end well"; exit 1; }
    test -f "$userdir/Fabricator.xml" || { echo "the configurator wrote no Fabricator.xml in $userdir"; exit 1; }

    # Every file the README's workspace table and the manual pages' FILES name is there now.
    for path in "${paths[@]}"; do
        [[ -e $path ]] || { echo "the README names $path, which is not there"; exit 1; }
    done
    for page in fabricator fabricator-cli; do
        mapfile -t paths < <(manual_page_paths "$prefix/share/man/man1/$page.1.gz" | sed -e "s|^~/|$HOME/|" -e "s|^/usr/|$prefix/|" \
                                                                 -e "s|/PROJECTS/NAME/|/PROJECTS/Sheet/|")
        ((${#paths[@]} >= 8)) || { echo "man $page names too few files: ${paths[*]}"; exit 1; }
        for path in "${paths[@]}"; do
            [[ -e $path ]] || { echo "man $page names $path, which is not there"; exit 1; }
        done
    done
    echo "$prefix: workspace in $userdir, languages: $(echo $copied)"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_prefix "$work/prefix" 3 P

# The Debian package, with its debug symbols beside it.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
packages=("$deb")
# A build with debug information ships its debug symbols beside the package; one without has none to
# ship and makes no such package. Either way the package's programs and modules are stripped.
if grep -q '^set(CPACK_DEBIAN_DEBUGINFO_PACKAGE "ON")' "$build/CPackConfig.cmake"; then
    packages+=("$(ls "$work"/package/fabricator-dbgsym_*.ddeb)")
else
    ! ls "$work"/package/*.ddeb >/dev/null 2>&1 || { echo "a debug symbols package without debug information"; exit 1; }
fi

# Debian's tools find nothing wrong: no error and no warning of lintian on the packages, valid
# software centres' metadata and desktop entry.
lintian --fail-on error,warning --tag-display-limit 0 "${packages[@]}" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log"; exit 1; }
# The package's description is the file's text as it stands, after its summary line.
description=$(dpkg-deb -f "$deb" Description | tail -n +2 | sed -E 's/^ //; s/^\.$//')
[[ $description == "$(cat "$source_dir/data/debian/description")" ]] \
    || { echo "the package's description is not data/debian/description:"; echo "$description"; exit 1; }
dpkg-deb -x "$deb" "$work/root"
unstripped=$(find "$work/root" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF.*not stripped" && echo "$1"' sh {} \;)
[[ -z $unstripped ]] || { echo "not stripped: $unstripped"; exit 1; }
appstreamcli validate --no-net --explain "$work/root/usr/share/metainfo/com.korvex.fabricator.metainfo.xml" >/dev/null
desktop-file-validate "$work/root/usr/share/applications/fabricator.desktop"
# The metadata's screenshots are pictures of the README, and its release is the package's.
metainfo="$work/root/usr/share/metainfo/com.korvex.fabricator.metainfo.xml"
for picture in $(grep -o '<image>[^<]*</image>' "$metainfo" | sed -E 's|.*/([^/<]*)</image>|\1|'); do
    grep -q "(docs/images/$picture)" "$source_dir/README.md" || { echo "$picture is not in the README"; exit 1; }
done
changelog=$(zcat "$work/root/usr/share/doc/fabricator/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[[ $changelog == $(dpkg-deb -f "$deb" Version) ]]
grep -q "<release version=\"$changelog\" date=\"$(date -u -d "$(zcat "$work/root/usr/share/doc/fabricator/changelog.gz" \
    | dpkg-parsechangelog -l - -S Date)" +%F)\"/>" "$metainfo" || { echo "the metadata's release is not the changelog's"; exit 1; }

# Every dependency is a Debian 12 package installed here, and every library that the programs and
# their modules load comes from a package that the package depends on, directly or through those
# packages' own dependencies (so that installing the .deb brings them all).
names() { tr ',|' '\n\n' | sed -E 's/\([^)]*\)//g; s/:any//; s/[[:space:]]//g' | grep . || true; }
for dependency in $(dpkg-deb -f "$deb" Depends | tr -d ' ' | tr ',' ' '); do
    found=
    for alternative in $(tr '|' ' ' <<<"$dependency"); do
        dpkg-query -W -f='${Status}' "${alternative%%(*}" 2>/dev/null | grep -q "install ok installed" && found=1
    done
    [[ -n $found ]] || { echo "package dependency $dependency is not a Debian 12 package installed here"; exit 1; }
done
closure=" "
queue=($(dpkg-deb -f "$deb" Depends | names))
while ((${#queue[@]})); do
    fresh=()
    for package in "${queue[@]}"; do [[ $closure == *" $package "* ]] || { closure+="$package "; fresh+=("$package"); }; done
    ((${#fresh[@]})) || break
    queue=($(dpkg-query -W -f='${Depends}, ${Pre-Depends}, ${Provides},\n' "${fresh[@]}" 2>/dev/null | names))
done
libraries=$(find "$work/root" -type f \( -perm -u+x -o -name '*.so' \) -exec sh -c 'file -b "$1" | grep -q ^ELF && ldd "$1"' sh {} \; \
    | awk '/=> \// { print $3 }' | sort -u)
variants() { for library in "$@"; do echo "$library" "${library#/usr}" "$(realpath "$library")"; done; }
owners=$(dpkg -S $(variants $libraries | tr ' ' '\n' | sort -u) 2>/dev/null || true)
for library in $libraries; do
    owner=
    for path in $(variants "$library"); do
        owner=${owner:-$(awk -v path="$path" '$NF == path { sub(/:.*/, "", $1); print $1; exit }' <<<"$owners")}
    done
    [[ -n $owner && $closure == *" $owner "* ]] || { echo "$library (${owner:-no package}) comes with no dependency"; exit 1; }
done

check_prefix "$work/root/usr" 2 /usr
