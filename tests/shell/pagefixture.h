#pragma once

// A page class with a plain frame whose close answer and hook calls a test controls, the way
// the page classes create their frames.

#include "shell/nodetabsheet.h"

#include <QStringList>

class TestFrame : public TConnectionFrame
{
public:
    using TConnectionFrame::TConnectionFrame;
    bool AllowClose = true;
    // Hook calls, in order, shared by the test.
    QStringList *Calls = nullptr;
    bool CanClose() override { return AllowClose; }
    void BeforeCommit() override { Log("BeforeCommit"); }
    void AfterCommit() override { Log("AfterCommit"); }
    void BeforeRollback() override { Log("BeforeRollback"); }
    void AfterRollback() override { Log("AfterRollback"); }

private:
    void Log(const char *Text)
    {
        if (Calls)
            Calls->append(objectName() + u':' + QLatin1String(Text));
    }
};

class TestPage : public TNodeTabSheet
{
public:
    explicit TestPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None)
        : TNodeTabSheet(AOwner, Kind)
    {
        SetFrame(new TestFrame(this));
        CanCloseHook = Frame()->GetCanCloseMethod();
    }
    TestFrame *Test() const { return static_cast<TestFrame *>(Frame()); }
};

// Another page class, for lookups by class.
class OtherTestPage : public TestPage
{
public:
    using TestPage::TestPage;
};
