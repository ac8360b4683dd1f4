#pragma once

// One run of an outside program of the module maker: started from an argument list (never through a
// shell), its standard output and error read through one pipe and handed on line by line, and waited for
// while the event loop keeps running, so the dialog repaints and its Cancel button works.

#include <QString>
#include <QStringList>

#include <functional>

class QEventLoop;
class QProcess;

struct ProgramResult {
    enum class End {
        Exited,      // ended on its own; exitCode holds its code
        Crashed,     // ended by a signal
        Canceled,    // ended by Cancel()
        NotStarted,  // could not be started
    };
    End end = End::NotStarted;
    int exitCode = 0;
    QString errorText;  // why it could not start or what ended it

    bool succeeded() const { return end == End::Exited && exitCode == 0; }
};

class CChildProcess {
public:
    using LineHandler = std::function<void(const QString& line)>;

    CChildProcess(QString program, QStringList arguments, QString workingFolder);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Runs the program to its end. Each output line goes to onLine as it arrives (see OutputLineSplitter).
    // A program that closes its output early is still waited for until it ends.
    ProgramResult Start(const LineHandler& onLine);

    // Ends the running program, from a handler or an event delivered during Start. Start then returns
    // Canceled and hands on no further lines.
    void Cancel();
    bool IsRunning() const { return m_process != nullptr; }

private:
    QString m_program;
    QStringList m_arguments;
    QString m_workingFolder;
    QProcess* m_process = nullptr;
    QEventLoop* m_loop = nullptr;
    bool m_canceled = false;
};
