#pragma once

#include "daily/WeekReport.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class Clipboard;
class Opener;
class QKeyEvent;
class QPainter;
class SymbolButton;

// The weekly report card's window: the painted card above a bar that saves
// it as a picture in Downloads and, once saved, shows the picture in the file
// manager or puts it on the clipboard. One window is reused: every opening
// hands it a fresh report, and nothing is saved yet.
class WeekReportView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 640;
    // Two pixels per point: the 420-point card is 840 pixels wide.
    static constexpr int kImageScale = 2;

    WeekReportView(std::shared_ptr<Opener> opener, std::shared_ptr<Clipboard> clipboard, QWidget* parent = nullptr);

    void setReport(const WeekReport& report);
    const WeekReport& report() const { return m_report; }

    // The card alone: painted into `width` from the painter's origin (no
    // painter: only measured); returns its height.
    static double paintCard(QPainter* painter, const WeekReport& report, double width = kWidth,
                            double minHeight = 0);
    static QImage cardImage(const WeekReport& report);
    // Writes the card's picture to Downloads, whole or not at all, under a
    // free name (never over a file or link there); the file, or none.
    std::optional<QString> saveImage();
    // What the save button last wrote; none after every opening.
    const std::optional<QString>& saved() const { return m_saved; }

    SymbolButton* saveButton() const { return m_save; }
    SymbolButton* revealButton() const { return m_reveal; }
    SymbolButton* shareButton() const { return m_share; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Esc closes the card, as it would a dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setSaved(const std::optional<QString>& file);

    std::shared_ptr<Opener> m_opener;
    std::shared_ptr<Clipboard> m_clipboard;
    WeekReport m_report;
    std::optional<QString> m_saved;
    QWidget* m_bar = nullptr;
    SymbolButton* m_reveal = nullptr;
    SymbolButton* m_share = nullptr;
    SymbolButton* m_save = nullptr;
};
