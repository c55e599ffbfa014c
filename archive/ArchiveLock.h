#pragma once

#include <QLockFile>
#include <QString>

// The exclusive right to rewrite one archive, held for one save through a
// lock file beside it, so that copies of the program saving at the same time
// never lose a record. A save that died leaves its lock behind; the next save
// takes the lock over and removes the temporary files the dead one left.
class CArchiveLock {
public:
    // archive: the file that the save replaces, symbolic links resolved.
    explicit CArchiveLock(const QString& archive);
    CArchiveLock(const CArchiveLock&) = delete;
    CArchiveLock& operator=(const CArchiveLock&) = delete;

    // Waits a few seconds at most; false when the lock was not had by then.
    bool Acquire();

private:
    QString m_archive;
    QLockFile m_lock;
};
