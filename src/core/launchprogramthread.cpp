/*
 * Launches an external program detached, on a thread of its own. The public fields must be filled
 * before start(), because run() reads them without a lock. run() calls StartProcess, which gets
 * the program and argument list from BuildCommand; BuildParameters walks the same lines but yields
 * quoted text for display. An error on the thread becomes a message box on the main thread.
 */
#include "core/launchprogramthread.h"

#include "core/helpers.h"
#include "platform/exception.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

TLaunchProgramThread::TLaunchProgramThread(QObject *parent) : QThread(parent)
{
    // The object frees itself once run() has returned, so it must be created with new, and its
    // pointer not used after start().
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

bool TLaunchProgramThread::IsShortOption(const QString &Text)
{
    // "-p" is short; "-pw" and "--port" are not.
    return Text.size() <= 2 && Text.startsWith(u'-');
}

QString TLaunchProgramThread::QuoteArgument(const QString &Text)
{
    return Text.contains(u' ') ? u'"' + Text + u'"' : Text;
}

namespace {
void SplitLine(const QString &Line, QString &Name, QString &Value)
{
    // The first '=' splits, so "a=b=c" gives "a" and "b=c"; "=file" gives an empty name, which
    // makes a bare argument.
    const qsizetype eq = Line.indexOf(u'=');
    Name = eq < 0 ? Line : Line.left(eq);
    Value = eq < 0 ? QString() : Line.mid(eq + 1);
}
} // namespace

// The lines "-p=5432", "--host=my host" and "=db" give: -p5432 --host="my host" db. With
// SpaceSeparated a blank replaces the '='.
QString TLaunchProgramThread::BuildParameters() const
{
    QString result;
    for (const QString &line : Parameters) {
        QString name, value;
        SplitLine(line, name, value);
        name = QuoteArgument(name);
        value = QuoteArgument(value);
        if (!result.isEmpty())
            result += u' ';
        result += name;
        if (value.isEmpty())
            continue;
        if (name.isEmpty())
            result += value;
        else if (SpaceSeparated)
            result += u' ' + value;
        else if (IsShortOption(name))
            result += value;
        else
            result += u'=' + value;
    }
    return result;
}

// Nothing is quoted here: each entry reaches the process as one argument, blanks included.
QStringList TLaunchProgramThread::BuildArguments() const
{
    QStringList args;
    for (const QString &line : Parameters) {
        QString name, value;
        SplitLine(line, name, value);
        if (value.isEmpty()) {
            if (!name.isEmpty())
                args << name;
        } else if (name.isEmpty())
            args << value;
        else if (SpaceSeparated)
            args << name << value;
        else if (IsShortOption(name))
            args << name + value;
        else
            args << name + u'=' + value;
    }
    return args;
}

void TLaunchProgramThread::BuildCommand(QString &Program, QStringList &Arguments) const
{
    Program = ProgramName;
    Arguments = BuildArguments();
    if (ConsoleTitle.isEmpty())
        return;
    QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty())
        terminal = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    if (terminal.isEmpty())
        throw Exception(QStringLiteral("No terminal program was found (x-terminal-emulator or xterm)."));
    // "-e" comes last of the terminal's options, since what follows it is the command to run.
    Arguments = QStringList{QStringLiteral("-T"), ConsoleTitle, QStringLiteral("-e"), ProgramName} + Arguments;
    Program = terminal;
}

void TLaunchProgramThread::StartProcess()
{
    QString program;
    QStringList arguments;
    BuildCommand(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!Environment.isEmpty()) {
        // Starts from the inherited environment, so PATH and the rest survive.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : Environment) {
            const qsizetype eq = entry.indexOf(u'=');
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process.setProcessEnvironment(env);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        throw Exception(QStringLiteral("Cannot start \"%1\": %2").arg(program, process.errorString()));
}

void TLaunchProgramThread::run()
{
    // An exception leaving run() would end the whole application.
    try {
        StartProcess();
    } catch (const std::exception &e) {
        const QString message = dynamic_cast<const Exception *>(&e)
                                    ? static_cast<const Exception &>(e).message()
                                    : QString::fromUtf8(e.what());
        // The text is captured by value, since the exception is gone when the queued call runs.
        QMetaObject::invokeMethod(qApp, [message] { ShowError(message); }, Qt::QueuedConnection);
    }
}
