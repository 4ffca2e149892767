#include "dbms/postgresql/postgresqldesignlanguagefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "dbms/postgresql/postgresqlgrants.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designlanguagepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QTimer>

static const TPageFrameRegistration<TDesignLanguagePage, TPostgreSQLDesignLanguageFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::FullLayout;
using PgDesignerParts::PickItem;

constexpr int PostgreSQLDialect = 8;
} // namespace

TPostgreSQLDesignLanguageFrame::TPostgreSQLDesignLanguageFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignLanguageFrame"));
    SetObjectType(ItemType::Language);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::PgGeneralTab());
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

    CommentTab = AddPage(PageControl, QStringLiteral("CommentTab"), UIStrings::PgCommentTab());
    ComFrm = new TCommentFrame(CommentTab);
    ComFrm->setObjectName(QStringLiteral("ComFrm"));
    FullLayout(CommentTab)->addWidget(ComFrm);

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::PgSecurityTab());
    LangPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    LangPrivilegesFrame->setObjectName(QStringLiteral("LangPrivilegesFrame"));
    LangPrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::PgPrivilegeUsage(), QStringLiteral("USAGE")}});
    LangPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) {
        HandlerComboBoxChange();
    };
    FullLayout(SecurityTab)->addWidget(LangPrivilegesFrame);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab());
    PreviewFrame =
        CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), PostgreSQLDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    connect(TrustedCheckBox, &QCheckBox::toggled, this, [this] { HandlerComboBoxChange(); });
    connect(HandlerComboBox, &QComboBox::currentIndexChanged, this,
            [this] { HandlerComboBoxChange(); });
    connect(ValidatorComboBox, &QComboBox::currentIndexChanged, this,
            [this] { HandlerComboBoxChange(); });
    connect(HandlerSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { HandlerSchemaComboBoxChange(); });
    connect(ValidatorSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ValidatorSchemaComboBoxChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { HandlerComboBoxChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TPostgreSQLDesignLanguageFrame::~TPostgreSQLDesignLanguageFrame()
{
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignLanguageFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (Ready && LangPrivilegesFrame)
        LangPrivilegesFrame->SetModified(Value);
}

bool TPostgreSQLDesignLanguageFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           (LangPrivilegesFrame && LangPrivilegesFrame->GetModified());
}

void TPostgreSQLDesignLanguageFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TPostgreSQLDesignLanguageFrame::UpdateCommandStates()
{
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TPostgreSQLDesignLanguageFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TPostgreSQLDesignLanguageFrame::HandlerComboBoxChange()
{
    if (Ready)
        SetModified(true);
}

void TPostgreSQLDesignLanguageFrame::FillFunctions(QComboBox *SchemaBox, QComboBox *FunctionBox,
                                                   QString (*Statement)(const QString &))
{
    HandlerComboBoxChange();
    QString schema = SchemaBox->currentText().trimmed();
    if (schema.isEmpty())
        schema = Schema;
    try {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            throw Exception(UIStrings::NoConnectionToSave());
        query->Close();
        query->OpenSQL(Statement(schema));
        const QStringList functions = ListedNames(query);
        FunctionBox->clear();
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

void TPostgreSQLDesignLanguageFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TPostgreSQLDesignLanguageFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// ---- open and load -----------------------------------------------------------------------------

bool TPostgreSQLDesignLanguageFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            query->ListSchemas(true, QString());
            const QStringList schemas = QStringList{QString()} + ListedNames(query);
            for (QComboBox *box : {HandlerSchemaComboBox, ValidatorSchemaComboBox}) {
                const QSignalBlocker blocker(box);
                box->clear();
                box->addItems(schemas);
            }
            FillPostgreSQLGrantees(query, LangPrivilegesFrame);
        },
        [this] { ClearPostgreSQLLanguageInfo(LoadedInfo); }, [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TPostgreSQLDesignLanguageFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TPostgreSQLLanguageInfo info;
    if (!LoadPostgreSQLLanguageInfo(Connection, TDesignObjectFrame::GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    // Each schema lists its functions once, also when it stays the one shown.
    {
        const QSignalBlocker blocker(HandlerSchemaComboBox);
        PickItem(HandlerSchemaComboBox, info.HandlerSchema);
    }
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
    EndWait();
    Ready = true;
    return true;
}

void TPostgreSQLDesignLanguageFrame::ReloadObject()
{
    if (!LoadDefinition())
        throw EAbort();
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
    if (!info.ValidatorName.isEmpty())
        info.ValidatorSchema = ValidatorSchemaComboBox->currentText().trimmed();
    info.IsTrusted = TrustedCheckBox->isChecked();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = LangPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TPostgreSQLDesignLanguageFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                        bool SaveAs)
{
    const TPostgreSQLLanguageInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLLanguageCreateSQL(info);
    return GeneratePostgreSQLLanguageSQL(info, LoadedInfo);
}

bool TPostgreSQLDesignLanguageFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
