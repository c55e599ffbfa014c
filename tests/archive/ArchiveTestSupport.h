#pragma once

#include "UserMessage.h"

#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

// A patient record as a real parser reads it back from the file.
struct CReadQuestion {
    std::string text;
    std::vector<std::string> replies;
    bool operator==(const CReadQuestion&) const = default;
};

struct CReadRecord {
    std::string id;
    std::string date;
    std::string time;
    std::string note;
    std::vector<CReadQuestion> questions;
    bool operator==(const CReadRecord&) const = default;
};

// The patient records of an archive, checked against the record layout as
// they are read: attributes id, date, time in that order and nothing else;
// the note as leading text; only Question children with only a text
// attribute, no text of their own and only Reply children holding text.
// Any breach, or a file that does not parse, is a test failure.
std::vector<CReadRecord> ReadArchiveRecords(const std::string& path);

// The number of patient records, counted by a streaming reader; -1 when the
// file does not parse.
int CountArchiveRecords(const std::string& path);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string FixturePath(const std::string& name);

// Every message shown while it lives.
class CMessageRecorder : public IUserMessageSink {
public:
    struct CMessage {
        std::string caption;
        std::string text;
        MessageIcon icon;
    };
    CMessageRecorder() : m_scope(this) {}
    void ShowUserMessage(const std::string& caption, const std::string& text, MessageIcon icon) override
    {
        m_messages.push_back({caption, text, icon});
    }
    std::vector<CMessage> m_messages;

private:
    CScopedUserMessageSink m_scope;
};

// A directory of its own under /tmp that an unprivileged user can reach.
class CArchiveDirectory {
public:
    CArchiveDirectory();
    std::string Path(const std::string& name) const;
    std::string Archive() const { return Path("archiv.xml"); }
    std::string Root() const;

private:
    QTemporaryDir m_directory;
};

// Runs work in a forked child and gives back its exit status (the value of
// work, or -1 when the child did not exit normally). The child does nothing
// but work and then _exit.
int RunInChild(const std::function<int()>& work);

// As RunInChild, but the child first gives up root, becoming the user
// nobody, so that file permissions bind in it as they do for the physician.
int RunInChildUnprivileged(const std::function<int()>& work);
