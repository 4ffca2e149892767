#pragma once

// The designer of one PostgreSQL schema: its name (edited on the page), owner, comment and
// privileges, and the statements a save would run.

#include "dbms/postgresql/postgresqlnamedobjectfrm.h"
#include "dbms/postgresql/postgresqlschemainfo.h"

class TPostgreSQLDesignSchemaFrame : public TPostgreSQLNamedObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignSchemaFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignSchemaFrame() override;

    TPrivilegesFrame *SchemaPrivilegesFrame = nullptr;

    // The schema as last loaded (cleared for a new schema): saves compare with it.
    TPostgreSQLSchemaInfo LoadedInfo;

    // "name@database (connection)".
    void UpdateCaption() override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;

    // Shows the schema as loaded; false when the load failed (shown).
    bool LoadSchema();
    // The name edit, the owner and the comment mark the page modified.
    void NameEditChange();

protected:
    void ClearLoaded() override;
    bool LoadObject() override;
};
