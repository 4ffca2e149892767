/*
 * Builds the designer page for one PostgreSQL procedural language and turns its controls into SQL.
 * A load copies the catalogue's values into LoadedInfo and then into the controls; a save reads
 * the controls into a second info and either writes a full create or compares the two. The handler
 * and validator boxes depend on their schema boxes: choosing a schema lists its functions again,
 * so code that sets both must pick the schema first and the function after it.
 */
#include "dbms/postgresql/postgresqldesignlanguagefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "dbms/postgresql/postgresqlgrants.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/pages/designlanguagepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>

// Constructed during static initialisation, so the page class is tied to this frame for PostgreSQL
// before any page is opened, without another file having to name the frame.
static const TPageFrameRegistration<TDesignLanguagePage, TPostgreSQLDesignLanguageFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{
using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::PickItem;
} // namespace

TPostgreSQLDesignLanguageFrame::TPostgreSQLDesignLanguageFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignLanguageFrame"));
    SetObjectType(ItemType::Language);

    AddGeneralTab();
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    TrustedCheckBox =
        Check(GeneralTab, QStringLiteral("TrustedCheckBox"), UIStrings::PgLangTrusted());
    HandlerSchemaComboBox = Combo(GeneralTab, QStringLiteral("HandlerSchemaComboBox"), false);
    HandlerComboBox = Combo(GeneralTab, QStringLiteral("HandlerComboBox"), false);
    ValidatorSchemaComboBox = Combo(GeneralTab, QStringLiteral("ValidatorSchemaComboBox"), false);
    ValidatorComboBox = Combo(GeneralTab, QStringLiteral("ValidatorComboBox"), false);
    for (QComboBox *box :
         {HandlerSchemaComboBox, HandlerComboBox, ValidatorSchemaComboBox, ValidatorComboBox})
        box->setMinimumWidth(300);
    form->addRow(QString(), TrustedCheckBox);
    form->addRow(UIStrings::PgLangHandlerSchemaLabel(), HandlerSchemaComboBox);
    form->addRow(UIStrings::PgLangHandlerLabel(), HandlerComboBox);
    form->addRow(UIStrings::PgLangValidatorSchemaLabel(), ValidatorSchemaComboBox);
    form->addRow(UIStrings::PgLangValidatorLabel(), ValidatorComboBox);

    AddCommentTab();
    LangPrivilegesFrame =
        AddSecurityTab(QStringLiteral("LangPrivilegesFrame"),
                       {{UIStrings::PgPrivilegeUsage(), QStringLiteral("USAGE")}});
    AddPreviewTab();

    // The check box and the two function boxes share one handler because nothing else depends on
    // them. The schema boxes need handlers of their own, since a new schema also replaces a
    // function list.
    connect(TrustedCheckBox, &QCheckBox::toggled, this, [this] { HandlerComboBoxChange(); });
    connect(HandlerComboBox, &QComboBox::currentIndexChanged, this,
            [this] { HandlerComboBoxChange(); });
    connect(ValidatorComboBox, &QComboBox::currentIndexChanged, this,
            [this] { HandlerComboBoxChange(); });
    connect(HandlerSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { HandlerSchemaComboBoxChange(); });
    connect(ValidatorSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ValidatorSchemaComboBoxChange(); });
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignLanguageFrame::HandlerComboBoxChange()
{
    Changed();
}

// Handlers and validators differ only in the SQL, so the caller passes the function that builds
// the statement for a schema. The names are read before the box is cleared: when the query throws,
// the error is shown and the old list stays. A successful refill drops the earlier choice, so a
// caller that wants one must pick it afterwards.
void TPostgreSQLDesignLanguageFrame::FillFunctions(QComboBox *SchemaBox, QComboBox *FunctionBox,
                                                   QString (*Statement)(const QString &))
{
    HandlerComboBoxChange();
    const QString schema = SchemaOf(SchemaBox);
    try {
        TBaseQuery *query = ListQuery();
        query->Close();
        query->OpenSQL(Statement(schema));
        const QStringList functions = ListedNames(query);
        FunctionBox->clear();
        // The empty first entry lets the user choose no function, which EditedInfo reads as an
        // empty name.
        FunctionBox->addItems(QStringList{QString()} + functions);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignLanguageFrame::HandlerSchemaComboBoxChange()
{
    FillFunctions(HandlerSchemaComboBox, HandlerComboBox, PostgreSQLLanguageHandlersSQL);
}

void TPostgreSQLDesignLanguageFrame::ValidatorSchemaComboBoxChange()
{
    FillFunctions(ValidatorSchemaComboBox, ValidatorComboBox, PostgreSQLLanguageValidatorsSQL);
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignLanguageFrame::FillLists()
{
    TBaseQuery *query = ListQuery();
    const QStringList schemas = ListSchemaItems(query);
    for (QComboBox *box : {HandlerSchemaComboBox, ValidatorSchemaComboBox}) {
        // Without the blocker, clearing and refilling a schema box would fire its change handler
        // and query functions for a schema nobody chose.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(schemas);
    }
    FillPostgreSQLGrantees(query, LangPrivilegesFrame);
}

// Empties the baseline, so that values of a language shown earlier are not compared with the next
// one.
void TPostgreSQLDesignLanguageFrame::ClearLoaded()
{
    ClearPostgreSQLLanguageInfo(LoadedInfo);
}

// Reads into a local info first: when the load fails, LoadedInfo and the controls keep what they
// had.
bool TPostgreSQLDesignLanguageFrame::LoadObject()
{
    TPostgreSQLLanguageInfo info;
    if (!LoadPostgreSQLLanguageInfo(Connection, TDesignObjectFrame::GetObjectName(), info))
        return false;
    LoadedInfo = info;
    // Each schema lists its functions once, also when it stays the one shown.
    {
        const QSignalBlocker blocker(HandlerSchemaComboBox);
        PickItem(HandlerSchemaComboBox, info.HandlerSchema);
    }
    // Called by hand because the signal was blocked above. It has to run before the handler is
    // picked, as it rebuilds the list the handler is picked from.
    HandlerSchemaComboBoxChange();
    PickItem(HandlerComboBox, info.HandlerName);
    {
        const QSignalBlocker blocker(ValidatorSchemaComboBox);
        PickItem(ValidatorSchemaComboBox, info.ValidatorSchema);
    }
    ValidatorSchemaComboBoxChange();
    PickItem(ValidatorComboBox, info.ValidatorName);
    TrustedCheckBox->setChecked(info.IsTrusted);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    LangPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLLanguageInfo TPostgreSQLDesignLanguageFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLLanguageInfo info;
    info.LanguageName = Name;
    info.HandlerName = HandlerComboBox->currentText().trimmed();
    info.ValidatorName = ValidatorComboBox->currentText().trimmed();
    // A schema is written only with its function.
    if (!info.HandlerName.isEmpty())
        info.HandlerSchema = HandlerSchemaComboBox->currentText().trimmed();
    // With schema public chosen but no validator, both validator fields stay empty, so looking
    // through schemas alone does not make the result differ from a language without a validator.
    if (!info.ValidatorName.isEmpty())
        info.ValidatorSchema = ValidatorSchemaComboBox->currentText().trimmed();
    info.IsTrusted = TrustedCheckBox->isChecked();
    info.Comment = EditedComment();
    info.Privileges = LangPrivilegesFrame->GetUsersPrivileges();
    return info;
}

// A new language or a copy gets the complete create statements, with no regard to LoadedInfo.
// Otherwise the edited values are set against LoadedInfo, which must therefore still describe the
// language as it was last loaded.
QStringList TPostgreSQLDesignLanguageFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                        bool SaveAs)
{
    const TPostgreSQLLanguageInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLLanguageCreateSQL(info);
    return GeneratePostgreSQLLanguageSQL(info, LoadedInfo);
}
