/*
 * Puts sample files on a desktop and later clears away numbered copies of them. Files come from a
 * sample folder when it yields anything, otherwise from the built-in tables, which are drawn or
 * written on the spot. Names already in use are skipped, and make returns only what it really
 * created. The sweep compares the desktop with the sample folder and hands each matching copy to a
 * function given by the caller.
 */
#include "DemoSamples.h"

#include "platform/ProcessRunner.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QtMath>

#include <functional>

namespace DemoSamples {

namespace {

struct Picture {
    const char* name;
    const char* emoji;
    QColor from;
    QColor to;
};

// The desktop's usual palette for teal, blue, orange…
const QColor kTeal(48, 176, 199), kBlue(0, 122, 255), kOrange(255, 149, 0), kPink(255, 45, 85),
    kPurple(175, 82, 222), kYellow(255, 204, 0), kGray(142, 142, 147), kDarkGray(85, 85, 85),
    kGreen(52, 199, 89), kIndigo(88, 86, 214), kRed(255, 59, 48);

// Built on first use. Both builtInNames and make walk this table, so a new row appears in the list
// of names and on the desktop together.
const QList<Picture>& pictures()
{
    static const QList<Picture> list = {
        {"Vacation 1.png", "\U0001F3D6\uFE0F", kTeal, kBlue},  {"Vacation 2.png", "\U0001F305", kOrange, kPink},
        {"Birthday.png", "\U0001F382", kPink, kPurple},        {"Cat.png", "\U0001F431", kYellow, kOrange},
        {"Logo draft.png", "\u270F\uFE0F", kGray, kDarkGray},  {"Roadmap.png", "\U0001F5FA\uFE0F", kGreen, kTeal},
        {"Poster.png", "\U0001F3AC", kIndigo, Qt::black},      {"Flyer FINAL.png", "\U0001F3A8", kRed, kYellow},
    };
    return list;
}

const QList<QPair<QString, QString>>& texts()
{
    static const QList<QPair<QString, QString>> list = {
        {"Notes.txt", "Monday: rehearse the pitch\nTuesday: gym\nWednesday: hand in the project\n"},
        {"To-do.txt", "- Groceries\n- Pay the bills\n- Feed the monster\n"},
        {"Budget.csv", "Item;Amount\nRent;100\nGroceries;40\nTransport;15\n"},
        {"Ideas.md", "# Ideas\n\n- A monster that eats files\n- A helper that tidies the desktop\n"},
        {"Essay draft.txt", "Introduction\n\nThis essay looks at how a tidy desktop affects focus.\n"},
        {"Meeting notes.txt", "Attendees: team\nDecision: share the video this week.\n"},
    };
    return list;
}

// Titles without an extension: builtInNames and make each append ".pdf", and the bare title is
// printed on the page.
const QStringList kDocuments = {"Pitch deck", "Report", "Invitation"};
const QStringList kFolders = {"Old projects", "School", "Downloads backup"};

// QFileInfo::exists follows links and says no for a broken one, so links are tested separately;
// their names are in use all the same.
bool taken(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// A new file only: never over an item that appeared meanwhile.
bool writeNew(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // NewOnly makes the open itself fail if the file exists, which covers the gap between the
    // caller's taken() test and this moment.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // The flush brings out errors, such as a full disk, that buffered writing would otherwise hide
    // until after success was reported.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.close();
        f.remove(); // our own half-written file
        return false;
    }
    return true;
}

// Returns an empty array when encoding fails, and make then skips the picture.
QByteArray drawPicture(const Picture& p)
{
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // 60 degrees from the bottom-left corner upwards.
    const QPointF from(0, 480);
    // Qt's y axis points down, so going up means subtracting: 640 × cos 60° = 320 and 480 × sin
    // 60° ≈ 416, which ends the gradient near (320, 64).
    const QPointF to(from.x() + 640 * qCos(qDegreesToRadians(60.0)), from.y() - 480 * qSin(qDegreesToRadians(60.0)));
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, p.from);
    gradient.setColorAt(1, p.to);
    painter.fillRect(image.rect(), gradient);
    QFont font;
    font.setPixelSize(180);
    painter.setFont(font);
    painter.drawText(QPointF(215, 480 - 130), QString::fromUtf8(p.emoji));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? png : QByteArray();
}

bool writePdf(const QString& path, const QString& title)
{
    QByteArray bytes;
    {
        // The inner block matters: painter, writer and buffer are destroyed in that order at its
        // end, and only then is the PDF complete in bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QSizeF(595, 842), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one unit is one point, so with no margins the coordinates run over
        // 595 × 842. The title's baseline lies at 842 - 720 = 122 from the top.
        pdf.setResolution(72);
        QPainter painter(&pdf);
        if (!painter.isActive())
            return false;
        QFont bold;
        bold.setBold(true);
        bold.setPixelSize(48);
        painter.setFont(bold);
        painter.drawText(QPointF(60, 842 - 720), title);
        QFont plain;
        plain.setPixelSize(20);
        painter.setFont(plain);
        painter.drawText(QPointF(60, 842 - 680), QStringLiteral("Sample document"));
    }
    return !bytes.isEmpty() && writeNew(path, bytes);
}

// Links are neither followed nor copied. For a folder the result says only that the folder itself
// was created; entries inside that cannot be copied are left out.
bool copyItem(const QString& from, const QString& to)
{
    const QFileInfo info(from);
    if (info.isSymLink())
        return false;
    if (info.isDir()) {
        // mkdir fails when the folder already exists, so a copy is never mixed into someone else's
        // folder.
        if (!QDir().mkdir(to))
            return false;
        const QStringList names =
            QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& n : names)
            copyItem(from + '/' + n, to + '/' + n);
        return true;
    }
    return QFile::copy(from, to); // QFile::copy never replaces
}

// The direct entries only, hidden ones included, as a set so that two folders can be compared
// whatever their listing order.
QSet<QString> folderNames(const QString& path)
{
    const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

} // namespace

QString sampleFolder(const QString& home)
{
    return home + QStringLiteral("/Documents/Nomlet/film/ornek-dosyalar");
}

QStringList builtInNames()
{
    QStringList names;
    for (const Picture& p : pictures())
        names << QString::fromUtf8(p.name);
    for (const auto& t : texts())
        names << t.first;
    for (const QString& d : kDocuments)
        names << d + ".pdf";
    return names + kFolders;
}

QStringList make(const QString& desktop, const QString& samples)
{
    QStringList made;
    QDir folder(samples);
    if (folder.exists()) {
        QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Fixes the order of copying, and so of the returned names, by plain character code.
        std::sort(names.begin(), names.end());
        for (const QString& n : names) {
            if (n.startsWith('.'))
                continue;
            const QString to = desktop + '/' + n;
            if (taken(to))
                continue;
            if (copyItem(samples + '/' + n, to))
                made << n;
        }
        // An empty sample folder, or one whose items were all taken or failed to copy, falls
        // through to the built-in set.
        if (!made.isEmpty())
            return made;
    }
    for (const Picture& p : pictures()) {
        const QString name = QString::fromUtf8(p.name);
        if (taken(desktop + '/' + name))
            continue;
        const QByteArray png = drawPicture(p);
        if (!png.isEmpty() && writeNew(desktop + '/' + name, png))
            made << name;
    }
    for (const auto& [name, text] : texts()) {
        if (!taken(desktop + '/' + name) && writeNew(desktop + '/' + name, text.toUtf8()))
            made << name;
    }
    for (const QString& title : kDocuments) {
        const QString name = title + ".pdf";
        if (!taken(desktop + '/' + name) && writePdf(desktop + '/' + name, title))
            made << name;
    }
    for (const QString& name : kFolders) {
        if (!taken(desktop + '/' + name) && QDir(desktop).mkdir(name))
            made << name;
    }
    return made;
}

// Waits for gio for up to 15 seconds. The "--" keeps a path that begins with a dash from being
// read as an option.
bool trash(const QString& path)
{
    ProcessRunner::Options o;
    o.program = QStringLiteral("gio");
    o.arguments = {QStringLiteral("trash"), QStringLiteral("--"), path};
    o.timeoutMs = 15000;
    return ProcessRunner::run(o).ok();
}

// Finds desktop items that are a sample's name plus a number and look like that sample. It does
// nothing unless both folders exist, and removes nothing itself: that is left to trashFn.
void sweepLeftovers(const QString& desktop, const QString& samples, const TrashFn& trashFn)
{
    const QDir sampleDir(samples);
    const QDir deskDir(desktop);
    if (!sampleDir.exists() || !deskDir.exists())
        return;
    const QSet<QString> sampleNames = folderNames(samples);
    static const QRegularExpression trailingNumber(QStringLiteral(" \\d+$"));
    const QStringList names = deskDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // Only the last dot splits off the extension, so "Notes 2.txt" gives the stem "Notes 2"
        // and, once stripped, the candidate "Notes.txt".
        const qsizetype dot = name.lastIndexOf('.');
        const QString ext = dot >= 0 ? name.mid(dot + 1) : QString();
        QString stem = dot >= 0 ? name.left(dot) : name;
        // Each pass takes one number off the end, so a copy of a copy is recognised too: "Cat 2 3"
        // becomes "Cat 2", then "Cat".
        while (true) {
            const QString stripped = QString(stem).remove(trailingNumber);
            if (stripped == stem)
                break;
            stem = stripped;
        }
        const QString candidate = ext.isEmpty() ? stem : stem + '.' + ext;
        // An unchanged name carries no number, so an item bearing the sample's own name stays on
        // the desktop.
        if (candidate == name || !sampleNames.contains(candidate))
            continue;
        const QFileInfo item(desktop + '/' + name);
        const QFileInfo sample(samples + '/' + candidate);
        bool same = false;
        // Links come first because isDir and isFile look at the link's target. After that, folders
        // match by their direct entry names and files by size in bytes; contents are not read, and
        // a file never matches a folder.
        if (item.isSymLink() || sample.isSymLink())
            same = false;
        else if (item.isDir() && sample.isDir())
            same = folderNames(item.filePath()) == folderNames(sample.filePath());
        else if (item.isFile() && sample.isFile())
            same = item.size() == sample.size();
        if (same)
            trashFn(item.filePath());
    }
}

} // namespace DemoSamples
