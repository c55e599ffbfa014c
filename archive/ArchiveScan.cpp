#include "ArchiveScan.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <QIODevice>

#include <memory>

namespace {

struct FreeParserContext {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

struct FreeBuffer {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

using CBuffer = std::unique_ptr<xmlBuffer, FreeBuffer>;

// Text in UTF-8 as the encoder writes it; false when it cannot.
bool EncodeText(xmlCharEncodingHandler* encoder, const std::string& text, std::string& encoded)
{
    if (!encoder) {
        encoded = text;
        return true;
    }
    CBuffer in(xmlBufferCreate());
    CBuffer out(xmlBufferCreate());
    if (!in || !out || xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar*>(text.data()),
                                    static_cast<int>(text.size())) != 0)
        return false;
    if (xmlCharEncOutFunc(encoder, out.get(), in.get()) < 0 || xmlBufferLength(in.get()) != 0)
        return false;
    encoded.assign(reinterpret_cast<const char*>(xmlBufferContent(out.get())),
                   static_cast<std::size_t>(xmlBufferLength(out.get())));
    return true;
}

// One pass: the parser pulls the archive through Read, which copies what it
// hands over; the SAX callbacks follow the element depth to catch the root's end.
class CArchiveScanner {
public:
    CArchiveScanner(QIODevice& source, QIODevice& copy, CArchiveLayout& layout, CXmlParseError& error)
        : m_source(source), m_copy(copy), m_layout(layout), m_error(error)
    {
    }

    ArchiveScanResult Run();

private:
    static int Read(void* scanner, char* buffer, int length);
    static void StartElement(void* scanner, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                             const xmlChar**, int, int, const xmlChar**);
    static void EndElement(void* scanner, const xmlChar*, const xmlChar*, const xmlChar*);
    static void RefuseEntity(void* scanner, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*);
    static void RefuseUnparsedEntity(void* scanner, const xmlChar*, const xmlChar*, const xmlChar*,
                                     const xmlChar*);
    static void CollectError(void* scanner, xmlError* error);

    void Refuse();
    void DescribeLayout();
    bool WellFormed() const;

    QIODevice& m_source;
    QIODevice& m_copy;
    CArchiveLayout& m_layout;
    CXmlParseError& m_error;
    xmlParserCtxt* m_context = nullptr;
    bool m_hasError = false;
    bool m_copyFailed = false;
    int m_depth = 0;
    std::string m_rootName;
};

int CArchiveScanner::Read(void* scanner, char* buffer, int length)
{
    auto& self = *static_cast<CArchiveScanner*>(scanner);
    const qint64 count = self.m_source.read(buffer, length);
    if (count < 0)
        return -1;
    if (!self.m_copyFailed && self.m_copy.write(buffer, count) != count)
        self.m_copyFailed = true;
    return static_cast<int>(count);
}

void CArchiveScanner::StartElement(void* scanner, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                                   int, const xmlChar**, int, int, const xmlChar**)
{
    auto& self = *static_cast<CArchiveScanner*>(scanner);
    if (self.m_depth++ != 0)
        return;
    self.m_rootName = prefix ? std::string(reinterpret_cast<const char*>(prefix)) + ":" : std::string();
    self.m_rootName += reinterpret_cast<const char*>(localName);
}

void CArchiveScanner::EndElement(void* scanner, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto& self = *static_cast<CArchiveScanner*>(scanner);
    if (--self.m_depth == 0)
        self.m_layout.rootEnd = xmlByteConsumed(self.m_context);
}

void CArchiveScanner::RefuseEntity(void* scanner, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    static_cast<CArchiveScanner*>(scanner)->Refuse();
}

void CArchiveScanner::RefuseUnparsedEntity(void* scanner, const xmlChar*, const xmlChar*, const xmlChar*,
                                           const xmlChar*)
{
    static_cast<CArchiveScanner*>(scanner)->Refuse();
}

void CArchiveScanner::Refuse()
{
    if (!m_hasError) {
        m_hasError = true;
        m_error.code = XML_ERR_USER_STOP;
        m_error.line = m_context->input ? m_context->input->line : 0;
        m_error.column = m_context->input ? m_context->input->col : 0;
        m_error.reason = "entity declarations are not allowed";
    }
    xmlStopParser(m_context);
}

void CArchiveScanner::CollectError(void* scanner, xmlError* error)
{
    auto& self = *static_cast<CArchiveScanner*>(scanner);
    if (self.m_hasError || !error || error->level < XML_ERR_ERROR)
        return;
    self.m_hasError = true;
    self.m_error.code = error->code;
    self.m_error.line = error->line;
    self.m_error.column = error->int2;
    self.m_error.reason = error->message ? error->message : "";
    while (!self.m_error.reason.empty() && self.m_error.reason.back() == '\n')
        self.m_error.reason.pop_back();
}

bool CArchiveScanner::WellFormed() const
{
    return m_context->wellFormed && !m_hasError && m_layout.rootEnd >= 0;
}

void CArchiveScanner::DescribeLayout()
{
    const xmlParserInput* input = m_context->inputNr > 0 ? m_context->inputTab[0] : nullptr;
    if (m_context->encoding)
        m_layout.encoding = reinterpret_cast<const char*>(m_context->encoding);
    else if (input && input->encoding)
        m_layout.encoding = reinterpret_cast<const char*>(input->encoding);
    xmlCharEncodingHandler* encoder = input && input->buf ? input->buf->encoder : nullptr;
    std::string brackets;
    m_layout.asciiCompatible = EncodeText(encoder, "</>", brackets) && brackets == "</>" &&
                               EncodeText(encoder, "</" + m_rootName + ">", m_layout.rootEndTag);
}

ArchiveScanResult CArchiveScanner::Run()
{
    xmlSAXHandler handler {};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = StartElement;
    handler.endElementNs = EndElement;
    handler.entityDecl = RefuseEntity;
    handler.unparsedEntityDecl = RefuseUnparsedEntity;
    handler.serror = CollectError;

    std::unique_ptr<xmlParserCtxt, FreeParserContext> context(
        xmlCreateIOParserCtxt(&handler, this, Read, nullptr, this, XML_CHAR_ENCODING_NONE));
    if (!context)
        return ArchiveScanResult::Failed;
    m_context = context.get();
    xmlCtxtUseOptions(m_context, XML_PARSE_NONET);
    xmlParseDocument(m_context);
    if (!WellFormed())
        return ArchiveScanResult::NotWellFormed;
    DescribeLayout();
    return m_copyFailed ? ArchiveScanResult::Failed : ArchiveScanResult::Ok;
}

} // namespace

ArchiveScanResult ScanArchive(QIODevice& source, QIODevice& copy, CArchiveLayout& layout, CXmlParseError& error)
{
    return CArchiveScanner(source, copy, layout, error).Run();
}
