#pragma once

#include "system/AppLoad.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class RoundButton;

// One open app on the machine page: its tick box, icon, name and figures
// over a bar of its memory, and the cross that asks to quit it. A click
// anywhere else on the row ticks or unticks it.
class AppRow : public QWidget {
    Q_OBJECT
public:
    explicit AppRow(QWidget* parent = nullptr);

    // `fraction`: its memory as a share of the largest app's.
    void set(const AppLoad& load, const QString& figures, double fraction, bool ticked);
    const AppLoad& load() const { return m_load; }
    QString figures() const { return m_figures; }
    bool ticked() const { return m_ticked; }
    bool hasIcon() const { return !m_icon.isNull(); }
    // The width of the memory bar drawn for a stack `width` wide.
    static double barWidth(double width, double fraction);

    // Quitting needs a polite close request the desktop can carry; without
    // one the cross is off and says why.
    void setQuitAllowed(bool allowed, const QString& reason);
    RoundButton* quitButton() const { return m_quit; }

    std::function<void()> onToggle;
    std::function<void()> onQuit;

    QSize sizeHint() const override { return {360, 37}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AppLoad m_load;
    QString m_figures;
    double m_fraction = 0;
    bool m_ticked = false;
    QIcon m_icon;
    QString m_iconName;
    RoundButton* m_quit;
};
