/*
 * Shows the state of the privacy shield and lets the user change it. The constructor builds the
 * fixed frame once; refresh() then copies the shield's state into members, gathers the files with
 * private-looking names and rebuilds the three lists from those copies. Folder, unlock and lock
 * handlers change the shield first and call refresh() afterwards, so rows are not edited in place.
 * Steps that lower protection go through the prompter and do nothing without one, while raising it
 * needs no question.
 */
#include "privacy/views/PrivacyView.h"

#include "base/Lang.h"
#include "base/Monster.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "privacy/Privacy.h"
#include "ui/Draw.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <unicode/udat.h>

#include <algorithm>

namespace {

// In pixels; rebuildFound() caps the list at this height and lets it scroll beyond.
constexpr int kFoundListMaxHeight = 150;

// Taken from the widget's palette and not fixed, so muted text suits light and dark themes alike.
QColor secondary(const QWidget* widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

// Muting replaces only the WindowText role on a copy of the palette; the other roles stay as they
// were.
QLabel* label(const QString& text, int pixels, bool muted, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setFont(Draw::font(pixels));
    if (muted) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, secondary(l));
        l->setPalette(p);
    }
    return l;
}

QLabel* wrapping(const QString& text, int pixels)
{
    QLabel* l = label(text, pixels, true);
    l->setWordWrap(true);
    return l;
}

QLabel* symbol(const QString& glyph, const QColor& colour)
{
    auto* l = new QLabel(glyph);
    l->setFont(Draw::font(12));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// One line, shortened in the middle to the width it gets; text() stays whole.
class MiddleElidedLabel : public QLabel {
public:
    // The expanding policy makes the label take a row's spare width, which pushes the button after
    // it to the right edge.
    MiddleElidedLabel(const QString& text, int pixels)
        : QLabel(text)
    {
        setFont(Draw::font(pixels));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // A plain QLabel asks for the width of its whole text. With a minimum width of 0 a long path
    // can shrink and be elided instead of pushing its row's button out of view.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        // Elided at paint time against the current width, so resizing the window needs no extra
        // handling and text() can still be read in full.
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

// The path, when given, is kept as a property so that buttons sharing one object name can be told
// apart. Auto-default is off so that Enter in a dialog does not press a button the user did not
// choose.
QPushButton* button(const QString& text, const QString& name, const QString& path = {})
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!path.isEmpty())
        b->setProperty("path", path);
    return b;
}

// A titled group: the title over a framed box whose layout is returned.
QWidget* group(const QString& title, const QString& name, int spacing, QVBoxLayout** content)
{
    // The box has no parent yet; the caller must put it in a layout, which then owns it. The
    // layout handed back through content belongs to the inner frame, so whatever is added there is
    // framed below the title.
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    QLabel* heading = label(title, 12, false);
    heading->setFont(Draw::font(12, QFont::DemiBold));
    outer->addWidget(heading);

    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    *content = new QVBoxLayout(frame);
    (*content)->setContentsMargins(8, 8, 8, 8);
    (*content)->setSpacing(spacing);
    outer->addWidget(frame);
    return box;
}

// Takes every row out at once; rows whose button is being clicked are
// deleted later, once that click has finished.
void clearRows(QVBoxLayout* layout)
{
    // takeAt() hands over the layout item, and deleting that does not delete its widget, so the
    // two are released separately. The widget is detached at once, so it no longer counts as a
    // child, but it must survive until the event loop runs again: a click on "Lock again" reaches
    // this loop through lockAgain() and refresh() while that button is still emitting its signal.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

// The row owns the widgets once they are in its layout. The trailing button ends up at the right
// edge only if one of the leading widgets expands.
QWidget* row(std::initializer_list<QWidget*> leading, QWidget* trailing)
{
    auto* r = new QWidget;
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (QWidget* w : leading)
        h->addWidget(w);
    h->addWidget(trailing);
    return r;
}

// Rows added while the view is on screen would stay hidden until the next
// event loop pass and count as empty for size hints; show them now.
void addRow(QVBoxLayout* layout, QWidget* w)
{
    // The layout has to come first because it gives the widget its parent; a widget shown without
    // a parent would open as a window of its own.
    layout->addWidget(w);
    w->show();
}

// Comparing QStrings directly goes by UTF-16 units, where surrogate pairs sort below U+E000 to
// U+FFFF. U+1F600 is stored as D83D DE00 and would come before U+FF01; compared as whole code
// points it comes after.
bool codePointLess(const QString& a, const QString& b)
{
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace

PrivacyView::PrivacyView(Privacy& shield, std::function<void()> close, std::shared_ptr<Prompter> prompter,
                         std::function<QStringList()> bellyPaths, QWidget* parent)
    : QWidget(parent)
    , m_shield(shield)
    , m_close(std::move(close))
    , m_prompter(std::move(prompter))
    , m_bellyPaths(std::move(bellyPaths))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With sideways scrolling off and the body resizable, the content is held to the window's
    // width, so long texts wrap and paths are elided.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);
    scroll->setWidget(body);

    // Header.
    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    QLabel* title = label(L("Gizli dosyalar", "Private files"), 20, false);
    title->setFont(Draw::font(20, QFont::Bold));
    header->addWidget(title);
    header->addWidget(wrapping(
        L("Banka, kredi kartı, şifre, pasaport ve kimlik belgeleri yapay zekâya gitmez: ne içi ne adı. "
          "Nomlet onlara kendiliğinden dokunmaz. Bütün kontroller bilgisayarının içinde yapılır.",
          "Bank, credit card, password, passport and ID documents never go to the AI: neither their content "
          "nor their names. Nomlet never touches them on its own. All checks happen on your computer."),
        12));
    stack->addLayout(header);

    m_switch = new QCheckBox(L("Gizlilik kalkanı açık", "Privacy shield on"));
    m_switch->setObjectName(QStringLiteral("shield"));
    m_switch->setFont(Draw::font(13, QFont::DemiBold));
    // clicked, unlike toggled, is emitted for the user's action only. The setChecked() calls in
    // refresh() and switchClicked() therefore do not bring up the questions again.
    connect(m_switch, &QCheckBox::clicked, this, &PrivacyView::switchClicked);
    stack->addWidget(m_switch);

    // Protected folders.
    QVBoxLayout* folders = nullptr;
    stack->addWidget(group(L("Korunan klasörler", "Protected folders"), QStringLiteral("foldersGroup"), 6, &folders));
    // The rows get a layout of their own inside the group, so that clearRows() empties it without
    // taking the add button below.
    m_folderRows = new QVBoxLayout;
    m_folderRows->setSpacing(6);
    folders->addLayout(m_folderRows);
    QPushButton* add = button(L("+ Klasör ekle", "+ Add folder"), QStringLiteral("addFolder"));
    connect(add, &QPushButton::clicked, this, &PrivacyView::addFolders);
    folders->addWidget(add, 0, Qt::AlignLeft);

    // Files that look private.
    QVBoxLayout* found = nullptr;
    stack->addWidget(
        group(L("Hassas görünen dosyalar", "Files that look private"), QStringLiteral("foundGroup"), 6, &found));
    found->addWidget(wrapping(
        L("Masaüstü, Belgeler, İndirilenler ve karındaki dosyalardan adına göre bulundu. İçeriğe göre kontrol "
          "ayrıca, yapay zekâya gönderilmeden hemen önce yapılır.",
          "Found by name on your Desktop, Documents, Downloads and in the belly. A content check also runs right "
          "before anything would be sent to the AI."),
        11));
    m_noneFound = label(L("Şu an bulunan yok.", "None found right now."), 12, false);
    m_noneFound->setObjectName(QStringLiteral("noneFound"));
    found->addWidget(m_noneFound);
    m_foundScroll = new QScrollArea;
    m_foundScroll->setObjectName(QStringLiteral("foundList"));
    m_foundScroll->setFrameShape(QFrame::NoFrame);
    m_foundScroll->setWidgetResizable(true);
    m_foundScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_foundScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Its height is set from its rows; it must not take the window's spare height.
    m_foundScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_foundRows = new QVBoxLayout;
    m_foundRows->setSpacing(4);
    // Nested for the same reason as the folder rows: clearing them leaves the stretch, which keeps
    // a short list at the top.
    listLayout->addLayout(m_foundRows);
    listLayout->addStretch();
    m_foundScroll->setWidget(list);
    found->addWidget(m_foundScroll);

    // Unlocked files.
    m_unlockedGroup =
        group(L("Kilidi açık dosyalar", "Unlocked files"), QStringLiteral("unlockedGroup"), 4, &m_unlockedRows);
    // This group holds nothing but rows, so its content layout serves directly as m_unlockedRows
    // and can be cleared whole.
    stack->addWidget(m_unlockedGroup);

    // Footer.
    auto* footer = new QHBoxLayout;
    footer->addWidget(wrapping(L("Nomlet hiçbir tanıma yöntemiyle %100 emin olamaz; önemli klasörlerini yukarıdan "
                                 "kendin de ekle.",
                                 "No detection is 100% certain; add your important folders above as well."),
                               10),
                      1, Qt::AlignVCenter);
    QPushButton* closeButton = button(L("Kapat", "Close"), QStringLiteral("close"));
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    footer->addWidget(closeButton, 0, Qt::AlignVCenter);
    stack->addLayout(footer);
    stack->addStretch();

    // Has to come last, since it fills widgets and layouts created above.
    refresh();
}

// Takes a fresh snapshot of the shield before any widget is touched, so the switch and all three
// lists are drawn from the same reading. It does not change the shield and may be called at any
// time after construction.
void PrivacyView::refresh()
{
    Privacy& shield = m_shield;
    m_enabled = shield.enabled();
    m_folders = shield.folders();
    m_unlocked = shield.unlocked();

    QStringList places;
    for (const QString& folder : {Paths::desktop(), Paths::documents(), Paths::downloads()}) {
        // XDG user folders may coincide (an unset one is the home itself);
        // list each folder once.
        const QString clean = Privacy::standardized(folder);
        if (!clean.isEmpty() && !places.contains(clean))
            places.append(clean);
    }
    m_found = collect(places, m_bellyPaths ? m_bellyPaths() : QStringList(), m_shield);

    m_switch->setChecked(m_enabled);
    rebuildFolders();
    rebuildFound();
    rebuildUnlocked();
}

// Judges files by name alone and opens none of them. Folders are listed one level deep, without
// descending; the extra paths join afterwards and skip the hidden-name test, but pass the same
// name and unlock checks as the rest.
QStringList PrivacyView::collect(const QStringList& folders, const QStringList& extra, const Privacy& shield)
{
    QStringList candidates;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Folders, packages, links and special files are items too; hidden
        // ones (a leading dot) are not.
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            if (!name.startsWith(QLatin1Char('.')))
                candidates.append(dir.filePath(name));
        }
    }
    candidates += extra;

    QStringList kept;
    for (const QString& path : candidates) {
        if (Privacy::sensitiveName(Paths::lastComponent(path)) && !shield.isUnlocked(path))
            kept.append(path);
    }

    // Numeric mode compares runs of digits as numbers, so "kart2.pdf" comes before "kart10.pdf";
    // the language's own rules place letters such as ç and ş.
    QCollator collator(Lang::locale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Only the last component is compared. Stable sorting keeps files of the same name in
    // candidate order: by folder as passed in, then the extra paths.
    std::stable_sort(kept.begin(), kept.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(Paths::lastComponent(a), Paths::lastComponent(b)) < 0;
    });
    return kept;
}

// Works on the text of the paths only, so both must be written in the same form. With home
// /home/al, /home/al/Belgeler becomes ~/Belgeler, while /home/alice/x comes back unchanged.
QString PrivacyView::tildePath(const QString& path, const QString& home)
{
    // Only the home folder itself or what lies below it: /home/al must not
    // turn /home/alice into ~ice.
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    // mid() starts at the slash that follows home, so the result reads ~/… without adding one.
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// Formats through ICU in the program's language, and falls back to Qt's short format if ICU cannot
// open the format or the text does not fit the buffer.
QString PrivacyView::momentText(double secondsSince1970)
{
    const QByteArray locale = Lang::locale().name().toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes the time style first and the date style second: a short time with a medium date.
    // The null zone means the default time zone, and no pattern is needed with these styles.
    UDateFormat* format = udat_open(UDAT_SHORT, UDAT_MEDIUM, locale.constData(), nullptr, -1, nullptr, -1, &status);
    if (U_SUCCESS(status)) {
        UChar buffer[128];
        // ICU counts in milliseconds, hence the factor 1000. The return value is the length the
        // text needs, even when that is more than 128.
        const int32_t length = udat_format(format, secondsSince1970 * 1000.0, buffer, 128, nullptr, &status);
        udat_close(format);
        // A text of exactly 128 units fills the buffer without a terminator, which ICU reports as
        // a warning and still counts as success. The string is therefore built from the length and
        // not from a closing zero.
        if (U_SUCCESS(status) && length <= 128)
            return QString(reinterpret_cast<const QChar*>(buffer), length);
    } else if (format) {
        udat_close(format);
    }
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0));
    return Lang::locale().toString(moment, QLocale::ShortFormat);
}

// Files and unlocks may have changed while the window was hidden, so the lists are read again
// whenever it appears.
void PrivacyView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

// Only a bare Escape closes; with a modifier held, or for other keys, the base class decides.
// After m_close() only the event is used and no member, so the handler does not rely on the view's
// state once the callback has run.
void PrivacyView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_close)
            m_close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The checkbox has already flipped when this runs. Turning on takes effect at once; turning off
// needs confirmTwice() to agree, and otherwise the box is set back to checked so that it matches
// the shield.
void PrivacyView::switchClicked(bool on)
{
    if (on) {
        m_shield.setEnabled(true);
        m_enabled = true;
        return;
    }
    // Without a way to ask, the shield stays on.
    bool accepted = false;
    if (m_prompter) {
        Prompter::Alert first;
        first.style = Prompter::Alert::Style::Critical;
        first.message = L("Gizlilik kalkanı kapatılsın mı?", "Turn off the privacy shield?");
        first.informative = L("Kapatırsan banka, kart, pasaport ve kimlik belgelerin de, istediğinde yapay zekâya "
                              "gönderilebilir.",
                              "If you turn it off, your bank, card, passport and ID documents may also be sent to "
                              "the AI when you ask.");
        first.buttons = QStringList{L("Açık kalsın", "Keep it on"), L("Devam", "Continue")};
        // Index of the button that stands for Escape: 0 is "Keep it on", so dismissing the
        // question leaves the shield as it is.
        first.escape = 0;
        Prompter::Alert second;
        second.style = Prompter::Alert::Style::Critical;
        second.message = L("Emin misin?", "Are you sure?");
        second.informative = L("Kalkanı kendi isteğinle kapatıyorsun ve sorumluluğu kabul ediyorsun. İstediğin "
                               "zaman buradan tekrar açabilirsin.",
                               "You are turning the shield off of your own choice and accept responsibility. "
                               "You can turn it back on here anytime.");
        second.buttons = QStringList{L("Açık kalsın", "Keep it on"), L("Kabul ediyorum, kapat", "I accept, turn off")};
        second.escape = 0;
        accepted = confirmTwice(*m_prompter, first, second);
    }
    if (accepted)
        m_shield.setEnabled(false);
    m_enabled = !accepted;
    // Corrects the box after a refusal: the click left it unchecked, and m_enabled is still true
    // here.
    m_switch->setChecked(m_enabled);
}

// Without a prompter, or when the user picks nothing, the shield's list stays untouched. New
// folders are added after the existing ones.
void PrivacyView::addFolders()
{
    if (!m_prompter)
        return;
    const QStringList chosen =
        m_prompter->chooseFolders(L(Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " hiç dokunmayacağı klasörleri seç", "Choose folders Nomlet should never touch"),
                                  L("Koru", "Protect"), Paths::home());
    if (chosen.isEmpty())
        return;
    QStringList folders = m_shield.folders();
    for (const QString& folder : chosen) {
        // Stored in the standardized form, the same form rebuildFolders() gives the home folder,
        // so that tildePath() can match the two as text.
        const QString clean = Privacy::standardized(folder);
        if (!clean.isEmpty())
            folders.append(clean);
    }
    m_shield.setFolders(folders);
    refresh();
}

// Takes the path exactly as the shield lists it, since both the row and the question show an entry
// from m_folders.
void PrivacyView::removeFolder(const QString& folder)
{
    if (!m_prompter)
        return;
    Prompter::Alert alert;
    alert.style = Prompter::Alert::Style::Warning;
    alert.message = L("Bu klasörün koruması kaldırılsın mı?", "Stop protecting this folder?");
    alert.informative = folder;
    alert.buttons = QStringList{L("Vazgeç", "Cancel"), L("Korumayı kaldır", "Stop protecting")};
    alert.escape = 0;
    // The answer is the index of the button: 1 is "Stop protecting". Every other result, Escape
    // included, keeps the folder protected.
    if (m_prompter->alert(alert) != 1)
        return;
    // Read after the answer, so the edit starts from the shield's list as it is now and not from
    // the copy made by the last refresh.
    QStringList folders = m_shield.folders();
    // Matches whole strings only: removing /home/al/Ev leaves a separate entry /home/al/Ev/2024 in
    // place.
    folders.removeAll(folder);
    m_shield.setFolders(folders);
    refresh();
}

// The shield asks the user itself through the prompter. Once it reports success, refresh() moves
// the file from the found list, where collect() now skips it, to the unlocked one.
void PrivacyView::unlock(const QString& path)
{
    if (m_prompter && m_shield.unlockWithConfirmation(path, *m_prompter))
        refresh();
}

// Restores protection, so it asks nothing. The file returns to the found list only if its name
// looks private and it still lies in one of the places searched.
void PrivacyView::lockAgain(const QString& path)
{
    m_shield.relock(path);
    refresh();
}

// An empty list gets an explanatory text in place of rows, put in the same layout so that the next
// rebuild clears it too.
void PrivacyView::rebuildFolders()
{
    clearRows(m_folderRows);
    if (m_folders.isEmpty()) {
        QLabel* none = wrapping(L("Henüz yok. Örneğin \"Ev evrakları\" ya da \"Muhasebe\" klasörünü ekleyebilirsin; "
                                  "içindekilere Nomlet hiç dokunmaz.",
                                  "None yet. Add e.g. a \"Home documents\" or \"Accounting\" folder; Nomlet will never "
                                  "touch what's inside."),
                                11);
        none->setObjectName(QStringLiteral("noFolders"));
        addRow(m_folderRows, none);
        return;
    }
    const QString home = Privacy::standardized(Paths::home());
    for (const QString& folder : std::as_const(m_folders)) {
        QPushButton* remove = button(L("Kaldır", "Remove"), QStringLiteral("remove"), folder);
        // The path is captured by value because refresh() replaces m_folders while the button's
        // handler is still running.
        connect(remove, &QPushButton::clicked, this, [this, folder] { removeFolder(folder); });
        auto* name = new MiddleElidedLabel(tildePath(folder, home), 12);
        name->setObjectName(QStringLiteral("folderName"));
        addRow(m_folderRows, row({symbol(QStringLiteral("🔒"), secondary(this)), name}, remove));
    }
}

// The hint and the list exclude each other, so the group is not left blank. Rows show only the
// file name, while the unlock button carries the full path.
void PrivacyView::rebuildFound()
{
    clearRows(m_foundRows);
    m_noneFound->setVisible(m_found.isEmpty());
    m_foundScroll->setVisible(!m_found.isEmpty());
    for (const QString& path : std::as_const(m_found)) {
        QPushButton* open = button(L("Kilidini aç...", "Unlock..."), QStringLiteral("unlock"), path);
        connect(open, &QPushButton::clicked, this, [this, path] { unlock(path); });
        auto* name = new MiddleElidedLabel(Paths::lastComponent(path), 12);
        name->setObjectName(QStringLiteral("foundName"));
        addRow(m_foundRows, row({symbol(QStringLiteral("⊘"), secondary(this)), name}, open));
    }
    // As tall as the rows, up to the limit; beyond it the list scrolls.
    const int rows = m_foundScroll->widget()->sizeHint().height();
    // With rows 26 pixels high and 4 apart, three rows need 86 and are shown in full; six need 176
    // and are held to 150 with a scroll bar.
    m_foundScroll->setFixedHeight(std::min(rows, kFoundListMaxHeight));
}

// Unlike the other two groups, this one disappears entirely when it has nothing to list.
void PrivacyView::rebuildUnlocked()
{
    clearRows(m_unlockedRows);
    m_unlockedGroup->setVisible(!m_unlocked.isEmpty());
    QStringList paths = m_unlocked.keys();
    // Sorted by full path, so rows keep their places between refreshes whatever order keys()
    // returns.
    std::sort(paths.begin(), paths.end(), codePointLess);
    for (const QString& path : std::as_const(paths)) {
        QPushButton* relock = button(L("Tekrar kilitle", "Lock again"), QStringLiteral("lockAgain"), path);
        connect(relock, &QPushButton::clicked, this, [this, path] { lockAgain(path); });

        auto* text = new QWidget;
        auto* lines = new QVBoxLayout(text);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(1);
        auto* name = new MiddleElidedLabel(Paths::lastComponent(path), 12);
        name->setObjectName(QStringLiteral("unlockedName"));
        lines->addWidget(name);
        // The value stored for each path is the moment of unlocking, in seconds since 1970 as
        // momentText() expects.
        QLabel* when = label(L("açıldı: ", "unlocked: ") + momentText(m_unlocked.value(path)), 10, true);
        when->setObjectName(QStringLiteral("unlockedWhen"));
        lines->addWidget(when);
        // A plain widget would not claim the spare width; expanding lets the two lines use it and
        // keeps the button at the right edge.
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

        addRow(m_unlockedRows, row({symbol(QStringLiteral("🔓"), QColor(255, 149, 0)), text}, relock));
    }
}
