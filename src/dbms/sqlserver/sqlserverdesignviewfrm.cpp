/*
 * Reads a view's stored text and description from the server, splits the text into query and
 * options, and shows them in the design page. LoadView calls LoadSQLServerViewInfo, which runs the
 * two catalogue statements and passes the joined text to ParseSQLServerViewText; the resulting
 * record goes into LoadedInfo and the widgets. GenerateSQL takes the opposite way, collecting the
 * widgets into a record and passing LoadedInfo along as the old state.
 */
#include "dbms/sqlserver/sqlserverdesignviewfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/definitiononly.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignViewPage, TSQLServerDesignViewFrame>
    Registration(DatabaseKind::SQLServer);

namespace
{

constexpr int SQLServerDialect = 7;
constexpr int SchemasVersion = 9000000;

// Escapes the text but adds no surrounding quotes, so each caller has to write them: it's becomes
// it''s and goes between the quotes of the statement.
QString Literal(const QString &Text)
{
    return EscapeSQLString(Text, DatabaseKind::SQLServer, u'\'');
}

} // namespace

void ClearSQLServerViewInfo(TSQLServerViewInfo &Info)
{
    Info = TSQLServerViewInfo();
}

// The version picks the join that turns an object's uid into a schema name: 8999999 still joins
// sysusers, 9000000 already joins sys.schemas. Both are aliased u, so the selected columns and the
// condition stay the same. A text kept in several syscomments rows gives one result row for each.
QString SQLServerViewTextSQL(const QString &Schema, const QString &Name, int Version)
{
    return QStringList{QStringLiteral("select u.name as schema_name,"),
                       QStringLiteral("o.name as viewname, c.encrypted,"),
                       QStringLiteral("c.text"),
                       QStringLiteral("from sysobjects o"),
                       Version < SchemasVersion
                           ? QStringLiteral("left join sysusers u on u.uid=o.uid")
                           : QStringLiteral("left join sys.schemas u on u.schema_id=o.uid"),
                       QStringLiteral("left join syscomments c on c.id=o.id"),
                       QStringLiteral("where u.name='") + Literal(Schema) +
                           QStringLiteral("' and o.name='") + Literal(Name) + u'\''}
        .join(u'\n');
}

QString SQLServerViewCommentSQL(const QString &Schema, const QString &Name)
{
    // Both names go into a single arg call, which replaces the markers in one pass. With two
    // chained calls, a schema name containing %2 would be filled in with the view name.
    return QStringLiteral("SELECT d.value FROM fn_listextendedproperty('MS_Description', "
                          "'SCHEMA', N'%1', 'VIEW', N'%2', NULL, NULL) d")
        .arg(Literal(Schema), Literal(Name));
}

// Group 1 is the name, 2 the options, 3 the query and 4 the check option. Name and query match as
// little as possible, so the first AS that fits ends the header and later aliases stay in the
// query. CREATE VIEW v WITH SCHEMABINDING AS select a from t WITH CHECK OPTION gives SCHEMABINDING
// as options, select a from t as the query, and a set check option. Text before CREATE is skipped.
bool ParseSQLServerViewText(const QString &Text, TSQLServerViewInfo &Info)
{
    // The options are written with commas between them; blanks alone are taken too.
    static const QRegularExpression expression(
        QStringLiteral("CREATE\\s+VIEW\\s+(.+?)(?:\\s+WITH\\s+((?:ENCRYPTION|SCHEMABINDING|"
                       "VIEW_METADATA)(?:\\s*,\\s*(?:ENCRYPTION|SCHEMABINDING|VIEW_METADATA)|"
                       "\\s+(?:ENCRYPTION|SCHEMABINDING|VIEW_METADATA))*))?\\s+AS\\s+(.+?)\\s*"
                       "(WITH\\s+CHECK\\s+OPTION)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = expression.match(Text);
    if (!match.hasMatch())
        return false;
    // The pattern ignores case but contains does not, hence the upper case. Without a WITH clause
    // the group is empty and the three flags become false.
    const QString options = match.captured(2).toUpper();
    Info.Encryption = options.contains(QLatin1String("ENCRYPTION"));
    Info.SchemaBinding = options.contains(QLatin1String("SCHEMABINDING"));
    Info.ViewMetadata = options.contains(QLatin1String("VIEW_METADATA"));
    Info.CheckOption = !match.captured(4).isEmpty();
    Info.Definition = TrimLeadingBlankLines(match.captured(3));
    return true;
}

// An error between the two queries leaves Info partly filled, so callers should use it only after
// true.
bool LoadSQLServerViewInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                           TSQLServerViewInfo &Info)
{
    ClearSQLServerViewInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(SQLServerViewTextSQL(Schema, Name, Connection->ServerVersionNumber()));
        QString text;
        if (!query.Eof()) {
            Info.Schema = query.FieldByName(QStringLiteral("schema_name"))->AsString();
            Info.Name = query.FieldByName(QStringLiteral("viewname"))->AsString();
        }
        // Long texts are stored in several rows, in order.
        for (; !query.Eof(); query.Next())
            text += query.FieldByName(QStringLiteral("text"))->AsString();
        query.Close();
        // Parsed only after all rows are joined, since a row can end in the middle of a word. The
        // result is not checked: a text of another form leaves the definition and options empty,
        // and the load goes on to the description.
        ParseSQLServerViewText(text, Info);
        query.OpenSQL(SQLServerViewCommentSQL(Schema, Name));
        if (!query.Eof())
            Info.Comment = query.FieldByName(QStringLiteral("value"))->AsString();
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateSQLServerViewSQL(const TSQLServerViewInfo &, const TSQLServerViewInfo &)
{
    return {};
}

QStringList GenerateSQLServerViewCreateSQL(const TSQLServerViewInfo &Info)
{
    return GenerateSQLServerViewSQL(Info, TSQLServerViewInfo());
}

TSQLServerDesignViewFrame::TSQLServerDesignViewFrame(QWidget *AOwner)
    : TTSQLDesignViewFrame(SQLServerDialect, AOwner)
{
    setObjectName(QStringLiteral("TSQLServerDesignViewFrame"));

    QVBoxLayout *advance = CreateAdvanceTab();
    EncryptedCheckBox =
        AddOptionBox(advance, QStringLiteral("EncryptedCheckBox"), UIStrings::EncryptedBox());
    SchemaBindingCheckBox = AddOptionBox(advance, QStringLiteral("SchemaBindingCheckBox"),
                                         UIStrings::SchemaBindingBox());
    ViewMetadataCheckBox =
        AddOptionBox(advance, QStringLiteral("ViewMetadataCheckBox"), UIStrings::ViewMetadataBox());
    CheckOptionCheckBox =
        AddOptionBox(advance, QStringLiteral("CheckOptionCheckBox"), UIStrings::CheckOptionBox());
    CreateTrailingTabs(advance);
}

// After this, GenerateSQL compares against an empty record until a view is loaded.
void TSQLServerDesignViewFrame::ClearLoadedView()
{
    ClearSQLServerViewInfo(LoadedInfo);
}

// Loads into a local record first, so on failure LoadedInfo and the widgets keep what they had.
// Both exits end the wait and turn Ready back on; a new early return has to do the same.
bool TSQLServerDesignViewFrame::LoadView()
{
    Ready = false;
    BeginWait();
    TSQLServerViewInfo info;
    if (!LoadSQLServerViewInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    DefinitionFrame->SynEdit->setText(info.Definition);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    EncryptedCheckBox->setChecked(info.Encryption);
    SchemaBindingCheckBox->setChecked(info.SchemaBinding);
    ViewMetadataCheckBox->setChecked(info.ViewMetadata);
    CheckOptionCheckBox->setChecked(info.CheckOption);
    ViewPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    EndWait();
    return true;
}

QStringList TSQLServerDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TSQLServerViewInfo info;
    info.Schema = Schema;
    info.Name = Name;
    info.Definition = DefinitionText();
    info.Comment = CommentText();
    info.Encryption = EncryptedCheckBox->isChecked();
    info.SchemaBinding = SchemaBindingCheckBox->isChecked();
    info.ViewMetadata = ViewMetadataCheckBox->isChecked();
    info.CheckOption = CheckOptionCheckBox->isChecked();
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    // A new view or a save under another name starts from an empty old state; otherwise the loaded
    // record is the one to compare with.
    if (IsNew || SaveAs)
        return GenerateSQLServerViewCreateSQL(info);
    return GenerateSQLServerViewSQL(info, LoadedInfo);
}
