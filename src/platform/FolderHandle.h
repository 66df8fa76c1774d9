#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// A folder held open by its handle, reached from "/" one name at a time
// without following a symbolic link on the way. What is done through it
// happens in the folder that was checked, whatever its path names by then:
// a folder swapped for a link after a question changes nothing.
class FolderHandle {
public:
    // `path`: absolute. With `create`, the folders missing on the way are
    // made; `made` gets the first one made (empty when none was).
    static Result<FolderHandle> open(const QString& path, bool create = false, QString* made = nullptr);

    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    int fd() const { return m_fd; }
    // Where the folder is now, as the kernel names the handle.
    QString path() const;
    // `name` inside, as a path that goes through the handle, for the calls
    // that take only paths.
    QString through(const QString& name) const;

    // Moves `name` from `from` to `toName` in `to` without replacing
    // anything: renameat2(RENAME_NOREPLACE), across file systems the copy of
    // FileOps::moveNoReplace, both through the handles.
    static Result<void> move(const FolderHandle& from, const QString& name, const FolderHandle& to,
                             const QString& toName);

    // Writes `bytes` as `name`: into a new file beside it, synced, then
    // renamed over it, so a link at the name is replaced, never followed.
    // Without `replace` anything at the name makes it fail. The mode is the
    // replaced file's, 0644 for a new one.
    Result<void> write(const QString& name, const QByteArray& bytes, bool replace) const;

    // `name` inside opened for reading, never through a link; -1 with errno
    // set on failure.
    int openForReading(const QString& name) const;

private:
    explicit FolderHandle(int fd)
        : m_fd(fd)
    {
    }

    int m_fd = -1;
};
