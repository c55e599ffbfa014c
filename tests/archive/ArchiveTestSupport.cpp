#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <fstream>
#include <grp.h>
#include <iterator>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

struct FreeDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

struct FreeReader {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

std::string Text(const xmlChar* text)
{
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string Name(const xmlNode* node)
{
    return Text(node->name);
}

std::string TextContent(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = Text(content);
    xmlFree(content);
    return text;
}

std::vector<std::string> AttributeNames(const xmlNode* element)
{
    std::vector<std::string> names;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
        names.push_back(Text(attribute->name));
    return names;
}

std::string Attribute(const xmlNode* element, const char* name)
{
    xmlChar* value = xmlGetProp(element, reinterpret_cast<const xmlChar*>(name));
    std::string text = Text(value);
    xmlFree(value);
    return text;
}

CReadQuestion ReadQuestion(const xmlNode* element)
{
    CReadQuestion question;
    EXPECT_EQ(AttributeNames(element), std::vector<std::string>({"text"}));
    question.text = Attribute(element, "text");
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            EXPECT_EQ(TextContent(child), "") << "a Question holds text of its own";
            continue;
        }
        EXPECT_EQ(child->type, XML_ELEMENT_NODE);
        EXPECT_EQ(Name(child), "Reply");
        EXPECT_EQ(child->properties, nullptr) << "a Reply has attributes";
        for (const xmlNode* part = child->children; part; part = part->next)
            EXPECT_EQ(part->type, XML_TEXT_NODE) << "a Reply holds more than text";
        question.replies.push_back(TextContent(child));
    }
    return question;
}

CReadRecord ReadRecord(const xmlNode* element)
{
    CReadRecord record;
    EXPECT_EQ(AttributeNames(element), std::vector<std::string>({"id", "date", "time"}));
    record.id = Attribute(element, "id");
    record.date = Attribute(element, "date");
    record.time = Attribute(element, "time");
    const xmlNode* child = element->children;
    for (; child && child->type == XML_TEXT_NODE; child = child->next)
        record.note += TextContent(child);
    for (; child; child = child->next) {
        EXPECT_EQ(child->type, XML_ELEMENT_NODE) << "something other than a Question follows the note";
        EXPECT_EQ(Name(child), "Question");
        if (child->type == XML_ELEMENT_NODE)
            record.questions.push_back(ReadQuestion(child));
    }
    return record;
}

} // namespace

std::vector<CReadRecord> ReadArchiveRecords(const std::string& path)
{
    std::vector<CReadRecord> records;
    const std::unique_ptr<xmlDoc, FreeDocument> document(
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (!root) {
        ADD_FAILURE() << path << " does not parse";
        return records;
    }
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && Name(child) == "patient")
            records.push_back(ReadRecord(child));
    }
    return records;
}

int CountArchiveRecords(const std::string& path)
{
    const std::unique_ptr<xmlTextReader, FreeReader> reader(
        xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader)
        return -1;
    int count = 0;
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        if (xmlTextReaderDepth(reader.get()) == 1 && xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_ELEMENT &&
            Text(xmlTextReaderConstLocalName(reader.get())) == "patient")
            ++count;
    }
    return status == 0 ? count : -1;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
}

std::string FixturePath(const std::string& name)
{
    return std::string(KELVORA_FIXTURES) + "/archive/" + name;
}

CArchiveDirectory::CArchiveDirectory() : m_directory("/tmp/kelvora-archive-XXXXXX")
{
    EXPECT_TRUE(m_directory.isValid());
    QFile::setPermissions(m_directory.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup);
}

std::string CArchiveDirectory::Root() const
{
    return m_directory.path().toStdString();
}

std::string CArchiveDirectory::Path(const std::string& name) const
{
    return Root() + "/" + name;
}

int RunInChild(const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(work());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int RunInChildUnprivileged(const std::function<int()>& work)
{
    return RunInChild([&work] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 99;
        return work();
    });
}
