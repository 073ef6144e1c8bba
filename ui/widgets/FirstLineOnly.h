#pragma once

#include <QValidator>

// Keeps a single-line field to one line, as a single-line edit of the system does: text that
// comes in with line breaks (a paste, a drop, a middle click, an input method's commit) is
// taken up to its first break, and the caret stands where that text now ends.
class FirstLineOnly final : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &text, int &caret) const override;
};
