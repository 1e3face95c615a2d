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

check_prefix() {
    local prefix=$1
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

    # The configurator starts from the installed place and uses the same kind of workspace.
    rm -rf "$userdir"
    "$prefix/bin/fabricator" &
    gui=$!
    for _ in $(seq 100); do [[ -d "$userdir/PROJECTS" ]] && break; sleep 0.1; done
    kill -0 "$gui"
    kill "$gui"; wait "$gui" 2>/dev/null || true; gui=
    for d in MASTER PROJECTS LANGUAGE; do test -d "$userdir/$d"; done
    copied=$(cd "$userdir/LANGUAGE" && ls ./*.lng 2>/dev/null | sort || true)
    [[ "$copied" == "$shipped" ]]
    echo "$prefix: workspace in $userdir, languages: $(echo $copied)"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_prefix "$work/prefix"

# The Debian package, with its debug symbols beside it.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
ddeb=$(ls "$work"/package/fabricator-dbgsym_*.ddeb)

# Debian's tools find nothing wrong: no error and no warning of lintian on either package, valid
# software centres' metadata and desktop entry.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" "$ddeb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log"; exit 1; }
dpkg-deb -x "$deb" "$work/root"
appstreamcli validate --no-net --explain "$work/root/usr/share/metainfo/com.korvex.fabricator.metainfo.xml" >/dev/null
desktop-file-validate "$work/root/usr/share/applications/fabricator.desktop"
# The metadata's screenshots are pictures of the README, and its release is the package's.
metainfo="$work/root/usr/share/metainfo/com.korvex.fabricator.metainfo.xml"
for picture in $(grep -o '<image>[^<]*</image>' "$metainfo" | sed -E 's|.*/([^/<]*)</image>|\1|'); do
    grep -q "(docs/images/$picture)" "$(dirname "$0")/../../README.md" || { echo "$picture is not in the README"; exit 1; }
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

check_prefix "$work/root/usr"
