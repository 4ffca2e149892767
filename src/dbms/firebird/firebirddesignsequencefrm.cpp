/*
 * Edits the value and comment of a Firebird generator. LoadInfo puts the stored state into
 * LoadedInfo and the widgets, EditedInfo reads the widgets back, and GenerateSQL turns the two
 * into statements. Key presses in the value edit pass through an event filter first.
 */
#include "dbms/firebird/firebirddesignsequencefrm.h"

#include "core/helpers.h"
#include "resources/resstrings.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/pages/designsequencepage.h"
#include "shell/pages/pageframes.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

static const TPageFrameRegistration<TDesignSequencePage, TFirebirdDesignSequenceFrame>
    Registration(DatabaseKind::Firebird);

TFirebirdDesignSequenceFrame::TFirebirdDesignSequenceFrame(QWidget *AOwner)
    : TFirebirdNamedDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("FirebirdDesignSequenceFrame"));
    SetObjectType(ItemType::Sequence);
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    ValueEdit = new QLineEdit(GeneralTab);
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    ValueEdit->setMinimumWidth(320);
    // Sends the key events of the edit to eventFilter before the edit sees them.
    ValueEdit->installEventFilter(this);
    form->addRow(UIStrings::FbValueLabel(), ValueEdit);
    connect(ValueEdit, &QLineEdit::textChanged, this, [this] { ValueEditChange(); });
    CreateTrailingTabs();
    // Run again now that ValueEdit exists, because the override sets its placeholder.
    SetIsNew(GetIsNew());
}

QString TFirebirdDesignSequenceFrame::GetNameCaption() const
{
    return UIStrings::EnterObjectNameCaption(QString::fromLatin1(resgeneratorword));
}

void TFirebirdDesignSequenceFrame::SetIsNew(bool Value)
{
    TFirebirdNamedDesignFrame::SetIsNew(Value);
    ValueEdit->setPlaceholderText(Value ? UIStrings::FbValueStartHint()
                                        : UIStrings::FbValueKeptHint());
}

void TFirebirdDesignSequenceFrame::ValueEditChange()
{
    Changed();
}

bool TFirebirdDesignSequenceFrame::ValueEditKeyPress(QKeyEvent *Key)
{
    // Returning true from here makes eventFilter swallow the key. Pasted text does not come this
    // way, so the filter is no full check of the value.
    return NumberKeyDropped(Key, true);
}

bool TFirebirdDesignSequenceFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ValueEdit && Event->type() == QEvent::KeyPress)
        return ValueEditKeyPress(static_cast<QKeyEvent *>(Event));
    // Other objects and events keep the treatment of the base class.
    return TFirebirdNamedDesignFrame::eventFilter(Watched, Event);
}

void TFirebirdDesignSequenceFrame::ClearLoaded()
{
    ClearFirebirdSequenceInfo(LoadedInfo);
}

bool TFirebirdDesignSequenceFrame::LoadInfo()
{
    if (!LoadFirebirdSequenceInfo(Connection, GetObjectName(), LoadedInfo))
        return false;
    ValueEdit->setText(LoadedInfo.Value);
    ComFrm->CommentEdit->setPlainText(LoadedInfo.Comment);
    return true;
}

TFirebirdSequenceInfo TFirebirdDesignSequenceFrame::EditedInfo(const QString &Name) const
{
    TFirebirdSequenceInfo info;
    info.Name = Name;
    // An emptied edit gives an empty value, whose meaning the placeholder tells the user.
    info.Value = ValueEdit->text().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    return info;
}

QStringList TFirebirdDesignSequenceFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TFirebirdSequenceInfo info = EditedInfo(Name);
    // LoadedInfo is of no use for a copy, which does not exist yet; only a plain save compares
    // with it.
    if (IsNew || SaveAs)
        return GenerateFirebirdSequenceCreateSQL(info);
    return GenerateFirebirdSequenceSQL(info, LoadedInfo);
}
