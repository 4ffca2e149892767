/*
 * Lets the user choose the target of an Oracle synonym and turns the choice into SQL. The target
 * is narrowed down in steps: the database link decides which schemas are listed, and link, schema
 * and type together decide which object names are. Each list is read from the server by a query
 * built from the controls above it, so they have to be filled in that order. Open prepares a new
 * synonym or runs LoadDefinition, which keeps the server's state in LoadedInfo. GenerateSQL
 * compares the controls with it unless a synonym is being created.
 */
#include "dbms/oracle/oracledesignsynonymfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designsynonympage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignSynonymPage, TOracleDesignSynonymFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Combo;
using PgDesignerParts::FullLayout;

constexpr int OracleDialect = 4;

// Built once on first use and shared by all frames. The order matters: Open selects item 0 for a
// new synonym, which makes TABLE the default type.
const QStringList &ObjectTypes()
{
    static const QStringList types{QStringLiteral("TABLE"),
                                   QStringLiteral("VIEW"),
                                   QStringLiteral("SEQUENCE"),
                                   QStringLiteral("PROCEDURE"),
                                   QStringLiteral("FUNCTION"),
                                   QStringLiteral("PACKAGE"),
                                   QStringLiteral("MATERIALIZED VIEW"),
                                   QStringLiteral("JAVA CLASS"),
                                   QStringLiteral("TYPE"),
                                   QStringLiteral("SYNONYM")};
    return types;
}

// Shows Value in a list that lacks it (a target behind a link or out of sight), so the loaded
// synonym keeps its target.
void ShowLoaded(QComboBox *Box, const QString &Value)
{
    // Nothing is done for an empty value or when the wanted text is already current, as after a
    // fill that found it.
    if (Value.isEmpty() || Box->currentText() == Value)
        return;
    PgDesignerParts::PickItem(Box, Value);
}
} // namespace

TOracleDesignSynonymFrame::TOracleDesignSynonymFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("OracleDesignSynonymFrame"));
    SetObjectType(ItemType::Synonym);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    auto *layout = new QVBoxLayout(GeneralTab);
    auto *form = new QFormLayout;
    DatabaseLinkComboBox = Combo(GeneralTab, QStringLiteral("DatabaseLinkComboBox"), false);
    ObjectSchemaComboBox = Combo(GeneralTab, QStringLiteral("ObjectSchemaComboBox"), false);
    ObjectTypeComboBox =
        Combo(GeneralTab, QStringLiteral("ObjectTypeComboBox"), false, ObjectTypes());
    ObjectComboBox = Combo(GeneralTab, QStringLiteral("ObjectComboBox"), true);
    for (QComboBox *box :
         {DatabaseLinkComboBox, ObjectSchemaComboBox, ObjectTypeComboBox, ObjectComboBox})
        box->setMinimumWidth(260);
    form->addRow(UIStrings::OraSynDatabaseLinkLabel(), DatabaseLinkComboBox);
    form->addRow(UIStrings::OraSynObjectSchemaLabel(), ObjectSchemaComboBox);
    form->addRow(UIStrings::OraSynObjectTypeLabel(), ObjectTypeComboBox);
    form->addRow(UIStrings::OraSynObjectLabel(), ObjectComboBox);
    layout->addLayout(form);
    layout->addStretch(1);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    connect(DatabaseLinkComboBox, &QComboBox::currentIndexChanged, this,
            [this] { DatabaseLinkComboBoxChange(); });
    connect(ObjectSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ObjectSchemaComboBoxChange(); });
    connect(ObjectTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ObjectTypeComboBoxChange(); });
    // Listens to the text and not the index, because this box is editable and a typed name must
    // count as a change even if it matches no item.
    connect(ObjectComboBox, &QComboBox::currentTextChanged, this,
            [this] { ObjectComboBoxChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    // The handlers above can run earlier, but UpdateCommandStates does nothing until this timer is
    // set.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignSynonymFrame::~TOracleDesignSynonymFrame()
{
    // Stopped here, while the members its callback uses are still alive.
    IdleTimer->stop();
}

void TOracleDesignSynonymFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TOracleDesignSynonymFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignSynonymFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleDesignSynonymFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignSynonymFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TOracleDesignSynonymFrame::GetDatabaseLink() const
{
    return DatabaseLinkComboBox->currentText().trimmed();
}

QString TOracleDesignSynonymFrame::GetTargetSchema() const
{
    const QString schema = ObjectSchemaComboBox->currentText().trimmed();
    // The blank entry at the top of the schema list therefore stands for PUBLIC, both in the query
    // for the object names and in the saved info.
    return schema.isEmpty() ? QStringLiteral("PUBLIC") : schema;
}

QString TOracleDesignSynonymFrame::GetTargetType() const
{
    return ObjectTypeComboBox->currentText().trimmed();
}

QString TOracleDesignSynonymFrame::GetTargetName() const
{
    return ObjectComboBox->currentText().trimmed();
}

void TOracleDesignSynonymFrame::FillList(QComboBox *Box, const QString &SQL, const QString &Select)
{
    // Clearing and refilling changes the current item, which would otherwise run the box's change
    // handler and its queries in the middle of the fill.
    const QSignalBlocker blocker(Box);
    TBaseQuery *query = GetBaseQuery();
    try {
        if (!query)
            throw Exception(UIStrings::NoConnectionToSave());
        query->Close();
        query->OpenSQL(SQL);
        // The names are read out before the box is touched, so the old items stay until the query
        // has delivered.
        const QStringList names = ListedNames(query);
        Box->clear();
        Box->addItem(QString());
        Box->addItems(names);
    } catch (const std::exception &E) {
        if (query)
            query->Close();
        // A failed query leaves the list empty and shows the error without throwing it, so callers
        // carry on and cannot tell from a result that the fill failed.
        Box->clear();
        ShowError(E);
        return;
    }
    // Keeps the earlier choice if the new list has it, comparing case, since quoted Oracle names
    // can differ in case alone. Otherwise the index is -1 and nothing is selected.
    Box->setCurrentIndex(Box->findText(Select, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // An editable box can hold text that belongs to no item. After a switch from TABLE to VIEW, a
    // table name EMP that is not among the views is cleared here.
    if (Box->isEditable() && Box->currentIndex() < 0)
        Box->setEditText(QString());
}

void TOracleDesignSynonymFrame::FillDatabaseLinks()
{
    TBaseQuery *query = GetBaseQuery();
    // Unlike FillList, errors here are thrown, which hands them to OpenObject, whose first step
    // this is.
    if (!query)
        throw Exception(UIStrings::NoConnectionToSave());
    const QSignalBlocker blocker(DatabaseLinkComboBox);
    query->Close();
    // The current link goes into the query, so it has to be read before the list is cleared below.
    query->OpenSQL(OracleSynonymLinksSQL(Schema, GetDatabaseLink()));
    const QStringList links = ListedNames(query);
    DatabaseLinkComboBox->clear();
    // The blank entry stands for no link, that is, a target in the same database.
    DatabaseLinkComboBox->addItem(QString());
    DatabaseLinkComboBox->addItems(links);
}

void TOracleDesignSynonymFrame::FillTargetSchemas(const QString &Select)
{
    FillList(ObjectSchemaComboBox, OracleSynonymSchemasSQL(GetDatabaseLink()), Select);
}

void TOracleDesignSynonymFrame::FillTargetNames(const QString &Select)
{
    FillList(ObjectComboBox,
             OracleSynonymObjectsSQL(GetDatabaseLink(), GetTargetSchema(), GetTargetType()),
             Select);
}

void TOracleDesignSynonymFrame::DatabaseLinkComboBoxChange()
{
    const int index = DatabaseLinkComboBox->currentIndex();
    // A signal for the index handled last is ignored, which saves a query and does not mark the
    // page modified.
    if (index == LastDatabaseLinkIndex)
        return;
    LastDatabaseLinkIndex = index;
    // The argument is read before the refill clears the box, so the schema stays selected if it
    // exists under the new link too. A blank schema is passed as PUBLIC.
    FillTargetSchemas(GetTargetSchema());
    if (Ready)
        SetModified(true);
}

void TOracleDesignSynonymFrame::ObjectSchemaComboBoxChange()
{
    const int index = ObjectSchemaComboBox->currentIndex();
    if (index == LastTargetSchemaIndex)
        return;
    LastTargetSchemaIndex = index;
    // The names depend on the schema, so they are read again even while Ready is down. Only the
    // modified mark below waits for Ready.
    FillTargetNames(GetTargetName());
    if (Ready)
        SetModified(true);
}

void TOracleDesignSynonymFrame::ObjectTypeComboBoxChange()
{
    const int index = ObjectTypeComboBox->currentIndex();
    if (index == LastTargetTypeIndex)
        return;
    LastTargetTypeIndex = index;
    // An object of the old type stays chosen only if the new type has one of exactly the same
    // name.
    FillTargetNames(GetTargetName());
    if (Ready)
        SetModified(true);
}

void TOracleDesignSynonymFrame::ObjectComboBoxChange()
{
    if (Ready)
        SetModified(true);
}

bool TOracleDesignSynonymFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // No item has index -1, so the first real choice after opening is not mistaken for a repeat.
    LastDatabaseLinkIndex = LastTargetSchemaIndex = LastTargetTypeIndex = -1;
    const bool opened = OpenObject(
        [this] { FillDatabaseLinks(); },
        [this] {
            ClearOracleSynonymInfo(LoadedInfo);
            // The state found is put back afterwards and not simply set to true, so this step does
            // not raise Ready on behalf of a caller that had it down.
            const bool ready = Ready;
            Ready = false;
            // A new synonym starts with its own schema as the target, then the connected user, and
            // with no selection wish if there is no connection.
            FillTargetSchemas(!Schema.isEmpty() ? Schema
                                                : (Connection ? Connection->User() : QString()));
            {
                // Without the blocker a change of type would query the names here and
                // FillTargetNames would query them again right after.
                const QSignalBlocker blocker(ObjectTypeComboBox);
                ObjectTypeComboBox->setCurrentIndex(0);
            }
            FillTargetNames(QString());
            Ready = ready;
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TOracleDesignSynonymFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    // A separate info keeps LoadedInfo and the controls unchanged if the load fails.
    TOracleSynonymInfo info;
    if (!LoadOracleSynonymInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    {
        // Blocked because the handler would refill the schemas with the old selection before the
        // loaded one is asked for below.
        const QSignalBlocker blocker(DatabaseLinkComboBox);
        DatabaseLinkComboBox->setCurrentIndex(
            DatabaseLinkComboBox->findText(info.DBLink, Qt::MatchExactly | Qt::MatchCaseSensitive));
        // A link that is not in the list gave index -1 above. Without this the synonym would
        // appear to point to a local object, and a save would change it.
        ShowLoaded(DatabaseLinkComboBox, info.DBLink);
    }
    // Called explicitly since the link's handler was blocked, and only after the link is set,
    // because the query reads it from the box.
    FillTargetSchemas(info.TableOwner);
    {
        const QSignalBlocker schemas(ObjectSchemaComboBox);
        ShowLoaded(ObjectSchemaComboBox, info.TableOwner);
        // Schema and type are both set in silence, so the names are queried once, below, with all
        // three choices in place.
        const QSignalBlocker types(ObjectTypeComboBox);
        ObjectTypeComboBox->setCurrentIndex(ObjectTypeComboBox->findText(
            info.ObjectType, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    FillTargetNames(info.TableName);
    {
        const QSignalBlocker names(ObjectComboBox);
        // FillTargetNames empties the box when the target is not among the names, for example when
        // it has been dropped, so the loaded name is put back here.
        ShowLoaded(ObjectComboBox, info.TableName);
    }
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignSynonymFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

TOracleSynonymInfo TOracleDesignSynonymFrame::EditedInfo(const QString &Name) const
{
    TOracleSynonymInfo info;
    info.Owner = Schema;
    info.SynonymName = Name;
    info.DBLink = GetDatabaseLink();
    // A blank schema arrives here as PUBLIC, so the owner compared with LoadedInfo is never empty.
    info.TableOwner = GetTargetSchema();
    info.ObjectType = GetTargetType();
    info.TableName = GetTargetName();
    return info;
}

QStringList TOracleDesignSynonymFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOracleSynonymInfo info = EditedInfo(Name);
    // Creating, also under another name, needs the whole definition. An existing synonym is
    // compared with its loaded state.
    if (IsNew || SaveAs)
        return GenerateOracleSynonymCreateSQL(info);
    return GenerateOracleSynonymSQL(info, LoadedInfo);
}

bool TOracleDesignSynonymFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
