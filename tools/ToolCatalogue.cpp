#include "ToolCatalogue.h"

#include "UserMessage.h"

#include <iostream>

namespace {

// One line per message: the box texts break lines with "\r\n" or "\n".
std::string OnOneLine(const std::string& text)
{
    std::string line;
    for (char byte : text) {
        if (byte == '\n')
            line += ' ';
        else if (byte != '\r')
            line += byte;
    }
    return line;
}

class CStderrSink : public IUserMessageSink {
public:
    explicit CStderrSink(const std::string& path) : m_path(path), m_scope(this) {}

    void ShowUserMessage(const std::string& /*caption*/, const std::string& text, MessageIcon /*icon*/) override
    {
        std::cerr << m_path << ": error: " << OnOneLine(text) << '\n';
        m_shown = true;
    }

    bool m_shown = false;

private:
    std::string m_path;
    CScopedUserMessageSink m_scope;
};

} // namespace

bool LoadToolCatalogue(const std::string& path, CCatalogue& catalogue, ICatalogueListener* listener)
{
    CStderrSink sink(path);
    catalogue.LoadCatalogue(path, listener);
    return !sink.m_shown;
}

std::string Quoted(const std::string& text)
{
    return "„" + text + "“";
}
