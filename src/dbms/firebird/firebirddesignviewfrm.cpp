/*
 * Fills the Firebird view designer and turns its edits into SQL. LoadView reads one view into
 * LoadedInfo and spreads it over the editors, and EditedInfo gathers the same fields back from
 * them. GenerateSQL sets the two against each other, so LoadedInfo has to stay the state last read
 * from the catalogue; if an edit leaked into it, the save would miss that change.
 */
#include "dbms/firebird/firebirddesignviewfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirdddlhelpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignViewPage, TFirebirdDesignViewFrame>
    Registration(DatabaseKind::Firebird);

namespace
{

constexpr int FirebirdDialect = 1;
constexpr int GranteeImage = 28;

} // namespace

TPrivilegeItems FirebirdRelationPrivilegeItems()
{
    return {{UIStrings::InsertPrivilege(), QStringLiteral("INSERT")},
            {UIStrings::SelectPrivilege(), QStringLiteral("SELECT")},
            {UIStrings::UpdatePrivilege(), QStringLiteral("UPDATE")},
            {UIStrings::DeletePrivilege(), QStringLiteral("DELETE")},
            {UIStrings::ReferencesPrivilege(), QStringLiteral("REFERENCES")}};
}

QStringList FirebirdGranteeNames(TBaseQuery *Dialect)
{
    // Without a dialect there is nothing to list, so the caller gets an exception and not an empty
    // list.
    if (!Dialect)
        throw Exception(UIStrings::NoConnectionToSave());
    Dialect->Close();
    Dialect->ListUsers(QString());
    // The users are read out before ListRoles runs, because both listings go through the same
    // Dialect object.
    QStringList names = ListedNames(Dialect);
    Dialect->ListRoles();
    names << ListedNames(Dialect);
    // Trimming comes before removeDuplicates: a name that is padded in one listing only would
    // otherwise appear twice.
    for (QString &name : names)
        name = FirebirdTrimName(name);
    names.removeDuplicates();
    return names;
}

TFirebirdDesignViewFrame::TFirebirdDesignViewFrame(QWidget *AOwner)
    : TDesignViewFrame(FirebirdDialect, AOwner)
{
    setObjectName(QStringLiteral("TFirebirdDesignViewFrame"));
    // The plan comes with the rows on Firebird: no Explain of its own.
    ExplainBtn->defaultAction()->setVisible(false);

    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::CommentTab());
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { SynEditChange(); });

    CreateColumnsEdit();
    CreateSecurityAndPreviewTabs(FirebirdRelationPrivilegeItems(), true);
}

void TFirebirdDesignViewFrame::FillLists()
{
    FillGrantees(FirebirdGranteeNames(GetBaseQuery()), GranteeImage, QStringList());
}

void TFirebirdDesignViewFrame::ClearLoadedView()
{
    ClearFirebirdViewInfo(LoadedInfo);
}

bool TFirebirdDesignViewFrame::LoadView()
{
    // Ready stays off while the editors are filled from code, and both ways out of the method put
    // it back on and end the wait state.
    Ready = false;
    BeginWait();
    // Loaded into a local first, so a failed load leaves LoadedInfo and the editors as they were.
    TFirebirdViewInfo info;
    if (!LoadFirebirdViewInfo(Connection, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    ColumnsEdit->setText(FirebirdViewColumnsText(info.Columns));
    DefinitionFrame->SynEdit->setText(info.Definition);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    ViewPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    EndWait();
    return true;
}

TFirebirdViewInfo TFirebirdDesignViewFrame::EditedInfo(const QString &Name) const
{
    TFirebirdViewInfo info;
    info.Name = Name;
    // The editor ends its lines with CR LF; the catalogue keeps what was sent.
    info.Definition = ToLFLineBreaks(DefinitionText());
    info.Columns = FirebirdViewColumnsFromText(ColumnsEdit->text());
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    // The owner is not read from an editor here, so it is carried over from the loaded view.
    info.Owner = LoadedInfo.Owner;
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TFirebirdDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TFirebirdViewInfo info = EditedInfo(Name);
    // A new view or a copy is written out in full, without regard to LoadedInfo.
    if (IsNew || SaveAs)
        return GenerateFirebirdViewCreateSQL(info);
    // With no connection the server is taken to be at FirebirdAlterViewVersion, so a script can
    // still be generated.
    return GenerateFirebirdViewSQL(info, LoadedInfo,
                                   Connection ? Connection->ServerVersionNumber()
                                              : FirebirdAlterViewVersion);
}
