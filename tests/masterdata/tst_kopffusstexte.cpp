/*
 * Tests frmKopfFusstexte, which keeps header texts (Kopftexte) and footer texts on two tab sheets
 * of tabTexte, each with its own list and navigation. cmdnew and cmdbearbeiten are two-step
 * buttons whose caption shows whether the next click starts or finishes adding or editing.
 * navState encodes the enabled state of the four navigation buttons as a 0/1 string. EditorStub is
 * installed as the current InvoiceTextTarget and records what cmdVerwenden hands over for the
 * document named in Session::ActiveDocument.
 */
#include "Fixture.h"
#include "data/Session.h"
#include "masterdata/InvoiceTextTarget.h"
#include "masterdata/frmKopfFusstexte.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
// Stands in for the invoice editor.
struct EditorStub : InvoiceTextTarget {
    // Both stay empty unless the window calls the matching take method.
    QString kopf, fuss;
    void takeKopftext(const QString& t) override { kopf = t; }
    void takeFusstext(const QString& t) override { fuss = t; }
};
} // namespace

class TestKopfFusstexte : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QPointer<frmKopfFusstexte> w;

    QPushButton* button(const QString& name) const { return w->findChild<QPushButton*>(name); }
    QPushButton* nav(int i) const { return button(QString("cmdNav_%1").arg(i)); }
    QPlainTextEdit* kopf() const { return w->findChild<QPlainTextEdit*>("txtKopftext"); }
    QTabWidget* tabs() const { return w->findChild<QTabWidget*>("tabTexte"); }
    // Order is first, previous, next, last: "0011" means the first of several records and "1100"
    // the last.
    QString navState() const {
        QString s;
        for (int i = 0; i < 4; ++i)
            s += nav(i)->isEnabled() ? '1' : '0';
        return s;
    }
    void open(const QString& mode) {
        w = new frmKopfFusstexte;
        w->Aufruf(mode);
    }
    // Replaces all header rows so their ids follow insertion order, which is the order headers()
    // sorts by.
    void useThreeHeaders() {
        f->exec("DELETE FROM Kopftexte");
        for (const char* t : {"Erster", "Zweiter", "Dritter"})
            f->exec("INSERT INTO Kopftexte (Kopftext) VALUES (?)", {QString(t)});
    }
    QStringList headers() const {
        QStringList out;
        f->db()->forEach("SELECT Kopftext FROM Kopftexte ORDER BY KopftextID", {},
                         [&](const QVector<QVariant>& v) { out << v[0].toString(); });
        return out;
    }

  private slots:
    void init() { f = std::make_unique<Fixture>(true); }
    // ActiveDocument is session-wide, so the value set by use() would otherwise carry into the
    // next test.
    void cleanup() {
        delete w;
        f.reset();
        Session::ActiveDocument.clear();
    }

    // The window knows when it has reached the end, so next and last are disabled on arrival at
    // the third text, without a step past it.
    void lookAheadNavigation() {
        useThreeHeaders();
        open("Bearbeiten");
        QCOMPARE(kopf()->toPlainText(), QString("Erster"));
        QCOMPARE(navState(), QString("0011"));
        nav(2)->click();
        QCOMPARE(kopf()->toPlainText(), QString("Zweiter"));
        QCOMPARE(navState(), QString("1111"));
        nav(2)->click();
        QCOMPARE(kopf()->toPlainText(), QString("Dritter"));
        QCOMPARE(navState(), QString("1100"));
        nav(1)->click();
        QCOMPARE(kopf()->toPlainText(), QString("Zweiter"));
        QCOMPARE(navState(), QString("1111"));
        nav(1)->click();
        QCOMPARE(kopf()->toPlainText(), QString("Erster"));
        QCOMPARE(navState(), QString("0011"));
        nav(3)->click();
        QCOMPARE(kopf()->toPlainText(), QString("Dritter"));
        QCOMPARE(navState(), QString("1100"));
        nav(0)->click();
        QCOMPARE(kopf()->toPlainText(), QString("Erster"));
        QCOMPARE(navState(), QString("0011"));
    }

    // Even with delete forced on, an empty table only gives a message. Editing on the empty table
    // inserts the first text, and cmdnew stays disabled until editing is finished.
    void emptyTableFirstTextByEditing() {
        f->exec("DELETE FROM Kopftexte");
        open("Bearbeiten");
        QCOMPARE(navState(), QString("0000"));
        QVERIFY(!button("cmddelete")->isEnabled());
        button("cmddelete")->setEnabled(true); // even when forced, nothing to delete
        button("cmddelete")->click();
        QCOMPARE(f->dialogs()->texts(), QStringList{"Kein Datensatz zum löschen vorhanden!"});
        button("cmdbearbeiten")->click();
        QCOMPARE(button("cmdbearbeiten")->text(), QString("&Fertigstellen"));
        QVERIFY(!button("cmdnew")->isEnabled());
        kopf()->setPlainText("Sehr geehrte Frau O'Connor,");
        button("cmdbearbeiten")->click();
        QCOMPARE(button("cmdbearbeiten")->text(), QString("&Bearbeiten"));
        QCOMPARE(headers(), QStringList{"Sehr geehrte Frau O'Connor,"});
        QVERIFY(button("cmdnew")->isEnabled());
    }

    // While a text is being added, the footer sheet, the navigation, editing and deleting are all
    // locked. This file never sets Session::CurrentUser, so the expected user is "Administrator",
    // and the date is stored in ISO form.
    void addText() {
        open("Bearbeiten");
        const QStringList before = headers();
        button("cmdnew")->click();
        QCOMPARE(button("cmdnew")->text(), QString("&Speichern"));
        QVERIFY(kopf()->toPlainText().isEmpty());
        QVERIFY(!tabs()->isTabEnabled(1));
        QCOMPARE(navState(), QString("0000"));
        QVERIFY(!button("cmdbearbeiten")->isEnabled() && !button("cmddelete")->isEnabled());
        kopf()->setPlainText("Liebe Familie Rock'n'Roll,\n\nwie besprochen:");
        button("cmdnew")->click();
        QCOMPARE(button("cmdnew")->text(), QString("&Hinzufügen"));
        QCOMPARE(headers(), before + QStringList{"Liebe Familie Rock'n'Roll,\n\nwie besprochen:"});
        QVERIFY(tabs()->isTabEnabled(1));
        QCOMPARE(f->scalar("SELECT Anwender || DatumAnlage FROM Kopftexte ORDER BY KopftextID "
                           "DESC LIMIT 1")
                     .toString(),
                 "Administrator" + QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(f->dialogs()->texts().isEmpty());
    }

    // Saving an empty new text gives one missing-field message, writes nothing and leaves add
    // mode.
    void savingEmptyTextWritesNothing() {
        open("Bearbeiten");
        const QStringList before = headers();
        button("cmdnew")->click();
        button("cmdnew")->click();
        QCOMPARE(f->dialogs()->texts().size(), 1);
        QVERIFY(f->dialogs()->texts()[0].startsWith("Sie haben 1 Feld(er)"));
        QCOMPARE(headers(), before);
        QCOMPARE(button("cmdnew")->text(), QString("&Hinzufügen"));
        QVERIFY(button("cmdbearbeiten")->isEnabled());
    }

    // A declined confirmation keeps all three texts. After a confirmed delete the box is empty and
    // all navigation is disabled, until switching sheets reloads the list on its first text.
    void editAndDeleteSecond() {
        useThreeHeaders();
        open("Bearbeiten");
        nav(2)->click();
        button("cmdbearbeiten")->click();
        kopf()->setPlainText("Zweiter, geändert von D'Artagnan");
        button("cmdbearbeiten")->click();
        QCOMPARE(headers(), (QStringList{"Erster", "Zweiter, geändert von D'Artagnan", "Dritter"}));
        f->dialogs()->answers.enqueue(QMessageBox::No);
        button("cmddelete")->click();
        QCOMPARE(headers().size(), 3);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        button("cmddelete")->click();
        QCOMPARE(f->dialogs()->texts(),
                 (QStringList{"Datensatz wirklich löschen?", "Datensatz wirklich löschen?"}));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Question);
        QCOMPARE(headers(), (QStringList{"Erster", "Dritter"}));
        QVERIFY(kopf()->toPlainText().isEmpty());
        QCOMPARE(navState(), QString("0000"));
        QVERIFY(!button("cmddelete")->isEnabled());
        // Changing the sheet and back opens the list anew.
        tabs()->setCurrentIndex(1);
        QCOMPARE(w->findChild<QPlainTextEdit*>("txtFusstext")->toPlainText().left(12),
                 QString("Bitte überwe"));
        tabs()->setCurrentIndex(0);
        QCOMPARE(kopf()->toPlainText(), QString("Erster"));
        QVERIFY(button("cmddelete")->isEnabled());
    }

    // The store refuses the deletion: the user is told, the text stays shown
    // and can still be deleted once the refusal is gone.
    void refusedDeletionSaysSoAndKeepsTheText() {
        // SQLite's RAISE(ABORT) makes every DELETE on Kopftexte fail. The window must report this
        // as critical, keep the text shown and deletable, and write exactly one Logbuch entry for
        // cmddelete_Click. Once the trigger is dropped the same click succeeds.
        useThreeHeaders();
        f->exec("CREATE TRIGGER keinLoeschen BEFORE DELETE ON Kopftexte "
                "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        open("Bearbeiten");
        nav(2)->click();
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        button("cmddelete")->click();
        QCOMPARE(f->dialogs()->texts(),
                 (QStringList{"Datensatz wirklich löschen?", "Der Text konnte nicht gelöscht werden!"}));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        QCOMPARE(kopf()->toPlainText(), QString("Zweiter"));
        QVERIFY(button("cmddelete")->isEnabled());
        QCOMPARE(headers(), (QStringList{"Erster", "Zweiter", "Dritter"}));
        QCOMPARE(f->count("Logbuch", "Funktionsname LIKE 'cmddelete_Click%'"), 1);

        f->exec("DROP TRIGGER keinLoeschen");
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        button("cmddelete")->click();
        QCOMPARE(headers(), (QStringList{"Erster", "Dritter"}));
    }

    // sheet is the tab that opens, 0 for headers and 1 for footers. otherEnabled tells whether the
    // other tab can be used, and useVisible whether cmdVerwenden is shown. Opening from the menu
    // allows both sheets but no use button.
    void modes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<bool>("otherEnabled");
        QTest::addColumn<bool>("useVisible");
        QTest::newRow("menu") << "Bearbeiten" << 0 << true << false;
        QTest::newRow("header") << "Kopftexte" << 0 << false << true;
        QTest::newRow("footer") << "Fusstexte" << 1 << false << true;
    }
    void modes() {
        QFETCH(QString, mode);
        QFETCH(int, sheet);
        QFETCH(bool, otherEnabled);
        QFETCH(bool, useVisible);
        open(mode);
        QCOMPARE(tabs()->currentIndex(), sheet);
        QCOMPARE(tabs()->isTabEnabled(1 - sheet), otherEnabled);
        QCOMPARE(button("cmdVerwenden")->isVisible(), useVisible);
        const auto* box = w->findChild<QPlainTextEdit*>(sheet ? "txtFusstext" : "txtKopftext");
        QVERIFY(!box->toPlainText().isEmpty());
    }

    // For an invoice, header mode hands over the second header shown and footer mode the second
    // footer from the seed data. For a dunning letter nothing reaches the invoice editor.
    void use_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kopf");
        QTest::addColumn<QString>("fuss");
        QTest::newRow("invoice header") << "Rechnung"
                                        << "Kopftexte"
                                        << "Zweiter"
                                        << "";
        QTest::newRow("invoice footer")
            << "Rechnung"
            << "Fusstexte"
            << ""
            << "Die Leistungen wurden im angegebenen Zeitraum erbracht. "
               "Es gelten unsere Allgemeinen Geschäftsbedingungen.";
        QTest::newRow("dunning window") << "Mahnung"
                                        << "Kopftexte"
                                        << ""
                                        << "";
    }
    void use() {
        QFETCH(QString, document);
        QFETCH(QString, mode);
        QFETCH(QString, kopf);
        QFETCH(QString, fuss);
        useThreeHeaders();
        EditorStub editor;
        InvoiceTextTarget::setCurrent(&editor);
        Session::ActiveDocument = document;
        open(mode);
        nav(2)->click();
        button("cmdVerwenden")->click();
        QCOMPARE(editor.kopf, kopf);
        QCOMPARE(editor.fuss, fuss);
        // The window may be deleted through the event loop, so QTRY_VERIFY keeps processing events
        // until the guarded pointer turns null.
        QTRY_VERIFY(w.isNull()); // closed
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestKopfFusstexte t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_kopffusstexte.moc"
