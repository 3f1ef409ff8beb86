/*
 * Opens the browser and e-mail windows through their WindowRegistry menu names and checks what
 * they show and what they hand to the outside. The external URL opener is replaced by a lambda
 * that records each URL and returns openerAnswer, which stands for whether a browser or mail
 * program accepted it. The address book is emptied in init and cleanup so that only tests that
 * install one see one.
 */
#include "Fixture.h"

#include "app/AppWindows.h"
#include "app/ExternalOpen.h"
#include "app/frmBrowser.h"
#include "app/frmEmail.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// Tests of the browser window and the e-mail window.
class TestBrowserEmail : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Every URL the windows passed to the external opener, in order.
    QList<QUrl> opened;
    // What the replaced opener reports back; false makes the window take the path where no program
    // accepted the URL.
    bool openerAnswer = true;

    static QWidget* topLevel(const QString& name) {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == name && t->isVisible())
                return t;
        return nullptr;
    }
    // FullyDecoded makes percent-encoded subject and body text compare equal to the plain strings
    // that were typed.
    static QString queryValue(const QUrl& url, const QString& key) {
        return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
    }
    frmEmail* openEmail() {
        WindowRegistry::open("mnuEMailSenden");
        return qobject_cast<frmEmail*>(topLevel("frmEmail"));
    }

  private slots:
    // Registered once so that the menu names resolve to windows.
    void initTestCase() { registerAppWindows(); }
    void init() {
        f = std::make_unique<Fixture>();
        opened.clear();
        openerAnswer = true;
        setExternalUrlOpener([this](const QUrl& url) {
            opened << url;
            return openerAnswer;
        });
        frmEmail::setAddressBook({});
    }
    void cleanup() {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "frmEmail" || t->objectName() == "frmBrowser")
                t->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setExternalUrlOpener(nullptr);
        frmEmail::setAddressBook({});
        f.reset();
    }

    void browserOpensTheMakersSite_data() {
        QTest::addColumn<bool>("browserAvailable");
        QTest::addColumn<QString>("page");
        QTest::newRow("web browser") << true << "wurde in Ihrem Webbrowser geöffnet";
        QTest::newRow("no web browser") << false << "konnte nicht geöffnet werden";
    }
    // The window opens maximized with its timer running. Once the title shows the maker's address
    // the timer has stopped, the address has been handed over once, and the page text reports
    // success or failure according to the opener's answer.
    void browserOpensTheMakersSite() {
        QFETCH(bool, browserAvailable);
        QFETCH(QString, page);
        openerAnswer = browserAvailable;
        WindowRegistry::open("mnuZRVImWebBesuchen");
        auto* w = qobject_cast<frmBrowser*>(topLevel("frmBrowser"));
        QVERIFY(w);
        QVERIFY(w->isMaximized());
        QVERIFY(w->findChild<QTimer*>("timTimer")->isActive());
        const QString address = Config::makerWebAddress();
        QTRY_COMPARE(w->windowTitle(), "Browser: " + address);
        QVERIFY(!w->findChild<QTimer*>("timTimer")->isActive());
        QCOMPARE(opened, QList<QUrl>{QUrl(address)});
        auto* brw = w->findChild<QTextBrowser*>("brwWebBrowser");
        QVERIFY(brw->toPlainText().contains(page));
        QVERIFY(brw->toPlainText().contains(address));
    }

    // A local file is shown inside the window with the title taken from its <title> element, and
    // nothing is handed to the opener.
    void browserShowsLocalPages() {
        QTemporaryDir dir;
        const QString path = dir.filePath("hilfe.html");
        QFile page(path);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Hilfe zu ZRV</title></head><body>Erste Schritte</body></html>");
        page.close();
        WindowRegistry::open("mnuZRVImWebBesuchen");
        auto* w = qobject_cast<frmBrowser*>(topLevel("frmBrowser"));
        QTRY_VERIFY(!w->findChild<QTimer*>("timTimer")->isActive());
        opened.clear();
        w->navigate(QUrl::fromLocalFile(path));
        QTRY_COMPARE(w->windowTitle(), QString("Hilfe zu ZRV"));
        QVERIFY(opened.isEmpty());
        QVERIFY(w->findChild<QTextBrowser*>("brwWebBrowser")->toPlainText().contains("Erste Schritte"));
    }

    void emailOpening() {
        frmEmail* w = openEmail();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Email senden ..."));
        QCOMPARE(w->findChild<QLineEdit*>("txtAn")->text(), Config::makerSupportEmail());
        QCOMPARE(w->findChild<QLineEdit*>("txtBetreff")->text(),
                 QString("Unsere Nachricht zu: ZRV Tallmark..."));
        QCOMPARE(w->findChild<QPushButton*>("cmdStart")->text(), QString("Senden"));
        QCOMPARE(w->findChild<QPushButton*>("cmdAn")->text(), QString("An ..."));
        QCOMPARE(w->findChild<QTextEdit*>("txtMessage")->toolTip(), QString(" Ihre Nachricht ..."));
    }

    void emailSend_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "Frage" << "Guten Tag";
        QTest::newRow("umlauts and lines") << "Größe & Maße" << "Zeile 1\nZeile 2 äöüß";
        QTest::newRow("characters of addresses") << "a=b?c+d#e%f" << "&cc=x@y.de&body=z";
    }
    // Sending hands over one mailto URL with the support address as path and exactly two query
    // items. Line breaks in the body become CRLF, so "Zeile 1\nZeile 2" arrives as "Zeile
    // 1\r\nZeile 2". The third row holds characters that would split a query if left unencoded.
    void emailSend() {
        QFETCH(QString, subject);
        QFETCH(QString, message);
        frmEmail* w = openEmail();
        w->findChild<QLineEdit*>("txtBetreff")->setText(subject);
        w->findChild<QTextEdit*>("txtMessage")->setPlainText(message);
        w->findChild<QPushButton*>("cmdStart")->click();
        QCOMPARE(f->dialogs()->entries.size(), 0);
        QCOMPARE(opened.size(), 1);
        const QUrl url = opened.first();
        QCOMPARE(url.scheme(), QString("mailto"));
        QCOMPARE(url.path(), Config::makerSupportEmail());
        QCOMPARE(queryValue(url, "subject"), subject);
        QCOMPARE(queryValue(url, "body"), QString(message).replace("\n", "\r\n"));
        QCOMPARE(QUrlQuery(url).queryItems().size(), 2);
    }

    // A '?cc=' typed into the recipient stays part of the path and adds no cc item.
    void recipientCannotAddHeaders() {
        const QUrl url = frmEmail::mailtoUrl("kunde@example.de?cc=fremd@example.de", "B", "N");
        QCOMPARE(url.path(), QString("kunde@example.de?cc=fremd@example.de"));
        QVERIFY(!QUrlQuery(url).hasQueryItem("cc"));
    }

    void emailSendRefused_data() {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<bool>("mailProgram");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("handedOver");
        QTest::newRow("empty recipient")
            << "" << true << "Bitte geben Sie eine gültige E-Mail-Adresse als Empfänger an." << 0;
        QTest::newRow("no mail program") << "a@b.de" << false
                                         << "Die Nachricht konnte nicht an Ihr E-Mail-Programm "
                                            "übergeben werden.\r\nBitte prüfen Sie, ob ein "
                                            "E-Mail-Programm eingerichtet ist."
                                         << 1;
    }
    // An empty recipient is refused before anything is handed over. When the opener returns false,
    // the URL is handed over once and the message asks the user to check the mail program.
    void emailSendRefused() {
        QFETCH(QString, recipient);
        QFETCH(bool, mailProgram);
        QFETCH(QString, message);
        QFETCH(int, handedOver);
        openerAnswer = mailProgram;
        frmEmail* w = openEmail();
        w->findChild<QLineEdit*>("txtAn")->setText(recipient);
        w->findChild<QPushButton*>("cmdStart")->click();
        QCOMPARE(f->dialogs()->texts(), QStringList{message});
        QCOMPARE(opened.size(), handedOver);
    }

    void addressBook_data() {
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SMTP prefix") << true << "SMTP:kunde@example.de" << "kunde@example.de";
        QTest::newRow("plain address") << true << "kunde@example.de" << "kunde@example.de";
        QTest::newRow("nothing chosen") << true << "" << "<unchanged>";
        QTest::newRow("no address book") << false << "" << "<unchanged>";
    }
    // An answer prefixed with "SMTP:" loses the prefix. An empty answer, or having no address book
    // at all, leaves the support address in txtAn, and neither case shows a message.
    void addressBook() {
        QFETCH(bool, available);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        if (expected == "<unchanged>")
            expected = Config::makerSupportEmail();
        if (available)
            frmEmail::setAddressBook([answer] { return answer; });
        frmEmail* w = openEmail();
        w->findChild<QPushButton*>("cmdAn")->click();
        QCOMPARE(w->findChild<QLineEdit*>("txtAn")->text(), expected);
        QCOMPARE(f->dialogs()->entries.size(), 0);
    }
};

int main(int argc, char** argv) {
    // The windows under test are widgets, so a full QApplication is created before the test
    // environment and the test object.
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestBrowserEmail t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_browseremail.moc"
