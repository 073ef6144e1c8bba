#!/usr/bin/env bash
# Drives Kanabell's window under Wine from outside, through the X server, as the Linux tests
# drive theirs: waits for the window, checks its size, pastes がっこう from the X clipboard into
# the hiragana field, clicks 「パスワードを生成」 and reads the result off the clipboard both as X
# and as a Windows program read it; then closes the window with Alt+F4 and waits for it to go.
# Wine's window is the client area: the central widget's design coordinates, counted from its
# bottom edge (the menu bar's height is the toolkit's), locate the controls.
# With UIA_READER_EXE it also reads the window as a Windows screen reader does, through UI
# Automation (uia-checks.sh): the fields' and buttons' names, the notification that speaks the
# password (from Qt 6.8, the toolkit's QT_VERSION) and the help window's text.
# Usage: tests/windows/drive-through-x.sh WINE CLIPBOARD_FORMATS_EXE [UIA_READER_EXE QT_VERSION]
#        (DISPLAY, WINEPREFIX set)
set -euo pipefail
wine="$1"
reader="$2"
uia_reader="${3:-}"
qt_version="${4:-}"

source "$(dirname "$0")/../support/wait-until.sh"
source "$(dirname "$0")/uia-checks.sh"

fail() { echo "drive-through-x: $*" >&2; exit 1; }

# Polls a command quietly until it succeeds, for at most 60 s: Wine's first window in a new
# prefix takes a while on a busy machine.
wait_for() { wait_until 300 0.2 "$@" >/dev/null 2>&1; }

wait_for xdotool search --onlyvisible --name '^Kanabell$' || fail "no window titled Kanabell"
window=$(xdotool search --onlyvisible --name '^Kanabell$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window: ${WIDTH}x${HEIGHT}"
((WIDTH == 631)) || fail "the window is $WIDTH wide, not 631"
((HEIGHT > 484 && HEIGHT < 484 + 60)) || fail "the window is $HEIGHT high: not 484 plus a menu bar"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
((X >= 0 && Y >= 0 && X + WIDTH <= screen_width && Y + HEIGHT <= screen_height)) ||
    fail "the window is at $X,$Y, not wholly on the ${screen_width}x$screen_height screen"

# A point of the central widget (631x484, below the menu bar) in the window.
click_at() {
    xdotool mousemove --window "$window" "$1" $((HEIGHT - 484 + $2)) click 1
}

scratch=$(mktemp -d)
xclip_pid=""
trap '[[ -z "$xclip_pid" ]] || kill "$xclip_pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
uia=false
if [[ -n "$uia_reader" ]] && uia_check_window; then
    uia=true
fi
printf 'がっこう' >"$scratch/kana"
xclip -selection clipboard -i "$scratch/kana" &
xclip_pid=$!
wait_for sh -c 'xclip -selection clipboard -o -t TARGETS | grep -q UTF8_STRING' ||
    fail "xclip did not take the clipboard"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
click_at 318 76                       # the hiragana field
# The window handles the paste before the click that follows it.
xdotool key ctrl+v
if $uia; then
    uia_listen_start
fi
click_at 322 202                      # 「パスワードを生成」

expected_x=$'がっこう\ngakkou\n'
expected_windows=$'がっこう\r\ngakkou\r\n'
# One read may go unanswered when Wine is busy (xclip then waits for ever): each is bounded.
x_reads() { [[ "$(timeout 10 xclip -selection clipboard -o; echo .)" == "$expected_x." ]]; }
wait_for x_reads || fail "X reads $(xclip -selection clipboard -o | od -c | head -3)"
windows_text=$("$wine" "$reader" --text; echo .)
[[ "$windows_text" == "$expected_windows." ]] || fail "Windows reads $(printf %s "$windows_text" | od -c)"
echo "the clipboard holds the entry: X reads it with LF, Windows with CR LF"
if $uia; then
    uia_listen_check "ローマ字パスワード gakkou、桁数 6" "$qt_version"
    # ヘルプ（H） → ソフトについて（S）, then closed again; the keys go to the focused window,
    # which the Windows programs run since may have taken.
    xdotool windowfocus --sync "$window"
    xdotool key alt+h
    xdotool key s
    uia_check_help
    xdotool key Escape
    wait_for sh -c "! xdotool search --onlyvisible --name '^ヘルプ\$'" || fail "Escape left the help open"
fi

xdotool key alt+F4
wait_for sh -c "! xdotool search --onlyvisible --name '^Kanabell\$'" || fail "Alt+F4 left the window open"
