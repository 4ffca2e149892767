#pragma once

// The designer of a SQL Server view: the stored text taken apart into its query and options,
// its description, and a data pane that previews the query or shows its plan. It builds no
// statements: the page shows the definition and saves nothing.

#include "core/privilegeinfo.h"
#include "shell/designer/tsqldesignviewfrm.h"

#include <QStringList>

class QCheckBox;
class TMConnection;

struct TSQLServerViewInfo {
    QString Schema;
    QString Name;
    // The query after AS, leading blank lines dropped.
    QString Definition;
    // The "MS_Description" extended property.
    QString Comment;
    bool Encryption = false;
    bool SchemaBinding = false;
    bool ViewMetadata = false;
    bool CheckOption = false;
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TSQLServerViewInfo &) const = default;
};

void ClearSQLServerViewInfo(TSQLServerViewInfo &Info);
// The catalogue statement of the view's text; sys.schemas from Version 9000000 on, sysusers
// before. Names are put into literals with their quotes doubled.
QString SQLServerViewTextSQL(const QString &Schema, const QString &Name, int Version);
QString SQLServerViewCommentSQL(const QString &Schema, const QString &Name);
// The query and options of a stored CREATE VIEW text into Info; false (Info untouched) when the
// text has another form.
bool ParseSQLServerViewText(const QString &Text, TSQLServerViewInfo &Info);
// Reads the view; a view that is not there gives an empty record. False after an error, which
// has then been shown.
bool LoadSQLServerViewInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                           TSQLServerViewInfo &Info);
// No statements: the designer shows definitions only.
QStringList GenerateSQLServerViewSQL(const TSQLServerViewInfo &New, const TSQLServerViewInfo &Old);
QStringList GenerateSQLServerViewCreateSQL(const TSQLServerViewInfo &Info);

class TSQLServerDesignViewFrame : public TTSQLDesignViewFrame
{
    Q_OBJECT
public:
    explicit TSQLServerDesignViewFrame(QWidget *AOwner = nullptr);

    QCheckBox *EncryptedCheckBox = nullptr;
    QCheckBox *SchemaBindingCheckBox = nullptr;
    QCheckBox *ViewMetadataCheckBox = nullptr;
    QCheckBox *CheckOptionCheckBox = nullptr;

    TSQLServerViewInfo LoadedInfo;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    bool LoadView() override;

protected:
    void ClearLoadedView() override;
};
