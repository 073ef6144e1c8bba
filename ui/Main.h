#pragma once

#include "platform/Platform.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class TMainForm;
}

// The main window: hiragana in, romaji password out, and the running list of entries.
class TMainForm final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMainForm)

public:
    explicit TMainForm(Platform platform, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The confirmation box's whole text, lines joined by CR LF as it is saved.
    QString resultText() const;

private:
    void MakeRomajiBtnClick();
    void ExitMenuClick();
    void FormShow();

    // Adds an entry (lines ended by CR LF) to the confirmation box the way a line is added
    // to a list box's lines: an empty last line takes the entry plus one more line break;
    // text the user left on the last line is ended with a line break first.
    void appendToResultMemo(const QString &entry);

    void centreOnScreen();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    std::unique_ptr<Ui::TMainForm> ui;
    Platform m_platform;
    bool m_shownOnce = false;
};
