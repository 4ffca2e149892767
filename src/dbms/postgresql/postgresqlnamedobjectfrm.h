#pragma once

// What the PostgreSQL designers of objects named on the page itself share (schema, database):
// the name edit is the page's object name, so a rename is typed there; an owner box listing
// the users on the General tab; the Comment, Security and SQL Preview tabs; Save only with a
// name.

#include "dbms/postgresql/postgresqlobjectfrm.h"

class QComboBox;
class QLineEdit;

class TPostgreSQLNamedObjectFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLNamedObjectFrame(QWidget *AOwner = nullptr);

    QLineEdit *NameEdit = nullptr;

    // Also keeps Save and Save As current.
    void SetModified(bool Value) override;
    // The name edit's text, trimmed.
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // The designer's load sets its own state: no wrapper.
    bool LoadDefinition() override;

protected:
    // The owners and grantees.
    void FillLists() override;
    // The Comment, Security (the privileges frame named PrivilegesName) and SQL Preview tabs,
    // after the designer's own tabs.
    TPrivilegesFrame *CreateTrailingTabs(const QString &PrivilegesName,
                                         const TPrivilegeItems &Items);
    // Fills the owner box (an empty item, then the users; its text kept) and the Security
    // tab's grantees (the users, then "public" and the groups), the first one selected.
    // Listing errors reach the caller.
    void ListOwnersAndGrantees();
    // Selects the item with that text; a drop-down list without it shows no selection, an
    // editable box shows the text.
    static void SetComboText(QComboBox *Box, const QString &Text);

private:
    TPrivilegesFrame *FPrivileges = nullptr;
    // During the save of an existing object: its name before the save.
    QString FSavedName;
};
