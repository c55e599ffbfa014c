#include "ArchiveScan.h"

#include "XmlParser.h"

#include <libxml/encoding.h>
#include <libxml/parserInternals.h>

#include <memory>

namespace {

struct FreeBuffer {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

using CBuffer = std::unique_ptr<xmlBuffer, FreeBuffer>;

// UTF-8 text as the parser's decoder would have read it from the file.
bool EncodeText(xmlCharEncodingHandler* encoder, const std::string& text, std::string& encoded)
{
    if (!encoder) {
        encoded = text;
        return true;
    }
    CBuffer in(xmlBufferCreate());
    CBuffer out(xmlBufferCreate());
    if (!in || !out ||
        xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size())) != 0 ||
        xmlCharEncOutFunc(encoder, out.get(), in.get()) < 0 || xmlBufferLength(in.get()) != 0)
        return false;
    encoded.assign(reinterpret_cast<const char*>(xmlBufferContent(out.get())),
                   static_cast<std::size_t>(xmlBufferLength(out.get())));
    return true;
}

// Follows the element depth; at the end of the root, reads off where the
// parser stands in the file and how the file is encoded.
struct CScanState {
    CArchiveLayout& layout;
    int depth = 0;
    std::string rootName;
};

std::string Utf8(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                  const xmlChar**, int, int, const xmlChar**)
{
    auto& state = *static_cast<CScanState*>(XmlParseUser(context));
    if (state.depth++ == 0)
        state.rootName = prefix ? Utf8(prefix) + ":" + Utf8(localName) : Utf8(localName);
}

void DescribeEncoding(xmlParserCtxt& parser, CScanState& state)
{
    CArchiveLayout& layout = state.layout;
    const xmlParserInput* input = parser.inputNr > 0 ? parser.inputTab[0] : nullptr;
    if (parser.encoding)
        layout.encoding = Utf8(parser.encoding);
    else if (input && input->encoding)
        layout.encoding = Utf8(input->encoding);
    xmlCharEncodingHandler* decoder = input && input->buf ? input->buf->encoder : nullptr;
    std::string brackets;
    layout.asciiCompatible = EncodeText(decoder, "</>", brackets) && brackets == "</>" &&
                             EncodeText(decoder, "</" + state.rootName + ">", layout.rootEndTag);
}

// The parser calls this once it has read the whole end tag (or "/>").
void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto& state = *static_cast<CScanState*>(XmlParseUser(context));
    if (--state.depth != 0)
        return;
    auto& parser = *static_cast<xmlParserCtxt*>(context);
    state.layout.rootEnd = xmlByteConsumed(&parser);
    DescribeEncoding(parser, state);
}

} // namespace

bool ScanArchive(CXmlInput& input, CArchiveLayout& layout, CXmlParseError& error)
{
    xmlSAXHandler handler {};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = StartElement;
    handler.endElementNs = EndElement;
    CScanState state {layout, 0, {}};
    return ParseXml(input, &handler, &state, nullptr, error);
}
