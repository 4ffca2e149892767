/*
 * Extends the view designer with an options tab, a comment tab and the privilege list, while
 * refusing to save. CreateAdvanceTab has to run first, since AddOptionBox parents its boxes to
 * that tab; CreateTrailingTabs then finishes the layout and adds the remaining tabs. Option and
 * comment edits both report through SynEditChange.
 */
#include "shell/designer/tsqldesignviewfrm.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/definitiononly.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

constexpr int GranteeImage = 28;

const TPrivilegeItems &ViewPrivilegeItems()
{
    // Built on the first call and shared afterwards, so the captions stay as they were then.
    static const TPrivilegeItems items = {
        {UIStrings::InsertPrivilege(), QStringLiteral("INSERT")},
        {UIStrings::SelectPrivilege(), QStringLiteral("SELECT")},
        {UIStrings::UpdatePrivilege(), QStringLiteral("UPDATE")},
        {UIStrings::DeletePrivilege(), QStringLiteral("DELETE")},
        {UIStrings::ReferencesPrivilege(), QStringLiteral("REFERENCES")},
    };
    return items;
}

} // namespace

TTSQLDesignViewFrame::TTSQLDesignViewFrame(int Dialect, QWidget *AOwner)
    : TDesignViewFrame(Dialect, AOwner)
{
}

QVBoxLayout *TTSQLDesignViewFrame::CreateAdvanceTab()
{
    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    return new QVBoxLayout(AdvanceTab);
}

QCheckBox *TTSQLDesignViewFrame::AddOptionBox(QVBoxLayout *Layout, const QString &Name,
                                              const QString &Caption)
{
    auto *box = new QCheckBox(Caption, AdvanceTab);
    box->setObjectName(Name);
    Layout->addWidget(box);
    // The toggled signal also fires when code changes the box, so filling the options from a
    // loaded view reports a change as well.
    connect(box, &QCheckBox::toggled, this, [this] { SynEditChange(); });
    return box;
}

void TTSQLDesignViewFrame::CreateTrailingTabs(QVBoxLayout *Advance)
{
    // The stretch keeps the boxes at the top; a box added after it would land at the bottom.
    Advance->addStretch();
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::CommentTab());
    // Typed text is the user's: a close must ask before it is dropped.
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { SynEditChange(); });

    CreateSecurityAndPreviewTabs(ViewPrivilegeItems(), true);
    AddDefinitionOnlyNotice(this);
}

QString TTSQLDesignViewFrame::CommentText() const
{
    // Needs ComFrm, so it can be called only after CreateTrailingTabs.
    return TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
}

void TTSQLDesignViewFrame::FillLists()
{
    // Without a query object the lists can't be read, and the exception leaves the grantees as
    // they were.
    TBaseQuery *dialect = GetBaseQuery();
    if (!dialect)
        throw Exception(UIStrings::NoConnectionToSave());
    dialect->Close();
    dialect->ListUsers(QString());
    // The names are copied out before the query is closed.
    const QStringList logins = ListedNames(dialect);
    dialect->Close();
    FillGrantees(logins, GranteeImage, {});
}

bool TTSQLDesignViewFrame::SaveObject(bool, bool)
{
    return RefuseSave(this);
}

void TTSQLDesignViewFrame::UpdateCommandStates()
{
    // The base class runs first, so that whatever it enables for saving is switched off again
    // afterwards.
    TDesignViewFrame::UpdateCommandStates();
    DisableSaving(this);
}
