/*
 * Shows the saved AI connections and lets the user test, choose, edit, remove and add them, and
 * pick the language. The constructor builds the fixed widgets without most of their texts;
 * retranslate fills those in and ends in refresh, which sets what is visible and rebuilds the rows
 * from the store. User actions go to the store, whose changed signal leads back to refresh. The
 * edit card is the page's own state: while it is open, the presets and notes make way for it.
 */
#include "ai/views/AISettingsView.h"

#include "ai/AIPreset.h"
#include "ai/AIServer.h"
#include "ai/Connections.h"
#include "ai/views/ConnectionEditor.h"
#include "ai/views/ConnectionRow.h"
#include "ai/views/PageText.h"
#include "base/Lang.h"
#include "frame/LaunchDefaults.h"
#include "platform/Defaults.h"
#include "ui/Panel.h"
#include "ui/FlowLayout.h"
#include "ui/MenuBox.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// In seconds, like the store's clock: a probe older than this is repeated when the page is shown.
constexpr double kStaleSeconds = 600;

} // namespace

AISettingsView::AISettingsView(Connections& links, ChatLink chat, QWidget* parent)
    : QWidget(parent)
    , m_links(links)
    , m_chat(std::move(chat))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(16, 12, 16, 12);
    m_column->setSpacing(10);

    m_empty = PageText::note(QString());
    m_column->addWidget(m_empty);

    m_listBlock = new QWidget;
    auto* list = new QVBoxLayout(m_listBlock);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    auto* header = new QHBoxLayout;
    m_listCaption = PageText::caption(QString());
    header->addWidget(m_listCaption, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_testAll = Pill{Palette::surface(), Palette::ink(), true}.makeBody(QString());
    connect(m_testAll, &QAbstractButton::clicked, this, [this] { m_links.testAll(); });
    header->addWidget(m_testAll, 0, Qt::AlignVCenter);
    list->addLayout(header);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(10);
    list->addLayout(m_rows);
    m_column->addWidget(m_listBlock);

    // A column of its own, so that edit can put the card at index 0, above the locked note and the
    // presets.
    m_lower = new QVBoxLayout;
    m_lower->setSpacing(10);
    m_locked = PageText::note(QString());
    m_lower->addWidget(m_locked);
    m_presetBlock = new QWidget;
    auto* presets = new QVBoxLayout(m_presetBlock);
    presets->setContentsMargins(0, 0, 0, 0);
    presets->setSpacing(10);
    m_addCaption = PageText::caption(QString());
    presets->addWidget(m_addCaption);
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(grid, 6);
    for (const AIPreset& preset : AIPreset::all()) {
        // The easiest one, free, stands out.
        const bool recommended = preset.id == QLatin1String("gemini");
        PillLabel* b = Pill{recommended ? Palette::lavender() : Palette::surface(),
                            recommended ? Palette::bottom() : Palette::ink(), true}
                           .makeBody(preset.title);
        // The id is the lasting link between button and preset: retranslate finds the button by it
        // when the title changes.
        b->setObjectName(preset.id);
        b->setMinimumWidth(100);
        // The factory is copied into the handler and runs at each click, so every click starts
        // from a newly made connection.
        connect(b, &QAbstractButton::clicked, this, [this, make = preset.make] { edit(make()); });
        flow->addWidget(b);
        m_presets.append(b);
    }
    presets->addWidget(grid);
    m_lower->addWidget(m_presetBlock);
    m_column->addLayout(m_lower);

    auto* language = new QHBoxLayout;
    language->setSpacing(8);
    m_languageCaption = PageText::caption(QString());
    language->addWidget(m_languageCaption, 0, Qt::AlignVCenter);
    m_language = new MenuBox;
    m_language->setObjectName(QLatin1String(Lang::key));
    m_language->setFixedWidth(200);
    m_language->addItem(QString(), QStringLiteral("auto"));
    for (const Lang::Language& lang : Lang::all())
        m_language->addItem(lang.name, lang.code);
    // findData gives -1 for a stored code that is not in the list; max turns that into 0, the
    // "auto" entry.
    m_language->setCurrentIndex(
        std::max(0, m_language->findData(LaunchDefaults::language.read(m_links.settings()))));
    // activated fires for a choice by the user, not for setCurrentIndex above, so building the
    // page neither rewrites the setting nor resets the chat.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        LaunchDefaults::language.write(m_links.settings(), m_language->itemData(index).toString());
        // reset is optional, and calling an empty std::function would throw.
        if (m_chat.reset)
            m_chat.reset();
    });
    language->addWidget(m_language, 0, Qt::AlignVCenter);
    language->addStretch(1);
    m_column->addSpacing(4);
    m_column->addLayout(language);
    m_column->addStretch(1);

    connect(&m_links, &Connections::changed, this, [this] { refresh(); });
    // Comes last because it touches nearly all the widgets made above, and its refresh gives the
    // page its first rows.
    retranslate();
}

void AISettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The page's own texts in the language of the moment; the rows are made anew.
void AISettingsView::retranslate()
{
    m_empty->setText(L("Henüz bağlı yapay zekâ yok. Aşağıdan birini ekle; en kolayı ve bedava olanı Gemini.",
                       "No AI connected yet. Add one below; Gemini is the easiest and free."));
    m_listCaption->setText(L("BAĞLI YAPAY ZEKÂLAR", "CONNECTED AI"));
    m_testAll->setText(L("Hepsini dene", "Test all"));
    m_locked->setText(L("Nomlet kendi yapay zekâsıyla çalışır; ayrıca bir şey bağlaman ya da anahtar girmen gerekmez.",
                        "Nomlet runs on its own AI; there's nothing extra to connect and no key to enter."));
    m_addCaption->setText(L("YENİ BAĞLANTI EKLE", "ADD A CONNECTION"));
    // Presets are asked for again so their titles come in the current language, then matched to
    // the existing buttons by id.
    for (const AIPreset& preset : AIPreset::all())
        for (PillLabel* b : std::as_const(m_presets))
            if (b->objectName() == preset.id) {
                b->setText(preset.title);
                // A new text can need another width; this makes the layout ask for the size again.
                b->updateGeometry();
            }
    m_languageCaption->setText(L("DİL", "LANGUAGE"));
    // Item 0 is the "auto" entry the constructor added first; the other entries keep the names
    // they were added with.
    m_language->setItemText(0, L("Bilgisayara göre", "Same as the computer"));
    m_testAll->updateGeometry();
    refresh();
}

std::optional<AIConnection> AISettingsView::editing() const
{
    if (!m_editor)
        return std::nullopt;
    return m_editor->editing();
}

ConnectionEditor* AISettingsView::editor() const
{
    return m_editor;
}

QList<ConnectionRow*> AISettingsView::rows() const
{
    // Read from the layout, which refresh empties at once, so rows waiting for deletion are not
    // included. The pointers hold only until the next refresh.
    QList<ConnectionRow*> out;
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto* row = qobject_cast<ConnectionRow*>(m_rows->itemAt(i)->widget()))
            out.append(row);
    return out;
}

void AISettingsView::edit(const AIConnection& c)
{
    if (m_editor) {
        // A card waiting for its probe is not thrown away under it.
        if (m_editor->saving())
            return;
        // deleteLater acts once control is back in the event loop, so the old card is hidden now
        // or both would show for a moment.
        m_editor->hide();
        m_editor->deleteLater();
    }
    m_editor = new ConnectionEditor(c, m_links, m_chat);
    connect(m_editor, &ConnectionEditor::closed, this, [this] { closeEditor(); });
    // Inserting the card also gives it this page as parent, since it was created without one.
    m_lower->insertWidget(0, m_editor);
    refresh();
}

void AISettingsView::closeEditor()
{
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
        // The QPointer would clear itself only when the card is really destroyed; without this,
        // the refresh below would still count it as open.
        m_editor = nullptr;
    }
    refresh();
}

void AISettingsView::use(const AIConnection& c)
{
    // The store changes first, so the chat is told once the new choice is in place.
    m_links.activate(c);
    m_chat.fresh();
}

void AISettingsView::remove(const AIConnection& c)
{
    m_links.remove(c);
    m_chat.fresh();
}

void AISettingsView::refresh()
{
    const QList<AIConnection>& list = m_links.list();
    // An open card hides the empty note, the locked note and the presets; the list of connections
    // stays.
    const bool editing = bool(m_editor);
    const bool locked = AIServer::locked();
    m_empty->setVisible(list.isEmpty() && !editing);
    m_listBlock->setVisible(!list.isEmpty());
    // One probe still running is enough to disable the button; the next changed signal after the
    // last one ends enables it again.
    m_testAll->setEnabled(m_links.testing().isEmpty());
    m_locked->setVisible(!editing && locked);
    m_presetBlock->setVisible(!editing && !locked);

    // Rows go later: one of them may be the sender of this change.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over the layout item, and deleting it leaves its widget alone, which is why
        // the widget is dealt with separately.
        delete item;
    }
    for (const AIConnection& c : list) {
        ConnectionRow::Actions actions;
        // The actions copy the connection, because they can run after the store's list has
        // changed.
        actions.use = [this, c] { use(c); };
        actions.edit = [this, c] { edit(c); };
        actions.test = [this, c] { m_links.test(c); };
        // When locked, the action stays an empty function, so the row is given no way to remove
        // its connection.
        if (!locked)
            actions.remove = [this, c] { remove(c); };
        m_rows->addWidget(new ConnectionRow(c, c.id == m_links.activeID(), m_links.testing().contains(c.id), actions));
    }
}

void AISettingsView::probeStale()
{
    // A copy, so the loop stays valid if test changes the store's list on the way.
    const QList<AIConnection> list = m_links.list();
    const double now = m_links.now();
    // With now at 1000, a probe at 400 is exactly 600 s old and is left alone, while one at 399 is
    // repeated.
    for (const AIConnection& c : list)
        if (!c.checked || now - *c.checked > kStaleSeconds)
            m_links.test(c);
}

void AISettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    probeStale();
}
