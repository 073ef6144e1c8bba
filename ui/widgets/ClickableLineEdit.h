#pragma once

#include <QLineEdit>

// A line edit that reports a click: the left button pressed and released on the field. It
// shows text that the program sets and takes none from outside: no paste by any button, key or
// menu, and no drop, whether or not it is read-only at the time.
class ClickableLineEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit ClickableLineEdit(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool m_pressed = false;
};
