#pragma once

#include "XmlParseError.h"

#include <QtGlobal>

#include <string>

class QIODevice;

// What one pass over an archive learnt about the end of its root element.
struct CArchiveLayout {
    // The encoding the declaration names; empty without one.
    std::string encoding;
    // The byte offset just past the root's end tag, or past the "/>" of a
    // root written as one empty-element tag.
    qint64 rootEnd = -1;
    // True when '<', '/' and '>' are single bytes of their own in the file's
    // encoding, so the end tag can be found by its bytes.
    bool asciiCompatible = false;
    // "</name>" for the root, in the file's encoding.
    std::string rootEndTag;
};

// Failed: the copy could not be written or the parser could not be set up.
enum class ArchiveScanResult { Ok, NotWellFormed, Failed };

// Reads the archive once, from its first byte to its last, checking that it
// is well-formed under the program's load rules (nothing fetched, no entity
// declarations), and copies every byte it reads to copy. Memory stays small
// whatever the size of the archive. A document that is not well-formed wins
// over a failed copy, so the user hears of a damaged archive first.
ArchiveScanResult ScanArchive(QIODevice& source, QIODevice& copy, CArchiveLayout& layout, CXmlParseError& error);
