/*
 * Shows a modal box with the main window's title and, if the build has a web site, a label that
 * opens it. ShowAboutDialog passes the configured address to the constructor, which hides the
 * contact row when it is empty. The label has no click signal, so the dialog watches it with an
 * event filter that calls URLLabelClick.
 */
#include "shell/dialogs/aboutdlg.h"

#include "resources/uistrings.h"
#include "shell/dialogs/dialoghelpers.h"
#include "shell/mainfrm.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TAboutDialog::TAboutDialog(QWidget *AOwner, const QString &WebSite)
    : QDialog(AOwner), m_webSite(WebSite)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(UIStrings::AboutCaption());
    // Replaces the default flags as a whole, which leaves out the minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    LogoImg = Named(new QLabel(this), "LogoImg");
    LogoImg->setAlignment(Qt::AlignCenter);
    // The second theme icon is the fallback for the first; if the theme has neither, the label
    // stays blank.
    LogoImg->setPixmap(QIcon::fromTheme(QStringLiteral("applications-development"),
                                        QIcon::fromTheme(QStringLiteral("system-run")))
                           .pixmap(64, 64));
    AppNameLabel = Named(new QLabel(this), "AppNameLabel");
    AppNameLabel->setAlignment(Qt::AlignCenter);
    AppNameLabel->setWordWrap(true);
    QFont bold = AppNameLabel->font();
    bold.setBold(true);
    AppNameLabel->setFont(bold);
    ContactLabel = Named(new QLabel(UIStrings::ContactUs(), this), "ContactLabel");
    // Plain text: the address is shown as given, and a click opens it through URLLabelClick.
    URLLabel = Named(new QLabel(m_webSite, this), "URLLabel");
    URLLabel->setCursor(Qt::PointingHandCursor);
    URLLabel->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    URLLabel->installEventFilter(this);
    const bool hasSite = !m_webSite.isEmpty();
    ContactLabel->setVisible(hasSite);
    URLLabel->setVisible(hasSite);
    btnOK = Named(new QPushButton(UIStrings::Close(), this), "btnOK");
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *contact = new QHBoxLayout;
    contact->addStretch();
    contact->addWidget(ContactLabel);
    contact->addWidget(URLLabel);
    contact->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LogoImg);
    layout->addWidget(AppNameLabel);
    layout->addLayout(contact);
    layout->addLayout(buttons);
    setMinimumWidth(280);
    // Runs last because it writes to AppNameLabel.
    FormCreate();
}

void TAboutDialog::FormCreate()
{
    AppNameLabel->setText(MainForm ? MainForm->windowTitle() : QString());
}

void TAboutDialog::URLLabelClick()
{
    // fromUserInput adds a scheme to a bare host name, which the QUrl constructor would read as a
    // relative path.
    if (!m_webSite.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(m_webSite));
}

bool TAboutDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    // Reacts to the release of any mouse button, and returning true keeps the event from the
    // label.
    if (Watched == URLLabel && Event->type() == QEvent::MouseButtonRelease) {
        URLLabelClick();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

QString ProductWebSite()
{
    // The macro has to expand to a string literal, since QStringLiteral works at compile time.
    return QStringLiteral(QUORNELL_WEB_SITE);
}

bool ShowAboutDialog(QWidget *Parent)
{
    TAboutDialog dialog(Parent, ProductWebSite());
    // Escape or the title bar's close button rejects the dialog and gives false.
    return dialog.exec() == QDialog::Accepted;
}
