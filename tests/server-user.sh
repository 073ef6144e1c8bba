# Sourced by the test wrappers that start a server of their own in a private home. Run as root,
# the home and everything started in it belong to nobody: mozc_server and sway refuse root, and
# IBus and Mozc serve only clients of their own user.
# use_home_as_its_user HOME: sets the array run_as to the prefix that runs a command as the
# home's user; empty when not run as root.
use_home_as_its_user() {
    run_as=()
    if [[ $(id -u) -eq 0 ]]; then
        chown -R 65534:65534 "$1"
        run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
}
