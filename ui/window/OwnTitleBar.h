#pragma once

#include <QWidget>

class QApplication;

// Where the toolkit would draw a window's title bar itself (a Wayland desktop that draws none:
// GNOME, Weston), the program draws its own instead. The toolkit's title bar always offers a
// maximise button, and a fixed-size window that asks to be maximised breaks the Wayland
// protocol: the compositor ends the program. This one offers only what the window allows
// (minimise, close) and moves the window when dragged; a double click does nothing.
void drawOwnTitleBarsWhereNeeded(QApplication &application);

// The strip itself, across the top of a window, above its menu bar.
class OwnTitleBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OwnTitleBar)

public:
    static constexpr int barHeight = 28;

    explicit OwnTitleBar(QWidget *window);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
