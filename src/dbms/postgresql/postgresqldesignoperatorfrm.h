#pragma once

// The designer of a PostgreSQL operator: symbol, operand types and the function behind it on
// the General tab; owner, selectivity estimators, the operators it refers to, hashing and
// merging on the Advance tab. The symbol is typed into the page, so a save asks for no name; the
// page then names the operator by its symbol and operand types.

#include "dbms/postgresql/postgresqlobjectfrm.h"
#include "dbms/postgresql/postgresqloperatorinfo.h"

#include <array>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

class TPostgreSQLDesignOperatorFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignOperatorFrame(QWidget *AOwner = nullptr);

    // The boxes of the Advance tab that name a function or an operator, each with its schema
    // box, in the order of the tab.
    enum TReference {
        rfRestrict,
        rfJoin,
        rfCommutator,
        rfNegator,
        rfLeftSort,
        rfRightSort,
        rfLessThan,
        rfGreaterThan
    };
    static constexpr int References = 8;

    QLineEdit *OperatorEdit = nullptr;
    QComboBox *LeftTypeSchemaComboBox = nullptr;
    QComboBox *LeftTypeComboBox = nullptr;
    QComboBox *RightTypeSchemaComboBox = nullptr;
    QComboBox *RightTypeComboBox = nullptr;
    QComboBox *OperatorFunctionSchemaComboBox = nullptr;
    QComboBox *OperatorFunctionComboBox = nullptr;
    std::array<QComboBox *, References> ReferenceSchemaBoxes{};
    std::array<QComboBox *, References> ReferenceBoxes{};
    std::array<QLabel *, 2 * References> ReferenceLabels{};
    QCheckBox *HashCheckBox = nullptr;
    QCheckBox *MergeCheckBox = nullptr;

    // The operator as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLOperatorInfo LoadedInfo;

    // Hides the sort and comparison operators on servers from 8.3, which keep none.
    void SetConnection(TMConnection *Value) override;
    // The operator named by the symbol box; Name (the page's name) is not used.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void SetSchema(const QString &Name) override;

    void OperatorEditChange();
    // Drops every typed character but the operator characters and the editing keys; true when
    // the key is dropped.
    static bool OperatorEditKeyPress(const QKeyEvent *Key);
    void TypeSchemaComboBoxChange(QComboBox *SchemaBox, QComboBox *TypeBox, int &Position);
    void TypeComboBoxChange(QComboBox *TypeBox, int &Position);
    void OperatorFunctionSchemaComboBoxChange();
    void ReferenceSchemaComboBoxChange(TReference Reference);

    void FillOperatorFunctions();
    void FillReference(TReference Reference);
    TPostgreSQLOperatorInfo EditedInfo(const QString &Name) const;

    // The catalogue queries of the function and operator lists; Types are the operand types
    // joined by ",".
    static QString OperatorFunctionsSQL(int Version, const QString &Schema, const QString &Types);
    static QString EstimatorsSQL(int Version, const QString &Schema, bool Join);
    static QString OperatorListSQL(const QString &Schema, const QString &LeftSchema,
                                   const QString &LeftType, const QString &RightSchema,
                                   const QString &RightType);

protected:
    void PrepareOpen() override;
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool PromptsForName() const override;
    QString GetSavedObjectName(const QString &Name) override;

private:
    void SetItems(QComboBox *Box, const QStringList &Items, bool KeepText);
    int FLeftTypeSchemaPosition = -1;
    int FRightTypeSchemaPosition = -1;
    int FLeftTypePosition = -1;
    int FRightTypePosition = -1;
    int FFunctionSchemaPosition = -1;
    std::array<int, References> FReferencePositions;
};
