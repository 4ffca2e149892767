#pragma once

// The designer of a Sybase view: an editor for the query, previewed for its rows or compiled
// for its plan (shown on the Messages tab). It loads no stored text and builds no statements:
// the page shows what is typed and saves nothing.

#include "core/privilegeinfo.h"
#include "shell/designer/tsqldesignviewfrm.h"

#include <QStringList>

class QCheckBox;
class TMConnection;

struct TSybaseViewInfo {
    QString Schema;
    QString Name;
    QString Definition;
    QString Comment;
    bool CheckOption = false;
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TSybaseViewInfo &) const = default;
};

void ClearSybaseViewInfo(TSybaseViewInfo &Info);
// Reads nothing from the server: Info is cleared. False only without a connection.
bool LoadSybaseViewInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                        TSybaseViewInfo &Info);
QStringList GenerateSybaseViewSQL(const TSybaseViewInfo &New, const TSybaseViewInfo &Old);
QStringList GenerateSybaseViewCreateSQL(const TSybaseViewInfo &Info);

class TSybaseDesignViewFrame : public TTSQLDesignViewFrame
{
    Q_OBJECT
public:
    explicit TSybaseDesignViewFrame(QWidget *AOwner = nullptr);

    QCheckBox *CheckOptionCheckBox = nullptr;

    TSybaseViewInfo LoadedInfo;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    bool LoadView() override;

protected:
    void ClearLoadedView() override;
};
