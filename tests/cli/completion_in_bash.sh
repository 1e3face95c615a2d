#!/usr/bin/env bash
# The completion of fabricator-cli in a real interactive bash with bash-completion, on a terminal of
# its own (script(1)): keys are typed, Tab among them, and the words of the line that results are
# what bash would give the program. Configuration names hold blanks and quotes, and the directory
# the shell is in holds directories named like commands and configurations.
#   completion_in_bash.sh PROGRAM COMPLETION-FILE
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
completion=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ -r /usr/share/bash-completion/bash_completion ]] || { echo "bash-completion is not installed"; exit 1; }
command -v script >/dev/null || { echo "script (util-linux) is not installed"; exit 1; }

ws=$work/ws
for name in "Line 2" "Line 10" "Bob's line" 'Say "hi"' Plant; do mkdir -p "$ws/PROJECTS/$name"; done
mkdir -p "$ws/LANGUAGE"
touch "$ws/LANGUAGE/English.lng" "$ws/LANGUAGE/Deutsch.lng"
# The shell's directory: directories named like a command, a configuration and a prefix of both.
mkdir -p "$work/here/gsd" "$work/here/Plant" "$work/here/gateways" "$work/here/Line 2"
cat >"$work/rc" <<EOF
PS1='\$ '
PATH=$(dirname "$program"):\$PATH
HISTFILE=/dev/null
bind 'set enable-bracketed-paste off' 2>/dev/null
source /usr/share/bash-completion/bash_completion
source "$completion"
W=$ws
cd "$work/here"
EOF
[[ $(basename "$program") == fabricator-cli ]] || { echo "the program is not named fabricator-cli: $program"; exit 1; }

failures=0
# typed KEYS WORD...: types "fabricator-cli KEYS" ($'\t' for Tab), then makes the line print its words;
# they must be the program's name and WORD...
typed() {
    local keys=$1 screen got expected
    shift
    # Ctrl-A goes to the line's start, where printf makes the words visible; exit ends the shell.
    printf '%s\001printf "[%%s]\\n" \r exit\r' "fabricator-cli $keys" >"$work/keys"
    screen=$(cd "$work" && INPUTRC=/dev/null TERM=dumb timeout 20 script -q -c "bash --rcfile '$work/rc' -i" /dev/null \
        <"$work/keys" 2>&1 | tr -d '\r') || true
    got=$(grep '^\[' <<<"$screen" || true)
    expected=$(printf '[%s]\n' fabricator-cli "$@")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: fabricator-cli $(printf %q "$keys")"
        echo "  expected: $(tr '\n' ' ' <<<"$expected")"
        echo "  got:      $(tr '\n' ' ' <<<"$got")"
        failures=$((failures + 1))
    fi
    last_screen=$screen
}

# Commands and configurations get no slash, whatever the directory holds.
typed $'gs\t' gsd
typed $'--workspace "$W" show Pl\t' --workspace "$ws" show Plant
typed $'--workspace "$W" sh\t' --workspace "$ws" show
# Blanks: escaped, or within the quote that was opened.
typed $'--workspace "$W" show Li\t2' --workspace "$ws" show "Line 2"
typed $'--workspace "$W" show Line\\ 1\t' --workspace "$ws" show "Line 10"
typed $'--workspace "$W" show "Li\t2\t' --workspace "$ws" show "Line 2"
typed $'--workspace "$W" show \'Li\t1\t' --workspace "$ws" show "Line 10"
# Quotes in names, after no quote, a double and a single one.
typed $'--workspace "$W" show Bo\t' --workspace "$ws" show "Bob's line"
typed $'--workspace "$W" show "Bo\t' --workspace "$ws" show "Bob's line"
typed $'--workspace "$W" show \'Bo\t' --workspace "$ws" show "Bob's line"
typed $'--workspace "$W" show Sa\t' --workspace "$ws" show 'Say "hi"'
typed $'--workspace "$W" show "Sa\t' --workspace "$ws" show 'Say "hi"'
typed $'--workspace "$W" show \'Sa\t' --workspace "$ws" show 'Say "hi"'
# An opened quote lists the configurations that fit, not every one.
typed $'--workspace "$W" show "Line \t\t2\t' --workspace "$ws" show "Line 2"
listed=$(grep -c -E 'Line 10 +Line 2|Line 2 +Line 10' <<<"$last_screen" || true)
if [[ $listed != 1 ]] || grep -q "Bob's line" <<<"$last_screen"; then
    echo "FAIL: \"Line <Tab><Tab> lists other configurations than Line 2 and Line 10:"
    echo "$last_screen"
    failures=$((failures + 1))
fi
# The workspace given joined to its option, and after the end of the options.
typed $'--workspace="$W" show Bo\t' --workspace="$ws" show "Bob's line"
typed $'--workspace "$W" -- li\t' --workspace "$ws" -- list
# Element names after set NAME: the value follows the "=" at once.
typed $'--workspace "$W" set Plant Profi_I\t7 Eth_En\t1' --workspace "$ws" set Plant Profi_ID=7 Eth_En_Gateway=1
typed $'--workspace "$W" set "Bob\t Eth_P\tR\t1' --workspace "$ws" set "Bob's line" Eth_PROTO=1
# Values after --options, each option once.
typed $'--workspace "$W" update Plant --options FW,FR,PW,P\t' --workspace "$ws" update Plant --options FW,FR,PW,PR
typed $'--workspace "$W" update Plant --options=PR,PW,F\tW' --workspace "$ws" update Plant --options=PR,PW,FW
# Languages after --language.
typed $'--workspace "$W" --language D\t' --workspace "$ws" --language Deutsch
# A file: a directory completed as a file gets its slash.
typed $'--workspace "$W" gsd Plant ga\t' --workspace "$ws" gsd Plant gateways/
typed $'--workspace "$W" gsd Plant Li\t' --workspace "$ws" gsd Plant "Line 2/"

((failures == 0)) || { echo "$failures cases failed"; exit 1; }
echo "every case completed as bash users expect"
