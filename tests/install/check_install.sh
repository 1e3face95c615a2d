#!/usr/bin/env bash
# Installs the build into an empty prefix and checks that the installed configurator and its
# command-line companion keep their workspace per user, with the shipped languages in it.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill "${gui:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
prefix=$work/prefix
export HOME=$work/home XDG_DATA_HOME= XDG_CONFIG_HOME= QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/fabricator"
test -x "$prefix/bin/fabricator-cli"
test -f "$prefix/share/applications/fabricator.desktop"
test -f "$prefix/share/icons/hicolor/scalable/apps/fabricator.svg"

shipped=$(cd "$prefix/share/fabricator/LANGUAGE" && ls *.lng 2>/dev/null | sort || true)
userdir=$HOME/.local/share/Fabricator

# The command line creates the per-user workspace and lists nothing yet.
"$prefix/bin/fabricator-cli" texts >/dev/null
for d in MASTER PROJECTS LANGUAGE; do test -d "$userdir/$d"; done
test ! -e "$prefix/bin/PROJECTS"
copied=$(cd "$userdir/LANGUAGE" && ls *.lng 2>/dev/null | sort || true)
[[ "$copied" == "$shipped" ]] || { echo "languages not copied: '$copied' vs '$shipped'"; exit 1; }

# The configurator starts from the installed place and uses the same workspace.
rm -rf "$userdir"
"$prefix/bin/fabricator" &
gui=$!
for _ in $(seq 100); do [[ -d "$userdir/PROJECTS" ]] && break; sleep 0.1; done
kill -0 "$gui"
for d in MASTER PROJECTS LANGUAGE; do test -d "$userdir/$d"; done
copied=$(cd "$userdir/LANGUAGE" && ls *.lng 2>/dev/null | sort || true)
[[ "$copied" == "$shipped" ]]
echo "installed configurator keeps its workspace in $userdir"
