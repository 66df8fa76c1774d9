#pragma once

#include "belly/Store.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include "support/PrivateTmp.h"
#include "support/QtPrinting.h"

#include <QFileInfo>

#include <memory>
#include <ostream>


// A private home whose files do not count as temporary: the test home lives
// under the system's temporary folder, so this points TMPDIR elsewhere.
class BellyTest : public HomeTest {
protected:
    QString app() const { return home.home() + "/app"; }
    QString cloud() const { return home.documents() + "/Zumbakın Karnı"; }

    // A store in test mode on folders of the private home.
    std::unique_ptr<Store> testStore() const
    {
        return std::make_unique<Store>(app(), cloud(), home.desktop());
    }

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool exists(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }
    QStringList logLines() const { return QString::fromUtf8(read(app() + "/olaylar.log")).split('\n', Qt::SkipEmptyParts); }
    bool logged(const QString& text) const
    {
        for (const QString& line : logLines()) {
            if (line.mid(10) == text)
                return true;
        }
        return false;
    }

private:
    PrivateTmp privateTmp{home.root() + "/private-tmp"};
};
