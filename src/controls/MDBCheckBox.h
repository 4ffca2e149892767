#pragma once

// Data-aware check boxes of the record form. A change is written into the record at once.

#include "controls/dbfieldcontrol.h"

#include <QCheckBox>

class TMDBCheckBox : public QCheckBox, public TFieldBinding
{
    Q_OBJECT
public:
    explicit TMDBCheckBox(QWidget *AParent = nullptr);

    bool ReadOnly() const { return FDataLink.ReadOnly; }
    void SetReadOnly(bool Value) { FDataLink.ReadOnly = Value; }
    // Texts of a non-Boolean field that mean checked and unchecked, several separated by ';'
    // (compared without case); the first one is written.
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    // The user may set the grayed state (NULL) by clicking.
    bool AllowGrayed = false;

protected:
    // The state the field's value stands for: NULL is grayed.
    virtual Qt::CheckState GetFieldCheckState() const;
    // Writes the state into the field.
    virtual void StoreState(Qt::CheckState State);

    void nextCheckState() override;

private:
    void DataChange();
    void StateChanged();

    int FShowing = 0;
};

// Checked while the field is NULL, grayed without a field. Checking it sets the field to NULL;
// unchecking writes nothing (the field stays NULL until another control writes a value).
class TMDBNullCheckBox : public TMDBCheckBox
{
    Q_OBJECT
public:
    explicit TMDBNullCheckBox(QWidget *AParent = nullptr) : TMDBCheckBox(AParent) {}

protected:
    Qt::CheckState GetFieldCheckState() const override;
    void StoreState(Qt::CheckState State) override;
};
