#include "CInterviewApp.h"

#include "CInterviewDialog.h"
#include "InvalidArgument.h"
#include "Registration.h"

CInterviewApp::CInterviewApp(int& argc, char** argv) : QApplication(argc, argv), m_messageScope(&m_messageSink)
{
}

bool CInterviewApp::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const CInvalidArgumentException& error) {
        // The user action is abandoned; the program goes on with the next event.
        ShowAppMessage(error.what(), MessageIcon::Error);
        return true;
    }
}

bool CInterviewApp::InitInstance()
{
    RegisterInstallation();
    CInterviewDialog dialog;
    dialog.exec();
    return false;
}
