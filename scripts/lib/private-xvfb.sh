# Sourced by the scripts that need an X server of their own.
# start_private_xvfb [WIDTHxHEIGHT]: starts Xvfb on a free display, exports DISPLAY, and stops
# the server when the calling shell exits.
start_private_xvfb() {
    local displayfd display_number
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 "${1:-1280x1024}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    read -r -t 10 -u "$displayfd" display_number
    export DISPLAY=":$display_number"
}
