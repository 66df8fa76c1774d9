#include "onboarding/views/FeedbackShell.h"

#include "base/Lang.h"
#include "main/views/ShellParts.h"
#include "onboarding/CrashReporter.h"
#include "onboarding/views/FeedbackView.h"
#include "platform/MainThread.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

FeedbackShell::FeedbackShell(ShellParts& parts, std::function<QString()> logFile, QObject* parent)
    : QObject(parent)
    , reportsFolder(CrashReporter::reportsFolder())
    , m_parts(parts)
    , m_logFile(std::move(logFile))
{
    m_parts.onRun("feedback", [this] { openFeedback(); });
    m_parts.addAction("openFeedback", [this](QAction*) { openFeedback(); });
}

FeedbackShell::~FeedbackShell()
{
    delete m_window;
}

void FeedbackShell::openFeedback()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // Closing from the title bar only hides the window, form and all; the
    // form's own close button drops it, so the next opening starts afresh.
    auto* window =
        new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(L("Geri bildirim", "Feedback"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FeedbackView(
        guarded(this,
                [this](const QString& text, const QString& name, bool includeLog, const FeedbackView::Done& done) {
                    sendFeedback(text, name, includeLog, done);
                }),
        guarded(this, [this] {
            if (!m_window)
                return;
            QWidget* w = m_window;
            m_window = nullptr;
            w->close();
            w->deleteLater();
        })));
    // 440 by 420, taller only when a long answer needs the room.
    window->setFixedWidth(440);
    window->resize(440, 420);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    m_window = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void FeedbackShell::sendFeedback(const QString& text, const QString& name, bool includeLog, FeedbackSender::Done done)
{
    const FeedbackSender::Setup setup{m_parts.prompter(), m_parts.desktop().clipboard.get(),
                                      m_logFile ? m_logFile() : QString()};
    FeedbackSender::send(setup, text, name, includeLog, std::move(done));
}

void FeedbackShell::checkCrashes()
{
    const CrashReporter::Setup setup{m_parts.settings(), m_parts.prompter(), m_parts.timers(), this, reportsFolder,
                                     m_parts.now()};
    CrashReporter::checkOnLaunch(setup, [](const QString& digest) { CrashReporter::post(digest); });
}
