/*
 * Builds a page, appends it to the designer's page control and then fills it, so tabs stand in the
 * order the two public functions are called. Each hands the page back through the Tab reference
 * and returns the frame inside it.
 */
#include "dbms/mysql/mysqldesignertabs.h"
#include "dbms/mysql/mysqldesignerparts.h"

#include "core/helpers.h"
#include "resources/uistrings.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QVBoxLayout>

namespace
{

// A tab whose only content fills it.
QVBoxLayout *AddTab(TDesignObjectFrame *Designer, QWidget *&Tab, const QString &Name,
                    const QString &Caption)
{
    Tab = new QWidget;
    Tab->setObjectName(Name);
    auto *layout = new QVBoxLayout(Tab);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tab widget becomes the owner of the page here, while the page is still empty; callers
    // fill it through the returned layout.
    Designer->PageControl->addTab(Tab, Caption);
    return layout;
}

} // namespace

TPrivilegesFrame *AddMySQLSecurityTab(TDesignObjectFrame *Designer, QWidget *&Tab,
                                      const QString &Name, const TPrivilegeItems &Items)
{
    QVBoxLayout *layout =
        AddTab(Designer, Tab, QStringLiteral("SecurityTab"), UIStrings::SecurityTab());
    auto *frame = new TPrivilegesFrame(Tab);
    frame->setObjectName(Name);
    frame->SetPrivilegeItems(Items);
    frame->SetShowGrantOption(false);
    layout->addWidget(frame);
    return frame;
}

TSQLPreviewFrame *AddMySQLPreviewTab(TDesignObjectFrame *Designer, QWidget *&Tab)
{
    QVBoxLayout *layout =
        AddTab(Designer, Tab, QStringLiteral("PreviewTab"), UIStrings::SQLPreviewTab());
    TSQLPreviewFrame *preview = CreateMySQLPreviewFrame(Designer);
    // The layout makes the preview a child of the page, so both are destroyed together.
    layout->addWidget(preview);
    return preview;
}
