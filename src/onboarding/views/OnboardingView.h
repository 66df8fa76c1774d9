#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class Defaults;
class QPushButton;
class QVBoxLayout;

// The card of the first-run welcome window: a greeting, the promise that no
// file is ever deleted, the interface language, checks of what the monster
// can reach (the Desktop folder and the desktop's icon spots), the AI (with
// the AI switch on and no built-in service), the screenshot choice and the start button. It decides
// nothing: every effect goes through the four functions its host hands in.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    using Probe = std::function<void(std::function<void(bool)> done)>;

    OnboardingView(Defaults& settings, bool ai, Probe checkDesktop, Probe checkIcons,
                   std::function<void()> openAISettings, std::function<void(bool autoScreenshots)> finish,
                   QWidget* parent = nullptr);

    // Not probed yet, reachable, or not.
    std::optional<bool> desktopOK() const { return m_desktopOK; }
    std::optional<bool> iconsOK() const { return m_iconsOK; }
    bool autoScreenshots() const { return m_autoScreenshots; }

    // The text of a reach button in a state.
    static QString permissionText(const QString& title, std::optional<bool> state);

    static constexpr int kWidth = 480;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Builds the card anew in the interface language, keeping the state.
    void rebuild();
    QWidget* greeting();
    QWidget* promise();
    // `narrow` content keeps its own width; other content takes the row's.
    QWidget* step(int number, const QString& title, QWidget* content, bool narrow = false);
    QWidget* permissions();
    QPushButton* permission(const QString& name, const QString& title, std::optional<bool> state,
                            const Probe& probe, std::optional<bool> OnboardingView::*into);
    void start();
    // The AI's step: only while an AI has to be connected.
    bool aiStep() const;

    Defaults& m_settings;
    const bool m_ai;
    Probe m_checkDesktop;
    Probe m_checkIcons;
    std::function<void()> m_openAISettings;
    std::function<void(bool)> m_finish;
    std::optional<bool> m_desktopOK;
    std::optional<bool> m_iconsOK;
    bool m_autoScreenshots = true;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
