#pragma once

#include <QAccessibleWidget>

// What a screen reader sees of a text field or box: its text, caret and selection, the piece of
// text at an offset, and edits unless the widget is read-only. The toolkit's own text handling
// can loop for ever on a word query (see AccessibleFactory.cpp); this one answers from
// TextBoundaries. Subclasses give the widget's text and caret.
class AccessibleText : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    using QAccessibleWidget::QAccessibleWidget;

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    int selectionCount() const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

protected:
    // The text with one code unit per caret position, line breaks as '\n'.
    virtual QString wholeText() const = 0;
    virtual bool isReadOnly() const = 0;
    // The selection as [start, end); empty when nothing is selected.
    virtual void selectedRange(int *start, int *end) const = 0;
    virtual void replaceRange(int start, int end, const QString &text) = 0;

private:
    int resolved(int offset) const; // -2 asks for the caret, as the toolkit's own does
};
