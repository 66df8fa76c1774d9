#pragma once

#include "platform/Setting.h"

#include <QWidget>

#include <functional>

class Defaults;
class PillLabel;
class QLabel;

// The card at the top of the hub's chat page that tells what is new: three
// lines, two with a button, and "Got it", which hides it for good.
class WhatsNewCard : public QWidget {
    Q_OBJECT
public:
    // The user dismissed the card.
    static constexpr Setting<bool> seenKey{"yenilikler-1.0", false};

    struct Actions {
        std::function<void()> pickLanguage; // the settings page
        std::function<void()> tryIt;        // fills the chat's field
    };

    WhatsNewCard(Defaults& settings, Actions actions, QWidget* parent = nullptr);

    // The example request "Try it" puts into the field.
    static QString slidesExample();

    PillLabel* gotItButton() const { return m_gotIt; }
    PillLabel* languageButton() const { return m_language; }
    PillLabel* tryButton() const { return m_try; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();

    Defaults& m_settings;
    Actions m_actions;
    QLabel* m_title = nullptr;
    PillLabel* m_gotIt = nullptr;
    QLabel* m_lines[3] = {};
    PillLabel* m_language = nullptr;
    PillLabel* m_try = nullptr;
};
