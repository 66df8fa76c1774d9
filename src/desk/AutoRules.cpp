/*
 * Decides which files the two tidy rules would move and where, without moving anything. plan()
 * takes the paths, tests each against the rules that are switched on, and returns pairs of file
 * and target folder. The overload with Defaults reads both switches and passes them to the one
 * that does the work.
 */
#include "desk/AutoRules.h"
#include "desk/DownloadsSweep.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"

namespace {
using Paths::lastComponent;
} // namespace

namespace AutoRules {

const QSet<QString>& shotExts()
{
    static const QSet<QString> exts{QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("heic"), QStringLiteral("tiff"), QStringLiteral("pdf"),
                                    QStringLiteral("mov")};
    return exts;
}

// Precomposed, so that decomposed file names match after normalising them.
const QStringList& shotPrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("ekran resmi"),
        QStringLiteral("ekran görüntüsü"),
        QStringLiteral("screenshot"),
        QStringLiteral("screen shot"),
        QStringLiteral("bildschirmfoto"),
        QStringLiteral("capture d\u2019écran"),
        QStringLiteral("capture d'écran"),
        QStringLiteral("captura de pantalla"),
        QStringLiteral("schermata"),
        QStringLiteral("снимок экрана"),
    };
    return prefixes;
}

bool screenshots(const Defaults& settings)
{
    return screenshotSetting.read(settings);
}

bool installers(const Defaults& settings)
{
    return installerSetting.read(settings);
}

QString screenshotFolder()
{
    return Paths::pictures() + QLatin1Char('/') + L(QStringLiteral("Ekran Görüntüleri"), QStringLiteral("Screenshots"));
}

QString downloadsFolder()
{
    return Paths::downloads();
}

bool isScreenshot(const QString& fileName)
{
    // Lower case and composed form match the way the prefixes are written. "Screenshot 2.PNG"
    // passes, while "my screenshot.png" fails because the prefix must come first.
    const QString name = fileName.toLower().normalized(QString::NormalizationForm_C);
    if (!shotExts().contains(Paths::extension(name)))
        return false;
    for (const QString& prefix : shotPrefixes()) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

// The two flags hide the functions of the same name in here, which is why the installer kinds are
// called through DownloadsSweep.
RulePlan plan(const QStringList& files, bool screenshots, bool installers)
{
    RulePlan out;
    if (!screenshots && !installers)
        return out;
    // Read once per plan, so that one plan uses one folder name.
    const QString shotFolder = screenshots ? screenshotFolder() : QString();
    const QString downloads = installers ? downloadsFolder() : QString();
    for (const QString& file : files) {
        // With both rules on, "Screenshot 1.png" goes to the screenshot folder, "tool.DEB" to
        // Downloads, and "notes.txt" gets no pair. The two extension sets share no entry, so the
        // order of the tests doesn't change a result.
        if (screenshots && isScreenshot(lastComponent(file)))
            out.append({file, shotFolder});
        else if (installers && DownloadsSweep::installers().contains(Paths::extension(file).toLower()))
            out.append({file, downloads});
    }
    return out;
}

RulePlan plan(const QStringList& files, const Defaults& settings)
{
    return plan(files, screenshots(settings), installers(settings));
}

} // namespace AutoRules
