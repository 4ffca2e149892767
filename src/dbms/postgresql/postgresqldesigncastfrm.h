#pragma once

// The designer of a PostgreSQL cast: source and target types, cast function, context and
// comment. A cast is named by its types; a save names the page after the types it now holds.

#include "dbms/postgresql/postgresqlcastinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QTimer;
class TCommentFrame;
class TSQLPreviewFrame;

class TPostgreSQLDesignCastFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignCastFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignCastFrame() override;

    QWidget *GeneralTab = nullptr;
    QComboBox *SourceTypeSchemaComboBox = nullptr;
    QComboBox *SourceTypeComboBox = nullptr;
    QComboBox *TargetTypeSchemaComboBox = nullptr;
    QComboBox *TargetTypeComboBox = nullptr;
    QComboBox *FunctionSchemaComboBox = nullptr;
    QComboBox *FunctionComboBox = nullptr;
    QComboBox *ImplicitlyComboBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The cast as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLCastInfo LoadedInfo;

    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void FunctionComboBoxChange();
    void FunctionSchemaComboBoxChange();
    void IdleTimerTimer();
    void PageControlPageChanged();
    void SourceTypeComboBoxChange();
    void SourceTypeSchemaComboBoxChange();
    void TargetTypeComboBoxChange();
    void TargetTypeSchemaComboBoxChange();

    bool LoadDefinition();
    TPostgreSQLCastInfo EditedInfo() const;
    // How many times the function list was read (the list is read again only when a type or
    // the function schema changed).
    int FunctionListReads = 0;

protected:
    void ReloadObject() override;
    bool PromptsForName() const override;
    // "source->target" as the server prints the two types.
    QString GetSavedObjectName(const QString &Name) override;

private:
    void FillCastFunctions();
    void FillTypes(QComboBox *SchemaBox, QComboBox *TypeBox);
    void SetSchema(QComboBox *Box, const QString &Value);
    QString SchemaOf(const QComboBox *Box) const;

    int m_sourceIndex = -1;
    int m_targetIndex = -1;
};
