#include "ArchiveWriter.h"

#include "ArchiveLock.h"
#include "ArchiveScan.h"
#include "ArchiveWriterInternal.h"
#include "CXmlDocument.h"
#include "ExecutableFile.h"
#include "PatientRecord.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr char kNewArchiveText[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Anamneza />";
constexpr int kMaxSymbolicLinks = 128;
constexpr qint64 kCopyChunk = 64 * 1024;

// The file a save replaces: the archive, or where its symbolic links lead.
bool ResolveArchiveTarget(const std::string& path, QString& target)
{
    QFileInfo info(QString::fromStdString(path));
    for (int depth = 0; depth < kMaxSymbolicLinks && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    target = info.absoluteFilePath();
    return !info.isSymLink();
}

// The archive as it is, or the text a new archive starts from.
std::unique_ptr<QIODevice> OpenArchiveSource(const QString& target)
{
    if (!QFileInfo::exists(target)) {
        auto text = std::make_unique<QBuffer>();
        text->setData(kNewArchiveText);
        text->open(QIODevice::ReadOnly);
        return text;
    }
    auto file = std::make_unique<QFile>(target);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

// An archive that exists but cannot be opened is reported as the document
// loader reports it, with the same box.
void ReportUnreadableArchive(const QString& target)
{
    CXmlDocument document;
    document.LoadFile(target.toStdString(), true);
}

bool WriteText(QIODevice& device, const std::string& text)
{
    return device.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

bool CopyFrom(QIODevice& source, qint64 offset, QIODevice& target)
{
    if (!source.seek(offset))
        return false;
    char chunk[kCopyChunk];
    for (;;) {
        const qint64 count = source.read(chunk, kCopyChunk);
        if (count == 0)
            return true;
        if (count < 0 || target.write(chunk, count) != count)
            return false;
    }
}

// The offset of the last '<' before end.
bool FindLastOpeningBracket(QIODevice& source, qint64 end, qint64& found)
{
    char chunk[4096];
    for (qint64 stop = end; stop > 0;) {
        const qint64 start = std::max<qint64>(0, stop - static_cast<qint64>(sizeof chunk));
        if (!source.seek(start) || source.read(chunk, stop - start) != stop - start)
            return false;
        for (qint64 i = stop - start; i-- > 0;) {
            if (chunk[i] == '<') {
                found = start + i;
                return true;
            }
        }
        stop = start;
    }
    return false;
}

bool ReadBytes(QIODevice& source, qint64 offset, char* bytes, qint64 count)
{
    return source.seek(offset) && source.read(bytes, count) == count;
}

// The copy holds the whole archive. From where the root ends, it is
// rewritten: the record goes in just before the root's end tag, and the end
// tag and whatever follows it come after as they were. A root written as one
// empty-element tag opens up around the record, its attributes kept.
bool InsertRecord(QIODevice& source, QIODevice& copy, const CArchiveLayout& layout, const std::string& record)
{
    const qint64 rootEnd = layout.rootEnd;
    char tagEnd[2];
    if (rootEnd < 2 || !ReadBytes(source, rootEnd - 2, tagEnd, 2) || tagEnd[1] != '>')
        return false;
    if (tagEnd[0] == '/') {
        return copy.seek(rootEnd - 2) && WriteText(copy, ">" + record + layout.rootEndTag) &&
               CopyFrom(source, rootEnd, copy);
    }
    qint64 endTag = 0;
    char slash = 0;
    if (!FindLastOpeningBracket(source, rootEnd, endTag) || !ReadBytes(source, endTag + 1, &slash, 1) ||
        slash != '/')
        return false;
    return copy.seek(endTag) && WriteText(copy, record) && CopyFrom(source, endTag, copy);
}

// The rename is durable only once the directory entry is on disk too.
bool SyncDirectory(const QString& file)
{
    const QByteArray directory = QFile::encodeName(QFileInfo(file).absolutePath());
    const int descriptor = open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    return close(descriptor) == 0 && synced;
}

} // namespace

std::string ArchivePath()
{
    return ExecutableDirectory() + "archiv.xml";
}

bool AppendArchiveRecord(const std::string& path, const std::string& id, const std::string& note,
                         const CQuestionArray& questions)
{
    return AppendArchiveRecord(path, id, note, questions, ReadLocalTime());
}

// The archive is read once, as a stream copied into a temporary file beside
// it, and the record is spliced in before the root's end tag: a save costs
// about one rewrite of the file and little memory, however large the archive.
// The temporary file replaces the archive only once it is whole on disk.
bool AppendArchiveRecord(const std::string& path, const std::string& id, const std::string& note,
                         const CQuestionArray& questions, const CLocalTime& now)
{
    QString target;
    if (!ResolveArchiveTarget(path, target))
        return false;
    CArchiveLock lock(target);
    if (!lock.Acquire())
        return false;
    const std::unique_ptr<QIODevice> source = OpenArchiveSource(target);
    if (!source) {
        ReportUnreadableArchive(target);
        return false;
    }
    QSaveFile copy(target);
    copy.setDirectWriteFallback(false);
    if (!copy.open(QIODevice::WriteOnly))
        return false;

    CArchiveLayout layout;
    CXmlParseError error;
    const ArchiveScanResult scan = ScanArchive(*source, copy, layout, error);
    if (scan == ArchiveScanResult::NotWellFormed)
        ShowParseErrorBox(error);
    if (scan != ArchiveScanResult::Ok || !layout.asciiCompatible)
        return false;

    std::string record;
    if (!BuildPatientRecord(layout.encoding, id, note, questions, now, record) ||
        !InsertRecord(*source, copy, layout, record) || !copy.resize(copy.pos()) || !copy.commit())
        return false;
    return SyncDirectory(target);
}
