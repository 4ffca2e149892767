/*
 * Builds the designer page of an Oracle type and turns its controls into SQL. LoadDefinition
 * copies the server's state into LoadedInfo and the controls, EditedInfo reads the controls back
 * into the same structure, and GenerateSQL writes either a full create script or the difference
 * between the two. The kind chosen in TypeComboBox drives the layout: an object type has
 * definition and body editors, while a varray or nested table hides them and shows element rows
 * instead. Ready is the shared switch: while it is off, Modify ignores change signals, so code
 * that fills controls does not mark the page as edited.
 */
#include "dbms/oracle/oracledesigntypefrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designtypepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// Constructed during static initialization, which is how the Oracle frame becomes known for the
// type page; nothing else in the code here refers to this object.
static const TPageFrameRegistration<TDesignTypePage, TOracleDesignTypeFrame>
    Registration(DatabaseKind::Oracle);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;
using PgDesignerParts::SelectSchema;

// Given to both editors and to the preview, so all three treat their text as the same dialect.
constexpr int OracleDialect = 4;

// A text as the template comparison sees it: no blanks or line breaks, upper case.
QString Squeezed(const QString &Text)
{
    // For example, "as object\n(" and "AS OBJECT (" both become "ASOBJECT(", so reformatting or a
    // change of case alone does not make two texts differ.
    QString result;
    for (QChar c : Text)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            result += c;
    return result.toUpper();
}

// Returns an empty string while the editor still holds its template, so an untouched template is
// never taken for a definition or body the user wrote.
QString EditorText(const TSynEditFrame *Frame, const QStringList &Template)
{
    const QString text = Frame->SynEdit->text();
    if (Squeezed(text) == Squeezed(Template.join(u'\n')))
        return QString();
    return TrimLeadingBlankLines(text);
}

// The tab is the Qt parent of the frame and deletes it; callers keep only a plain pointer.
TSynEditFrame *NewEditor(QWidget *Tab, const QString &Name)
{
    auto *frame = new TSynEditFrame(Tab);
    frame->setObjectName(Name);
    frame->SetSQLDialect(OracleDialect);
    FullLayout(Tab)->addWidget(frame);
    return frame;
}

} // namespace

// Runs in a fixed order: create the controls, connect their signals, set the starting state
// through the change handlers, then create the timer. The templates go into the editors before
// textChanged is connected, so writing them triggers no handler.
TOracleDesignTypeFrame::TOracleDesignTypeFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignTypeFrame"));
    SetObjectType(ItemType::Type);

    DefinitionTab =
        AddPage(PageControl, QStringLiteral("DefinitionTab"), UIStrings::DefinitionTab());
    DefinitionFrame = NewEditor(DefinitionTab, QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SynEdit->setText(UIStrings::OraTypeDefinitionTemplate().join(u'\n'));
    BodyTab = AddPage(PageControl, QStringLiteral("BodyTab"), UIStrings::OraTypeBodyTab());
    BodyFrame = NewEditor(BodyTab, QStringLiteral("BodyFrame"));
    BodyFrame->SynEdit->setText(UIStrings::OraTypeBodyTemplate().join(u'\n'));

    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::AdvanceTab());
    auto *scroll = new QScrollArea(AdvanceTab);
    scroll->setObjectName(QStringLiteral("AdvanceScrollBox"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *box = new QWidget;
    AdvanceLayout = new QFormLayout(box);
    AdvanceLayout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    scroll->setWidget(box);
    FullLayout(AdvanceTab)->addWidget(scroll);

    AuthIDLabel = Label(box, QStringLiteral("AuthIDLabel"), UIStrings::OraTypeAuthIDLabel());
    // The blank first entry lets the clause be left unset: EditedInfo then passes on an empty
    // AuthID.
    AuthIDComboBox = Combo(box, QStringLiteral("AuthIDComboBox"), false,
                           {QString(), QStringLiteral("CURRENT_USER"), QStringLiteral("DEFINER")});
    TypeLabel = Label(box, QStringLiteral("TypeLabel"), UIStrings::OraTypeKindLabel());
    // OBJECT has to stay first: Open selects index 0 for a new type, and LoadDefinition falls back
    // to index 0 when the loaded kind is not in the list.
    TypeComboBox =
        Combo(box, QStringLiteral("TypeComboBox"), false,
              {QStringLiteral("OBJECT"), QStringLiteral("VARRAY"), QStringLiteral("NESTED TABLE")});
    SuperTypeCheckBox =
        Check(box, QStringLiteral("SuperTypeCheckBox"), UIStrings::OraTypeSuperType());
    SuperTypeGroupBox = new QGroupBox(box);
    SuperTypeGroupBox->setObjectName(QStringLiteral("SuperTypeGroupBox"));
    auto *superForm = new QFormLayout(SuperTypeGroupBox);
    SuperTypeSchemaLabel = Label(SuperTypeGroupBox, QStringLiteral("SuperTypeSchemaLabel"),
                                 UIStrings::OraTypeSchemaLabel());
    SuperTypeSchemaComboBox =
        Combo(SuperTypeGroupBox, QStringLiteral("SuperTypeSchemaComboBox"), false);
    SuperTypeNameLabel = Label(SuperTypeGroupBox, QStringLiteral("SuperTypeNameLabel"),
                               UIStrings::OraTypeTypeNameLabel());
    // This list is editable because a type name is written with setEditText, which has no effect
    // on a combo box without a line edit. It also lets a name be shown or typed that the query did
    // not return.
    SuperTypeNameComboBox = Combo(SuperTypeGroupBox, QStringLiteral("SuperTypeNameComboBox"), true);
    superForm->addRow(SuperTypeSchemaLabel, SuperTypeSchemaComboBox);
    superForm->addRow(SuperTypeNameLabel, SuperTypeNameComboBox);
    JavaCheckBox = Check(box, QStringLiteral("JavaCheckBox"), UIStrings::OraTypeJava());
    JavaGroupBox = new QGroupBox(box);
    JavaGroupBox->setObjectName(QStringLiteral("JavaGroupBox"));
    auto *javaForm = new QFormLayout(JavaGroupBox);
    JavaExternalNameLabel = Label(JavaGroupBox, QStringLiteral("JavaExternalNameLabel"),
                                  UIStrings::OraTypeExternalNameLabel());
    JavaExternalNameEdit = Edit(JavaGroupBox, QStringLiteral("JavaExternalNameEdit"));
    JavaUsingLabel =
        Label(JavaGroupBox, QStringLiteral("JavaUsingLabel"), UIStrings::OraTypeJavaUsingLabel());
    JavaUsingComboBox = Combo(
        JavaGroupBox, QStringLiteral("JavaUsingComboBox"), false,
        {QStringLiteral("SQLData"), QStringLiteral("CustomDatum"), QStringLiteral("OraData")});
    javaForm->addRow(JavaExternalNameLabel, JavaExternalNameEdit);
    javaForm->addRow(JavaUsingLabel, JavaUsingComboBox);
    ArraySizeEdit = Edit(box, QStringLiteral("ArraySizeEdit"));
    DataTypeComboBox =
        Combo(box, QStringLiteral("DataTypeComboBox"), false, OracleTypeElementTypes());
    DataTypeSizeEdit = Edit(box, QStringLiteral("DataTypeSizeEdit"));
    DataTypeUnitComboBox = Combo(box, QStringLiteral("DataTypeUnitComboBox"), false,
                                 {QString(), QStringLiteral("BYTE"), QStringLiteral("CHAR")});
    DataTypePrecisionEdit = Edit(box, QStringLiteral("DataTypePrecisionEdit"));
    DataTypeScaleEdit = Edit(box, QStringLiteral("DataTypeScaleEdit"));
    DataTypeObjectSchemaComboBox =
        Combo(box, QStringLiteral("DataTypeObjectSchemaComboBox"), false);
    DataTypeObjectNameComboBox = Combo(box, QStringLiteral("DataTypeObjectNameComboBox"), true);
    FinalCheckBox = Check(box, QStringLiteral("FinalCheckBox"), UIStrings::OraTypeFinal());
    InstantiableCheckBox =
        Check(box, QStringLiteral("InstantiableCheckBox"), UIStrings::OraTypeInstantiable());
    // Fields stay at their size hint in this form, so the common minimum gives the column an even
    // left and right edge.
    for (QWidget *w : std::initializer_list<QWidget *>{
             AuthIDComboBox, TypeComboBox, SuperTypeSchemaComboBox, SuperTypeNameComboBox,
             JavaExternalNameEdit, JavaUsingComboBox, ArraySizeEdit, DataTypeComboBox,
             DataTypeSizeEdit, DataTypeUnitComboBox, DataTypePrecisionEdit, DataTypeScaleEdit,
             DataTypeObjectSchemaComboBox, DataTypeObjectNameComboBox})
        w->setMinimumWidth(240);
    // Each field that can be hidden gets a row of its own, since SetRowShown finds a row by its
    // field widget and hides the label along with it.
    AdvanceLayout->addRow(AuthIDLabel, AuthIDComboBox);
    AdvanceLayout->addRow(TypeLabel, TypeComboBox);
    AdvanceLayout->addRow(SuperTypeCheckBox);
    AdvanceLayout->addRow(SuperTypeGroupBox);
    AdvanceLayout->addRow(JavaCheckBox);
    AdvanceLayout->addRow(JavaGroupBox);
    AdvanceLayout->addRow(UIStrings::OraTypeArraySizeLabel(), ArraySizeEdit);
    AdvanceLayout->addRow(UIStrings::OraTypeDataTypeLabel(), DataTypeComboBox);
    AdvanceLayout->addRow(UIStrings::OraTypeSizeLabel(), DataTypeSizeEdit);
    AdvanceLayout->addRow(UIStrings::OraTypeUnitLabel(), DataTypeUnitComboBox);
    AdvanceLayout->addRow(UIStrings::OraTypePrecisionLabel(), DataTypePrecisionEdit);
    AdvanceLayout->addRow(UIStrings::OraTypeScaleLabel(), DataTypeScaleEdit);
    AdvanceLayout->addRow(UIStrings::OraTypeObjectSchemaLabel(), DataTypeObjectSchemaComboBox);
    AdvanceLayout->addRow(UIStrings::OraTypeObjectNameLabel(), DataTypeObjectNameComboBox);
    AdvanceLayout->addRow(FinalCheckBox);
    AdvanceLayout->addRow(InstantiableCheckBox);

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::OraSecurityTab());
    TypePrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    TypePrivilegesFrame->setObjectName(QStringLiteral("TypePrivilegesFrame"));
    TypePrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::OraPrivilegeExecute(), QStringLiteral("EXECUTE")},
         {UIStrings::OraPrivilegeDebug(), QStringLiteral("DEBUG")},
         {UIStrings::OraPrivilegeUnder(), QStringLiteral("UNDER")}});
    // Goes through Modify and not SetModified, so privileges set while the page loads are not
    // counted as edits.
    TypePrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { Modify(); };
    FullLayout(SecurityTab)->addWidget(TypePrivilegesFrame);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    // The cast gives the initializer list a single element type; without it the loop would not
    // compile, as the preview pointer has a derived type.
    for (TSynEditFrame *frame :
         {DefinitionFrame, BodyFrame, static_cast<TSynEditFrame *>(PreviewFrame)})
        frame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    // The preview is left out on purpose: its text is generated, and refreshing it must not mark
    // the type as modified.
    for (TSynEditFrame *frame : {DefinitionFrame, BodyFrame})
        connect(frame->SynEdit, &QsciScintilla::textChanged, this, [this] { SynEditChange(); });
    connect(TypeComboBox, &QComboBox::currentIndexChanged, this, [this] { TypeComboBoxChange(); });
    connect(DataTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { DataTypeComboBoxChange(); });
    connect(AuthIDComboBox, &QComboBox::currentIndexChanged, this,
            [this] { AuthIDComboBoxChange(); });
    connect(SuperTypeCheckBox, &QCheckBox::toggled, this, [this] { SuperTypeCheckBoxChange(); });
    connect(JavaCheckBox, &QCheckBox::toggled, this, [this] { JavaCheckBoxChange(); });
    // While the page fills its lists it fills the name lists itself, once.
    connect(SuperTypeSchemaComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (Ready)
            SuperTypeSchemaComboBoxChange();
    });
    connect(DataTypeObjectSchemaComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (Ready)
            DataTypeObjectSchemaComboBoxChange();
    });
    // These two lists are editable, so the text signal is used: it reports typed names as well as
    // picked ones, where an index signal would miss typing.
    for (QComboBox *combo : {SuperTypeNameComboBox, DataTypeObjectNameComboBox})
        connect(combo, &QComboBox::currentTextChanged, this, [this] { SynEditChange(); });
    for (QComboBox *combo : {JavaUsingComboBox, DataTypeUnitComboBox})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    for (QCheckBox *check : {FinalCheckBox, InstantiableCheckBox})
        connect(check, &QCheckBox::toggled, this, [this] { SynEditChange(); });
    for (QLineEdit *edit : {JavaExternalNameEdit, ArraySizeEdit, DataTypeSizeEdit,
                            DataTypePrecisionEdit, DataTypeScaleEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { SynEditChange(); });
    // Only the numeric fields are filtered. JavaExternalNameEdit takes free text and must not be
    // added here.
    for (QLineEdit *edit :
         {ArraySizeEdit, DataTypeSizeEdit, DataTypePrecisionEdit, DataTypeScaleEdit})
        edit->installEventFilter(this);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    FinalCheckBox->setChecked(true);
    InstantiableCheckBox->setChecked(true);
    // Called directly because the two check boxes start unticked and have emitted no toggled
    // signal; without these calls the supertype and Java fields would start enabled, and the rows
    // of every kind would be visible at once.
    SuperTypeCheckBoxChange();
    JavaCheckBoxChange();
    TypeComboBoxChange();

    // Created last, since UpdateCommandStates takes a missing timer as a sign that the page is
    // still being built.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignTypeFrame::~TOracleDesignTypeFrame()
{
    // Stopped first, so that no further tick can call into a frame that is being taken apart.
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TOracleDesignTypeFrame::SetModified(bool Value)
{
    // The privileges frame keeps a flag of its own, and GetModified reports true if either is set.
    // Passing the value on is what lets a clear reset both; otherwise the page would stay modified
    // after its own flag was cleared. While Ready is off only the page's flag changes.
    TDesignObjectFrame::SetModified(Value);
    if (Ready && TypePrivilegesFrame)
        TypePrivilegesFrame->SetModified(Value);
}

bool TOracleDesignTypeFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           (TypePrivilegesFrame && TypePrivilegesFrame->GetModified());
}

// The common end of the change handlers. Code that writes to the controls itself turns Ready off
// first, and the signals it causes then stop here.
void TOracleDesignTypeFrame::Modify()
{
    if (Ready)
        SetModified(true);
}

// The advanced and security tabs have no editor, so for them only the inherited status is shown.
void TOracleDesignTypeFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    QWidget *tab = PageControl->currentWidget();
    if (tab == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (tab == BodyTab)
        ShowCaretPosition(BodyFrame->SynEdit);
    else if (tab == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignTypeFrame::UpdateCommandStates()
{
    // Change handlers already run during construction, before the frame is complete; the timer's
    // existence marks the point from which the commands can be updated.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TOracleDesignTypeFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignTypeFrame::SynEditChange()
{
    Modify();
}

void TOracleDesignTypeFrame::AuthIDComboBoxChange()
{
    Modify();
}

void TOracleDesignTypeFrame::PageControlPageChanged()
{
    // The preview comes first because new text can move the caret whose position UpdateStatus then
    // shows.
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

// Keyword help needs a caret in an editor, so on the advanced and security tabs nothing happens.
void TOracleDesignTypeFrame::ShowContextHelp()
{
    QWidget *tab = PageControl->currentWidget();
    if (tab == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (tab == BodyTab)
        BodyFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (tab == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TOracleDesignTypeFrame::GetScriptDelimiter() const
{
    // A type body holds PL/SQL with semicolons inside it, so a semicolon cannot mark where one
    // statement of the script ends.
    return QStringLiteral("!!");
}

// Returning true swallows the key press before the line edit sees it. Other events, and events of
// other widgets, go on to the base class.
bool TOracleDesignTypeFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress &&
        (Watched == ArraySizeEdit || Watched == DataTypeSizeEdit ||
         Watched == DataTypePrecisionEdit || Watched == DataTypeScaleEdit))
        return ArraySizeEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

bool TOracleDesignTypeFrame::ArraySizeEditKeyPress(QKeyEvent *Key)
{
    return PgDesignerParts::NumberKeyDropped(Key, false);
}

// ---- layout ------------------------------------------------------------------------------------

bool TOracleDesignTypeFrame::IsCollectionKind() const
{
    // Of the three listed kinds, VARRAY and NESTED TABLE count as collections. An empty text does
    // not, so the page then keeps the object layout.
    const QString kind = TypeComboBox->currentText().trimmed();
    return !kind.isEmpty() && kind != QLatin1String("OBJECT");
}

// Field must be the widget that was added to AdvanceLayout as a row, not its label or a control
// inside one of the group boxes.
void TOracleDesignTypeFrame::SetRowShown(QWidget *Field, bool Shown)
{
    AdvanceLayout->setRowVisible(Field, Shown);
}

// Lays the page out for the chosen kind. Object types use the two editors and the supertype, Java,
// final and instantiable rows; collections use the element rows, plus the array size for VARRAY
// alone. It only reads the current kind, so it can be called again at any time, as LoadDefinition
// does.
void TOracleDesignTypeFrame::TypeComboBoxChange()
{
    const bool collection = IsCollectionKind();
    for (TSynEditFrame *frame : {DefinitionFrame, BodyFrame})
        frame->SynEdit->setReadOnly(collection);
    PageControl->setTabVisible(PageControl->indexOf(DefinitionTab), !collection);
    PageControl->setTabVisible(PageControl->indexOf(BodyTab), !collection);
    AuthIDLabel->setEnabled(!collection);
    AuthIDComboBox->setEnabled(!collection);
    for (QWidget *w :
         std::initializer_list<QWidget *>{SuperTypeCheckBox, SuperTypeGroupBox, JavaCheckBox,
                                          JavaGroupBox, FinalCheckBox, InstantiableCheckBox})
        SetRowShown(w, !collection);
    SetRowShown(ArraySizeEdit, TypeComboBox->currentText().trimmed() == QLatin1String("VARRAY"));
    SetRowShown(DataTypeComboBox, collection);
    // The element rows depend on the kind as well as on the element type, so they have to be
    // worked out again here even though the element type has not changed.
    DataTypeComboBoxChange();
    Modify();
}

// Shows the rows that the element type takes. A VARRAY of VARCHAR2 makes sizeAndUnit true, so size
// and unit appear while precision, scale and the object rows are hidden. With the kind OBJECT all
// of these rows are hidden, whatever type is selected.
void TOracleDesignTypeFrame::DataTypeComboBoxChange()
{
    const bool collection = IsCollectionKind();
    const QString type = DataTypeComboBox->currentText();
    // A match yields the collection flag and not plain true, which is what hides every element row
    // for an object type without a separate test in each line below.
    const auto is = [&](std::initializer_list<const char *> Types) {
        for (const char *t : Types)
            if (type == QLatin1String(t))
                return collection;
        return false;
    };
    const bool object = collection && type == OracleObjectElementType;
    // INTERVAL DAY TO SECOND takes two numbers, one for the days and one for the fractional
    // seconds, so it shares the two rows with NUMBER.
    const bool precisionAndScale = is({"NUMBER", "INTERVAL DAY TO SECOND"});
    const bool precisionOnly =
        is({"INTERVAL YEAR TO MONTH", "TIMESTAMP", "TIMESTAMP WITH LOCAL TIME ZONE",
            "TIMESTAMP WITH TIME ZONE", "FLOAT"});
    // Only CHAR and VARCHAR2 let the length be given in BYTE or CHAR. The national types count
    // characters and RAW counts bytes, so those show the size without a unit.
    const bool sizeAndUnit = is({"CHAR", "VARCHAR2"});
    const bool sizeOnly = is({"NCHAR", "NVARCHAR2", "RAW"});
    SetRowShown(DataTypeObjectSchemaComboBox, object);
    SetRowShown(DataTypeObjectNameComboBox, object);
    SetRowShown(DataTypePrecisionEdit, precisionAndScale || precisionOnly);
    SetRowShown(DataTypeScaleEdit, precisionAndScale);
    SetRowShown(DataTypeSizeEdit, sizeAndUnit || sizeOnly);
    SetRowShown(DataTypeUnitComboBox, sizeAndUnit);
    Modify();
}

void TOracleDesignTypeFrame::SuperTypeCheckBoxChange()
{
    // The fields are disabled but keep their content, so ticking the box again brings back what
    // was entered. EditedInfo skips them while the box is unticked.
    const bool on = SuperTypeCheckBox->isChecked();
    for (QWidget *w :
         std::initializer_list<QWidget *>{SuperTypeSchemaLabel, SuperTypeSchemaComboBox,
                                          SuperTypeNameLabel, SuperTypeNameComboBox})
        w->setEnabled(on);
    Modify();
}

void TOracleDesignTypeFrame::JavaCheckBoxChange()
{
    const bool on = JavaCheckBox->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{JavaExternalNameLabel, JavaExternalNameEdit,
                                                       JavaUsingLabel, JavaUsingComboBox})
        w->setEnabled(on);
    Modify();
}

// The names belong to one schema, so a new schema refills the list; this also blanks the name
// chosen before.
void TOracleDesignTypeFrame::SuperTypeSchemaComboBoxChange()
{
    Modify();
    FillTypeNames(PgDesignerParts::SchemaOrPage(SuperTypeSchemaComboBox, Schema),
                  SuperTypeNameComboBox);
}

void TOracleDesignTypeFrame::DataTypeObjectSchemaComboBoxChange()
{
    Modify();
    FillTypeNames(PgDesignerParts::SchemaOrPage(DataTypeObjectSchemaComboBox, Schema),
                  DataTypeObjectNameComboBox);
}

// Lists the types of one schema in Box and leaves its text empty, so a caller that wants a name
// shown must set it afterwards. Inside this method Schema is the parameter, which hides the page's
// member of the same name. A failed query is reported and leaves the list empty; it does not stop
// the caller.
void TOracleDesignTypeFrame::FillTypeNames(const QString &Schema, QComboBox *Box)
{
    // The old value is put back at the end instead of true, because LoadDefinition calls this with
    // Ready already off and needs it to stay off until its last field is filled.
    const bool ready = Ready;
    Ready = false;
    Box->clear();
    Box->setEditText(QString());
    try {
        TBaseQuery *query = GetBaseQuery();
        if (query) {
            query->Close();
            // INCOMPLETE='NO' leaves out types that have only been declared ahead and have no
            // definition yet.
            query->OpenSQL(QStringList{
                QStringLiteral("SELECT TYPE_NAME"), QStringLiteral("FROM SYS.ALL_TYPES"),
                "WHERE OWNER='" + EscapeSQLString(Schema, GetDatabaseKind()) +
                    "' AND INCOMPLETE='NO'",
                QStringLiteral("ORDER BY TYPE_NAME")}
                               .join(u'\n'));
            Box->addItems(ListedNames(query));
            // Adding items to an empty combo box selects the first one and copies it into the edit
            // field; without this line the first type of the schema would look like the user's
            // choice.
            Box->setEditText(QString());
        }
    } catch (const std::exception &E) {
        Box->clear();
        ShowError(E);
    }
    Ready = ready;
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignTypeFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // Passes three steps to OpenObject: fill the lists, set the page up for a new type, and load
    // an existing one. The lists must be filled before a load, which selects schemas and grantees
    // from them.
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            query->Close();
            query->ListSchemas(false, QString());
            QStringList schemas = ListedNames(query);
            // Removing before prepending keeps PUBLIC single and near the top: SYS, PUBLIC, HR
            // becomes a blank entry, PUBLIC, SYS, HR. The blank entry stands for no schema chosen.
            schemas.removeAll(QStringLiteral("PUBLIC"));
            schemas.prepend(QStringLiteral("PUBLIC"));
            schemas.prepend(QString());
            for (QComboBox *box : {SuperTypeSchemaComboBox, DataTypeObjectSchemaComboBox}) {
                box->clear();
                box->addItems(schemas);
            }
            FillOracleGrantees(query, TypePrivilegesFrame,
                               Connection ? Connection->CurrentSchema() : QString());
        },
        [this] {
            // Drops the state of any type loaded before, so that nothing of it, such as its
            // privileges or element modifier, gets into the new one through EditedInfo.
            ClearOracleTypeInfo(LoadedInfo);
            TypeComboBox->setCurrentIndex(0);
            // The handlers are called outright because setting a control to the value it already
            // has emits no signal.
            TypeComboBoxChange();
            SuperTypeSchemaComboBoxChange();
            DataTypeObjectSchemaComboBoxChange();
            SuperTypeCheckBox->setChecked(false);
            SuperTypeCheckBoxChange();
            JavaCheckBox->setChecked(false);
            JavaCheckBoxChange();
            FinalCheckBox->setChecked(true);
            InstantiableCheckBox->setChecked(true);
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

// Reads into a local structure first, so a failed load returns false with LoadedInfo and the
// controls as they were. From there the order matters: kind, then schemas, then name lists, then
// names. Ready comes back on only when everything is in place.
bool TOracleDesignTypeFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TOracleTypeInfo info;
    if (!LoadOracleTypeInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    // A collection is about to lose its definition and body tabs, so the page moves to the tab
    // that describes it before they are hidden.
    if (!info.TypeKind.isEmpty() && info.TypeKind != QLatin1String("OBJECT"))
        PageControl->setCurrentWidget(AdvanceTab);
    // The kind is laid out first: a collection's editors are read-only.
    TypeComboBox->setCurrentIndex(qMax(0, TypeComboBox->findText(info.TypeKind)));
    TypeComboBoxChange();
    // Both editors are unlocked while their text is replaced; the TypeComboBoxChange call near the
    // end locks them again for a collection.
    DefinitionFrame->SynEdit->setReadOnly(false);
    BodyFrame->SynEdit->setReadOnly(false);
    DefinitionFrame->SynEdit->setText(info.Definition);
    BodyFrame->SynEdit->setText(info.Body);
    TypePrivilegesFrame->SetUsersPrivileges(info.Privileges);
    SelectSchema(AuthIDComboBox, info.AuthID);

    SuperTypeCheckBox->setChecked(info.HasSuperType);
    SuperTypeCheckBoxChange();
    if (info.HasSuperType)
        SelectSchema(SuperTypeSchemaComboBox, info.SuperTypeOwner);
    // Needed here because the schema signal does nothing while Ready is off. The name must be set
    // after it, since the refill blanks the edit field.
    FillTypeNames(PgDesignerParts::SchemaOrPage(SuperTypeSchemaComboBox, Schema),
                  SuperTypeNameComboBox);
    if (info.HasSuperType)
        SuperTypeNameComboBox->setEditText(info.SuperTypeName);

    JavaCheckBox->setChecked(info.IsJava);
    JavaCheckBoxChange();
    if (info.IsJava) {
        JavaExternalNameEdit->setText(info.JavaExternalName);
        SelectSchema(JavaUsingComboBox, info.JavaUsing);
    }

    ArraySizeEdit->setText(info.ArraySize);
    // An object type has no element type; the list then keeps its current entry, whose row is
    // hidden anyway.
    if (!info.DataType.isEmpty())
        SelectSchema(DataTypeComboBox, info.DataType);
    DataTypeComboBoxChange();
    DataTypeSizeEdit->setText(info.DataSize);
    SelectSchema(DataTypeUnitComboBox, info.DataUnit);
    DataTypePrecisionEdit->setText(info.DataPrecision);
    DataTypeScaleEdit->setText(info.DataScale);
    SelectSchema(DataTypeObjectSchemaComboBox, info.DataObjectOwner);
    FillTypeNames(PgDesignerParts::SchemaOrPage(DataTypeObjectSchemaComboBox, Schema),
                  DataTypeObjectNameComboBox);
    DataTypeObjectNameComboBox->setEditText(info.DataObjectName);

    FinalCheckBox->setChecked(info.IsFinal);
    InstantiableCheckBox->setChecked(info.IsInstantiable);

    // Run a second time now that all fields are set, to restore the read-only state of the editors
    // and the visibility of the element rows.
    TypeComboBoxChange();
    // The kind of an existing type cannot be changed.
    TypeLabel->setEnabled(false);
    TypeComboBox->setEnabled(false);
    EndWait();
    Ready = true;
    return true;
}

// Has no return value, so a failed load is passed to the caller as an exception.
void TOracleDesignTypeFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// Oracle commits each DDL statement on its own, so a script that fails halfway leaves its earlier
// statements in effect. LoadedInfo is read again so that the next save is compared with what the
// server now holds. The controls are not touched, and the page stays modified, so the user's edits
// are kept for another try.
void TOracleDesignTypeFrame::ReloadAfterFailedSave()
{
    TOracleTypeInfo info;
    if (LoadOracleTypeInfo(Connection, Schema, GetObjectName(), info))
        LoadedInfo = info;
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

QString TOracleDesignTypeFrame::GetDefinitionText() const
{
    return EditorText(DefinitionFrame, UIStrings::OraTypeDefinitionTemplate());
}

QString TOracleDesignTypeFrame::GetBodyText() const
{
    return EditorText(BodyFrame, UIStrings::OraTypeBodyTemplate());
}

// Collects the controls into the structure that LoadDefinition fills, so the two can be compared
// field by field. Supertype and Java details are taken only when their box is ticked; otherwise
// they stay empty even if the disabled fields still hold text.
TOracleTypeInfo TOracleDesignTypeFrame::EditedInfo(const QString &Name) const
{
    TOracleTypeInfo info;
    info.Owner = Schema;
    info.Name = Name;
    info.Definition = GetDefinitionText();
    info.Body = GetBodyText();
    info.Privileges = TypePrivilegesFrame->GetUsersPrivileges(LoadedInfo.Privileges);
    info.AuthID = AuthIDComboBox->currentText().trimmed();
    info.TypeKind = TypeComboBox->currentText().trimmed();
    info.HasSuperType = SuperTypeCheckBox->isChecked();
    if (info.HasSuperType) {
        info.SuperTypeOwner = SuperTypeSchemaComboBox->currentText().trimmed();
        info.SuperTypeName = SuperTypeNameComboBox->currentText().trimmed();
    }
    info.IsJava = JavaCheckBox->isChecked();
    if (info.IsJava) {
        info.JavaExternalName = JavaExternalNameEdit->text().trimmed();
        info.JavaUsing = JavaUsingComboBox->currentText().trimmed();
    }
    info.ArraySize = ArraySizeEdit->text().trimmed();
    info.DataType = DataTypeComboBox->currentText().trimmed();
    info.DataSize = DataTypeSizeEdit->text().trimmed();
    info.DataUnit = DataTypeUnitComboBox->currentText().trimmed();
    info.DataPrecision = DataTypePrecisionEdit->text().trimmed();
    info.DataScale = DataTypeScaleEdit->text().trimmed();
    info.DataObjectOwner = DataTypeObjectSchemaComboBox->currentText().trimmed();
    info.DataObjectName = DataTypeObjectNameComboBox->currentText().trimmed();
    // The page does not show it: an element of references stays one.
    info.DataObjectModifier = LoadedInfo.DataObjectModifier;
    info.IsFinal = FinalCheckBox->isChecked();
    info.IsInstantiable = InstantiableCheckBox->isChecked();
    return info;
}

// A new type, or a copy under another name, has nothing on the server to alter and gets the
// complete create script. Otherwise the script is derived from the edited state and LoadedInfo,
// which must therefore match the server.
QStringList TOracleDesignTypeFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOracleTypeInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GenerateOracleTypeCreateSQL(info);
    return GenerateOracleTypeSQL(info, LoadedInfo);
}

// Some changes to an existing type mean dropping and recreating it, so the user is shown the drops
// and asked first. No is the default button, and any answer but Yes returns false before the save
// flow starts, leaving the edits on the page.
bool TOracleDesignTypeFrame::SaveObject(bool IsNew, bool SaveAs)
{
    if (!IsNew && !SaveAs) {
        const QStringList drops = OracleTypeRecreateDrops(EditedInfo(GetObjectName()), LoadedInfo);
        if (!drops.isEmpty() &&
            QMessageBox::warning(
                window(), UIStrings::WarningCaption(),
                UIStrings::OraTypeRecreateQuestion(
                    QuoteQualifiedName({Schema, GetObjectName()}, DatabaseKind::Oracle), drops),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    return RunSaveFlow(IsNew, SaveAs);
}
