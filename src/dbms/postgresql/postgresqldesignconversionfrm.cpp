#include "dbms/postgresql/postgresqldesignconversionfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designconversionpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QTimer>

static const TPageFrameRegistration<TDesignConversionPage, TPostgreSQLDesignConversionFrame>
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

TPostgreSQLDesignConversionFrame::TPostgreSQLDesignConversionFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignConversionFrame"));
    SetObjectType(ItemType::Conversion);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::PgGeneralTab());
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The encodings come from the fixed list only.
    SourceEncodingComboBox = Combo(GeneralTab, QStringLiteral("SourceEncodingComboBox"), false,
                                   PostgreSQLConversionEncodings());
    TargetEncodingComboBox = Combo(GeneralTab, QStringLiteral("TargetEncodingComboBox"), false,
                                   PostgreSQLConversionEncodings());
    SourceEncodingComboBox->setCurrentIndex(-1);
    TargetEncodingComboBox->setCurrentIndex(-1);
    FunctionSchemaComboBox = Combo(GeneralTab, QStringLiteral("FunctionSchemaComboBox"), false);
    FunctionComboBox = Combo(GeneralTab, QStringLiteral("FunctionComboBox"), false);
    DefaultCheckBox =
        Check(GeneralTab, QStringLiteral("DefaultCheckBox"), UIStrings::PgConvDefault());
    for (QComboBox *box :
         {SourceEncodingComboBox, TargetEncodingComboBox, FunctionSchemaComboBox, FunctionComboBox})
        box->setMinimumWidth(300);
    form->addRow(UIStrings::PgConvSourceEncodingLabel(), SourceEncodingComboBox);
    form->addRow(UIStrings::PgConvTargetEncodingLabel(), TargetEncodingComboBox);
    form->addRow(UIStrings::PgConvFunctionSchemaLabel(), FunctionSchemaComboBox);
    form->addRow(UIStrings::PgConvFunctionLabel(), FunctionComboBox);
    form->addRow(QString(), DefaultCheckBox);

    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::PgSeqAdvanceTab());
    auto *advanceForm = new QFormLayout(AdvanceTab);
    advanceForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    OwnerComboBox = Combo(AdvanceTab, QStringLiteral("OwnerComboBox"), true);
    OwnerComboBox->setMinimumWidth(220);
    advanceForm->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);

    CommentTab = AddPage(PageControl, QStringLiteral("CommentTab"), UIStrings::PgCommentTab());
    ComFrm = new TCommentFrame(CommentTab);
    ComFrm->setObjectName(QStringLiteral("ComFrm"));
    FullLayout(CommentTab)->addWidget(ComFrm);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab());
    PreviewFrame =
        CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), PostgreSQLDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    connect(SourceEncodingComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SourceEncodingComboBoxChange(); });
    connect(TargetEncodingComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TargetEncodingComboBoxChange(); });
    connect(FunctionSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionSchemaComboBoxChange(); });
    connect(FunctionComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionComboBoxChange(); });
    connect(DefaultCheckBox, &QCheckBox::toggled, this, [this] { FunctionComboBoxChange(); });
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { FunctionComboBoxChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { FunctionComboBoxChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TPostgreSQLDesignConversionFrame::~TPostgreSQLDesignConversionFrame()
{
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignConversionFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TPostgreSQLDesignConversionFrame::UpdateCommandStates()
{
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TPostgreSQLDesignConversionFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TPostgreSQLDesignConversionFrame::FunctionComboBoxChange()
{
    if (Ready)
        SetModified(true);
}

void TPostgreSQLDesignConversionFrame::SourceEncodingComboBoxChange()
{
    FunctionComboBoxChange();
}

void TPostgreSQLDesignConversionFrame::TargetEncodingComboBoxChange()
{
    FunctionComboBoxChange();
}

void TPostgreSQLDesignConversionFrame::FunctionSchemaComboBoxChange()
{
    FunctionComboBoxChange();
    QString schema = FunctionSchemaComboBox->currentText().trimmed();
    if (schema.isEmpty())
        schema = Schema;
    try {
        TBaseQuery *query = GetBaseQuery();
        if (!query || !Connection)
            throw Exception(UIStrings::NoConnectionToSave());
        query->Close();
        query->OpenSQL(PostgreSQLConversionFunctionsSQL(Connection->ServerVersionNumber(), schema));
        const QStringList functions = ListedNames(query);
        FunctionComboBox->clear();
        FunctionComboBox->addItems(functions);
        FunctionComboBox->setCurrentIndex(-1);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignConversionFrame::SetFunctionSchema(const QString &Value)
{
    const int index =
        FunctionSchemaComboBox->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && index == FunctionSchemaComboBox->currentIndex())
        FunctionSchemaComboBoxChange();
    else
        PickItem(FunctionSchemaComboBox, Value);
}

void TPostgreSQLDesignConversionFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TPostgreSQLDesignConversionFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

void TPostgreSQLDesignConversionFrame::SetSchema(const QString &Name)
{
    if (!LoadedInfo.ConversionName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

// ---- open and load -----------------------------------------------------------------------------

bool TPostgreSQLDesignConversionFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            query->ListSchemas(true, QString());
            const QStringList schemas = ListedNames(query);
            query->ListUsers(QString());
            const QStringList users = ListedNames(query);
            FunctionSchemaComboBox->clear();
            FunctionSchemaComboBox->addItems(QStringList{QString()} + schemas);
            OwnerComboBox->clear();
            OwnerComboBox->addItems(QStringList{QString()} + users);
        },
        [this] {
            ClearPostgreSQLConversionInfo(LoadedInfo);
            SetFunctionSchema(QString());
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TPostgreSQLDesignConversionFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TPostgreSQLConversionInfo info;
    if (!LoadPostgreSQLConversionInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(),
                                      info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    PickItem(SourceEncodingComboBox, info.SourceEncoding);
    PickItem(TargetEncodingComboBox, info.TargetEncoding);
    SetFunctionSchema(info.FunctionSchema);
    PickItem(FunctionComboBox, info.FunctionName);
    DefaultCheckBox->setChecked(info.IsDefault);
    OwnerComboBox->setEditText(info.Owner);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    EndWait();
    Ready = true;
    return true;
}

void TPostgreSQLDesignConversionFrame::ReloadObject()
{
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLConversionInfo TPostgreSQLDesignConversionFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLConversionInfo info;
    info.SchemaName = Schema;
    info.ConversionName = Name;
    info.SourceEncoding = SourceEncodingComboBox->currentText().trimmed();
    info.TargetEncoding = TargetEncodingComboBox->currentText().trimmed();
    info.FunctionSchema = FunctionSchemaComboBox->currentText().trimmed();
    if (info.FunctionSchema.isEmpty())
        info.FunctionSchema = Schema;
    info.FunctionName = FunctionComboBox->currentText().trimmed();
    info.IsDefault = DefaultCheckBox->isChecked();
    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    return info;
}

QStringList TPostgreSQLDesignConversionFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                          bool SaveAs)
{
    const TPostgreSQLConversionInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLConversionCreateSQL(info);
    return GeneratePostgreSQLConversionSQL(info, LoadedInfo);
}

bool TPostgreSQLDesignConversionFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
