#pragma once

#include "core/appconfig.h"
#include "shell/bookmarksconfig.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>

// A private XDG_DATA_HOME for the settings tests (set before anything asks for the settings
// folder), and helpers to look at settings files as bytes.
class TestSettingsFolder
{
public:
    TestSettingsFolder() { qputenv("XDG_DATA_HOME", m_dir.path().toUtf8()); }
    QString dataHome() const { return m_dir.path(); }
    QString folder() const { return m_dir.path() + QStringLiteral("/quornell/settings/"); }
    QString file(const QString &name) const { return folder() + name; }
    // Removes every settings file, so each test starts from nothing.
    void clear() const
    {
        QDir dir(folder());
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
    }
    static QByteArray read(const QString &fileName)
    {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &fileName, const QByteArray &data)
    {
        TestSupport::writeFile(fileName, data);
    }

    // Rows ("text") of what a user can type into a saved setting: control characters XML
    // cannot hold, text that looks escaped, line ends, quotes and characters beyond U+FFFF.
    static void AddTypedTexts()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("U+0001") << QStringLiteral("a\x01b");
        QTest::newRow("vertical tab and form feed") << QStringLiteral("a\vb\fc");
        QTest::newRow("escape-like text and a control") << QStringLiteral("\\u0001 \\\\ \x1F");
        QTest::newRow("line ends, quotes, U+2028, no-break space")
            << QStringLiteral("'a'\r\n\"b\"\rc\u2028\u00A0\U0001F600");
    }

    // Attributes of the element at a path of stored element names below the root, as
    // "name=value" in file order; {"<missing>"} when there is no such element.
    static QStringList rawAttributes(const QByteArray &xml, const QStringList &elementPath)
    {
        QXmlStreamReader reader(xml);
        QStringList open;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                open.append(reader.name().toString());
                if (open.mid(1) == elementPath) {
                    QStringList result;
                    for (const auto &a : reader.attributes())
                        result.append(a.name().toString() + u'=' + a.value().toString());
                    return result;
                }
            } else if (reader.isEndElement()) {
                open.removeLast();
            }
        }
        return {QStringLiteral("<missing>")};
    }

private:
    QTemporaryDir m_dir;
};

// A private settings folder with the run's application settings made over it (LoadError
// holds what CreateAppConfig reported); the settings are released before the folder goes.
class TestAppSettings : public TestSettingsFolder
{
public:
    TestAppSettings() : LoadError(CreateAppConfig()) {}
    ~TestAppSettings() { ReleaseAppConfig(); }
    const QString LoadError;
};

// Tests that each start from fresh application settings in a private folder.
class AppSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<TestAppSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
    }
    void cleanup() { m_settings.reset(); }

protected:
    std::unique_ptr<TestAppSettings> m_settings;
};

// The settings a main window runs on: the application settings and the bookmarks, released
// in the reverse order.
class TestWindowSettings : public TestAppSettings
{
public:
    TestWindowSettings() { CreateBookmarksConfig(); }
    ~TestWindowSettings() { ReleaseBookmarksConfig(); }
};

// Tests that each start a main window's settings afresh in a private folder.
class WindowSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<TestWindowSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
    }
    void cleanup() { m_settings.reset(); }

protected:
    std::unique_ptr<TestWindowSettings> m_settings;
};
