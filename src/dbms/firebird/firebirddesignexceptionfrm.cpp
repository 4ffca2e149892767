/*
 * Lets the user edit a Firebird exception's message and comment and turns them into SQL. Loading
 * keeps the stored values in LoadedInfo and shows them; saving collects the fields into a new
 * info, which becomes a full CREATE for a new exception or a copy, and otherwise is compared with
 * LoadedInfo.
 */
#include "dbms/firebird/firebirddesignexceptionfrm.h"

#include "core/helpers.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/pages/designexceptionpage.h"
#include "shell/pages/pageframes.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

static const TPageFrameRegistration<TDesignExceptionPage, TFirebirdDesignExceptionFrame>
    Registration(DatabaseKind::Firebird);

TFirebirdDesignExceptionFrame::TFirebirdDesignExceptionFrame(QWidget *AOwner)
    : TFirebirdNamedDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("FirebirdDesignExceptionFrame"));
    SetObjectType(ItemType::ExceptionItem);
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    ExceptionTextEdit = new QLineEdit(GeneralTab);
    ExceptionTextEdit->setObjectName(QStringLiteral("ExceptionTextEdit"));
    form->addRow(UIStrings::FbExceptionTextLabel(), ExceptionTextEdit);
    // textChanged also fires when LoadInfo sets the text, not only on typing.
    connect(ExceptionTextEdit, &QLineEdit::textChanged, this,
            [this] { ExceptionTextEditChange(); });
    CreateTrailingTabs();
}

void TFirebirdDesignExceptionFrame::UpdateCommandStates()
{
    if (!IdleTimer)
        return;
    // A message of nothing but blanks counts as missing, as in EditedInfo, and blocks both
    // buttons.
    const bool hasMessage = !ExceptionTextEdit->text().trimmed().isEmpty();
    SaveBtn->defaultAction()->setEnabled(GetModified() && hasMessage && HasName());
    // Save As asks for no change and no name, only an existing exception with a message.
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && hasMessage);
}

bool TFirebirdDesignExceptionFrame::PreviewOutdated() const
{
    return GetModified();
}

void TFirebirdDesignExceptionFrame::ExceptionTextEditChange()
{
    Changed();
}

void TFirebirdDesignExceptionFrame::ClearLoaded()
{
    // Empties only the values to compare with; the edit fields are not touched here.
    ClearFirebirdExceptionInfo(LoadedInfo);
}

bool TFirebirdDesignExceptionFrame::LoadInfo()
{
    // On failure the fields keep their present text.
    if (!LoadFirebirdExceptionInfo(Connection, GetObjectName(), LoadedInfo))
        return false;
    ExceptionTextEdit->setText(LoadedInfo.Message);
    ComFrm->CommentEdit->setPlainText(LoadedInfo.Comment);
    return true;
}

TFirebirdExceptionInfo TFirebirdDesignExceptionFrame::EditedInfo(const QString &Name) const
{
    TFirebirdExceptionInfo info;
    info.Name = Name;
    // Blanks around the text stay: trimming them would alter a loaded message on every save.
    const QString text = ExceptionTextEdit->text();
    // A text of three blanks becomes empty, while " Low stock" keeps its leading blank.
    info.Message = text.trimmed().isEmpty() ? QString() : text;
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    return info;
}

QStringList TFirebirdDesignExceptionFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TFirebirdExceptionInfo info = EditedInfo(Name);
    // A copy needs every value written out, so the loaded exception plays no part in it.
    if (IsNew || SaveAs)
        return GenerateFirebirdExceptionCreateSQL(info);
    return GenerateFirebirdExceptionSQL(info, LoadedInfo);
}
