#pragma once

#include <QWidget>

class Companion;
class QLabel;
class SymbolButton;

// One line about the companion for the top of a panel: the level and its
// name, a thin bar towards the next level, the streak, a note while this
// week's streak freeze is unspent, and the weekly report button. It keeps
// nothing: every showing reads the companion afresh.
class CompanionStrip : public QWidget {
    Q_OBJECT
public:
    explicit CompanionStrip(Companion& companion, QWidget* parent = nullptr);

    // Raised each time the strip comes on screen and reads the companion.
    int tick() const { return m_tick; }
    // Reads the companion now.
    void refresh();

    QLabel* levelLabel() const { return m_level; }
    QLabel* flameLabel() const { return m_flame; }
    QLabel* iceLabel() const { return m_ice; }
    SymbolButton* reportButton() const { return m_button; }
    QWidget* bar() const { return m_bar; }
    // The filled part of the bar: never narrower than its stub.
    double barFill() const;
    static constexpr double kBarStub = 6;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_level;
    QLabel* m_flame;
    QLabel* m_ice;
    QWidget* m_bar;
    SymbolButton* m_button;
    double m_progress = 0;
    int m_tick = 0;
    Companion& m_companion;
};
