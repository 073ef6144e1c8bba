#pragma once

#include <QString>

#include <memory>
#include <optional>

// Where Kanabell puts passwords for pasting elsewhere.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces the clipboard's whole content with `text`. Returns the reason on failure.
    [[nodiscard]] virtual std::optional<QString> setText(const QString &text) = 0;
};

// The desktop's clipboard, shared with every other program.
std::unique_ptr<Clipboard> createSystemClipboard();
