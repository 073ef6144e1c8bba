#pragma once

class QClipboard;

// Whether the window system really took what was just put on `clipboard`.
//
// A Wayland compositor may drop a copy without a word: one made without a recent input event
// of this program, or overtaken by a newer copy elsewhere. The toolkit still counts the
// clipboard as ours then. What the compositor does tell is every new clipboard content, to
// the window that has the keyboard focus; so while one of ours has it, the answer waits
// (briefly, keys and clicks held back) for that news. Without the focus, and on other window
// systems, where taking the clipboard is known at once, it returns at once.
[[nodiscard]] bool clipboardTakenBySession(QClipboard &clipboard);
