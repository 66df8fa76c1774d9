/*
 * Gives the desk tool tests a Desktop, a store and a DeskTools joined through hands that keep a
 * record. SetUp builds the store first, since the tools get a bare pointer to it, and feeding
 * hands the paths straight to that store. What the tools did can then be read from fed, spits and
 * logLines, and from the disk. Helpers write files of a chosen age and build the JSON arguments of
 * a call.
 */
#pragma once

#include "belly/Store.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "tools/DeskTools.h"

#include "support/DiskPrint.h"
#include "support/FakeOpener.h"
#include "support/PrivateDisplay.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

// The desk tools over a real belly in a private home: feeding goes straight
// to the store, as the belly's module does after the monster's gulp.
class DeskFixture : public HomeTest {
protected:
    void SetUp() override
    {
        // Set before the store and the tools are built; the tests compare whole Turkish answers.
        raw(Defaults::standard()).set("dil", "tr");
        desk = home.desktop();
        QDir().mkpath(desk);
        store = std::make_unique<Store>(home.root() + "/notes", home.root() + "/cloud", desk);
        DeskTools::Hands hands;
        hands.files = sources();
        hands.store = store.get();
        hands.feed = [this](const QStringList& paths) {
            fed << paths;
            store->eat(paths);
        };
        hands.spat = [this] { ++spits; };
        hands.log = [this](const QString& line) { logLines << line; };
        hands.opener = &opener;
        tools = std::make_unique<DeskTools>(std::move(hands));
    }

    // The Desktop and the belly as the tools see them.
    ToolFiles::Sources sources()
    {
        return ToolFiles::Sources{
            .desktop = desk,
            .belly = [this] { return store->files(); },
            .privacy = &privacy,
        };
    }

    void TearDown() override
    {
        // The store is null if SetUp stopped before making it.
        if (store)
            store->settle();
    }

    // A Desktop file written `minutesAgo` minutes ago.
    QString file(const QString& name, int minutesAgo = 0, const QByteArray& bytes = "x")
    {
        const QString path = desk + '/' + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Comes after the close, because writing the bytes would set the time to now again.
        touch(path, minutesAgo);
        return path;
    }
    static void touch(const QString& path, int minutesAgo)
    {
        QFile f(path);
        // ReadWrite keeps the bytes; WriteOnly alone would empty the file.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime);
    }

    static QJsonObject call(const QStringList& names, const QString& source = {},
                            std::initializer_list<QPair<QString, QJsonValue>> more = {})
    {
        QJsonObject arguments{{"names", QJsonArray::fromStringList(names)}};
        // A default QString is null and leaves the key out, while an empty but non-null source
        // would be sent.
        if (!source.isNull())
            arguments.insert("kaynak", source);
        for (const auto& [key, value] : more)
            arguments.insert(key, value);
        return arguments;
    }

    QStringList names(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString desk;
    FakeOpener opener;
    Privacy privacy{&Defaults::standard()};
    std::unique_ptr<Store> store;
    // Declared after the store, so destroyed before it; the tools hold its raw pointer.
    std::unique_ptr<DeskTools> tools;
    QList<QString> fed;
    int spits = 0;
    QStringList logLines;
};
