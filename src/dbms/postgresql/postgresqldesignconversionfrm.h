#pragma once

// The designer of a PostgreSQL encoding conversion: source and target encodings, conversion
// function, default flag, owner and comment.

#include "dbms/postgresql/postgresqlconversioninfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QTimer;
class TCommentFrame;
class TSQLPreviewFrame;

class TPostgreSQLDesignConversionFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignConversionFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignConversionFrame() override;

    QWidget *GeneralTab = nullptr;
    QComboBox *SourceEncodingComboBox = nullptr;
    QComboBox *TargetEncodingComboBox = nullptr;
    QComboBox *FunctionSchemaComboBox = nullptr;
    QComboBox *FunctionComboBox = nullptr;
    QCheckBox *DefaultCheckBox = nullptr;
    QWidget *AdvanceTab = nullptr;
    QComboBox *OwnerComboBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The conversion as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLConversionInfo LoadedInfo;

    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void SetSchema(const QString &Name) override;

    void IdleTimerTimer();
    void PageControlPageChanged();
    void FunctionComboBoxChange();
    // Lists the conversion functions of the chosen schema (the frame's schema when empty).
    void FunctionSchemaComboBoxChange();
    void SourceEncodingComboBoxChange();
    void TargetEncodingComboBoxChange();

    bool LoadDefinition();
    TPostgreSQLConversionInfo EditedInfo(const QString &Name) const;

protected:
    void ReloadObject() override;

private:
    void SetFunctionSchema(const QString &Value);
};
