/*
 * Wraps a widget in a margin-free page that becomes its Qt parent and so deletes it, and has the
 * designer itself create the MySQL preview frame, which callers then place.
 */
#include "dbms/mysql/mysqldesignerparts.h"

#include "core/helpers.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QVBoxLayout>

QWidget *DesignerTab(QWidget *Content, const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    Content->setParent(tab);
    layout->addWidget(Content);
    return tab;
}

TSQLPreviewFrame *CreateMySQLPreviewFrame(TDesignObjectFrame *Designer)
{
    return Designer->CreatePreviewFrame(nullptr, QStringLiteral("PreviewFrame"), 3);
}
