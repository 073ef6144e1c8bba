#!/usr/bin/env bash
# Runs a test program inside a private, headless KDE Plasma session as Plasma runs it for a
# user: KWin on Wayland with Xwayland, fcitx5 with Mozc as KWin's own input method, and Klipper
# (on its own with Plasma 5, plasmashell's clipboard applet with Plasma 6), on a private session
# bus. KWin's fake input, its scripts and its screenshots are open to the test without asking.
# Run as root, the session and the test belong to nobody: Mozc refuses root.
# The program gets KDE_SESSION_HOME (the session's home, with kwin.log there),
# DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY (the socket's name in XDG_RUNTIME_DIR), DISPLAY
# and XAUTHORITY (KWin's Xwayland), and KDE_SESSION_VERSION (Plasma's major version, as Plasma
# sets it).
# Usage: with-kde.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/server-user.sh"
source "$here/../support/wait-until.sh"
source "$here/../support/desktop-session.sh"

# One session at a time, machine-wide: two Xwaylands would meet on one display number.
run_alone kanabell-kde-session.lock KDE_SESSION_LOCKED "$0" "$@"
with_own_x11_folder KDE_SESSION_OWN_X11_DIR "$0" "$@"

for program in kwin_wayland Xwayland fcitx5 dbus-daemon gdbus; do
    command -v "$program" >/dev/null || { echo "$program is missing" >&2; exit 1; }
done
# Plasma 5 ships Klipper as a program of its own; Plasma 6 only as plasmashell's applet.
activities=
for candidate in /usr/lib/*/libexec/kactivitymanagerd /usr/libexec/kactivitymanagerd; do
    [[ -x "$candidate" ]] && activities="$candidate"
done
if command -v klipper >/dev/null; then
    clipboard=(klipper)
elif command -v plasmashell >/dev/null && [[ -n "$activities" ]]; then
    clipboard=(plasmashell --no-respawn)
else
    echo "neither klipper nor plasmashell with kactivitymanagerd is installed" >&2
    exit 1
fi
home="$(mktemp -d)"
runtime="$home/runtime"
started=()
# The session's processes are ended with what they started (KWin starts fcitx5 and Xwayland,
# fcitx5 starts Mozc's server).
cleanup() {
    end_started "${started[@]}"
    end_leftovers "$runtime"
    rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkdir -p "$home"/{config/fcitx5,cache,data,bin,services}
mkdir -m 700 "$runtime"
copy_programs_into "$home" "$@"
# A plain copy: the installed KWin carries a file capability that a container cannot grant,
# and then does not start at all.
cp "$(command -v kwin_wayland)" "$home/bin/kwin_wayland"
# Plasma's major version, as its session tells its programs.
plasma="$(XDG_RUNTIME_DIR="$runtime" "$home/bin/kwin_wayland" --version 2>/dev/null |
    grep -o '[0-9]\+' | head -n 1)"
cp "$here/../inputmethod/fcitx5-profile" "$home/config/fcitx5/profile"

# The session's bus starts nothing on demand but the accessibility bus: a call to fcitx5 before
# KWin has started it would otherwise start a second one, which takes the name while KWin's
# ends.
cat >"$home/session-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$home/session-bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$home/services</servicedir>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
# The test reads the window's fields through it.
cp /usr/share/dbus-1/services/org.a11y.Bus.service "$home/services/"

# No animations (a maximise is over when KWin says so), no focus stealing prevention (a new
# window gets the keyboard as on a user's first start), no screen lock.
cat >"$home/config/kdeglobals" <<'INI'
[KDE]
AnimationDurationFactor=0
INI
cat >"$home/config/kwinrc" <<'INI'
[Windows]
FocusStealingPreventionLevel=0
[Compositing]
AnimationSpeed=0
[Effect-overview]
BorderActivate=99
[ElectricBorders]
TopLeft=None
INI
cat >"$home/config/kscreenlockerrc" <<'INI'
[Daemon]
Autolock=false
LockOnResume=false
INI
# Klipper keeps its history on disk, where the test reads it too.
cat >"$home/config/klipperrc" <<'INI'
[General]
KeepClipboardContents=true
IgnoreImages=true
INI
# KWin starts this once Wayland and Xwayland are up: it leaves the X display's name, which
# KWin chooses, where the wrapper reads it.
cat >"$home/bin/session-started.sh" <<SH
#!/bin/sh
printf 'DISPLAY=%s\nXAUTHORITY=%s\n' "\$DISPLAY" "\$XAUTHORITY" >"$home/session.env.new"
mv "$home/session.env.new" "$home/session.env"
SH
chmod +x "$home/bin/session-started.sh"

use_home_as_its_user "$home"

export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/session-bus" \
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE \
    KDE_FULL_SESSION=true KDE_SESSION_VERSION="$plasma"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_IM_MODULE GTK_IM_MODULE XMODIFIERS QT_QPA_PLATFORM \
    SESSION_MANAGER
cd "$home"

"${run_as[@]}" dbus-daemon --nofork --config-file="$home/session-bus.conf" &
started+=($!)
wait_until 250 0.02 test -S "$home/session-bus" || { echo "the bus did not start" >&2; exit 1; }

bus_has() {
    "${run_as[@]}" gdbus call --session --timeout 5 --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "$1" \
        2>/dev/null | grep -q true
}

KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "${run_as[@]}" "$home/bin/kwin_wayland" --virtual --xwayland --width 1280 --height 800 \
    --socket kanabell-kde --no-lockscreen --inputmethod "$(command -v fcitx5)" \
    "$home/bin/session-started.sh" >"$home/kwin.log" 2>&1 </dev/null &
kwin_pid=$!
started+=("$kwin_pid")

# Ready once Xwayland is up and KWin's fcitx5 owns its name with Mozc loaded.
session_ready() {
    process_ended "$kwin_pid" && did_not_start KWin "$home/kwin.log"
    [[ -f "$home/session.env" ]] && bus_has org.fcitx.Fcitx5 && bus_has org.kde.KWin
}
wait_until 600 0.05 session_ready || did_not_start "the KDE session" "$home/kwin.log"
set -a
source "$home/session.env"
set +a
export WAYLAND_DISPLAY=kanabell-kde

# Klipper, as the session starts it.
if [[ ${clipboard[0]} == plasmashell ]]; then
    "${run_as[@]}" "$activities" >"$home/activities.log" 2>&1 </dev/null &
    started+=($!)
    wait_until 300 0.05 bus_has org.kde.ActivityManager ||
        did_not_start kactivitymanagerd "$home/activities.log"
fi
QT_QPA_PLATFORM=wayland QT_QUICK_BACKEND=software "${run_as[@]}" "${clipboard[@]}" \
    >"$home/clipboard.log" 2>&1 </dev/null &
clipboard_pid=$!
started+=("$clipboard_pid")
klipper_ready() {
    process_ended "$clipboard_pid" && did_not_start Klipper "$home/clipboard.log"
    "${run_as[@]}" gdbus call --session --timeout 5 --dest org.kde.klipper --object-path /klipper \
        --method org.kde.klipper.klipper.getClipboardHistoryMenu >/dev/null 2>&1
}
wait_until 600 0.05 klipper_ready || did_not_start Klipper "$home/clipboard.log"

export KDE_SESSION_HOME="$home"
status=0
"${run_as[@]}" "${command[@]}" || status=$?
if ((status != 0)); then
    for log in kwin clipboard; do
        echo "--- $log.log:" >&2
        tail -n 40 "$home/$log.log" >&2
    done
fi
exit "$status"
