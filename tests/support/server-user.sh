# Sourced by the test wrappers that start a server of their own in a private home. Run as root,
# the home and everything started in it belong to nobody: mozc_server and sway refuse root, and
# IBus and Mozc serve only clients of their own user.
# use_home_as_its_user HOME: sets the array run_as to the prefix that runs a command as the
# home's user; empty when not run as root. Files that user's programs must read from the clone,
# which may sit where nobody cannot look (root's home), are given to it as copies in HOME.
use_home_as_its_user() {
    run_as=()
    if [[ $(id -u) -eq 0 ]]; then
        give_sanitizer_files "$1"
        chown -R 65534:65534 "$1"
        run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
}

# give_sanitizer_files HOME: a sanitizer build reads the suppression files named in its options
# at start, and stops when it cannot; each is copied into HOME and the option pointed at the copy.
give_sanitizer_files() {
    local variable options option copy
    local -a option_list rewritten
    for variable in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        options="${!variable:-}"
        [[ "$options" == *suppressions=* ]] || continue
        mkdir -p "$1/sanitizer"
        rewritten=()
        IFS=: read -r -a option_list <<<"$options"
        for option in "${option_list[@]}"; do
            if [[ "$option" == suppressions=* && -f "${option#suppressions=}" ]]; then
                copy="$1/sanitizer/$variable.supp"
                cp "${option#suppressions=}" "$copy"
                option="suppressions=$copy"
            fi
            rewritten+=("$option")
        done
        export "$variable=$(IFS=:; echo "${rewritten[*]}")"
    done
}

# copy_programs_into HOME ARGUMENT...: sets the array command to the arguments, with each program
# named among them (an executable file) copied into HOME/bin and named by its copy, so that the
# home's user can run it wherever the build lives.
copy_programs_into() {
    local home="$1" argument
    shift
    mkdir -p "$home/bin"
    command=()
    for argument in "$@"; do
        if [[ -f "$argument" && -x "$argument" ]]; then
            cp "$argument" "$home/bin/"
            argument="$home/bin/$(basename "$argument")"
        fi
        command+=("$argument")
    done
}
