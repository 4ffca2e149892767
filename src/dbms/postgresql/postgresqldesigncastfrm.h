#pragma once

// The designer of a PostgreSQL cast: source and target types, cast function, context and
// comment. A cast is named by its types; a save names the page after the types it now holds.

#include "dbms/postgresql/postgresqlcastinfo.h"
#include "dbms/postgresql/postgresqlobjectfrm.h"

class QComboBox;

class TPostgreSQLDesignCastFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignCastFrame(QWidget *AOwner = nullptr);

    QComboBox *SourceTypeSchemaComboBox = nullptr;
    QComboBox *SourceTypeComboBox = nullptr;
    QComboBox *TargetTypeSchemaComboBox = nullptr;
    QComboBox *TargetTypeComboBox = nullptr;
    QComboBox *FunctionSchemaComboBox = nullptr;
    QComboBox *FunctionComboBox = nullptr;
    QComboBox *ImplicitlyComboBox = nullptr;

    // The cast as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLCastInfo LoadedInfo;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // A new cast has no name until it is saved, and it has no copy.
    void UpdateCommandStates() override;

    void FunctionComboBoxChange();
    void FunctionSchemaComboBoxChange();
    void SourceTypeComboBoxChange();
    void SourceTypeSchemaComboBoxChange();
    void TargetTypeComboBoxChange();
    void TargetTypeSchemaComboBoxChange();

    TPostgreSQLCastInfo EditedInfo() const;
    // How many times the function list was read (the list is read again only when a type or
    // the function schema changed).
    int FunctionListReads = 0;

protected:
    void PrepareOpen() override;
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;
    bool PromptsForName() const override;
    // "source->target" as the server prints the two types.
    QString GetSavedObjectName(const QString &Name) override;

private:
    void FillCastFunctions();
    void FillTypes(QComboBox *SchemaBox, QComboBox *TypeBox);
    void SetSchema(QComboBox *Box, const QString &Value);

    int m_sourceIndex = -1;
    int m_targetIndex = -1;
};
