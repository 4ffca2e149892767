/*
 * Builds the page on which a PostgreSQL sequence is edited and turns it into SQL. Opening resets
 * the column cache, fills the table and grantee lists, and then either clears the page for a new
 * sequence or copies a loaded one into the controls. LoadedInfo keeps the loaded state; on save,
 * EditedInfo reads the controls back into the same kind of record, and GenerateSQL writes either a
 * full create or the difference between the two. The owning column depends on the owning table, so
 * the table has to be selected and its columns read before a column can be selected.
 */
#include "dbms/postgresql/postgresqldesignsequencefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "dbms/postgresql/postgresqlgrants.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designsequencepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

// Constructed during static initialization, so the frame is tied to the sequence page for
// PostgreSQL connections without any explicit call.
static const TPageFrameRegistration<TDesignSequencePage, TPostgreSQLDesignSequenceFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

// A sequence number as the server takes it; empty stands for no value.
QString NumberText(const QLineEdit *Edit, const QString &Caption)
{
    // Accepts an optional minus, digits and an optional fraction: "-5" and "10.0" pass, while
    // "+5", "1e3" and ".5" are refused. The text is returned as typed, never converted, so large
    // bounds lose no precision.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString text = Edit->text().trimmed();
    if (!text.isEmpty() && !number.match(text).hasMatch())
        throw Exception(UIStrings::PgFuncInvalidNumber(Caption, text));
    return text;
}

// findText gives -1 for a name that is not in the list, and index -1 deselects, so an unknown name
// leaves no selection instead of the previous one.
void SelectText(QComboBox *Box, const QString &Text)
{
    Box->setCurrentIndex(Box->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

// Creates the controls first and connects their signals near the end, so that building the page
// does not run the change handlers.
TPostgreSQLDesignSequenceFrame::TPostgreSQLDesignSequenceFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignSequenceFrame"));
    SetObjectType(ItemType::Sequence);

    AddGeneralTab();
    auto *generalLayout = new QVBoxLayout(GeneralTab);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    IncrementByEdit = Edit(GeneralTab, QStringLiteral("IncrementByEdit"));
    LastValueEdit = Edit(GeneralTab, QStringLiteral("LastValueEdit"));
    MinValueEdit = Edit(GeneralTab, QStringLiteral("MinValueEdit"));
    MaxValueEdit = Edit(GeneralTab, QStringLiteral("MaxValueEdit"));
    CacheSizeEdit = Edit(GeneralTab, QStringLiteral("CacheSizeEdit"));
    LastValueLabel =
        Label(GeneralTab, QStringLiteral("LastValueLabel"), UIStrings::PgSeqLastValueLabel());
    for (QLineEdit *edit :
         {IncrementByEdit, LastValueEdit, MinValueEdit, MaxValueEdit, CacheSizeEdit})
        edit->setMinimumWidth(220);
    form->addRow(UIStrings::PgSeqIncrementByLabel(), IncrementByEdit);
    form->addRow(LastValueLabel, LastValueEdit);
    form->addRow(UIStrings::PgSeqMinValueLabel(), MinValueEdit);
    form->addRow(UIStrings::PgSeqMaxValueLabel(), MaxValueEdit);
    form->addRow(UIStrings::PgSeqCacheSizeLabel(), CacheSizeEdit);
    CycleCheckBox = new QCheckBox(UIStrings::PgSeqCycle(), GeneralTab);
    CycleCheckBox->setObjectName(QStringLiteral("CycleCheckBox"));
    form->addRow(QString(), CycleCheckBox);
    generalLayout->addLayout(form);

    OwnedByGroupBox = new QGroupBox(GeneralTab);
    OwnedByGroupBox->setObjectName(QStringLiteral("OwnedByGroupBox"));
    auto *ownedLayout = new QFormLayout(OwnedByGroupBox);
    ownedLayout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    OwnedByCheckBox = new QCheckBox(UIStrings::PgSeqOwnedBy(), OwnedByGroupBox);
    OwnedByCheckBox->setObjectName(QStringLiteral("OwnedByCheckBox"));
    OwnedByTableLabel =
        Label(OwnedByGroupBox, QStringLiteral("OwnedByTableLabel"), UIStrings::PgSeqTableLabel());
    OwnedByTableComboBox = Combo(OwnedByGroupBox, QStringLiteral("OwnedByTableComboBox"), false);
    OwnedByColumnLabel =
        Label(OwnedByGroupBox, QStringLiteral("OwnedByColumnLabel"), UIStrings::PgSeqColumnLabel());
    OwnedByColumnComboBox = Combo(OwnedByGroupBox, QStringLiteral("OwnedByColumnComboBox"), false);
    OwnedByTableComboBox->setMinimumWidth(220);
    OwnedByColumnComboBox->setMinimumWidth(220);
    ownedLayout->addRow(OwnedByCheckBox);
    ownedLayout->addRow(OwnedByTableLabel, OwnedByTableComboBox);
    ownedLayout->addRow(OwnedByColumnLabel, OwnedByColumnComboBox);
    generalLayout->addWidget(OwnedByGroupBox);
    generalLayout->addStretch(1);

    AddOwnerTab();
    // The owner is neither loaded nor saved.
    PageControl->setTabVisible(PageControl->indexOf(AdvanceTab), false);

    AddCommentTab();

    SeqPrivilegesFrame =
        AddSecurityTab(QStringLiteral("SeqPrivilegesFrame"),
                       {{UIStrings::PgPrivilegeUsage(), QStringLiteral("USAGE")},
                        {UIStrings::PgPrivilegeSelect(), QStringLiteral("SELECT")},
                        {UIStrings::PgPrivilegeUpdate(), QStringLiteral("UPDATE")}});

    AddPreviewTab();

    for (QLineEdit *edit :
         {IncrementByEdit, LastValueEdit, MinValueEdit, MaxValueEdit, CacheSizeEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { IncrementByEditChange(); });
    // The filter sees key presses only. Text that arrives another way, such as a paste from the
    // context menu, passes it by, which is why NumberText checks the whole value again on save.
    for (QLineEdit *edit : {IncrementByEdit, LastValueEdit, MinValueEdit, MaxValueEdit})
        edit->installEventFilter(this);
    connect(CycleCheckBox, &QCheckBox::toggled, this, [this] { IncrementByEditChange(); });
    connect(OwnedByCheckBox, &QCheckBox::toggled, this, [this] { OwnedByCheckBoxChange(); });
    connect(OwnedByTableComboBox, &QComboBox::currentIndexChanged, this,
            [this] { OwnedByTableComboBoxChange(); });
    connect(OwnedByColumnComboBox, &QComboBox::currentIndexChanged, this,
            [this] { IncrementByEditChange(); });
    // A new check box starts unticked and has sent no signal yet, so the handler is run by hand to
    // disable the table and column boxes.
    OwnedByCheckBoxChange();
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignSequenceFrame::IncrementByEditChange()
{
    Changed();
}

bool TPostgreSQLDesignSequenceFrame::IncrementByEditKeyPress(QKeyEvent *Key)
{
    return PgDesignerParts::NumberKeyDropped(Key, true);
}

// Returning true swallows the key before the edit sees it; keys for other widgets and other kinds
// of event go on to the inherited filter.
bool TPostgreSQLDesignSequenceFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress &&
        (Watched == IncrementByEdit || Watched == LastValueEdit || Watched == MinValueEdit ||
         Watched == MaxValueEdit))
        return IncrementByEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

// Unticking only disables the table and column boxes and keeps their choices. EditedInfo looks at
// the tick as well, so a disabled choice does not count as ownership.
void TPostgreSQLDesignSequenceFrame::OwnedByCheckBoxChange()
{
    const bool owned = OwnedByCheckBox->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{OwnedByTableLabel, OwnedByTableComboBox,
                                                       OwnedByColumnLabel, OwnedByColumnComboBox})
        w->setEnabled(owned);
    IncrementByEditChange();
}

void TPostgreSQLDesignSequenceFrame::OwnedByTableComboBoxChange()
{
    IncrementByEditChange();
    FillOwnedByColumns();
}

// Uses the position of the table in its list as the cache key: the same position means that the
// columns shown are still right and no query is run. A blank table empties the column list and
// resets the key to -1.
void TPostgreSQLDesignSequenceFrame::FillOwnedByColumns()
{
    const QString table = OwnedByTableComboBox->currentText().trimmed();
    if (table.isEmpty()) {
        OwnedByColumnComboBox->clear();
        FTablePosition = -1;
        return;
    }
    const int position =
        OwnedByTableComboBox->findText(table, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position == FTablePosition)
        return;
    OwnedByColumnComboBox->clear();
    // Set before the query runs; the handler below puts it back to -1 on failure, so that choosing
    // the same table again retries the read.
    FTablePosition = position;
    try {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            throw Exception(UIStrings::NoConnectionToSave());
        const auto literal = [](const QString &Value) {
            return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
        };
        // Without case-sensitive names both sides are lowered in the query, so a table listed as
        // "Orders" also matches "orders".
        const bool exact = !Connection || Connection->CaseSensitive();
        // Positive attnum leaves out system columns such as ctid, and attisdropped leaves out
        // dropped columns, whose rows PostgreSQL keeps in pg_attribute.
        QStringList S{QStringLiteral("SELECT a.attname AS fieldname"),
                      QStringLiteral("FROM pg_class c"),
                      QStringLiteral("LEFT JOIN pg_attribute a ON a.attrelid=c.oid"),
                      QStringLiteral("LEFT JOIN pg_namespace n ON n.oid=c.relnamespace"),
                      QStringLiteral("WHERE a.attnum > 0 AND NOT a.attisdropped")};
        S << (exact ? "AND c.relname=" + literal(table) + " AND n.nspname=" + literal(Schema)
                    : "AND lower(c.relname)=lower(" + literal(table) +
                          ") AND lower(n.nspname)=lower(" + literal(Schema) + u')');
        S << QStringLiteral("ORDER BY a.attnum");
        query->OpenSQL(S.join(u'\n'));
        // The blank first entry means no column, so picking a table does not pick its first column
        // as well.
        OwnedByColumnComboBox->addItems(QStringList{QString()} + ListedNames(query));
    } catch (const std::exception &E) {
        OwnedByColumnComboBox->clear();
        FTablePosition = -1;
        ShowError(E);
    }
}

// EditedInfo takes the schema from the page. If LoadedInfo kept the former name, GenerateSQL would
// compare two different schemas after a rename. An empty SequenceName means nothing is loaded and
// there is nothing to move.
void TPostgreSQLDesignSequenceFrame::SetSchema(const QString &Name)
{
    if (!LoadedInfo.SequenceName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignSequenceFrame::PrepareOpen()
{
    // Positions belong to one filling of the table list. After a refill position 3 may be another
    // table, so the remembered one must not survive a new opening.
    FTablePosition = -1;
}

void TPostgreSQLDesignSequenceFrame::FillLists()
{
    TBaseQuery *query = ListQuery();
    query->ListTables(Schema);
    // The names are copied out before the same query object is used again for the grantees.
    const QStringList tables = ListedNames(query);
    OwnedByTableComboBox->clear();
    OwnedByTableComboBox->addItems(QStringList{QString()} + tables);
    const QStringList users = FillPostgreSQLGrantees(query, SeqPrivilegesFrame);
    FillOwners(users);
}

// With index -1 the table text is empty, so FillOwnedByColumns clears the columns. It is called
// directly because setCurrentIndex sends no signal when the index was -1 already.
void TPostgreSQLDesignSequenceFrame::ClearLoaded()
{
    LastValueLabel->setText(UIStrings::PgSeqStartValueLabel());
    ClearPostgreSQLSequenceInfo(LoadedInfo);
    OwnedByTableComboBox->setCurrentIndex(-1);
    FillOwnedByColumns();
}

bool TPostgreSQLDesignSequenceFrame::LoadObject()
{
    TPostgreSQLSequenceInfo info;
    // Reads into a local record, so a failed load leaves LoadedInfo and the controls as they were.
    if (!LoadPostgreSQLSequenceInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(), info))
        return false;
    LoadedInfo = info;
    IncrementByEdit->setText(info.IncrementBy);
    LastValueEdit->setText(info.LastValue);
    MinValueEdit->setText(info.MinValue);
    MaxValueEdit->setText(info.MaxValue);
    CacheSizeEdit->setText(info.CacheValue);
    SelectText(OwnedByTableComboBox, info.OwnedTable);
    // Must stand between the two selections: the column can be found only after the columns of its
    // table are listed. When the change signal has already filled them, the remembered position
    // makes this call return at once.
    FillOwnedByColumns();
    SelectText(OwnedByColumnComboBox, info.OwnedColumn);
    // Ticked only when both names were found in the lists. The handler is then called by hand,
    // since setChecked sends no signal when the tick does not change.
    OwnedByCheckBox->setChecked(!OwnedByTableComboBox->currentText().isEmpty() &&
                                !OwnedByColumnComboBox->currentText().isEmpty());
    OwnedByCheckBoxChange();
    ShowOwnerAndComment(info.Owner, info.Comment);
    SeqPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    CycleCheckBox->setChecked(info.IsCycled);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLSequenceInfo TPostgreSQLDesignSequenceFrame::EditedInfo(const QString &Name) const
{
    // Reads the controls without changing the page. NumberText throws at the first malformed
    // number, so no partly filled record reaches the SQL generators.
    TPostgreSQLSequenceInfo info;
    info.SchemaName = Schema;
    info.SequenceName = Name;
    // Not shown: a copy keeps the type of the sequence it was made from.
    info.DataType = LoadedInfo.DataType;
    info.IncrementBy = NumberText(IncrementByEdit, UIStrings::PgSeqIncrementByLabel());
    // The caption comes from the label itself, because the field is called start value or last
    // value depending on the state of the page.
    info.LastValue = NumberText(LastValueEdit, LastValueLabel->text());
    // A called sequence with last value 41 and increment 1 next returns 42. Typing 100 changes the
    // text, so IsCalled becomes false, the state in which PostgreSQL returns 100 itself next.
    info.IsCalled = LoadedInfo.IsCalled && info.LastValue == LoadedInfo.LastValue;
    info.MinValue = NumberText(MinValueEdit, UIStrings::PgSeqMinValueLabel());
    info.MaxValue = NumberText(MaxValueEdit, UIStrings::PgSeqMaxValueLabel());
    info.CacheValue = NumberText(CacheSizeEdit, UIStrings::PgSeqCacheSizeLabel());
    info.IsCycled = CycleCheckBox->isChecked();
    info.OwnedTable = OwnedByTableComboBox->currentText().trimmed();
    info.OwnedColumn = OwnedByColumnComboBox->currentText().trimmed();
    info.IsOwned =
        OwnedByCheckBox->isChecked() && !info.OwnedTable.isEmpty() && !info.OwnedColumn.isEmpty();
    info.Owner = EditedOwner();
    info.Comment = EditedComment();
    info.Privileges = SeqPrivilegesFrame->GetUsersPrivileges();
    return info;
}

// A new sequence and a copy are written in full from the edited record; otherwise the edited
// record is compared with LoadedInfo.
QStringList TPostgreSQLDesignSequenceFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                        bool SaveAs)
{
    const TPostgreSQLSequenceInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLSequenceCreateSQL(info);
    return GeneratePostgreSQLSequenceSQL(info, LoadedInfo);
}
