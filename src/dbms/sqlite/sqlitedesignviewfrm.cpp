#include "dbms/sqlite/sqlitedesignviewfrm.h"

#include "controls/MSynEdit.h"
#include "core/helpers.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqlitetablesql.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QLineEdit>

static const TPageFrameRegistration<TDesignViewPage, TSQLiteDesignViewFrame>
    Registration(DatabaseKind::SQLite);

namespace
{

constexpr int StandardDialect = 0;

} // namespace

TSQLiteDesignViewFrame::TSQLiteDesignViewFrame(QWidget *AOwner)
    : TDesignViewFrame(StandardDialect, AOwner)
{
    setObjectName(QStringLiteral("TSQLiteDesignViewFrame"));
    CreateColumnsEdit();
    CreatePreviewTab();
}

void TSQLiteDesignViewFrame::ClearLoadedView()
{
    ClearSQLiteViewInfo(LoadedInfo);
}

bool TSQLiteDesignViewFrame::LoadView()
{
    Ready = false;
    BeginWait();
    TSQLiteViewInfo info;
    if (!LoadSQLiteViewInfo(Connection, Database, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    ColumnsEdit->setText(SQLiteViewColumnsText(info.Columns));
    DefinitionFrame->SynEdit->setText(info.Definition);
    Ready = true;
    EndWait();
    return true;
}

void TSQLiteDesignViewFrame::ReloadAfterFailedSave()
{
    // The edits stay; the next save compares with what the server now holds.
    TSQLiteViewInfo info;
    if (LoadSQLiteViewInfo(Connection, Database, GetObjectName(), info))
        LoadedInfo = info;
    SetModified(true);
}

QStringList TSQLiteDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TSQLiteViewInfo info;
    info.Database = Database;
    info.Name = Name;
    // The editor ends its lines with CR LF; the catalogue keeps what was sent.
    info.Definition = ToLFLineBreaks(DefinitionText()).trimmed();
    info.Columns = SQLiteViewColumnsFromText(ColumnsEdit->text());
    if (IsNew || SaveAs)
        return GenerateSQLiteViewCreateSQL(info);
    return GenerateSQLiteViewSQL(info, LoadedInfo);
}

void TSQLiteDesignViewFrame::ExecuteSaveScript(const QStringList &Script, int *Kept)
{
    // Checked as a table's change is: the view and its triggers must still compile.
    ExecuteSQLiteTableScript(Connection, Script, Kept, Database,
                             GetIsNew() ? QString() : LoadedInfo.Name);
}
