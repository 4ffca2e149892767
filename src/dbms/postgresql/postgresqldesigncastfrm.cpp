#include "dbms/postgresql/postgresqldesigncastfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designcastpage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QTimer>

static const TPageFrameRegistration<TDesignCastPage, TPostgreSQLDesignCastFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Combo;
using PgDesignerParts::FullLayout;

constexpr int PostgreSQLDialect = 8;
const QString Catalog = QStringLiteral("pg_catalog");

void SetComboText(QComboBox *Box, const QString &Value)
{
    const int index = Box->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (Box->isEditable()) {
        if (index >= 0)
            Box->setCurrentIndex(index);
        Box->setEditText(Value);
        return;
    }
    PgDesignerParts::PickItem(Box, Value);
}
} // namespace

TPostgreSQLDesignCastFrame::TPostgreSQLDesignCastFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignCastFrame"));
    SetObjectType(ItemType::Cast);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::PgGeneralTab());
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    SourceTypeSchemaComboBox = Combo(GeneralTab, QStringLiteral("SourceTypeSchemaComboBox"), false);
    SourceTypeComboBox = Combo(GeneralTab, QStringLiteral("SourceTypeComboBox"), true);
    TargetTypeSchemaComboBox = Combo(GeneralTab, QStringLiteral("TargetTypeSchemaComboBox"), false);
    TargetTypeComboBox = Combo(GeneralTab, QStringLiteral("TargetTypeComboBox"), true);
    FunctionSchemaComboBox = Combo(GeneralTab, QStringLiteral("FunctionSchemaComboBox"), false);
    FunctionComboBox = Combo(GeneralTab, QStringLiteral("FunctionComboBox"), true);
    ImplicitlyComboBox =
        Combo(GeneralTab, QStringLiteral("ImplicitlyComboBox"), false,
              {QString(), QStringLiteral("IMPLICIT"), QStringLiteral("ASSIGNMENT")});
    for (QComboBox *box : {SourceTypeSchemaComboBox, SourceTypeComboBox, TargetTypeSchemaComboBox,
                           TargetTypeComboBox, FunctionSchemaComboBox, FunctionComboBox})
        box->setMinimumWidth(300);
    form->addRow(UIStrings::PgCastSourceSchemaLabel(), SourceTypeSchemaComboBox);
    form->addRow(UIStrings::PgCastSourceTypeLabel(), SourceTypeComboBox);
    form->addRow(UIStrings::PgCastTargetSchemaLabel(), TargetTypeSchemaComboBox);
    form->addRow(UIStrings::PgCastTargetTypeLabel(), TargetTypeComboBox);
    form->addRow(UIStrings::PgConvFunctionSchemaLabel(), FunctionSchemaComboBox);
    form->addRow(UIStrings::PgCastFunctionLabel(), FunctionComboBox);
    form->addRow(UIStrings::PgCastContextLabel(), ImplicitlyComboBox);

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
    // A cast's copy would be the same cast.
    SaveAsBtn->defaultAction()->setVisible(false);

    connect(SourceTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SourceTypeSchemaComboBoxChange(); });
    connect(TargetTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TargetTypeSchemaComboBoxChange(); });
    connect(FunctionSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionSchemaComboBoxChange(); });
    connect(SourceTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { SourceTypeComboBoxChange(); });
    connect(TargetTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { TargetTypeComboBoxChange(); });
    connect(FunctionComboBox, &QComboBox::editTextChanged, this,
            [this] { FunctionComboBoxChange(); });
    connect(ImplicitlyComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionComboBoxChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { FunctionComboBoxChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TPostgreSQLDesignCastFrame::~TPostgreSQLDesignCastFrame()
{
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignCastFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TPostgreSQLDesignCastFrame::UpdateCommandStates()
{
    if (!IdleTimer)
        return;
    // A new cast has no name until it is saved.
    SaveBtn->defaultAction()->setEnabled(GetIsNew() || GetModified());
    SaveAsBtn->defaultAction()->setEnabled(false);
}

void TPostgreSQLDesignCastFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TPostgreSQLDesignCastFrame::FunctionComboBoxChange()
{
    if (Ready)
        SetModified(true);
}

QString TPostgreSQLDesignCastFrame::SchemaOf(const QComboBox *Box) const
{
    const QString schema = Box->currentText().trimmed();
    return schema.isEmpty() ? Schema : schema;
}

void TPostgreSQLDesignCastFrame::FillTypes(QComboBox *SchemaBox, QComboBox *TypeBox)
{
    FunctionComboBoxChange();
    try {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            throw Exception(UIStrings::NoConnectionToSave());
        query->ListTypes(SchemaOf(SchemaBox), QString(), true);
        const QStringList types = ListedNames(query);
        const QSignalBlocker blocker(TypeBox);
        TypeBox->clear();
        TypeBox->setEditText(QString());
        TypeBox->addItems(QStringList{QString()} + types);
        TypeBox->setCurrentIndex(0);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignCastFrame::SourceTypeSchemaComboBoxChange()
{
    FillTypes(SourceTypeSchemaComboBox, SourceTypeComboBox);
    SourceTypeComboBoxChange();
}

void TPostgreSQLDesignCastFrame::TargetTypeSchemaComboBoxChange()
{
    FillTypes(TargetTypeSchemaComboBox, TargetTypeComboBox);
    TargetTypeComboBoxChange();
}

void TPostgreSQLDesignCastFrame::SourceTypeComboBoxChange()
{
    const int index =
        IndexOfComboItem(SourceTypeComboBox, SourceTypeComboBox->currentText().trimmed());
    if (index == m_sourceIndex)
        return;
    m_sourceIndex = index;
    FillCastFunctions();
    FunctionComboBoxChange();
}

void TPostgreSQLDesignCastFrame::TargetTypeComboBoxChange()
{
    const int index =
        IndexOfComboItem(TargetTypeComboBox, TargetTypeComboBox->currentText().trimmed());
    if (index == m_targetIndex)
        return;
    m_targetIndex = index;
    FillCastFunctions();
    FunctionComboBoxChange();
}

void TPostgreSQLDesignCastFrame::FunctionSchemaComboBoxChange()
{
    FunctionComboBoxChange();
    FillCastFunctions();
}

void TPostgreSQLDesignCastFrame::FillCastFunctions()
{
    const QSignalBlocker blocker(FunctionComboBox);
    FunctionComboBox->clear();
    FunctionComboBox->addItem(QString());
    const QString source = SourceTypeComboBox->currentText().trimmed();
    const QString target = TargetTypeComboBox->currentText().trimmed();
    if (source.isEmpty() || target.isEmpty())
        return;
    try {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            throw Exception(UIStrings::NoConnectionToSave());
        ++FunctionListReads;
        query->Close();
        query->OpenSQL(PostgreSQLCastFunctionsSQL(SchemaOf(FunctionSchemaComboBox),
                                                  SchemaOf(SourceTypeSchemaComboBox), source,
                                                  SchemaOf(TargetTypeSchemaComboBox), target));
        const QStringList functions = ListedNames(query);
        FunctionComboBox->clear();
        FunctionComboBox->addItems(functions);
        FunctionComboBox->setCurrentIndex(-1);
        FunctionComboBox->setEditText(QString());
    } catch (const std::exception &E) {
        FunctionComboBox->clear();
        ShowError(E);
    }
}

void TPostgreSQLDesignCastFrame::SetSchema(QComboBox *Box, const QString &Value)
{
    const int index = Box->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && index == Box->currentIndex())
        emit Box->currentIndexChanged(index);
    else
        SetComboText(Box, Value);
}

void TPostgreSQLDesignCastFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TPostgreSQLDesignCastFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// ---- open and load -----------------------------------------------------------------------------

bool TPostgreSQLDesignCastFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    m_sourceIndex = -1;
    m_targetIndex = -1;
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            query->ListSchemas(true, QString());
            const QStringList schemas = QStringList{QString()} + ListedNames(query);
            for (QComboBox *box :
                 {SourceTypeSchemaComboBox, TargetTypeSchemaComboBox, FunctionSchemaComboBox}) {
                const QSignalBlocker blocker(box);
                box->clear();
                box->addItems(schemas);
            }
        },
        [this] {
            ClearPostgreSQLCastInfo(LoadedInfo);
            for (QComboBox *box :
                 {SourceTypeSchemaComboBox, TargetTypeSchemaComboBox, FunctionSchemaComboBox})
                SetSchema(box, Catalog);
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TPostgreSQLDesignCastFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TPostgreSQLCastInfo info;
    if (!LoadPostgreSQLCastInfo(Connection, TDesignObjectFrame::GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    SetSchema(SourceTypeSchemaComboBox, info.SourceTypeSchema);
    SetComboText(SourceTypeComboBox, info.SourceType);
    SetSchema(TargetTypeSchemaComboBox, info.TargetTypeSchema);
    SetComboText(TargetTypeComboBox, info.TargetType);
    SetSchema(FunctionSchemaComboBox, info.FunctionSchema);
    SetComboText(FunctionComboBox, info.FunctionName);
    SetComboText(ImplicitlyComboBox, info.Context);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    EndWait();
    Ready = true;
    return true;
}

void TPostgreSQLDesignCastFrame::ReloadObject()
{
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLCastInfo TPostgreSQLDesignCastFrame::EditedInfo() const
{
    TPostgreSQLCastInfo info;
    info.SourceTypeSchema = SourceTypeSchemaComboBox->currentText().trimmed();
    info.SourceType = SourceTypeComboBox->currentText().trimmed();
    info.TargetTypeSchema = TargetTypeSchemaComboBox->currentText().trimmed();
    info.TargetType = TargetTypeComboBox->currentText().trimmed();
    info.FunctionName = FunctionComboBox->currentText().trimmed();
    // A schema is written only with its function.
    if (!info.FunctionName.isEmpty())
        info.FunctionSchema = FunctionSchemaComboBox->currentText().trimmed();
    info.Context = ImplicitlyComboBox->currentText().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    return info;
}

QStringList TPostgreSQLDesignCastFrame::GenerateSQL(const QString &, bool IsNew, bool SaveAs)
{
    const TPostgreSQLCastInfo info = EditedInfo();
    if (IsNew || SaveAs)
        return GeneratePostgreSQLCastCreateSQL(info);
    return GeneratePostgreSQLCastSQL(info, LoadedInfo);
}

bool TPostgreSQLDesignCastFrame::PromptsForName() const
{
    return false;
}

QString TPostgreSQLDesignCastFrame::GetSavedObjectName(const QString &Name)
{
    // The tree names a cast by the server's text of its two types.
    try {
        const TPostgreSQLCastInfo info = EditedInfo();
        const auto literal = [](const QString &Type) {
            return u'\'' + EscapeSQLString(Type, DatabaseKind::PostgreSQL) + u'\'';
        };
        const QString source = FormatPostgreSQLTypeName(info.SourceTypeSchema, info.SourceType,
                                                        QString(), QString(), 0);
        const QString target = FormatPostgreSQLTypeName(info.TargetTypeSchema, info.TargetType,
                                                        QString(), QString(), 0);
        TMReadOnlyQuery query(Connection);
        query.OpenSQL("SELECT textin(regtypeout(" + literal(source) +
                      "::regtype)) || '->' || textin(regtypeout(" + literal(target) +
                      "::regtype))");
        const QString name = query.Eof() ? Name : query.Fields()[0]->AsString();
        query.Close();
        return name;
    } catch (const std::exception &) {
        return Name;
    }
}

bool TPostgreSQLDesignCastFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
