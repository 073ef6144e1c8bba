#pragma once

class QString;

// Hands a copy to a clipboard manager of the session that takes passwords through an interface
// of its own and never writes them to its history on disk (GPaste's password items); that
// manager then holds the clipboard with the text. Managers that only read the clipboard keep
// every copy they see, marked or not, so none of them may see it. Returns whether one took it
// and the clipboard now holds the text; false where no such manager runs.
[[nodiscard]] bool handedToPasswordAwareManager(const QString &text);
