# Sourced by drive-through-x.sh: Kanabell's window read as a Windows screen reader reads it,
# through UI Automation from another process (uia_reader.exe). Each check says what it found;
# where the system's UI Automation lacks a part (Wine 8 has no IUIAutomation at all; Wine 10
# delivers no notification events to a client), it says which part and the check is left out.
# Needs: $wine, $uia_reader, $scratch, fail, wait_for.

# uia_tree TITLE: the elements of the window titled TITLE as uia_reader prints them, into
# $scratch/tree; returns 1 when the system has no IUIAutomation (said on standard output).
uia_tree() {
    local status=0
    "$wine" "$uia_reader" tree "$1" >"$scratch/tree" 2>"$scratch/tree-errors" || status=$?
    if ((status == 2)) && grep -q 'has no IUIAutomation' "$scratch/tree-errors"; then
        echo "UI Automation: not checked: $(sed -n 's/^uia_reader: //p' "$scratch/tree-errors" | head -1)"
        return 1
    fi
    ((status == 0)) || fail "uia_reader tree $1: $(cat "$scratch/tree-errors")"
}

# uia_has TYPE NAME: an element of that control type and name is in the last tree read.
uia_has() {
    cut -f1,2 "$scratch/tree" | grep -qxF "$1"$'\t'"$2"
}

# The fields are named as their labels say, the buttons by their captions; each label is an
# element of its own, as a screen reader's reading order needs it.
uia_check_window() {
    uia_tree Kanabell || return 1
    local edit=50004 button=50000 text=50020 field
    for field in ひらがな ローマ字パスワード 桁数 確認; do
        uia_has "$edit" "$field" || fail "UI Automation shows no field named $field: $(cat "$scratch/tree")"
        uia_has "$text" "$field ：" || fail "UI Automation shows no label $field ："
    done
    for field in パスワードを生成 保存 クリア; do
        uia_has "$button" "$field" || fail "UI Automation shows no button named $field"
    done
    echo "UI Automation: the fields are named as their labels, the buttons by their captions"
}

# uia_listen_start: listens to the window's notifications in the background until one comes.
uia_listen_start() {
    : >"$scratch/listen"
    "$wine" "$uia_reader" listen Kanabell 60 >"$scratch/listen" 2>&1 &
    uia_listener=$!
    wait_for sh -c "grep -q -e '^listening' -e '^uia_reader:' '$scratch/listen'" ||
        fail "uia_reader did not start listening"
}

# uia_listen_check EXPECTED QT_VERSION: the notification that came is EXPECTED (Qt 6.8 on
# announces through UI Automation; before it nothing is announced there).
uia_listen_check() {
    local status=0
    wait "$uia_listener" || status=$?
    if grep -q 'AddNotificationEventHandler failed: HRESULT 0x80004001' "$scratch/listen"; then
        echo "UI Automation: notifications not checked: this system's client does not implement" \
            "AddNotificationEventHandler (E_NOTIMPL)"
    elif ((status == 0)); then
        [[ "$(sed -n 's/^notification\t//p' "$scratch/listen")" == "$1" ]] ||
            fail "the notification was not \"$1\": $(cat "$scratch/listen")"
        echo "UI Automation: a notification speaks \"$1\""
    elif ((status == 3)) && [[ "$(printf '%s\n' 6.8 "$2" | sort -V | head -1)" != 6.8 ]]; then
        echo "UI Automation: no notification, as none is sent before Qt 6.8 (Qt $2)"
    else
        fail "listening for the notification: $(cat "$scratch/listen")"
    fi
}

# The help window's text is read as one page, from its first sentence.
uia_check_help() {
    uia_tree ヘルプ || return 0
    grep -qF 'Kanabell は、ローマ字のパスワードを作成します。' "$scratch/tree" ||
        fail "UI Automation shows no help text in the help window: $(cut -c1-200 "$scratch/tree")"
    echo "UI Automation: the help window's text is readable"
}
