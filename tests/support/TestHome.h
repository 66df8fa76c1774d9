#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A private HOME for one test: its own XDG data, config, cache, state and
// runtime folders, the user folders (Desktop, Documents, Downloads, Pictures)
// through user-dirs.dirs, and a private settings file that
// Defaults::standard() is pointed at. Everything is put back on destruction.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString root() const { return m_dir.path(); }
    QString home() const;
    QString desktop() const;
    QString documents() const;
    QString downloads() const;
    QString pictures() const;
    QString settingsFile() const;

    // Writes a file below the home (parents made); returns its absolute path.
    QString write(const QString& relativePath, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    QMap<QByteArray, QByteArray> m_savedEnv;
    QString m_savedSettingsFile;
};

// Makes `path` (parents too) a file of `size` zero bytes.
void writeFileOfSize(const QString& path, qint64 size);

// A GoogleTest fixture that gives each test its own TestHome.
class HomeTest : public ::testing::Test {
protected:
    TestHome home;
};
