#pragma once

#include "platform/Opener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Records what would have been opened or shown in the file manager;
// `works` false makes every call fail as a desktop without the program does.
class FakeOpener : public Opener {
public:
    bool available() const override { return works; }
    bool open(const QUrl& url) override
    {
        opened << url;
        if (!works)
            failed(url, Action::open);
        return works;
    }
    bool reveal(const QString& path) override
    {
        revealed << path;
        if (!works)
            failed(QUrl::fromLocalFile(path), Action::reveal);
        return works;
    }

    bool revealAll(const QStringList& paths) override
    {
        revealedTogether << paths;
        if (!works && !paths.isEmpty())
            failed(QUrl::fromLocalFile(paths.first()), Action::reveal);
        return works && !paths.isEmpty();
    }

    bool works = true;
    QList<QStringList> revealedTogether;
    QList<QUrl> opened;
    QStringList revealed;
};
