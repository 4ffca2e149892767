/*
 * Shows an Oracle XML schema registration for editing and turns the edits into the SQL that saves
 * them. LoadDefinition copies the registration from the server into LoadedInfo and the widgets;
 * EditedInfo gathers the widgets' values again, and GenerateSQL compares the two. Ready is false
 * while a load fills the widgets, so their change signals do not mark the page as modified. User
 * edits pass through SynEditChange, and an idle timer turns the resulting state into enabled or
 * disabled save commands. Saving an existing registration may delete it first, so LoadedInfo must
 * stay intact until the save is through: it is also what a failed save restores.
 */
#include "dbms/oracle/oracledesignxmlschemafrm.h"

#include "controls/MSynEdit.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/commands/commandsupport.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designxmlschemapage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

// A static object, so its constructor ties this frame to the page for Oracle during start-up, with
// no explicit call.
static const TPageFrameRegistration<TDesignXMLSchemaPage, TOracleDesignXMLSchemaFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::FullLayout;

constexpr int OracleDialect = 4;
} // namespace

TOracleDesignXMLSchemaFrame::TOracleDesignXMLSchemaFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignXMLSchemaFrame"));
    SetObjectType(ItemType::XMLSchema);

    DefinitionTab =
        AddPage(PageControl, QStringLiteral("DefinitionTab"), UIStrings::DefinitionTab());
    DefinitionFrame = new TSynEditFrame(DefinitionTab);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetXMLHighlighter(UIStrings::OraXMLFileFilter());
    DefinitionFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(DefinitionTab)->addWidget(DefinitionFrame);

    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::OraAdvanceTab());
    AdvanceScrollBox = new QScrollArea(AdvanceTab);
    AdvanceScrollBox->setObjectName(QStringLiteral("AdvanceScrollBox"));
    AdvanceScrollBox->setWidgetResizable(true);
    AdvanceScrollBox->setFrameShape(QFrame::NoFrame);
    // Created without a parent; the scroll area adopts it in setWidget below, once its layout is
    // in place.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *generate = new QGroupBox(UIStrings::OraXMLGenerateGroup(), content);
    generate->setObjectName(QStringLiteral("GenerateGroupBox"));
    auto *generateLayout = new QVBoxLayout(generate);
    ObjectTypesCheckBox =
        Check(generate, QStringLiteral("ObjectTypesCheckBox"), UIStrings::OraXMLObjectTypes());
    JavaBeansCheckBox =
        Check(generate, QStringLiteral("JavaBeansCheckBox"), UIStrings::OraXMLJavaBeans());
    DefaultTablesCheckBox =
        Check(generate, QStringLiteral("DefaultTablesCheckBox"), UIStrings::OraXMLDefaultTables());
    for (QCheckBox *box : {ObjectTypesCheckBox, JavaBeansCheckBox, DefaultTablesCheckBox})
        generateLayout->addWidget(box);
    layout->addWidget(generate);
    auto *hierarchy = new QFormLayout;
    HierarchyLabel = PgDesignerParts::Label(content, QStringLiteral("HierarchyLabel"),
                                            UIStrings::OraXMLHierarchyLabel());
    // The list opens with a blank entry, which stands for a registration without a hierarchy
    // setting: LoadDefinition selects it for an empty EnableHierarchy, and EditedInfo reads it
    // back as an empty string.
    HierarchyComboBox =
        PgDesignerParts::Combo(content, QStringLiteral("HierarchyComboBox"), false,
                               QStringList{QString()} + OracleXMLSchemaHierarchies());
    hierarchy->addRow(HierarchyLabel, HierarchyComboBox);
    layout->addLayout(hierarchy);
    auto *options = new QGroupBox(UIStrings::OraXMLOptionsGroup(), content);
    options->setObjectName(QStringLiteral("OptionsGroupBox"));
    auto *optionsLayout = new QVBoxLayout(options);
    RegisterNodocidCheckBox = Check(options, QStringLiteral("RegisterNodocidCheckBox"),
                                    UIStrings::OraXMLRegisterNodocid());
    optionsLayout->addWidget(RegisterNodocidCheckBox);
    layout->addWidget(options);
    LocalCheckBox = Check(content, QStringLiteral("LocalCheckBox"), UIStrings::OraXMLLocal());
    ForceCheckBox = Check(content, QStringLiteral("ForceCheckBox"), UIStrings::OraXMLForce());
    layout->addWidget(LocalCheckBox);
    layout->addWidget(ForceCheckBox);
    layout->addStretch(1);
    AdvanceScrollBox->setWidget(content);
    FullLayout(AdvanceTab)->addWidget(AdvanceScrollBox);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this, [this] {
        // Read once per edit, not on every tick of the idle timer.
        FHasDocument = !DefinitionFrame->SynEdit->text().trimmed().isEmpty();
        SynEditChange();
    });
    // An option counts as an edit just like a change of the document, but leaves FHasDocument
    // alone, since that depends on the text only.
    for (QCheckBox *box : {ObjectTypesCheckBox, JavaBeansCheckBox, DefaultTablesCheckBox,
                           RegisterNodocidCheckBox, LocalCheckBox, ForceCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { SynEditChange(); });
    connect(HierarchyComboBox, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    // Connected after the three pages exist: adding the first tab already changes the current
    // page, and the handler needs PreviewFrame.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    // Created last, because UpdateCommandStates takes a null IdleTimer as the sign that the frame
    // is still being built. The call that follows is the first to set the buttons.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignXMLSchemaFrame::~TOracleDesignXMLSchemaFrame()
{
    // Stopped before the members and the base class go, so no further tick is due while the frame
    // is taken apart.
    IdleTimer->stop();
}

// Blank lines above the text are dropped because an XML declaration is valid only at the very
// start of a document.
QString TOracleDesignXMLSchemaFrame::Document() const
{
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

void TOracleDesignXMLSchemaFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    const bool document = FHasDocument;
    // A new object can be saved without any edit, an existing one only when modified, and neither
    // with a blank document. Save As needs an object that already exists, modified or not.
    SaveBtn->defaultAction()->setEnabled((GetIsNew() || GetModified()) && document);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && document);
}

void TOracleDesignXMLSchemaFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

// Reached from user edits and from LoadDefinition filling the widgets; Ready tells the two apart.
void TOracleDesignXMLSchemaFrame::SynEditChange()
{
    if (Ready)
        SetModified(true);
}

void TOracleDesignXMLSchemaFrame::PageControlPageChanged()
{
    // The preview is brought up to date before the status is updated, so the caret position shown
    // belongs to the refreshed text.
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleDesignXMLSchemaFrame::UpdateStatus()
{
    // The base class goes first and the caret position is put on top of its result; the options
    // page has no editor and adds none.
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignXMLSchemaFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

bool TOracleDesignXMLSchemaFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // The second callback prepares a new registration: LoadedInfo is emptied, so nothing from an
    // earlier object is compared with, and three options start checked. The third loads an
    // existing one and reports failure by returning false.
    const bool opened = OpenObject(
        [] {},
        [this] {
            ClearOracleXMLSchemaInfo(LoadedInfo);
            for (QCheckBox *box : {LocalCheckBox, ObjectTypesCheckBox, DefaultTablesCheckBox})
                box->setChecked(true);
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

// Reads into a local copy first, so a failed load leaves LoadedInfo and the widgets as they were.
// Both ways out must call EndWait and set Ready again; otherwise the wait state would stay on and
// later edits would not count as modifications.
bool TOracleDesignXMLSchemaFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TOracleXMLSchemaInfo info;
    if (!LoadOracleXMLSchemaInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    // Setting the text still runs the textChanged handler, which updates FHasDocument even though
    // Ready is false.
    DefinitionFrame->SynEdit->setText(info.SchemaDoc);
    LocalCheckBox->setChecked(info.Local);
    ForceCheckBox->setChecked(info.Force);
    ObjectTypesCheckBox->setChecked(info.GenTypes);
    JavaBeansCheckBox->setChecked(info.GenBean);
    DefaultTablesCheckBox->setChecked(info.GenTables);
    // The match is exact and case-sensitive; a value that is not in the list gives index -1, which
    // leaves the box without a selection.
    HierarchyComboBox->setCurrentIndex(HierarchyComboBox->findText(
        info.EnableHierarchy, Qt::MatchExactly | Qt::MatchCaseSensitive));
    RegisterNodocidCheckBox->setChecked(info.NoDocID);
    EndWait();
    Ready = true;
    return true;
}

// A false result becomes EAbort, so the caller's flow stops without a second message.
void TOracleDesignXMLSchemaFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// Name becomes the schema URL rather than the loaded one, so a Save As describes the registration
// under its new name.
TOracleXMLSchemaInfo TOracleDesignXMLSchemaFrame::EditedInfo(const QString &Name) const
{
    TOracleXMLSchemaInfo info;
    info.Owner = Schema;
    info.SchemaURL = Name;
    info.Local = LocalCheckBox->isChecked();
    info.Force = ForceCheckBox->isChecked();
    info.GenTypes = ObjectTypesCheckBox->isChecked();
    info.GenBean = JavaBeansCheckBox->isChecked();
    info.GenTables = DefaultTablesCheckBox->isChecked();
    info.EnableHierarchy = HierarchyComboBox->currentText().trimmed();
    info.NoDocID = RegisterNodocidCheckBox->isChecked();
    info.SchemaDoc = Document();
    return info;
}

QStringList TOracleDesignXMLSchemaFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // A new object or a copy is registered in full, without regard to LoadedInfo; otherwise the
    // statements depend on what differs from it.
    const TOracleXMLSchemaInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GenerateOracleXMLSchemaCreateSQL(info);
    return GenerateOracleXMLSchemaSQL(info, LoadedInfo);
}

bool TOracleDesignXMLSchemaFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // The question comes up only when the edits lead to a delete. Answering no returns before any
    // statement has run, and the edits stay on the page.
    if (!IsNew && !SaveAs && OracleXMLSchemaDeletesFirst(EditedInfo(GetObjectName()), LoadedInfo) &&
        !AskConfirmation(window(), UIStrings::OraXMLReregisterQuestion(LoadedInfo.SchemaURL)))
        return false;
    return RunSaveFlow(IsNew, SaveAs);
}

// PL/SQL blocks contain semicolons, so ";" would cut them apart. RestoreAfterFailedSave has to run
// its script with this same delimiter.
QString TOracleDesignXMLSchemaFrame::GetScriptDelimiter() const
{
    return QStringLiteral("!!");
}

bool TOracleDesignXMLSchemaFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // Executed must be exactly 1: with 0 the delete did not run and the registration is still
    // there, so there is nothing to put back. A new object or a copy deletes nothing, and without
    // a loaded URL there is nothing to register.
    if (IsNew || SaveAs || Executed != 1 || LoadedInfo.SchemaURL.isEmpty() || !Connection)
        return false;
    try {
        Connection->ExecuteScript(GenerateOracleXMLSchemaCreateSQL(LoadedInfo).join(u'\n'),
                                  GetScriptDelimiter());
    } catch (const std::exception &E) {
        // The application's own exceptions carry a QString message; for others the text of what()
        // is read as UTF-8.
        const auto *own = dynamic_cast<const Exception *>(&E);
        throw Exception(UIStrings::OraXMLGone(LoadedInfo.SchemaURL,
                                              own ? own->message() : QString::fromUtf8(E.what())));
    }
    return true;
}

void TOracleDesignXMLSchemaFrame::ReloadAfterFailedSave()
{
    TOracleXMLSchemaInfo info;
    // If this load fails too, LoadedInfo keeps its former values. The page is marked as modified
    // either way, so the edits can be saved again.
    if (LoadOracleXMLSchemaInfo(Connection, Schema, GetObjectName(), info))
        LoadedInfo = info;
    SetModified(true);
}
