/*
 * Lets the user define or alter a PostgreSQL domain and turns the page into SQL. FillLists and
 * LoadObject bring the server's data in, EditedInfo reads the controls back, and GenerateSQL makes
 * a create script from that record or compares it with LoadedInfo. Choosing a schema lists its
 * types anew and empties the type, so code that sets both must set the schema first. The change
 * handlers report through OwnerComboBoxChange.
 */
#include "dbms/postgresql/postgresqldesigndomainfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "dbms/postgresql/postgresqltypes.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/pages/designdomainpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

static const TPageFrameRegistration<TDesignDomainPage, TPostgreSQLDesignDomainFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;

// A length or scale as the type modifier takes it; empty stands for none.
QString SizeText(const QLineEdit *Edit, const QString &Caption)
{
    // The key filter lets "." through and does not see text that arrives without key presses, so
    // the whole text is checked here: " 12 " gives "12", an empty edit gives an empty string, and
    // "1.5" throws.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    const QString text = Edit->text().trimmed();
    if (!text.isEmpty() && !number.match(text).hasMatch())
        throw Exception(UIStrings::PgFuncInvalidNumber(Caption, text));
    return text;
}

} // namespace

TPostgreSQLDesignDomainFrame::TPostgreSQLDesignDomainFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignDomainFrame"));
    SetObjectType(ItemType::Domain);

    AddGeneralTab();
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    UnderlyingTypeSchemaComboBox =
        Combo(GeneralTab, QStringLiteral("UnderlyingTypeSchemaComboBox"), false);
    UnderlyingTypeComboBox = Combo(GeneralTab, QStringLiteral("UnderlyingTypeComboBox"), true);
    LengthEdit = Edit(GeneralTab, QStringLiteral("LengthEdit"));
    ScaleEdit = Edit(GeneralTab, QStringLiteral("ScaleEdit"));
    DefaultEdit = Edit(GeneralTab, QStringLiteral("DefaultEdit"));
    CheckEdit = Edit(GeneralTab, QStringLiteral("CheckEdit"));
    NotNullCheckBox =
        Check(GeneralTab, QStringLiteral("NotNullCheckBox"), UIStrings::PgDomNotNull());
    for (QWidget *w : std::initializer_list<QWidget *>{
             UnderlyingTypeSchemaComboBox, UnderlyingTypeComboBox, DefaultEdit, CheckEdit})
        w->setMinimumWidth(300);
    form->addRow(UIStrings::PgDomUnderlyingTypeSchemaLabel(), UnderlyingTypeSchemaComboBox);
    form->addRow(UIStrings::PgDomUnderlyingTypeLabel(), UnderlyingTypeComboBox);
    form->addRow(UIStrings::PgDomLengthLabel(), LengthEdit);
    form->addRow(UIStrings::PgDomScaleLabel(), ScaleEdit);
    form->addRow(UIStrings::PgDefaultLabel(), DefaultEdit);
    form->addRow(UIStrings::PgDomCheckLabel(), CheckEdit);
    form->addRow(QString(), NotNullCheckBox);

    AddOwnerTab();

    AddCommentTab();

    AddPreviewTab();

    // Connected after all controls exist, because the handlers use several of them. The direct
    // call further down then sets the first enabled state of length and scale.
    connect(UnderlyingTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { UnderlyingTypeSchemaComboBoxChange(); });
    connect(UnderlyingTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { UnderlyingTypeComboBoxChange(); });
    for (QLineEdit *edit : {LengthEdit, ScaleEdit, DefaultEdit, CheckEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { UnderlyingTypeComboBoxChange(); });
    for (QLineEdit *edit : {LengthEdit, ScaleEdit})
        edit->installEventFilter(this);
    connect(NotNullCheckBox, &QCheckBox::toggled, this, [this] { UnderlyingTypeComboBoxChange(); });
    UnderlyingTypeComboBoxChange();
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignDomainFrame::OwnerComboBoxChange()
{
    Changed();
}

bool TPostgreSQLDesignDomainFrame::LengthEditKeyPress(QKeyEvent *Key)
{
    return PgDesignerParts::NumberKeyDropped(Key, false);
}

bool TPostgreSQLDesignDomainFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Returning true ends the event here, so a dropped key never reaches the edit.
    if (Event->type() == QEvent::KeyPress && (Watched == LengthEdit || Watched == ScaleEdit))
        return LengthEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

void TPostgreSQLDesignDomainFrame::UnderlyingTypeComboBoxChange()
{
    const QString type = UnderlyingTypeComboBox->currentText();
    // Disabling an edit keeps its text, and EditedInfo reads that text whether the edit is enabled
    // or not.
    LengthEdit->setEnabled(PostgreSQLTypeHasLength(type));
    ScaleEdit->setEnabled(PostgreSQLTypeHasScale(type));
    OwnerComboBoxChange();
}

void TPostgreSQLDesignDomainFrame::UnderlyingTypeSchemaComboBoxChange()
{
    // The change is reported before the query runs, so it counts even when listing the types
    // fails.
    OwnerComboBoxChange();
    QString schema = UnderlyingTypeSchemaComboBox->currentText().trimmed();
    if (schema.isEmpty())
        schema = Schema;
    try {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            throw Exception(UIStrings::NoConnectionToSave());
        // Only base types are listed; other types, such as enums, have to be typed into the box.
        query->ListTypes(schema, QStringLiteral("t.typtype = 'b'"), false);
        const QStringList types = ListedNames(query);
        // Reached only when the query has succeeded, so a failure leaves the old list and type in
        // place. Adding items to an empty box makes Qt select the first one, so the type is
        // emptied again after addItems.
        UnderlyingTypeComboBox->clear();
        UnderlyingTypeComboBox->setEditText(QString());
        UnderlyingTypeComboBox->addItems(types);
        SetUnderlyingType(QString());
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignDomainFrame::SetUnderlyingTypeSchema(const QString &Value)
{
    const int index =
        UnderlyingTypeSchemaComboBox->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // setCurrentIndex sends no signal when the index stays the same. Loading two domains in turn
    // whose types are both in pg_catalog would then skip the new type list, so the handler is
    // called directly.
    if (index >= 0 && index == UnderlyingTypeSchemaComboBox->currentIndex())
        UnderlyingTypeSchemaComboBoxChange();
    else if (index >= 0)
        UnderlyingTypeSchemaComboBox->setCurrentIndex(index);
    else {
        // A schema the list lacks is still the one the domain names.
        UnderlyingTypeSchemaComboBox->addItem(Value);
        UnderlyingTypeSchemaComboBox->setCurrentIndex(UnderlyingTypeSchemaComboBox->count() - 1);
    }
}

void TPostgreSQLDesignDomainFrame::SetUnderlyingType(const QString &Value)
{
    // Setting the same text again sends no editTextChanged, so the handler is called directly to
    // bring length and scale up to date.
    if (UnderlyingTypeComboBox->currentText() == Value)
        UnderlyingTypeComboBoxChange();
    else
        UnderlyingTypeComboBox->setEditText(Value);
}

void TPostgreSQLDesignDomainFrame::SetSchema(const QString &Name)
{
    // An empty domain name means nothing is loaded, and the cleared record must stay as it is.
    if (!LoadedInfo.DomainName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignDomainFrame::FillLists()
{
    // Both lists are read before the schema box is touched: the second listing reuses this query,
    // and refilling the box sends currentIndexChanged, whose handler runs a query of its own.
    TBaseQuery *query = ListQuery();
    query->ListSchemas(true, QString());
    const QStringList schemas = ListedNames(query);
    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    UnderlyingTypeSchemaComboBox->clear();
    UnderlyingTypeSchemaComboBox->addItems(QStringList{QString()} + schemas);
    FillOwners(users);
}

void TPostgreSQLDesignDomainFrame::ClearLoaded()
{
    ClearPostgreSQLDomainInfo(LoadedInfo);
    SetUnderlyingTypeSchema(QString());
}

bool TPostgreSQLDesignDomainFrame::LoadObject()
{
    // Loaded into a local record first, so a failed load leaves LoadedInfo and the controls as
    // they were.
    TPostgreSQLDomainInfo info;
    if (!LoadPostgreSQLDomainInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(), info))
        return false;
    LoadedInfo = info;
    OwnerComboBox->setEditText(info.Owner);
    // Must come before the type, since the schema handler empties the type box.
    SetUnderlyingTypeSchema(info.UnderlyingTypeSchema);
    SetUnderlyingType(info.UnderlyingType);
    LengthEdit->setText(info.Length);
    ScaleEdit->setText(info.Scale);
    DefaultEdit->setText(info.DefaultValue);
    CheckEdit->setText(info.CheckExpression);
    NotNullCheckBox->setChecked(info.NotNull);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLDomainInfo TPostgreSQLDesignDomainFrame::EditedInfo(const QString &Name) const
{
    // Changes nothing on the page, but throws when a length or scale is not a plain number.
    TPostgreSQLDomainInfo info;
    info.SchemaName = Schema;
    info.DomainName = Name;
    info.UnderlyingTypeSchema = UnderlyingTypeSchemaComboBox->currentText().trimmed();
    if (info.UnderlyingTypeSchema.isEmpty())
        info.UnderlyingTypeSchema = Schema;
    info.UnderlyingType = UnderlyingTypeComboBox->currentText().trimmed();
    // A type of pg_catalog reaches the script unquoted: it must read as one type name.
    if (!info.UnderlyingType.isEmpty())
        PostgreSQLCheckedTypeName(info.UnderlyingTypeSchema, info.UnderlyingType);
    info.Length = SizeText(LengthEdit, UIStrings::PgDomLengthLabel());
    info.Scale = SizeText(ScaleEdit, UIStrings::PgDomScaleLabel());
    info.DefaultValue = DefaultEdit->text().trimmed();
    // With a loaded check "VALUE > 0", an unchanged text keeps the loaded name, while "VALUE > 1"
    // leaves CheckName empty.
    info.CheckExpression = CheckEdit->text().trimmed();
    // The loaded check keeps its name while its expression stays.
    if (info.CheckExpression == LoadedInfo.CheckExpression)
        info.CheckName = LoadedInfo.CheckName;
    // The page has no control for these checks, so they are carried over from the loaded record
    // unchanged.
    info.OtherChecks = LoadedInfo.OtherChecks;
    info.NotNull = NotNullCheckBox->isChecked();
    info.Owner = EditedOwner();
    info.Comment = EditedComment();
    return info;
}

QStringList TPostgreSQLDesignDomainFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // Both branches use this record, so a Save As also takes along the other checks of the loaded
    // domain.
    const TPostgreSQLDomainInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLDomainCreateSQL(info);
    return GeneratePostgreSQLDomainSQL(info, LoadedInfo);
}
