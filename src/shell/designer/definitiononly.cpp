/*
 * Puts a designer into show-only use: a notice goes above its tabs, its save actions are switched
 * off, and a save that still arrives is answered with a message and false.
 */
#include "shell/designer/definitiononly.h"

#include "resources/uistrings.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/dialogs/dialoghelpers.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>

void AddDefinitionOnlyNotice(TDesignObjectFrame *Frame)
{
    auto *label = new QLabel(UIStrings::DefinitionOnlyNotice(), Frame);
    label->setObjectName(QStringLiteral("DefinitionOnlyLabel"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { padding: 4px; }"));
    // Inserting at the page control's own index pushes the tabs down and leaves the label directly
    // above them.
    if (auto *box = qobject_cast<QBoxLayout *>(Frame->layout()))
        box->insertWidget(box->indexOf(Frame->PageControl), label);
    DisableSaving(Frame);
}

void DisableSaving(TDesignObjectFrame *Frame)
{
    // The action is disabled instead of the button, so anything else that shows the same action is
    // disabled with it.
    if (Frame->SaveBtn && Frame->SaveBtn->defaultAction())
        Frame->SaveBtn->defaultAction()->setEnabled(false);
    if (Frame->SaveAsBtn && Frame->SaveAsBtn->defaultAction())
        Frame->SaveAsBtn->defaultAction()->setEnabled(false);
}

bool RefuseSave(TDesignObjectFrame *Frame)
{
    ShowInformationBox(Frame, UIStrings::DefinitionOnlySave());
    return false;
}
