#pragma once

#include <QString>

// A small tmpfs mounted at a folder for one test and filled to the last
// byte on demand: a full disk without touching the machine's. Mounting needs
// root (as the tests run in CI); elsewhere `mounted()` is false and `why()`
// says why, for the test to skip with.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_folder; }

    // Writes a filler file until not one more byte fits.
    void fill() const;

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};
