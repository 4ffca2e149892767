#pragma once

// Controls the PostgreSQL designers make alike.

#include "shell/designer/designobjectfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

namespace PgDesignerParts
{

// An editable box keeps what the user types out of its list.
inline QComboBox *Combo(QWidget *Parent, const QString &Name, bool Editable,
                        const QStringList &Items = {})
{
    auto *box = new QComboBox(Parent);
    box->setObjectName(Name);
    box->setEditable(Editable);
    if (Editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(Items);
    return box;
}

inline QLineEdit *Edit(QWidget *Parent, const QString &Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

inline QCheckBox *Check(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *box = new QCheckBox(Caption, Parent);
    box->setObjectName(Name);
    return box;
}

inline QLabel *Label(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *label = new QLabel(Caption, Parent);
    label->setObjectName(Name);
    return label;
}

// Selects the item of exactly Value in a drop-down list; a loaded value the list lacks is added,
// so the box never shows another name than the object's.
inline void PickItem(QComboBox *Box, const QString &Value)
{
    int index = Box->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        Box->addItem(Value);
        index = Box->count() - 1;
    }
    Box->setCurrentIndex(index);
}

// A new tab page named Name at the end of Tabs.
inline QWidget *AddPage(QTabWidget *Tabs, const QString &Name, const QString &Caption)
{
    auto *page = new QWidget;
    page->setObjectName(Name);
    Tabs->addTab(page, Caption);
    return page;
}

// A layout that gives Page's one child the whole page.
inline QVBoxLayout *FullLayout(QWidget *Page)
{
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Whether a key typed into a number edit is dropped: digits, "." (and "-" with Signed) and the
// editing keys pass.
inline bool NumberKeyDropped(const QKeyEvent *Key, bool Signed)
{
    static const QList<int> keys = {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter,
                                    Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Tab,
                                    Qt::Key_Delete,    Qt::Key_Home,   Qt::Key_End};
    const QString text = Key->text();
    const bool allowed = keys.contains(Key->key()) ||
                         (text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u'.' ||
                                               (Signed && text.at(0) == u'-')));
    return !allowed;
}

// A schema box's schema: its text, or the page's schema when it is empty.
inline QString SchemaOrPage(const QComboBox *Box, const QString &PageSchema)
{
    const QString text = Box->currentText().trimmed();
    return text.isEmpty() ? PageSchema : text;
}

// Chooses Value in a schema box; a schema the list lacks is added, as it is still the one the
// object names.
inline void SelectSchema(QComboBox *Box, const QString &Value)
{
    int index = Box->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        Box->addItem(Value);
        index = Box->count() - 1;
    }
    Box->setCurrentIndex(index);
}

// A name box and its schema box as a record holds them: the schema is the page's when its box is
// empty, and none at all when the name is empty.
inline void ReadNamePair(const QComboBox *SchemaBox, const QComboBox *NameBox,
                         const QString &PageSchema, QString &SchemaField, QString &NameField)
{
    NameField = NameBox->currentText().trimmed();
    SchemaField = NameField.isEmpty() ? QString() : SchemaOrPage(SchemaBox, PageSchema);
}

// Save needs a name and something to save; Save As needs an object the server holds.
inline void EnableSaveCommands(const TDesignObjectFrame &Frame)
{
    const bool named = !Frame.GetObjectName().isEmpty();
    Frame.SaveBtn->defaultAction()->setEnabled((Frame.GetIsNew() || Frame.GetModified()) && named);
    Frame.SaveAsBtn->defaultAction()->setEnabled(!Frame.GetIsNew() && named);
}

// The preview tab, when shown, is made anew for a changed or new object with a name, or always
// when it shows the full script.
inline void RefreshPreviewWhenShown(const TDesignObjectFrame &Frame, QWidget *PreviewTab,
                                    TSQLPreviewFrame *Preview)
{
    if (Frame.PageControl->currentWidget() == PreviewTab &&
        (Preview->ShowFull ||
         ((Frame.GetModified() || Frame.GetIsNew()) && !Frame.GetObjectName().isEmpty())))
        Preview->RefreshPreview();
}

} // namespace PgDesignerParts
