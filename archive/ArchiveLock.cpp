#include "ArchiveLock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <optional>
#include <signal.h>

namespace {

constexpr int kLockWaitMs = 5000;
// A lock whose owner died on this machine is taken over at once. A save never
// holds the lock for minutes, even on the largest archive, so a lock older
// than this was left by a save that died on another machine sharing the
// directory.
constexpr std::chrono::minutes kStaleLockTime(5);
// QSaveFile names its temporary file after the target: "<name>." and six letters.
constexpr int kTemporarySuffixLength = 6;

bool IsProcessAlive(qint64 pid)
{
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// When the lock file was left by a save that died: the time that save took
// the lock.
std::optional<QDateTime> DeadSaveStart(const QString& lockPath)
{
    QLockFile previous(lockPath);
    qint64 pid = 0;
    QString hostName;
    QString application;
    if (!previous.getLockInfo(&pid, &hostName, &application))
        return std::nullopt;
    const QDateTime taken = QFileInfo(lockPath).lastModified();
    const bool dead = hostName == QSysInfo::machineHostName()
                          ? !IsProcessAlive(pid)
                          : taken.msecsTo(QDateTime::currentDateTime()) >
                                std::chrono::milliseconds(kStaleLockTime).count();
    return dead ? std::optional<QDateTime>(taken) : std::nullopt;
}

bool IsTemporaryName(const QString& name, const QString& archiveName)
{
    if (name.size() != archiveName.size() + 1 + kTemporarySuffixLength || !name.startsWith(archiveName + '.'))
        return false;
    for (const QChar letter : name.right(kTemporarySuffixLength)) {
        if (letter.unicode() > 0x7F || !letter.isLetter())
            return false;
    }
    return true;
}

// Only files written since the dead save took its lock go: a file of the same
// pattern that is older (a user's "archiv.xml.backup") is never touched.
void RemoveTemporaryFiles(const QString& archive, const QDateTime& since)
{
    const QFileInfo archiveInfo(archive);
    const QDir directory = archiveInfo.dir();
    const QFileInfoList entries = directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink() && IsTemporaryName(entry.fileName(), archiveInfo.fileName()) &&
            entry.lastModified() >= since)
            QFile::remove(entry.filePath());
    }
}

} // namespace

CArchiveLock::CArchiveLock(const QString& archive) : m_archive(archive), m_lock(archive + ".lock")
{
    m_lock.setStaleLockTime(kStaleLockTime);
}

bool CArchiveLock::Acquire()
{
    const std::optional<QDateTime> deadSaveStart = DeadSaveStart(m_lock.fileName());
    if (!m_lock.tryLock(kLockWaitMs))
        return false;
    if (deadSaveStart)
        RemoveTemporaryFiles(m_archive, *deadSaveStart);
    return true;
}

bool CArchiveLock::Refused() const
{
    return m_lock.error() == QLockFile::PermissionError;
}
