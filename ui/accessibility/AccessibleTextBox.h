#pragma once

#include "AccessibleText.h"

#include <QPlainTextEdit>

// A multi-line box (QPlainTextEdit) as a screen reader sees it. A read-only box whose text
// cannot be interacted with is a page of text to read: static text named by its text, as a label
// is, so that it is read with the window that holds it; and read still where its panel is
// disabled to keep the keyboard and the mouse out.
class AccessibleTextBox final : public AccessibleText {
public:
    explicit AccessibleTextBox(QPlainTextEdit *box);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

protected:
    QString wholeText() const override;
    bool isReadOnly() const override;
    void selectedRange(int *start, int *end) const override;
    void replaceRange(int start, int end, const QString &text) override;

private:
    QPlainTextEdit *box() const;
    bool isPageToRead() const;
};
