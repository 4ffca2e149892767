#pragma once

#include <QStringList>
#include <QThread>

// Starts one external program without waiting for it, then ends and frees itself.
class TLaunchProgramThread : public QThread
{
    Q_OBJECT
public:
    explicit TLaunchProgramThread(QObject *parent = nullptr);

    QString ProgramName;
    // Non-empty: the program runs in a terminal window with this title.
    QString ConsoleTitle;
    QStringList Parameters; // name=value lines
    bool SpaceSeparated = false;
    // NAME=value entries added to the program's environment (passwords go here, never on
    // the command line).
    QStringList Environment;

    void SetParameters(const QStringList &Lines) { Parameters = Lines; }
    void StartProcess();

    static bool IsShortOption(const QString &Text);
    static QString QuoteArgument(const QString &Text);
    // The argument part of the command line, as text (shown and logged).
    QString BuildParameters() const;
    // The same arguments as a list: what the process actually gets, with no shell between.
    QStringList BuildArguments() const;
    // Program and arguments as started, with the terminal wrapper when a title is set.
    void BuildCommand(QString &Program, QStringList &Arguments) const;

protected:
    void run() override;
};
