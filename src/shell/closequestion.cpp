#include "shell/closequestion.h"

#include "resources/uistrings.h"

QMessageBox::StandardButton AskSaveOnClose(QWidget *Parent, int ItemType, const QString &Name)
{
    QMessageBox box(QMessageBox::Question, UIStrings::ModifiedCaption(),
                    UIStrings::ObjectChangedQuestion(UIStrings::DesignerKindWord(ItemType), Name),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    return QMessageBox::StandardButton(box.exec());
}
