/*
 * Exercises the user-administration window with Qt Test. Before each test, a fresh Fixture holds
 * the users Meier and Huber besides Administrator, and the window is opened through Aufruf. The
 * tests reach widgets by object name, send focus events by hand, and check both the stored
 * Anwender rows and the messages recorded by dialogs(). Session::CurrentUser is global state, so
 * tests that change it set it back to Administrator at their end.
 */
#include "../app/ShellTestHelpers.h"
#include "Fixture.h"

#include "admin/frmAnwender.h"
#include "data/Session.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace zrv;
using namespace zrv::test;

class TestAnwender : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QPointer<frmAnwender> w;

    QComboBox* names() const { return w->findChild<QComboBox*>("cmbAnwender"); }
    QLineEdit* password() const { return w->findChild<QLineEdit*>("txtPasswort"); }
    QPushButton* save() const { return w->findChild<QPushButton*>("cmdSpeichern"); }
    QPushButton* remove() const { return w->findChild<QPushButton*>("cmdDelete"); }
    QRadioButton* option(int i) const {
        return w->findChild<QRadioButton*>(QString("optRechte_%1").arg(i));
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so
    // the signal is emitted here to reach the window's handler.
    void choose(const QString& name) {
        const int i = names()->findText(name);
        QVERIFY(i >= 0);
        names()->setCurrentIndex(i);
        emit names()->activated(i);
    }
    // The event is delivered directly, so event filters and focus handlers run even when the test
    // window never gets real focus.
    static void focus(QWidget* target, QEvent::Type type) {
        QFocusEvent e(type, Qt::TabFocusReason);
        QApplication::sendEvent(target, &e);
    }
    // Mimics tabbing through the name and then the password, because the window re-checks the save
    // button on focus out, as saveButtonFollowsTheFields expects.
    void typeNew(const QString& name, const QString& pw) {
        focus(names()->lineEdit(), QEvent::FocusIn);
        names()->lineEdit()->clear();
        QTest::keyClicks(names()->lineEdit(), name);
        focus(names()->lineEdit(), QEvent::FocusOut);
        focus(password(), QEvent::FocusIn);
        QTest::keyClicks(password(), pw);
        focus(password(), QEvent::FocusOut);
    }
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < names()->count(); ++i)
            out << names()->itemText(i);
        return out;
    }
    // Returns, in userRightFields order, those rights that are true in the user's first result
    // row.
    QStringList storedRights(const QString& user) const {
        const auto r = f->db()->query("SELECT * FROM Anwender WHERE Anwender = ?", {user});
        QStringList on;
        for (const QString& field : userRightFields())
            if (r.value(0, field).toBool())
                on << field;
        return on;
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        addUser(*f, "Meier", "Sommer7", {"StammdatenKunden", "ErstellenRechnungen"});
        addUser(*f, "Huber", "Winter9", {});
        w = new frmAnwender;
        w->Aufruf();
    }
    void cleanup() {
        if (w)
            w->close();
        // Deleted windows are processed before the fixture is reset, so the window is gone before
        // the fixture it was opened against.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.reset();
    }

    void opening() {
        QCOMPARE(w->windowTitle(), QString("Anwender hinzufügen & ändern"));
        // The list is sorted alphabetically, and the name field starts empty.
        QCOMPARE(listed(), QStringList({"Administrator", "Huber", "Meier"}));
        QCOMPARE(names()->currentText(), QString());
        QVERIFY(option(0)->isChecked());
        QVERIFY(!save()->isEnabled());
        QVERIFY(!remove()->isEnabled());
        QCOMPARE(w->findChildren<QCheckBox*>().size(), 16);
        for (const QString& field : userRightFields()) {
            QVERIFY2(w->rightBox(field), qPrintable(field));
            QVERIFY(!w->rightBox(field)->isChecked());
        }
        // Checks sample object names and captions, which must match exactly, including
        // "Nummerkreise".
        QCOMPARE(w->rightBox("ErstellenNummernkreise")->objectName(), QString("ChkErstellen_9"));
        QCOMPARE(w->rightBox("ErstellenNummernkreise")->text(), QString("Nummerkreise"));
        QCOMPARE(w->rightBox("StatistikRechnungen")->objectName(), QString("ChkStatistiken_1"));
        QCOMPARE(w->rightBox("StatistikRechnungen")->text(), QString("Rechnungsstatistik"));
        QCOMPARE(w->rightBox("NachdruckRechnungen")->objectName(), QString("ChkNachdruck_1"));
        QCOMPARE(w->rightBox("StammdatenPostleitzahlen")->objectName(), QString("ChkStammdaten_7"));
    }

    void administratorIsShownButNotChangeable() {
        choose("Administrator");
        // Choosing Administrator gives exactly one information message, with every right ticked
        // and both buttons off.
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Der Administrator kann nicht geändert werden!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QVERIFY(!save()->isEnabled());
        QVERIFY(!remove()->isEnabled());
        QVERIFY(option(1)->isChecked());
        for (const QString& field : userRightFields())
            QVERIFY(w->rightBox(field)->isChecked());
        // the stored password (a hash) is never shown
        QCOMPARE(password()->text(), QString());
        // Leaving the empty password field must not enable saving for Administrator.
        focus(password(), QEvent::FocusOut);
        QVERIFY(!save()->isEnabled());
    }

    void choosingAUserShowsItsRights_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<bool>("deletable");
        // Delete is enabled only when the chosen user differs from the signed-in one, and the
        // comparison ignores case ("MEIER").
        QTest::newRow("other user") << "Meier"
                                    << "Administrator" << true;
        QTest::newRow("himself") << "Meier"
                                 << "Meier" << false;
        QTest::newRow("himself in other case") << "Meier"
                                               << "MEIER" << false;
    }
    void choosingAUserShowsItsRights() {
        QFETCH(QString, user);
        QFETCH(QString, signedIn);
        QFETCH(bool, deletable);
        Session::CurrentUser = signedIn;
        choose(user);
        QVERIFY(save()->isEnabled());
        QCOMPARE(remove()->isEnabled(), deletable);
        QCOMPARE(password()->text(), QString());
        QVERIFY(option(0)->isChecked());
        QStringList ticked;
        for (const QString& field : userRightFields())
            if (w->rightBox(field)->isChecked())
                ticked << field;
        QCOMPARE(ticked, storedRights(user));
        QCOMPARE(f->dialogs()->entries.size(), 0);
        // Restores the global session user for later tests.
        Session::CurrentUser = "Administrator";
    }

    void newUserWithExactlyTheTickedRights_data() {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("admin");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("one") << QStringList{"ErstellenMahnungen"} << false;
        QTest::newRow("several") << QStringList{"StammdatenBanken", "StatistikRechnungen",
                                                "NachdruckRechnungen", "ErstellenNummernkreise"}
                                 << false;
        // This row ticks every right and also sets the admin option.
        QTest::newRow("all and admin") << userRightFields() << true;
    }
    void newUserWithExactlyTheTickedRights() {
        QFETCH(QStringList, rights);
        QFETCH(bool, admin);
        typeNew("Schulz", "Herbst-3");
        QVERIFY(save()->isEnabled());
        for (const QString& r : rights)
            w->rightBox(r)->setChecked(true);
        option(admin ? 1 : 0)->setChecked(true);
        save()->click();
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Anwenderrechte geändert!\r\nÄnderungen werden erst nach dem nächsten "
                             "Programmstart wirksam"});
        // After saving, the window is either deleted or hidden.
        QVERIFY(!w || !w->isVisible());
        // Both lists are sorted because the data rows list rights in a different order than
        // userRightFields.
        QStringList expected = rights;
        expected.sort();
        QStringList ticked = storedRights("Schulz");
        ticked.sort();
        QCOMPARE(ticked, expected);
        const auto row = f->db()->query("SELECT * FROM Anwender WHERE Anwender = 'Schulz'");
        QCOMPARE(row.value(0, "AdminRechte").toBool(), admin);
        QCOMPARE(row.value(0, "AenderungsAnwender").toString(), QString("Administrator"));
        QCOMPARE(dateFromDb(row.value(0, "DatumAnlage")), QDate::currentDate());
        const QString stored = row.value(0, "Passwort").toString();
        // The password must not be stored in plain text, and it must verify with its case changed,
        // from "Herbst-3" to "hERBST-3".
        QVERIFY(!stored.contains("Herbst", Qt::CaseInsensitive));
        QVERIFY(verifyPassword(stored, "hERBST-3"));
    }

    void changingWithoutPasswordKeepsIt() {
        const QString before =
            f->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Meier'").toString();
        choose("Meier");
        w->rightBox("StammdatenKunden")->setChecked(false);
        w->rightBox("ErstellenTermine")->setChecked(true);
        // For an existing user, leaving the empty password field still enables saving, and the
        // stored hash must stay unchanged.
        focus(password(), QEvent::FocusOut);
        QVERIFY(save()->isEnabled());
        save()->click();
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QCOMPARE(f->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Meier'").toString(),
                 before);
        QCOMPARE(storedRights("Meier"), QStringList({"ErstellenRechnungen", "ErstellenTermine"}));
        QCOMPARE(
            dateFromDb(f->scalar("SELECT DatumAenderung FROM Anwender WHERE Anwender = 'Meier'")),
            QDate::currentDate());
        // Still three rows (Administrator, Huber, Meier), so changing inserted nothing.
        QCOMPARE(f->count("Anwender"), 3);
    }

    void changingThePassword() {
        choose("Meier");
        QTest::keyClicks(password(), "Neu-Kennwort");
        save()->click();
        const QString stored =
            f->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Meier'").toString();
        // The new password verifies in lower case, and the old one no longer does.
        QVERIFY(verifyPassword(stored, "neu-kennwort"));
        QVERIFY(!verifyPassword(stored, "Sommer7"));
    }

    void invalidInput_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pw");
        QTest::newRow("no name") << ""
                                 << "geheim";
        QTest::newRow("new user without password") << "Neumann"
                                                   << "";
    }
    void invalidInput() {
        QFETCH(QString, name);
        QFETCH(QString, pw);
        names()->setEditText(name);
        password()->setText(pw);
        // Enabling the button by force tests the validation in the save handler apart from the
        // button's enabled state.
        save()->setEnabled(true); // the check must hold even when the button is reached
        save()->click();
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Ihre Eingabe ist ungültig. Wiederholen Sie den Vorgang!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        // A rejected input also clears the name field, and no row is added.
        QCOMPARE(names()->currentText(), QString());
        QCOMPARE(f->count("Anwender"), 3);
        QVERIFY(w->isVisible());
    }

    void saveButtonFollowsTheFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pw");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("name and password") << "Neumann"
                                           << "x" << true;
        QTest::newRow("no password") << "Neumann"
                                     << "" << false;
        // "huber" matches the existing Huber regardless of case, so no password is needed.
        QTest::newRow("existing user keeps his") << "huber"
                                                 << "" << true;
        QTest::newRow("reserved name") << "Administrator"
                                       << "x" << false;
        QTest::newRow("reserved name in other case") << "ADMINISTRATOR"
                                                     << "x" << false;
    }
    void saveButtonFollowsTheFields() {
        QFETCH(QString, name);
        QFETCH(QString, pw);
        QFETCH(bool, enabled);
        typeNew(name, pw);
        QCOMPARE(save()->isEnabled(), enabled);
        // Each case ends on a focus out, which leaves the blank status text.
        QCOMPARE(currentStatusText(), QString(" "));
    }

    void reservedNameIsNeverOverwritten() {
        const QString before =
            f->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Administrator'").toString();
        // The reserved name is typed in lower case and saving is forced. Every message must be the
        // administrator notice, and there must be at least one.
        typeNew("administrator", "uebernommen");
        save()->setEnabled(true);
        save()->click();
        QCOMPARE(
            f->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Administrator'").toString(),
            before);
        const QStringList texts = f->dialogs()->texts();
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts.filter("Der Administrator kann nicht geändert werden!").size(),
                 texts.size());
    }

    void deleting_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("no") << QMessageBox::No;
        QTest::newRow("yes") << QMessageBox::Yes;
    }
    void deleting() {
        QFETCH(QMessageBox::StandardButton, answer);
        choose("Huber");
        // The answer is queued before the click, so the delete question takes it.
        f->dialogs()->answers.enqueue(answer);
        remove()->click();
        // The first recorded entry is the question, which must default to No.
        const auto& q = f->dialogs()->entries.first();
        QCOMPARE(q.text, QString("Soll der Anwender wirklich aus dem System gelöscht werden?"));
        QCOMPARE(q.icon, QMessageBox::Question);
        QCOMPARE(q.defaultButton, QMessageBox::No);
        const bool yes = answer == QMessageBox::Yes;
        QCOMPARE(f->count("Anwender", "Anwender = 'Huber'"), yes ? 0 : 1);
        QCOMPARE(f->count("Anwender"), yes ? 2 : 3);
        QCOMPARE(listed(), yes ? QStringList({"Administrator", "Meier"})
                               : QStringList({"Administrator", "Huber", "Meier"}));
        // After Yes, the last message confirms the deletion.
        if (yes)
            QCOMPARE(f->dialogs()->last()->text, QString("Anwender wurde gelöscht!"));
        QVERIFY(w->isVisible());
    }

    void typedNameCannotBeDeleted() {
        // Signed in as Meier, typing his own name over a chosen user switches delete off.
        Session::CurrentUser = "Meier";
        choose("Huber");
        QVERIFY(remove()->isEnabled());
        names()->lineEdit()->selectAll();
        QTest::keyClicks(names()->lineEdit(), "Meier");
        QVERIFY(!remove()->isEnabled());
        // even a button reached some other way deletes neither himself nor the administrator
        for (const QString& n : {"Meier", "Administrator"}) {
            names()->setEditText(n);
            remove()->setEnabled(true);
            remove()->click();
        }
        // Forced clicks for himself and for Administrator delete no row and show no message.
        QCOMPARE(f->count("Anwender"), 3);
        QCOMPARE(f->dialogs()->entries.size(), 0);
        Session::CurrentUser = "Administrator";
    }

    void focusHintsAndLimits() {
        focus(password(), QEvent::FocusIn);
        QCOMPARE(currentStatusText(), QString("Kennwort des Anwenders ..."));
        focus(w->rightBox("ErstellenTermine"), QEvent::FocusIn);
        QVERIFY(currentStatusText().startsWith("Der Anwender darf Termine erstellen"));
        focus(w->rightBox("ErstellenTermine"), QEvent::FocusOut);
        QCOMPARE(currentStatusText(), QString(" "));
        // Typing 35 characters keeps 30, the field's length limit.
        QTest::keyClicks(password(), QString(35, 'x'));
        QCOMPARE(password()->text().size(), 30);
        // Closing the window must reset the status text to a blank, even when other text was set
        // meanwhile.
        SetStatusText("offen");
        w->close();
        QCOMPARE(currentStatusText(), QString(" "));
    }
};

int main(int argc, char** argv) {
    // Widgets need a QApplication, and the test environment is set up before any test runs.
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestAnwender t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_anwender.moc"
