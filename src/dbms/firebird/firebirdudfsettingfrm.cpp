/*
 * Builds the form for an external function's library, entry point, return mechanism and free-it
 * flag. The constructor creates the widgets, lays them out and then routes every edit into the
 * single signal Changed. The widgets are the only store: getters read them directly and setters
 * write to them, so a value set from code that differs from the current one also raises Changed. A
 * caller that fills the form must expect that signal.
 */
#include "dbms/firebird/firebirdudfsettingfrm.h"

#include "resources/uistrings.h"
#include "shell/designer/combotext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFirebirdUDFSettingFrame::TFirebirdUDFSettingFrame(QWidget *AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("TFirebirdUDFSettingFrame"));
    auto *grid = new QGridLayout(this);
    // Each label gets the frame as its parent, so Qt deletes it with the frame and nothing here
    // frees it.
    const auto label = [this](const QString &Name, const QString &Caption) {
        auto *l = new QLabel(Caption, this);
        l->setObjectName(Name);
        return l;
    };
    LibaryNameLabel = label(QStringLiteral("LibaryNameLabel"), UIStrings::FbUdfLibraryLabel());
    LibaryNameEdit = new QLineEdit(this);
    LibaryNameEdit->setObjectName(QStringLiteral("LibaryNameEdit"));
    LibaryNameButton = new QToolButton(this);
    LibaryNameButton->setObjectName(QStringLiteral("LibaryNameButton"));
    LibaryNameButton->setText(UIStrings::FbUdfBrowse());
    // This row starts without a parent; adding it to the grid below hands it over to that layout.
    // The stretch of 1 lets the edit take the spare width while the button keeps its own size.
    auto *libraryRow = new QHBoxLayout;
    libraryRow->addWidget(LibaryNameEdit, 1);
    libraryRow->addWidget(LibaryNameButton);
    LibaryNameLabel->setBuddy(LibaryNameEdit);
    EntryPointLabel = label(QStringLiteral("EntryPointLabel"), UIStrings::FbUdfEntryPointLabel());
    EntryPointEdit = new QLineEdit(this);
    EntryPointEdit->setObjectName(QStringLiteral("EntryPointEdit"));
    EntryPointLabel->setBuddy(EntryPointEdit);
    ReturnMechanismLabel =
        label(QStringLiteral("ReturnMechanismLabel"), UIStrings::FbUdfReturnMechanismLabel());
    ReturnMechanismComboBox = new QComboBox(this);
    ReturnMechanismComboBox->setObjectName(QStringLiteral("ReturnMechanismComboBox"));
    // The empty first entry lets the form show a function with no mechanism given;
    // GetReturnMechanism then returns an empty string.
    ReturnMechanismComboBox->addItems({QString(), QStringLiteral("BY VALUE"),
                                       QStringLiteral("BY REFERENCE"),
                                       QStringLiteral("BY DESCRIPTOR")});
    ReturnMechanismLabel->setBuddy(ReturnMechanismComboBox);
    FreeItCheckBox = new QCheckBox(UIStrings::FbUdfFreeIt(), this);
    FreeItCheckBox->setObjectName(QStringLiteral("FreeItCheckBox"));
    grid->addWidget(LibaryNameLabel, 0, 0);
    grid->addLayout(libraryRow, 0, 1);
    grid->addWidget(EntryPointLabel, 1, 0);
    grid->addWidget(EntryPointEdit, 1, 1);
    grid->addWidget(ReturnMechanismLabel, 2, 0);
    grid->addWidget(ReturnMechanismComboBox, 2, 1);
    grid->addWidget(FreeItCheckBox, 3, 1);
    grid->setColumnStretch(1, 1);
    // Row 4 holds no widget. Its stretch takes the spare height, which keeps the four rows above
    // together at the top.
    grid->setRowStretch(4, 1);

    // The signals are connected only after the combo box is filled, because adding the first items
    // moves its index from -1 to 0 and would otherwise raise Changed during construction.
    connect(LibaryNameEdit, &QLineEdit::textChanged, this, &TFirebirdUDFSettingFrame::Changed);
    connect(EntryPointEdit, &QLineEdit::textChanged, this, &TFirebirdUDFSettingFrame::Changed);
    connect(ReturnMechanismComboBox, &QComboBox::currentIndexChanged, this,
            &TFirebirdUDFSettingFrame::Changed);
    connect(FreeItCheckBox, &QCheckBox::toggled, this, &TFirebirdUDFSettingFrame::Changed);
    connect(LibaryNameButton, &QToolButton::clicked, this, [this] { BrowseLibrary(); });
}

void TFirebirdUDFSettingFrame::BrowseLibrary()
{
    // The dialog opens at the library now in the edit, and nothing is written until a file is
    // chosen.
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), GetLibraryName(), UIStrings::LibraryFilter());
    // A cancelled dialog returns an empty string, so the old library name stays. A chosen file
    // goes through the edit and so raises Changed like typed text.
    if (!file.isEmpty())
        LibaryNameEdit->setText(file);
}

QString TFirebirdUDFSettingFrame::GetLibraryName() const
{
    return LibaryNameEdit->text().trimmed();
}

QString TFirebirdUDFSettingFrame::GetEntryPoint() const
{
    return EntryPointEdit->text().trimmed();
}

QString TFirebirdUDFSettingFrame::GetReturnMechanism() const
{
    return ReturnMechanismComboBox->currentText().trimmed();
}

bool TFirebirdUDFSettingFrame::GetFreeIt() const
{
    return FreeItCheckBox->isChecked();
}

void TFirebirdUDFSettingFrame::SetLibraryName(const QString &Value)
{
    // The text is stored as given and trimmed only when read, so GetLibraryName may return less
    // than was set here.
    LibaryNameEdit->setText(Value);
}

void TFirebirdUDFSettingFrame::SetEntryPoint(const QString &Value)
{
    EntryPointEdit->setText(Value);
}

void TFirebirdUDFSettingFrame::SetReturnMechanism(const QString &Value)
{
    SetComboText(ReturnMechanismComboBox, Value);
}

void TFirebirdUDFSettingFrame::SetFreeIt(bool Value)
{
    FreeItCheckBox->setChecked(Value);
}
