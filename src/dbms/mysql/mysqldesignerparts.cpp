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
    auto *preview = new TSQLPreviewFrame;
    preview->setObjectName(QStringLiteral("PreviewFrame"));
    preview->SetSQLDialect(3);
    preview->OnCaretMove = [Designer](QObject *Sender) {
        Designer->ShowCaretPosition(qobject_cast<QWidget *>(Sender));
    };
    preview->OnGetSQL = [Designer](bool ShowFull) -> std::optional<QStringList> {
        try {
            return Designer->GetPreviewSQL(ShowFull);
        } catch (const std::exception &E) {
            ShowError(E);
            return std::nullopt;
        }
    };
    return preview;
}
