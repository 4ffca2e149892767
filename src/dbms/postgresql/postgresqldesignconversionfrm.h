#pragma once

// The designer of a PostgreSQL encoding conversion: source and target encodings, conversion
// function, default flag, owner and comment.

#include "dbms/postgresql/postgresqlconversioninfo.h"
#include "dbms/postgresql/postgresqlobjectfrm.h"

class QCheckBox;
class QComboBox;

class TPostgreSQLDesignConversionFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignConversionFrame(QWidget *AOwner = nullptr);

    QComboBox *SourceEncodingComboBox = nullptr;
    QComboBox *TargetEncodingComboBox = nullptr;
    QComboBox *FunctionSchemaComboBox = nullptr;
    QComboBox *FunctionComboBox = nullptr;
    QCheckBox *DefaultCheckBox = nullptr;

    // The conversion as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLConversionInfo LoadedInfo;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void SetSchema(const QString &Name) override;

    void FunctionComboBoxChange();
    // Lists the conversion functions of the chosen schema (the frame's schema when empty).
    void FunctionSchemaComboBoxChange();
    void SourceEncodingComboBoxChange();
    void TargetEncodingComboBoxChange();

    TPostgreSQLConversionInfo EditedInfo(const QString &Name) const;

protected:
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;

private:
    void SetFunctionSchema(const QString &Value);
};
