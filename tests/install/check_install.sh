#!/usr/bin/env bash
# Installs the build into an empty prefix, and as a Debian package into an empty root, and checks
# that the installed configurator and its command-line companion keep their workspace per user,
# with the shipped languages in it.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
gui=
trap '[[ -n $gui ]] && kill "$gui" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME= XDG_CONFIG_HOME= QT_QPA_PLATFORM=offscreen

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
    local shipped copied
    shipped=$(cd "$prefix/share/fabricator/LANGUAGE" && ls ./*.lng | sort)
    [[ -n $shipped ]] || { echo "no language files installed"; exit 1; }

    # The command line creates the per-user workspace, with the shipped languages in it.
    "$prefix/bin/fabricator-cli" texts >/dev/null
    for d in MASTER PROJECTS LANGUAGE; do test -d "$userdir/$d"; done
    test ! -e "$prefix/bin/PROJECTS"
    copied=$(cd "$userdir/LANGUAGE" && ls ./*.lng 2>/dev/null | sort || true)
    [[ "$copied" == "$shipped" ]] || { echo "languages not copied: '$copied' vs '$shipped'"; exit 1; }

    # The version check loads the installed HTTP module (nothing listens on the discard port).
    local answer
    answer=$("$prefix/bin/fabricator-cli" check-version --server http://127.0.0.1:9/ 2>&1)
    [[ $answer != *"HTTP module"* ]] || { echo "$answer"; exit 1; }

    # The commissioning sheet loads the installed PDF module.
    "$prefix/bin/fabricator-cli" new Sheet >/dev/null
    "$prefix/bin/fabricator-cli" set Sheet Profi_ID=7 >/dev/null
    "$prefix/bin/fabricator-cli" report Sheet "$work/sheet.pdf" >/dev/null
    head -c 5 "$work/sheet.pdf" | grep -q '%PDF-' || { echo "no PDF written"; exit 1; }
    rm "$work/sheet.pdf"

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

# The Debian package: its dependencies are installed here, and its files run from where it puts them.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
for dependency in $(dpkg-deb -f "$deb" Depends | tr -d ' ' | tr ',' ' '); do
    dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q "install ok installed" \
        || { echo "package dependency $dependency is not a Debian 12 package installed here"; exit 1; }
done
dpkg-deb -x "$deb" "$work/root"
check_prefix "$work/root/usr"
