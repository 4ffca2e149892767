#pragma once

#include "core/sharedtypes.h"

#include <exception>

class QComboBox;
class QDateTime;
class QWidget;

// Wait cursor: a flag, not a counter; a nested begin/end pair ends the outer wait too.
void BeginWait();
void EndWait();
bool IsWaiting();
// Resets the wait state at start-up, before any window exists.
void ResetWait();

// The wait cursor from construction to destruction, however the work leaves.
class TWaitCursor
{
public:
    TWaitCursor() { BeginWait(); }
    ~TWaitCursor() { EndWait(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Suspends a wait in force while a modal window is up, and resumes it afterwards.
class TWaitSuspended
{
public:
    TWaitSuspended() : m_waiting(IsWaiting())
    {
        if (m_waiting)
            EndWait();
    }
    ~TWaitSuspended()
    {
        if (m_waiting)
            BeginWait();
    }
    TWaitSuspended(const TWaitSuspended &) = delete;
    TWaitSuspended &operator=(const TWaitSuspended &) = delete;

private:
    const bool m_waiting;
};

// Shows the error in a modal box; a wait in force is suspended while the box is open.
void ShowError(const std::exception &E);
void ShowError(const QString &Message);

// A loader's error report, safe on any thread. Where a TLoadErrorCapture is in force on the
// calling thread the message goes to it (the caller turns it into its own failure); otherwise it
// is shown at once on the main thread, and from a worker on the main thread while the worker
// waits (the box never runs on the worker).
void ShowLoadError(const std::exception &E);

// Collects the load errors of its thread from construction to destruction instead of showing
// them; captures nest, the innermost takes them.
class TLoadErrorCapture
{
public:
    TLoadErrorCapture();
    ~TLoadErrorCapture();
    TLoadErrorCapture(const TLoadErrorCapture &) = delete;
    TLoadErrorCapture &operator=(const TLoadErrorCapture &) = delete;
    bool Captured() const { return !m_message.isEmpty(); }
    // The first error captured; empty when none.
    const QString &Message() const { return m_message; }
    void Capture(const QString &Message);

private:
    TLoadErrorCapture *m_outer;
    QString m_message;
};

bool FocusFirstControl(QWidget *Control);
int IndexOfComboItem(const QComboBox *Combo, const QString &Text);
int IndexOfString(const QStringList &Strings, const QString &Text);
int DatabaseKindImageIndex(TDatabaseKind Kind);

template <typename... Texts> TStrArray StrArray(const Texts &...texts)
{
    return TStrArray{QString(texts)...};
}
template <typename... Nodes> TNodeArray NodeArray(Nodes... nodes)
{
    return TNodeArray{nodes...};
}
void AddToStrArray(TStrArray &Array, const QString &Text);

// Trims characters up to and including the blank (blanks and control characters).
QString TrimCtl(const QString &Text);
QString TrimLeftCtl(const QString &Text);
QString TrimRightCtl(const QString &Text);

void SplitText(const QString &Delimiter, const QString &Text, TStrArray &Parts, bool Trim);
int LastPos(const QString &SubText, const QString &Text);
int TextToInt(const QString &Text);
QString JoinLines(const QStringList &Lines, int StartIndex);
QString TrimLeadingBlankLines(const QString &Text);
// The user's short date and long time (without a zone), the time left out at midnight.
QString DateTimeToStr(const QDateTime &Value);

void ParsePostgreSQLParameters(const QString &Text, TPostgreSQLParameters &Params,
                               const QString &Role);
void ParsePostgreSQLParameter(const QString &Text, TPostgreSQLParameter *Param,
                              const QString &Role);
const TPostgreSQLParameter *FindPostgreSQLParameter(const TPostgreSQLParameters *Params,
                                                    const QString &Name, const QString &Role);
void ClearPostgreSQLParameter(TPostgreSQLParameter &Param);
