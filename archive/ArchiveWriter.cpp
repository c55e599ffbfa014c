#include "ArchiveWriter.h"

#include "ArchiveLock.h"
#include "ArchiveScan.h"
#include "ArchiveWriterInternal.h"
#include "AtomicFile.h"
#include "ExecutableFile.h"
#include "PatientRecord.h"
#include "XmlParser.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

constexpr char kNewArchiveText[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Anamneza />";
constexpr qint64 kCopyChunk = 1024 * 1024;

struct CArchiveScan {
    CArchiveLayout layout;
    // The number of bytes checked.
    qint64 size = 0;
};

// The file a save replaces: the archive, or where its symbolic links lead.
QString ArchiveTarget(const std::string& path)
{
    const QString requested = QString::fromStdString(path);
    const QString canonical = QFileInfo(requested).canonicalFilePath();
    return canonical.isEmpty() ? requested : canonical;
}

// The archive as it is, or the text a new archive starts from.
std::unique_ptr<QIODevice> OpenArchiveBytes(const QString& target, bool exists)
{
    std::unique_ptr<QIODevice> bytes;
    if (exists) {
        bytes = std::make_unique<QFile>(target);
    } else {
        auto text = std::make_unique<QBuffer>();
        text->setData(kNewArchiveText);
        bytes = std::move(text);
    }
    return bytes->open(QIODevice::ReadOnly) ? std::move(bytes) : nullptr;
}

bool ReadBytes(QIODevice& source, qint64 offset, char* bytes, qint64 count)
{
    return source.seek(offset) && source.read(bytes, count) == count;
}

bool CopyRange(QIODevice& source, qint64 from, qint64 to, CAtomicFile& target)
{
    if (!source.seek(from))
        return false;
    std::vector<char> chunk(static_cast<std::size_t>(kCopyChunk));
    for (qint64 left = to - from; left > 0;) {
        const qint64 count = source.read(chunk.data(), std::min(left, kCopyChunk));
        if (count <= 0 || !target.Write(std::string_view(chunk.data(), static_cast<std::size_t>(count))))
            return false;
        left -= count;
    }
    return true;
}

// The offset of the last '<' before end.
bool FindLastOpeningBracket(QIODevice& source, qint64 end, qint64& found)
{
    char chunk[4096];
    for (qint64 stop = end; stop > 0;) {
        const qint64 start = std::max<qint64>(0, stop - static_cast<qint64>(sizeof chunk));
        if (!ReadBytes(source, start, chunk, stop - start))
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

// The new file: the archive up to the root's end tag, the record, then the
// end tag and whatever followed it, byte for byte as they were. A root
// written as one empty-element tag opens up around the record, its
// attributes kept.
bool WriteWithRecord(QIODevice& source, const CArchiveScan& scan, const std::string& record, CAtomicFile& target)
{
    const CArchiveLayout& layout = scan.layout;
    const qint64 rootEnd = layout.rootEnd;
    // Bytes that changed since they were checked are not written back.
    if (source.size() != scan.size)
        return false;
    char tagEnd[2];
    if (rootEnd < 2 || !ReadBytes(source, rootEnd - 2, tagEnd, 2) || tagEnd[1] != '>')
        return false;
    if (tagEnd[0] == '/') {
        return CopyRange(source, 0, rootEnd - 2, target) && target.Write(">") && target.Write(record) &&
               target.Write(layout.rootEndTag) && CopyRange(source, rootEnd, scan.size, target);
    }
    qint64 endTag = 0;
    char slash = 0;
    if (!FindLastOpeningBracket(source, rootEnd, endTag) || !ReadBytes(source, endTag + 1, &slash, 1) ||
        slash != '/')
        return false;
    return CopyRange(source, 0, endTag, target) && target.Write(record) && CopyRange(source, endTag, scan.size, target);
}

// Checks the archive, showing the parse error box when it is damaged or
// cannot be read, and finds where its root ends.
bool ScanArchiveFile(const QString& target, bool exists, CArchiveScan& scan)
{
    CXmlFileInput file;
    CXmlMemoryInput newArchive(kNewArchiveText);
    if (exists)
        file.Open(target.toStdString());
    else
        scan.size = static_cast<qint64>(sizeof kNewArchiveText - 1);
    file.m_onRead = [&scan](const char*, int length) { scan.size += length; };
    CXmlParseError error;
    if (!ScanArchive(exists ? static_cast<CXmlInput&>(file) : newArchive, scan.layout, error)) {
        ShowParseErrorBox(error);
        return false;
    }
    return scan.layout.rootEnd >= 0 && scan.layout.asciiCompatible;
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

// The archive is parsed as a stream and then copied once into the new file
// with the record spliced in before the root's end tag: a save costs about
// one rewrite of the file and little memory, however large the archive. The
// new file replaces the archive only once it is whole on disk.
bool AppendArchiveRecord(const std::string& path, const std::string& id, const std::string& note,
                         const CQuestionArray& questions, const CLocalTime& now)
{
    const QString target = ArchiveTarget(path);
    CArchiveLock lock(target);
    if (!lock.Acquire())
        return false;
    const bool exists = QFileInfo::exists(target);
    CArchiveScan scan;
    std::string record;
    if (!ScanArchiveFile(target, exists, scan) ||
        !BuildPatientRecord(scan.layout.encoding, id, note, questions, now, record))
        return false;
    const std::unique_ptr<QIODevice> source = OpenArchiveBytes(target, exists);
    CAtomicFile file;
    if (!source || !file.Open(target.toStdString()))
        return false;
    if (!WriteWithRecord(*source, scan, record, file)) {
        file.Discard();
        return false;
    }
    return file.Commit();
}
