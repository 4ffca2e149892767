#pragma once

// Frames a test registers for page cells in place of the designers and data frames still to
// come. They record what the pages and the main window call on them, and restore the cells'
// former frames when the test ends.

#include "shell/connectionfrm.h"
#include "shell/nodetabsheet.h"
#include "shell/pages/pageframes.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <typeindex>

class StandInFrame : public TConnectionFrame,
                     public TRunnableFrame,
                     public TCanLoginFrame,
                     public TQueryEditorFrame,
                     public TDataReloadFrame
{
public:
    explicit StandInFrame(QWidget *Owner) : TConnectionFrame(Owner)
    {
        Tabs = new QTabWidget(this);
        for (const char *name : {"GeneralTab", "DefinitionTab", "SecurityTab"}) {
            auto *tab = new QLabel(QString::fromLatin1(name));
            tab->setObjectName(QString::fromLatin1(name));
            Tabs->addTab(tab, QString::fromLatin1(name));
        }
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(Tabs);
    }

    // "page class/server kind" of the cell that made the frame.
    QString Cell;
    QTabWidget *Tabs = nullptr;
    // What was called on the frame, in order.
    QStringList Calls;
    bool AllowClose = true;
    // Open answers false (as a designer whose object is gone) without asking the connection.
    bool FailOpen = false;
    // Open answers true without connecting.
    bool OpenOffline = false;
    // Open fails when this returns false (a designer loading its object).
    std::function<bool(StandInFrame *)> Load;
    int PageNumber = 3;

    QTabWidget *GetPageControl() const override { return Tabs; }
    bool CanClose() override { return AllowClose; }
    bool Open() override
    {
        Calls << QStringLiteral("Open");
        if (FailOpen)
            return false;
        if (OpenOffline) {
            UpdateCaption();
            return true;
        }
        return TConnectionFrame::Open() && (!Load || Load(this));
    }
    void Run() override { Calls << QStringLiteral("Run"); }
    void SetCanLogin(bool Value) override
    {
        Calls << QStringLiteral("SetCanLogin(%1)").arg(Value ? "true" : "false");
    }
    void SetEditorDialect(TQueryEditorDialect Dialect) override
    {
        Calls << QStringLiteral("Dialect(%1)").arg(int(Dialect));
    }
    int GetPageNumber() const override { return PageNumber; }
    bool OpenData(int Number) override
    {
        Calls << QStringLiteral("OpenData(%1)").arg(Number);
        return true;
    }
};

// Cells set for a test; the former frames are back afterwards.
class ScopedPageFrames
{
public:
    ScopedPageFrames() = default;
    ScopedPageFrames(const ScopedPageFrames &) = delete;
    ScopedPageFrames &operator=(const ScopedPageFrames &) = delete;
    ~ScopedPageFrames()
    {
        for (const auto &[cell, factory] : m_saved)
            PageFrames::Register(*cell.first, cell.second, factory);
    }

    // Each frame made for the cell is a stand-in, given to Setup when set.
    void Add(const std::type_info &Page, TDatabaseKind Kind,
             std::function<void(StandInFrame *)> Setup = {})
    {
        Save(Page, Kind);
        const QString cell = QString::fromLatin1(Page.name()) + u'/' + QString::number(Kind);
        PageFrames::Register(Page, Kind, [cell, Setup](QWidget *Owner) -> TConnectionFrame * {
            auto *frame = new StandInFrame(Owner);
            frame->Cell = cell;
            if (Setup)
                Setup(frame);
            return frame;
        });
    }
    // The cell has no frame during the test.
    void Remove(const std::type_info &Page, TDatabaseKind Kind)
    {
        Save(Page, Kind);
        PageFrames::Unregister(Page, Kind);
    }

private:
    void Save(const std::type_info &Page, TDatabaseKind Kind)
    {
        const std::pair<const std::type_info *, TDatabaseKind> cell{&Page, Kind};
        if (!m_saved.count(cell))
            m_saved[cell] = PageFrames::Factory(Page, Kind);
    }
    std::map<std::pair<const std::type_info *, TDatabaseKind>, TPageFrameFactory> m_saved;
};

// The stand-in a page holds; nil when the page has another frame or none.
inline StandInFrame *StandIn(const TNodeTabSheet *Page)
{
    return Page ? dynamic_cast<StandInFrame *>(Page->Frame()) : nullptr;
}
