#include "privacy/views/PrivacyShell.h"

#include "base/Lang.h"
#include "main/views/ShellParts.h"
#include "platform/MainThread.h"
#include "privacy/views/PrivacyView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

PrivacyShell::PrivacyShell(ShellParts& parts, std::function<QStringList()> bellyPaths, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_bellyPaths(std::move(bellyPaths))
{
    m_parts.onRun("privacy", [this] { openPrivacy(); });
}

PrivacyShell::~PrivacyShell()
{
    delete m_window;
}

void PrivacyShell::openPrivacy()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // A dialog window: it stacks above the monster, as its owner.
    auto* window = new QWidget(nullptr, Qt::Dialog);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(L("Gizli dosyalar", "Private files"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new PrivacyView(
        guarded(this, [this] {
            if (!m_window)
                return;
            QWidget* w = m_window;
            m_window = nullptr;
            w->close();
            w->deleteLater();
        }),
        m_parts.sharedPrompter(), [paths = m_bellyPaths] { return paths ? paths() : QStringList(); });
    layout->addWidget(view);
    window->resize(480, 560);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    m_window = window;
    window->show();
    window->raise();
    window->activateWindow();
}
