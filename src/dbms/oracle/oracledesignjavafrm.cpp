/*
 * Builds the page that creates or edits Java sources, classes and resources in Oracle. One choice
 * steers it: 0 takes a file in a server directory, 1 uploads a local file, 2 takes typed text and
 * exists for sources only. That number decides which panel shows, what DefinitionComplete
 * requires, which fields EditedInfo fills and how ExecuteSaveScript runs. An upload goes through a
 * work table that is created, filled, used by the script and dropped within one save. Only a
 * source is read back from the server; classes and resources open with empty load data.
 */
#include "dbms/oracle/oracledesignjavafrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designjavapage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qscilexerjava.h>

static const TPageFrameRegistration<TDesignJavaPage, TOracleDesignJavaFrame>
    Registration(DatabaseKind::Oracle);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

// The same value as the constant in the directory designer; both go to CreatePreviewFrame and
// should change together.
constexpr int OracleDialect = 4;

} // namespace

TOracleDesignJavaFrame::TOracleDesignJavaFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignJavaFrame"));
    // Gives the work table a name from the start, so that SQL generated before the first save has
    // one to use. SaveObject replaces it each time.
    WorkTable = NewOracleJavaWorkTable();

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    auto *general = new QVBoxLayout(GeneralTab);
    auto *usingRow = new QFormLayout;
    usingRow->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    UsingComboBox = new QComboBox(GeneralTab);
    UsingComboBox->setObjectName(QStringLiteral("UsingComboBox"));
    // The order matters: the item index is the choice number that GetUsing returns and SetUsing
    // takes. The typed text has to stay last, because SetObjectType removes item 2 for classes and
    // resources.
    UsingComboBox->addItems({UIStrings::OraJavaBFile(), UIStrings::OraJavaLoadFromFile(),
                             UIStrings::OraJavaPlainText()});
    UsingComboBox->setMinimumWidth(180);
    usingRow->addRow(UIStrings::OraJavaUsingLabel(), UsingComboBox);
    general->addLayout(usingRow);

    LoadFromFilePanel = new QWidget(GeneralTab);
    LoadFromFilePanel->setObjectName(QStringLiteral("LoadFromFilePanel"));
    auto *fileRow = new QHBoxLayout(LoadFromFilePanel);
    fileRow->setContentsMargins(0, 0, 0, 0);
    FileNameEdit = Edit(LoadFromFilePanel, QStringLiteral("FileNameEdit"));
    FileNameBrowseBtn = new QToolButton(LoadFromFilePanel);
    FileNameBrowseBtn->setObjectName(QStringLiteral("FileNameBrowseBtn"));
    FileNameBrowseBtn->setText(UIStrings::OraJavaBrowse());
    fileRow->addWidget(new QLabel(UIStrings::OraJavaLocalFileLabel(), LoadFromFilePanel));
    fileRow->addWidget(FileNameEdit, 1);
    fileRow->addWidget(FileNameBrowseBtn);
    general->addWidget(LoadFromFilePanel);

    BFilePanel = new QWidget(GeneralTab);
    BFilePanel->setObjectName(QStringLiteral("BFilePanel"));
    auto *bfile = new QFormLayout(BFilePanel);
    bfile->setContentsMargins(0, 0, 0, 0);
    bfile->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    DirectoryComboBox = new QComboBox(BFilePanel);
    DirectoryComboBox->setObjectName(QStringLiteral("DirectoryComboBox"));
    DirectoryComboBox->setMinimumWidth(220);
    ServerFileLabel =
        Label(BFilePanel, QStringLiteral("ServerFileLabel"), UIStrings::OraJavaServerFileLabel());
    ServerFileEdit = Edit(BFilePanel, QStringLiteral("ServerFileEdit"));
    ServerFileEdit->setMinimumWidth(220);
    bfile->addRow(UIStrings::OraJavaDirectoryLabel(), DirectoryComboBox);
    bfile->addRow(ServerFileLabel, ServerFileEdit);
    general->addWidget(BFilePanel);

    DefinitionFrame = new TSynEditFrame(GeneralTab);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    // Colours are set per style, while setFont without a style covers them all. The editor draws
    // with its lexer's font once one is set, so the editor's own font is passed on to keep the
    // look.
    SynJavaSyn = new QsciLexerJava(DefinitionFrame->SynEdit);
    SynJavaSyn->setObjectName(QStringLiteral("SynJavaSyn"));
    SynJavaSyn->setColor(Qt::blue, QsciLexerJava::Keyword);
    for (int style :
         {int(QsciLexerJava::DoubleQuotedString), int(QsciLexerJava::SingleQuotedString)})
        SynJavaSyn->setColor(Qt::darkGreen, style);
    SynJavaSyn->setColor(Qt::red, QsciLexerJava::Operator);
    SynJavaSyn->setFont(DefinitionFrame->SynEdit->font());
    DefinitionFrame->SynEdit->setLexer(SynJavaSyn);
    DefinitionFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    general->addWidget(DefinitionFrame, 1);

    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::OraAdvanceTab());
    auto *advance = new QVBoxLayout(AdvanceTab);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    InvokerRightsComboBox = new QComboBox(AdvanceTab);
    InvokerRightsComboBox->setObjectName(QStringLiteral("InvokerRightsComboBox"));
    // The blank first entry means that no rights were chosen; EditedInfo then passes on an empty
    // string.
    InvokerRightsComboBox->addItems(
        {QString(), QStringLiteral("CURRENT_USER"), QStringLiteral("DEFINER")});
    InvokerRightsComboBox->setMinimumWidth(180);
    ResolverEdit = Edit(AdvanceTab, QStringLiteral("ResolverEdit"));
    ResolverEdit->setMinimumWidth(320);
    CompileCheckBox =
        Check(AdvanceTab, QStringLiteral("CompileCheckBox"), UIStrings::OraJavaCompile());
    NoForceCheckBox =
        Check(AdvanceTab, QStringLiteral("NoForceCheckBox"), UIStrings::OraJavaNoForce());
    form->addRow(UIStrings::OraJavaInvokerRightsLabel(), InvokerRightsComboBox);
    form->addRow(UIStrings::OraJavaResolverLabel(), ResolverEdit);
    form->addRow(QString(), CompileCheckBox);
    form->addRow(QString(), NoForceCheckBox);
    advance->addLayout(form);
    advance->addStretch(1);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    // Connected after the widgets have their first contents, so filling the combo boxes above
    // calls none of these handlers.
    const auto change = [this] { SynEditChange(); };
    connect(UsingComboBox, &QComboBox::currentIndexChanged, this,
            [this] { UsingComboBoxChange(); });
    connect(DirectoryComboBox, &QComboBox::currentTextChanged, this,
            [this] { DirectoryComboBoxChange(); });
    for (QLineEdit *edit : {FileNameEdit, ServerFileEdit, ResolverEdit})
        connect(edit, &QLineEdit::textChanged, this, change);
    connect(InvokerRightsComboBox, &QComboBox::currentIndexChanged, this, change);
    for (QCheckBox *box : {CompileCheckBox, NoForceCheckBox})
        connect(box, &QCheckBox::toggled, this, change);
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this, change);
    connect(FileNameBrowseBtn, &QToolButton::clicked, this, [this] {
        // The dialog starts from the path already typed. Cancel returns an empty name, which must
        // not wipe that path.
        const QString name = QFileDialog::getOpenFileName(this, QString(), FileNameEdit->text(),
                                                          UIStrings::OraJavaFileFilter());
        if (!name.isEmpty())
            FileNameEdit->setText(name);
    });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    // No directory yet: the server file controls stay off.
    DirectoryComboBox->setCurrentIndex(-1);
    // Called by hand, because an empty combo box already stands at -1 and setting -1 again emits
    // no signal.
    DirectoryComboBoxChange();
    // Shows the panel for the first item; until this runs, all three panels would be visible at
    // once.
    UsingComboBoxChange();

    // Comes last, since UpdateCommandStates returns early as long as this pointer is null.
    JavaIdleTimer = CreateIdleTimer(this, [this] { JavaIdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignJavaFrame::~TOracleDesignJavaFrame()
{
    // Stopped before the members go, as its tick calls back into this class.
    JavaIdleTimer->stop();
}

bool TOracleDesignJavaFrame::IsSource() const
{
    return GetObjectType() == ItemType::JavaSource;
}

// The count test makes a repeated call harmless: the first call for a class takes the list from
// three items to two, and a second finds two and removes nothing.
void TOracleDesignJavaFrame::SetObjectType(TItemType Value)
{
    TDesignObjectFrame::SetObjectType(Value);
    // Classes and resources are never typed in.
    if ((Value == ItemType::JavaClass || Value == ItemType::JavaResource) &&
        UsingComboBox->count() == 3)
        UsingComboBox->removeItem(2);
}

// Turns the combo index into the choice number. No selection (-1) falls to the last choice the
// type has: typed text for a source, a local file for a class or resource.
int TOracleDesignJavaFrame::GetUsing() const
{
    const int index = UsingComboBox->currentIndex();
    if (IsSource())
        return index == 0 || index == 1 ? index : 2;
    return index == 0 ? 0 : 1;
}

// For a class or resource the value is capped at 1, so SetUsing(2) selects the local file instead
// of an item that is not there. The handler is then called directly, because setCurrentIndex emits
// nothing when the index does not change.
void TOracleDesignJavaFrame::SetUsing(int Value)
{
    UsingComboBox->setCurrentIndex(IsSource() ? Value : qMin(Value, 1));
    UsingComboBoxChange();
}

// Shows exactly one of the three inputs. The hidden ones keep their contents, so switching back
// and forth loses nothing typed. A switch counts as an edit, because it changes the SQL even when
// no text was touched.
void TOracleDesignJavaFrame::UsingComboBoxChange()
{
    const int choice = GetUsing();
    BFilePanel->setVisible(choice == 0);
    LoadFromFilePanel->setVisible(choice == 1);
    DefinitionFrame->setVisible(choice == 2);
    UpdateStatus();
    SynEditChange();
}

// A server file name means nothing without its directory, so the field is off until one is picked.
// Its text is kept while it is off.
void TOracleDesignJavaFrame::DirectoryComboBoxChange()
{
    const bool directory = !DirectoryComboBox->currentText().isEmpty();
    ServerFileLabel->setEnabled(directory);
    ServerFileEdit->setEnabled(directory);
    SynEditChange();
}

// Every input on the page ends here. Ready is false while LoadDefinition fills the fields, so
// loading does not count as an edit.
void TOracleDesignJavaFrame::SynEditChange()
{
    if (Ready)
        SetModified(true);
}

// Checks only the input that is in use: a path left in a hidden panel neither helps nor blocks.
// Names made of blanks count as empty, and so does a source with nothing but blank lines.
bool TOracleDesignJavaFrame::DefinitionComplete() const
{
    switch (GetUsing()) {
    case 0:
        return !DirectoryComboBox->currentText().isEmpty() &&
               !ServerFileEdit->text().trimmed().isEmpty();
    case 1:
        return !FileNameEdit->text().trimmed().isEmpty();
    default:
        return !TrimLeadingBlankLines(DefinitionFrame->SynEdit->text()).isEmpty();
    }
}

void TOracleDesignJavaFrame::UpdateCommandStates()
{
    if (!JavaIdleTimer)
        return;
    const bool complete = DefinitionComplete();
    // Save needs a change and a complete definition. Save As needs no change, only an existing
    // object to copy from.
    SaveBtn->defaultAction()->setEnabled(GetModified() && complete);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && complete);
}

void TOracleDesignJavaFrame::JavaIdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignJavaFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleDesignJavaFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    // The caret position is shown only while a text editor is in view: the source editor when text
    // is typed, or the preview.
    if (PageControl->currentWidget() == GeneralTab && GetUsing() == 2)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignJavaFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignJavaFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // Read once and captured by value, so that the steps below agree on the type.
    const bool source = IsSource();
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            // The query is shared, so whatever it last held is closed before the directories are
            // listed.
            query->Close();
            query->ListDirectories(Schema);
            const QStringList directories = ListedNames(query);
            DirectoryComboBox->clear();
            DirectoryComboBox->addItems(directories);
            // Adding items to an empty combo box selects the first one. The selection is taken
            // back so that the user picks a directory knowingly; DefinitionComplete stays false
            // for choice 0 until then.
            DirectoryComboBox->setCurrentIndex(-1);
            DirectoryComboBoxChange();
        },
        [this, source] {
            // A new source starts with the text editor, a new class or resource with the local
            // file.
            ClearOracleJavaInfo(LoadedInfo);
            SetUsing(source ? 2 : 1);
        },
        [this, source] {
            // The contents of a class or resource are not loaded. The page opens on the local file
            // choice, and its Save stays off until a file is named.
            if (!source) {
                ClearOracleJavaInfo(LoadedInfo);
                SetUsing(1);
                return true;
            }
            return LoadDefinition();
        });
    UpdateCommandStates();
    return opened;
}

// Reached for sources only. The result goes to a local first, so a failed load changes neither
// LoadedInfo nor the fields.
bool TOracleDesignJavaFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TOracleJavaInfo info;
    if (!LoadOracleJavaInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    // However the source was first created, it comes back as text, so the page switches to the
    // editor.
    SetUsing(2);
    DefinitionFrame->SynEdit->setText(info.Source);
    // findText gives -1 for a value that is not in the list, and qMax turns that into 0, the blank
    // entry. "DEFINER" gives 2.
    InvokerRightsComboBox->setCurrentIndex(
        qMax(0, InvokerRightsComboBox->findText(info.InvokerRights)));
    ResolverEdit->setText(info.Resolver);
    CompileCheckBox->setChecked(info.Compile);
    NoForceCheckBox->setChecked(info.NoForce);
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignJavaFrame::ReloadObject()
{
    // Only a source can be read back from the catalogue.
    if (IsSource() && !LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TOracleJavaInfo TOracleDesignJavaFrame::EditedInfo(const QString &Name) const
{
    TOracleJavaInfo info;
    info.Owner = Schema;
    info.Name = Name;
    info.ObjectType = GetObjectType();
    info.Using = GetUsing();
    // Only the fields of the current choice are filled; the others keep their defaults, so
    // leftovers in a hidden panel do not reach the SQL.
    switch (info.Using) {
    case 0:
        info.Directory = DirectoryComboBox->currentText();
        info.ServerFile = ServerFileEdit->text().trimmed();
        break;
    case 1:
        info.FileName = FileNameEdit->text().trimmed();
        // The script has to name the table that ExecuteSaveScript creates, and both take it from
        // this member.
        info.WorkTable = WorkTable;
        break;
    default:
        info.Source = TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
        break;
    }
    info.InvokerRights = InvokerRightsComboBox->currentText().trimmed();
    info.Resolver = ResolverEdit->text().trimmed();
    info.Compile = CompileCheckBox->isChecked();
    info.NoForce = NoForceCheckBox->isChecked();
    return info;
}

QStringList TOracleDesignJavaFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // A new object or a Save As gets the full create; any other save is worked out against
    // LoadedInfo, which is empty for a class or resource.
    const TOracleJavaInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GenerateOracleJavaCreateSQL(info);
    return GenerateOracleJavaSQL(info, LoadedInfo);
}

bool TOracleDesignJavaFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // Each upload works in a table of its own.
    WorkTable = NewOracleJavaWorkTable();
    // The new name must be set before the flow starts. If it changed between generating the script
    // and running it, the script would look for a table that was never created.
    return RunSaveFlow(IsNew, SaveAs);
}

QString TOracleDesignJavaFrame::GetScriptDelimiter() const
{
    // Java ends its own statements with semicolons, so a semicolon could not show where a
    // statement of the script ends.
    return QStringLiteral("!!");
}

bool TOracleDesignJavaFrame::ScriptRunsAsUnit() const
{
    // DDL commits on Oracle; the upload's table must outlive a failed statement to be dropped.
    return false;
}

void TOracleDesignJavaFrame::ExecuteSaveScript(const QStringList &Script, int *Kept)
{
    // Server files and typed text need no upload, so the script runs as in the base class.
    if (GetUsing() != 1) {
        TDesignObjectFrame::ExecuteSaveScript(Script, Kept);
        return;
    }
    // A file that cannot be read fails the save before anything runs on the server.
    const QString fileName = FileNameEdit->text().trimmed();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(UIStrings::OraJavaFileUnreadable(fileName, file.errorString()));
    // readAll returns whatever it got, even when reading broke off, so the error is checked
    // afterwards. Without that check a cut-off file would be uploaded as if it were whole.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(UIStrings::OraJavaFileUnreadable(fileName, file.errorString()));
    file.close();

    // One copy of the name serves the create, the insert and both drops.
    const QString table = WorkTable;
    // Stands outside the try: if the create fails there is no table to drop, and the error goes
    // straight to the caller.
    Connection->ExecuteDirect(OracleJavaWorkTableCreateSQL(Schema, table));
    try {
        // The file travels as a bound value, not as part of the statement text, so its bytes need
        // no quoting.
        Connection->ExecuteBound(OracleJavaWorkTableInsertSQL(Schema, table),
                                 {{QStringLiteral("LOB"), bytes}});
        // Runs after the insert because the script reads the uploaded contents from the table.
        // Kept is passed through untouched for the base class to fill.
        TDesignObjectFrame::ExecuteSaveScript(Script, Kept);
    } catch (...) {
        // The table is not left behind: unique to this save, nothing else would drop it.
        DropJavaWorkTable(table);
        throw;
    }
    // The normal way out. The script is done with the table by now, and a drop that fails here is
    // shown without turning the finished save into a failed one.
    DropJavaWorkTable(table);
}

// Reports a failed drop instead of throwing it. Called from the catch block above, it thereby lets
// the error that stopped the save go on to the caller rather than one about the clean-up. The
// message gives the quoted table name, so the user can drop the table by hand.
void TOracleDesignJavaFrame::DropJavaWorkTable(const QString &Table)
{
    try {
        Connection->ExecuteDirect(OracleJavaWorkTableDropSQL(Schema, Table));
    } catch (const std::exception &E) {
        // The program's own exceptions carry a QString message, which is used as it is; for other
        // standard exceptions what() is read as UTF-8.
        const auto *own = dynamic_cast<const Exception *>(&E);
        ShowError(Exception(UIStrings::OraJavaWorkTableNotDropped(
            QuoteQualifiedName({Schema, Table}, DatabaseKind::Oracle),
            own ? own->message() : QString::fromUtf8(E.what()))));
    }
}
