#pragma once

#include "XmlParseError.h"

#include <cstdint>
#include <string>

class CXmlInput;

// What one pass over an archive learnt about the end of its root element.
struct CArchiveLayout {
    // The encoding the declaration names; empty without one.
    std::string encoding;
    // The byte offset just past the root's end tag, or past the "/>" of a
    // root written as one empty-element tag; -1 when it could not be told.
    std::int64_t rootEnd = -1;
    // True when '<', '/' and '>' are bytes of their own in the file's
    // encoding, so that the root's end can be found by its bytes.
    bool asciiCompatible = false;
    // "</name>" for the root, in the file's encoding.
    std::string rootEndTag;
};

// Parses the archive once, as a stream with the program's load rules, and
// finds where its root element ends; memory stays small whatever the size of
// the archive. False with the parse error when the archive is not a
// well-formed document or cannot be read.
bool ScanArchive(CXmlInput& input, CArchiveLayout& layout, CXmlParseError& error);
