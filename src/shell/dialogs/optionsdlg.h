#pragma once

// The options dialog: per server kind the client library that connections load and the
// console program the console command starts. A tree of server kinds with a "Library" and a
// "Console" page under each; only the selected page is shown, and OK writes only the pages
// that were edited.

#include "core/sharedtypes.h"

#include <QDialog>
#include <QWidget>
#include <memory>
#include <typeinfo>
#include <vector>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFileNameEdit;

// The base of every option page.
class TOptionFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TOptionFrame(QWidget *AOwner = nullptr);
    // The page's value was edited since it was loaded or saved.
    bool Modified = false;
    // Writes the page's value to the application settings; the base writes nothing.
    virtual void Save();
};

// The client library of one server kind ("Library" in its options section).
class TOptionLibraryFrame : public TOptionFrame
{
    Q_OBJECT
public:
    TOptionLibraryFrame(QWidget *AOwner, TDatabaseKind Kind, const QString &KindName);
    QGroupBox *GroupBox = nullptr;
    TFileNameEdit *DriverPathEdit = nullptr;
    TDatabaseKind Kind;
    QString DriverPath() const;
    void SetDriverPath(const QString &Value);
    void DriverPathEditChange();
    // Writes the trimmed path when edited; an empty path is written as the empty text.
    void Save() override;
};

// The console program of one server kind ("Console" in its options section).
class TOptionConsoleFrame : public TOptionFrame
{
    Q_OBJECT
public:
    TOptionConsoleFrame(QWidget *AOwner, TDatabaseKind Kind, const QString &KindName);
    QGroupBox *GroupBox = nullptr;
    TFileNameEdit *ConsolePathEdit = nullptr;
    TDatabaseKind Kind;
    QString ConsolePath() const;
    void SetConsolePath(const QString &Value);
    void ConsolePathEditChange();
    void Save() override;
};

#define QUORNELL_OPTION_PAGE(Class, Base, Kind, Name)                                              \
    class Class : public Base                                                                      \
    {                                                                                              \
    public:                                                                                        \
        explicit Class(QWidget *AOwner = nullptr) : Base(AOwner, Kind, Name) {}                    \
    };
QUORNELL_OPTION_PAGE(TOptionMySQLLibraryFrame, TOptionLibraryFrame, DatabaseKind::MySQL, "MySQL")
QUORNELL_OPTION_PAGE(TOptionOracleLibraryFrame, TOptionLibraryFrame, DatabaseKind::Oracle, "Oracle")
QUORNELL_OPTION_PAGE(TOptionPostgreSQLLibraryFrame, TOptionLibraryFrame, DatabaseKind::PostgreSQL,
                     "PostgreSQL")
QUORNELL_OPTION_PAGE(TOptionSQLServerLibraryFrame, TOptionLibraryFrame, DatabaseKind::SQLServer,
                     "SQL Server")
QUORNELL_OPTION_PAGE(TOptionSybaseLibraryFrame, TOptionLibraryFrame, DatabaseKind::Sybase, "Sybase")
QUORNELL_OPTION_PAGE(TOptionFirebirdLibraryFrame, TOptionLibraryFrame, DatabaseKind::Firebird,
                     "Firebird")
QUORNELL_OPTION_PAGE(TOptionSQLiteLibraryFrame, TOptionLibraryFrame, DatabaseKind::SQLite, "SQLite")
QUORNELL_OPTION_PAGE(TOptionMySQLConsoleFrame, TOptionConsoleFrame, DatabaseKind::MySQL, "MySQL")
QUORNELL_OPTION_PAGE(TOptionOracleConsoleFrame, TOptionConsoleFrame, DatabaseKind::Oracle, "Oracle")
QUORNELL_OPTION_PAGE(TOptionPostgreSQLConsoleFrame, TOptionConsoleFrame, DatabaseKind::PostgreSQL,
                     "PostgreSQL")
QUORNELL_OPTION_PAGE(TOptionFirebirdConsoleFrame, TOptionConsoleFrame, DatabaseKind::Firebird,
                     "Firebird")
QUORNELL_OPTION_PAGE(TOptionSQLiteConsoleFrame, TOptionConsoleFrame, DatabaseKind::SQLite, "SQLite")
#undef QUORNELL_OPTION_PAGE

class TOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsDialog(QWidget *AOwner = nullptr);
    ~TOptionsDialog() override;

    QTreeWidget *OptionsTree = nullptr;
    QWidget *OptionsPanel = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    // The pages, in creation order; owned by the dialog.
    std::vector<TOptionFrame *> Frames;

    // Saves every page in list order, then closes with OK.
    void OKBtnClick();
    void OptionsTreeSelectionChanged();
    void CreatePages();
    void FillOptionsTree();
    // The selected node's page number; -1 when nothing is selected.
    int NodePage() const;
    // Shows the page of that number (1 to 14 but 11 and 12) and hides the others.
    void ShowPage(int PageNumber);
    // The page class of a number; null for a number that names none.
    static const std::type_info *PageClass(int PageNumber);
    // The page shown; null when none is.
    TOptionFrame *VisiblePage() const;
};

// Shows the options dialog; true when it was closed with OK.
bool ShowOptionsDialog(QWidget *Parent = nullptr);
