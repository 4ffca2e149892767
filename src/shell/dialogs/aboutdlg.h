#pragma once

// The about box: the program's logo and name, and the product web site's address when the
// build has one.

#include <QDialog>

class QLabel;
class QPushButton;

class TAboutDialog : public QDialog
{
    Q_OBJECT
public:
    // WebSite empty: no contact line and no link.
    explicit TAboutDialog(QWidget *AOwner = nullptr, const QString &WebSite = QString());

    QLabel *LogoImg = nullptr;
    QLabel *AppNameLabel = nullptr;
    QLabel *ContactLabel = nullptr;
    QLabel *URLLabel = nullptr;
    QPushButton *btnOK = nullptr;

    // The name is the main window's caption at this moment.
    void FormCreate();
    void URLLabelClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QString m_webSite;
};

// The build's web site (empty when none is configured).
QString ProductWebSite();
// True when the box was closed with its button.
bool ShowAboutDialog(QWidget *Parent = nullptr);
