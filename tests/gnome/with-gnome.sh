#!/usr/bin/env bash
# Runs a test program inside a private, headless GNOME Shell session as GNOME runs it for a
# user: Wayland with Xwayland, the shell's own IBus daemon with Mozc among the input sources, on
# a private session bus and an empty private system bus (the shell looks for logind on a
# system bus and stops when one it cannot use is there). A small shell extension of the test's
# own unlocks the shell's Eval call, which the test drives the session through, and keeps a
# virtual keyboard and pointer ready from the start. Run as root, the session belongs to nobody:
# Mozc refuses root and IBus serves its own user only.
# Orca runs in the session as a user who needs it has it there.
# The program gets GNOME_SESSION_HOME (the session's home), DBUS_SESSION_BUS_ADDRESS,
# WAYLAND_DISPLAY (the socket's name in XDG_RUNTIME_DIR), GNOME_SESSION_START_ORCA (the
# command that starts Orca afresh) and GNOME_SESSION_ORCA_LOG (Orca's debug log, with a line
# "SPEECH OUTPUT: '...'" for each thing it speaks).
# Usage: with-gnome.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/server-user.sh"
source "$here/../support/wait-until.sh"
source "$here/../support/desktop-session.sh"

# One session at a time, machine-wide: an Orca of one session was seen to meet the other's
# display, and Orca will not start while another process of its user is named orca.
run_alone kanabell-gnome-session.lock GNOME_SESSION_LOCKED "$0" "$@"
with_own_x11_folder GNOME_SESSION_OWN_X11_DIR "$0" "$@"

home="$(mktemp -d)"
run_as=()
started=()
# Every process started here is ended with what it started in turn (the shell starts IBus,
# and Mozc's server and renderer leave the engine's tree).
cleanup() {
    # The last Orca the test started.
    if [[ -f "$home/orca.pid" ]]; then
        started+=("$(cat "$home/orca.pid")")
    fi
    end_started "${started[@]}"
    [[ -z "${runtime:-}" ]] || end_leftovers "$runtime"
    rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

for program in gnome-shell Xwayland ibus-daemon dbus-daemon /usr/libexec/at-spi-bus-launcher orca \
    script; do
    command -v "$program" >/dev/null || { echo "$program is missing" >&2; exit 1; }
done

mkdir -p "$home"/{config,cache,data,bin,services} "$home/config/glib-2.0/settings"
runtime="$home/runtime"
mkdir -m 700 "$runtime"

copy_programs_into "$home" "$@"
cp "$here/start-orca.sh" "$here/../support/wait-until.sh" "$home/bin/"

# Buses: the session bus starts only the accessibility bus on demand, nothing else of the
# desktop's services; the system bus has no services at all.
for bus in session system; do
    cat >"$home/$bus-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$bus</type>
  <listen>unix:path=$home/$bus-bus</listen>
  <auth>EXTERNAL</auth>
  $([[ $bus == session ]] && echo "<servicedir>$home/services</servicedir>")
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
done
cp /usr/share/dbus-1/services/org.a11y.Bus.service "$home/services/"

# The user's settings, in a key file read at start: Mozc first among the input sources, so that
# it is the engine when the session starts and a field's focus only changes its mode; nothing
# that would open a window or animate. The shell is never asked to change them while it runs.
shell_version="$(gnome-shell --version | grep -o '[0-9]\+' | head -n 1)"
extension=kanabell-test@kanabell.invalid
cat >"$home/config/glib-2.0/settings/keyfile" <<KEYS
[org/gnome/desktop/input-sources]
sources=[('ibus', 'mozc-jp'), ('xkb', 'us')]
mru-sources=[('ibus', 'mozc-jp'), ('xkb', 'us')]

[org/gnome/shell]
enabled-extensions=['$extension']
disable-user-extensions=false
welcome-dialog-last-shown-version='$shell_version.0'

[org/gnome/desktop/interface]
enable-animations=false
toolkit-accessibility=true

[org/gnome/desktop/a11y/applications]
screen-keyboard-enabled=false

[org/gnome/desktop/session]
idle-delay=uint32 0

[org/gnome/desktop/screensaver]
lock-enabled=false
KEYS

# No speech server: what Orca says is read from its log, and a server it started would leave
# the session's processes and outlive the test.
mkdir -p "$home/config/speech-dispatcher"
echo DisableAutoSpawn >"$home/config/speech-dispatcher/speechd.conf"

# The extension: the shell's Eval unlocked, the overview the shell opens at start closed, and
# what the test reaches through Eval put where Eval finds it whatever the shell's module system.
extension_dir="$home/data/gnome-shell/extensions/$extension"
mkdir -p "$extension_dir"
cat >"$extension_dir/metadata.json" <<JSON
{"uuid": "$extension", "name": "Kanabell test", "description": "Test access",
 "shell-version": ["$shell_version"]}
JSON
enable_body='
        global.context.unsafe_mode = true;
        Main.overview.hide();
        const seat = Clutter.get_default_backend().get_default_seat();
        globalThis.kanabellTest = {
            keyboardModule, ibusManagerModule, Main, Meta, Clutter, GLib,
            keys: seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE),
            pointer: seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE),
        };'
if ((shell_version >= 45)); then
    cat >"$extension_dir/extension.js" <<JS
import Clutter from 'gi://Clutter';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import * as keyboardModule from 'resource:///org/gnome/shell/ui/status/keyboard.js';
import * as ibusManagerModule from 'resource:///org/gnome/shell/misc/ibusManager.js';

export default class {
    enable() {$enable_body
    }
    disable() {}
}
JS
else
    cat >"$extension_dir/extension.js" <<JS
const { Clutter, GLib, Meta } = imports.gi;
const Main = imports.ui.main;
const keyboardModule = imports.ui.status.keyboard;
const ibusManagerModule = imports.misc.ibusManager;

function init() {
    return {
        enable() {$enable_body
        },
        disable() {},
    };
}
JS
fi

use_home_as_its_user "$home"

export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$runtime" GSETTINGS_BACKEND=keyfile \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/session-bus" \
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$home/system-bus" \
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome \
    GNOME_SHELL_SESSION_MODE=user
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_IM_MODULE GTK_IM_MODULE XMODIFIERS
cd "$home"

for bus in session system; do
    "${run_as[@]}" dbus-daemon --nofork --config-file="$home/$bus-bus.conf" &
    started+=($!)
done
wait_until 250 0.02 test -S "$home/session-bus" -a -S "$home/system-bus" ||
    { echo "the buses did not start" >&2; exit 1; }


"${run_as[@]}" gnome-shell --headless --wayland --virtual-monitor 1280x1024 \
    --wayland-display kanabell-gnome >"$home/shell.log" 2>&1 </dev/null &
shell_pid=$!
started+=("$shell_pid")

# shell_eval CODE: what the shell's Eval answers, as gdbus prints it: (true, 'JSON').
shell_eval() {
    "${run_as[@]}" gdbus call --session --timeout 5 --dest org.gnome.Shell \
        --object-path /org/gnome/Shell --method org.gnome.Shell.Eval "$1" 2>/dev/null
}

# Ready once the extension has unlocked Eval, the start-up is over with the overview closed,
# and IBus runs with Mozc as the current input source, whose mode the shell knows.
shell_ready() {
    process_ended "$shell_pid" && session_unavailable
    shell_eval '(() => {
            const t = globalThis.kanabellTest;
            if (!t || t.Main.layoutManager._startingUp)
                return false;
            t.Main.overview.hide();
            const source = t.keyboardModule.getInputSourceManager().currentSource;
            if (t.Main.overview.visible || source?.id !== "mozc-jp")
                return false;
            if (source.properties?.get(0))
                return true;
            // The shell replaces its IBus daemon once Xwayland is up, and a switch to Mozc
            // made on the first daemon is lost with it: the source is chosen again, as the
            // user would choose it.
            const now = t.GLib.get_monotonic_time();
            if (now - (t.lastActivation ?? 0) > 2000000) {
                t.lastActivation = now;
                source.activate(false);
            }
            return false;
        })()' | grep -q "(true, 'true')"
}
# A session that never comes up is this machine's limit, not the program's (seen in a root
# without /sys: the shell, finding no cgroups to look its own unit up in, starts no X11 services,
# and IBus cancels every switch to Mozc): the test says so and counts as skipped, with the
# shell's log. The program is not started before the session is ready, so no fault of its hides
# here.
session_unavailable() {
    echo "skipped: the GNOME session did not come up here; the shell's log:"
    tail -n 60 "$home/shell.log"
    exit 77
}
wait_until 600 0.1 shell_ready || session_unavailable

# Orca is started by the test for each program it starts (start-orca.sh, as
# GNOME_SESSION_START_ORCA), after the one before has ended: Orca 48 keeps the objects it found
# gone in a table by address, for up to a minute, and a program started in that time whose
# objects come to such an address is taken for gone: Orca then says nothing of it.
orca_log="$home/orca.log"

# By name in the runtime folder, as GNOME gives it to its programs.
export WAYLAND_DISPLAY=kanabell-gnome GNOME_SESSION_HOME="$home" \
    GNOME_SESSION_ORCA_LOG="$orca_log" GNOME_SESSION_START_ORCA="$home/bin/start-orca.sh"
status=0
"${run_as[@]}" "${command[@]}" || status=$?
if ((status != 0)); then
    echo "--- the shell's log:" >&2
    tail -n 40 "$home/shell.log" >&2
fi
exit "$status"
