#pragma once

#include "CMessageBoxSink.h"

#include <QApplication>

// The application object: shows the program's messages in message boxes and
// turns an invalid-argument error of any event into the framework's stop box.
class CInterviewApp : public QApplication {
public:
    CInterviewApp(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Registers the installation, then runs the interview window modally.
    // Always false: when the window closes the program ends.
    bool InitInstance();

private:
    CMessageBoxSink m_messageSink;
    CScopedUserMessageSink m_messageScope;
};
