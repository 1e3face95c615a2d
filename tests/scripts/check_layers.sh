#!/usr/bin/env bash
# scripts/check-layers on small trees of its own: it passes a tree in order, lists an include that runs
# up the layers, and fails, saying so, wherever it cannot read the tree: outside a git checkout, with no
# source, with a source that git lists but that is not there.
#   check_layers.sh SOURCE_DIR
set -uo pipefail
script=$1/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GIT_CEILING_DIRECTORIES=$work GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
unset GIT_DIR GIT_WORK_TREE
failures=0

# A tree with the script and two sources; git=yes makes it a checkout with every file added.
tree() {
    local dir=$work/$1
    mkdir -p "$dir/scripts" "$dir/src/base" "$dir/src/lang"
    cp "$script" "$dir/scripts/check-layers"
    printf '#pragma once\n' >"$dir/src/base/Result.h"
    printf '#include "base/Result.h"\n' >"$dir/src/lang/ULanguage.cpp"
    echo "$dir"
}
checkout() {
    git -C "$1" init -q && git -C "$1" add -A
}
# expect NAME DIR STATUS PATTERN: the script in DIR exits with STATUS, and its output matches PATTERN
# (empty: prints nothing).
expect() {
    local output status=0
    output=$("$2/scripts/check-layers" 2>&1) || status=$?
    if [[ $status != "$3" ]] || { [[ -z $4 ]] && [[ -n $output ]]; } || { [[ -n $4 ]] && ! grep -qE "$4" <<<"$output"; }; then
        echo "FAIL: $1: status $status (expected $3), output: $output"
        failures=$((failures + 1))
    fi
}

dir=$(tree ordered) && checkout "$dir"
expect "a tree in order" "$dir" 0 ""

dir=$(tree upward) && printf '#include "lang/ULanguage.h"\n' >"$work/upward/src/base/Up.cpp" && checkout "$dir"
expect "an include up the layers" "$dir" 1 '^src/base/Up.cpp:1: src/base includes src/lang: "lang/ULanguage.h"$'

dir=$(tree no-checkout)
expect "outside a git checkout" "$dir" 2 "cannot be listed.*nothing was checked"

dir=$(tree no-source) && rm -r "$dir/src" && mkdir -p "$dir/src" && git -C "$dir" init -q
expect "no source" "$dir" 2 "no source in src/.*nothing was checked"

dir=$(tree gone) && checkout "$dir" && rm "$dir/src/lang/ULanguage.cpp"
expect "a listed source that is not there" "$dir" 2 "src/lang/ULanguage.cpp cannot be read.*nothing was checked"

((failures == 0)) || exit 1
echo "check-layers checks, or says that it cannot"
