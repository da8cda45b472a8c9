#!/usr/bin/env bash
# The sign-in hand-back through the desktop's openers: scripts/desktop-entry installs the entry
# for a recording stand-in program in a private XDG tree, then xdg-open (generic mode, no desktop
# environment) and gio open open a callback URL, and the program must receive it as its argument.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export HOME="$work/home"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_DATA_DIRS="$work/system" XDG_CONFIG_DIRS="$work/system-config"
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
    MATE_DESKTOP_SESSION_ID BROWSER
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_DIRS" "$XDG_CONFIG_DIRS"
export GIO_USE_VFS=local
# The generic xdg-open hands a URL to the scheme's handler only where a display is named.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export WAYLAND_DISPLAY=handback-test-no-compositor
fi
export HANDBACK_RECORD="$work/record"

url='orvelquadevyse://login.example.com/callback?id_token=a.b-c_d&tenant_id=t1&state=x%2Fy'
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A program that writes the arguments it was started with, one a line.
make_program() {
    mkdir -p "$(dirname "$1")"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "$HANDBACK_RECORD.tmp" && mv "$HANDBACK_RECORD.tmp" "$HANDBACK_RECORD"\n' >"$1"
    chmod +x "$1"
}

# Runs an opener and waits (up to 10 s) until the program has written its arguments.
open_with() {
    local name="$1"
    shift
    rm -f "$HANDBACK_RECORD"
    if ! "$@" "$url" >"$work/opener.log" 2>&1; then
        fail "$name exited with an error: $(cat "$work/opener.log")"
        return
    fi
    for _ in $(seq 100); do
        [ -f "$HANDBACK_RECORD" ] && break
        sleep 0.1
    done
    if [ ! -f "$HANDBACK_RECORD" ]; then
        fail "$name: the program never started ($(cat "$work/opener.log"))"
    elif [ "$(cat "$HANDBACK_RECORD")" != "$url" ]; then
        fail "$name: the program got [$(cat "$HANDBACK_RECORD")] instead of [$url]"
    fi
}

exec_line() { grep '^Exec=' "$XDG_DATA_HOME/applications/com.orvelQuadeVyse.app.desktop"; }

check_install() {
    local program="$1" expected="$2"
    make_program "$program"
    if ! bash "$root/scripts/desktop-entry" "$program" 2>"$work/install.log"; then
        fail "desktop-entry failed for [$program]: $(cat "$work/install.log")"
        return 1
    fi
    [ "$(exec_line)" = "$expected" ] || fail "for [$program]: $(exec_line) instead of $expected"
    desktop-file-validate --no-hints "$XDG_DATA_HOME/applications/com.orvelQuadeVyse.app.desktop" ||
        fail "the entry for [$program] does not validate"
    [ "$(xdg-mime query default x-scheme-handler/orvelquadevyse)" = com.orvelQuadeVyse.app.desktop ] ||
        fail "the scheme handler is not registered"
}

# A path without reserved characters is written bare, and every opener starts it.
plain="$work/build/src/viviredavar"
if check_install "$plain" "Exec=$plain %u"; then
    open_with "xdg-open" xdg-open
    open_with "gio open" gio open
fi

# A path with reserved characters is quoted and escaped (a literal backslash is four).
odd="$work/my build/\$HOME \"q\" it's \\x (1)/viviredavar"
odd_exec="Exec=\"$work/my build/\\\\\$HOME \\\\\"q\\\\\" it's \\\\\\\\x (1)/viviredavar\" %u"
if check_install "$odd" "$odd_exec"; then
    grep -q 'needs quoting' "$work/install.log" || fail "no note that xdg-open cannot start [$odd]"
    open_with "gio open (quoted path)" gio open
fi
# '%' is written '%%' (GLib looks the unexpanded path up, so no opener is tried here).
pct="$work/100%/viviredavar"
check_install "$pct" "Exec=$work/100%%/viviredavar %u" || true

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "PASS"
