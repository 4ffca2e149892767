/*
 * Edits an encoding conversion: the boxes are filled from fixed encodings and from schema, user
 * and function queries, and are read back through EditedInfo when SQL is generated. The function
 * list depends on the function schema, so whatever sets both must set the schema first. An empty
 * function schema means the frame's own Schema, both when functions are listed and when the edited
 * values are collected. LoadedInfo keeps the state that an existing conversion is compared with on
 * save.
 */
#include "dbms/postgresql/postgresqldesignconversionfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/pages/designconversionpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

// Constructed during static initialisation; it pairs this frame with TDesignConversionPage for
// PostgreSQL.
static const TPageFrameRegistration<TDesignConversionPage, TPostgreSQLDesignConversionFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::PickItem;

} // namespace

TPostgreSQLDesignConversionFrame::TPostgreSQLDesignConversionFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignConversionFrame"));
    SetObjectType(ItemType::Conversion);

    AddGeneralTab();
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The encodings come from the fixed list only.
    SourceEncodingComboBox = Combo(GeneralTab, QStringLiteral("SourceEncodingComboBox"), false,
                                   PostgreSQLConversionEncodings());
    TargetEncodingComboBox = Combo(GeneralTab, QStringLiteral("TargetEncodingComboBox"), false,
                                   PostgreSQLConversionEncodings());
    // A filled box would otherwise show its first encoding as if it had been chosen. Index -1
    // leaves both empty until the user picks one or LoadObject sets it.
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

    AddOwnerTab();
    AddCommentTab();
    AddPreviewTab();

    // Connected after the encoding boxes are filled and reset, so construction does not count as
    // an edit.
    connect(SourceEncodingComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SourceEncodingComboBoxChange(); });
    connect(TargetEncodingComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TargetEncodingComboBoxChange(); });
    connect(FunctionSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionSchemaComboBoxChange(); });
    connect(FunctionComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionComboBoxChange(); });
    connect(DefaultCheckBox, &QCheckBox::toggled, this, [this] { FunctionComboBoxChange(); });
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignConversionFrame::FunctionComboBoxChange()
{
    // Common end of the change handlers: the encodings, the function, the function schema and the
    // default flag all report their edits through here.
    Changed();
}

void TPostgreSQLDesignConversionFrame::SourceEncodingComboBoxChange()
{
    FunctionComboBoxChange();
}

void TPostgreSQLDesignConversionFrame::TargetEncodingComboBoxChange()
{
    FunctionComboBoxChange();
}

// Marks the object changed and reloads the function list. The previous function is dropped,
// because the list now belongs to another schema.
void TPostgreSQLDesignConversionFrame::FunctionSchemaComboBoxChange()
{
    FunctionComboBoxChange();
    QString schema = FunctionSchemaComboBox->currentText().trimmed();
    // With Schema "public" and a blank box, the functions of "public" are listed.
    if (schema.isEmpty())
        schema = Schema;
    try {
        TBaseQuery *query = GetBaseQuery();
        // Thrown inside the try block so that a missing connection is reported through ShowError
        // like a failed query, and does not escape into the signal that called this handler.
        if (!query || !Connection)
            throw Exception(UIStrings::NoConnectionToSave());
        query->Close();
        // The SQL is built for the connected server's version as well as for the schema.
        query->OpenSQL(PostgreSQLConversionFunctionsSQL(Connection->ServerVersionNumber(), schema));
        // The names are copied before the box is cleared; if the query fails, the old list and
        // choice stay.
        const QStringList functions = ListedNames(query);
        FunctionComboBox->clear();
        FunctionComboBox->addItems(functions);
        // Adding items to the emptied box selects the first one. The reset leaves the function
        // open, so none is saved that nobody picked.
        FunctionComboBox->setCurrentIndex(-1);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// Selects a schema and guarantees a fresh function list. An unchanged index sends no signal, so
// the handler is called directly. This matters for a blank entry too: the box looks the same, yet
// the list must follow Schema, which may have changed since the last load.
void TPostgreSQLDesignConversionFrame::SetFunctionSchema(const QString &Value)
{
    const int index =
        FunctionSchemaComboBox->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && index == FunctionSchemaComboBox->currentIndex())
        FunctionSchemaComboBoxChange();
    else
        PickItem(FunctionSchemaComboBox, Value);
}

void TPostgreSQLDesignConversionFrame::SetSchema(const QString &Name)
{
    // EditedInfo takes its schema from the frame, so the loaded state has to move along. After a
    // switch from "a" to "b" both sides say "b", and the next save sees no schema difference. An
    // empty name means that nothing is loaded and there is nothing to adjust.
    if (!LoadedInfo.ConversionName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignConversionFrame::FillLists()
{
    TBaseQuery *query = ListQuery();
    // The names are taken out at once because ListUsers reuses the same query object and replaces
    // its result.
    const QStringList schemas = ListSchemaItems(query);
    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    // Changing these items can run FunctionSchemaComboBoxChange and with it another query, which
    // is why both lists were read beforehand.
    FunctionSchemaComboBox->clear();
    FunctionSchemaComboBox->addItems(schemas);
    FillOwners(users);
}

void TPostgreSQLDesignConversionFrame::ClearLoaded()
{
    ClearPostgreSQLConversionInfo(LoadedInfo);
    // Blank stands for the frame's schema, so a new conversion starts without a separate function
    // schema.
    SetFunctionSchema(QString());
}

// Loads into a local info first; when the conversion is not found, LoadedInfo and the boxes stay
// untouched.
bool TPostgreSQLDesignConversionFrame::LoadObject()
{
    TPostgreSQLConversionInfo info;
    if (!LoadPostgreSQLConversionInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(),
                                      info))
        return false;
    LoadedInfo = info;
    PickItem(SourceEncodingComboBox, info.SourceEncoding);
    PickItem(TargetEncodingComboBox, info.TargetEncoding);
    // Has to come before the function is picked: it rebuilds the function list and clears the
    // choice.
    SetFunctionSchema(info.FunctionSchema);
    PickItem(FunctionComboBox, info.FunctionName);
    DefaultCheckBox->setChecked(info.IsDefault);
    ShowOwnerAndComment(info.Owner, info.Comment);
    return true;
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
    // The fallback is written out as a real name: a blank box with Schema "public" yields
    // "public", the same schema whose functions were listed.
    if (info.FunctionSchema.isEmpty())
        info.FunctionSchema = Schema;
    info.FunctionName = FunctionComboBox->currentText().trimmed();
    info.IsDefault = DefaultCheckBox->isChecked();
    info.Owner = EditedOwner();
    info.Comment = EditedComment();
    return info;
}

// A new conversion or a copy gets the complete create script under Name. Otherwise the edited
// values, including Name, are set against LoadedInfo.
QStringList TPostgreSQLDesignConversionFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                          bool SaveAs)
{
    const TPostgreSQLConversionInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLConversionCreateSQL(info);
    return GeneratePostgreSQLConversionSQL(info, LoadedInfo);
}
