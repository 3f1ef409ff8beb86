/*
 * Drives the company-data window frmFirmenInfo through its widgets as a user would, and checks
 * what it shows as well as what ends up in the Adressen and NummernKreise tables. Each test opens
 * a new window with Aufruf in mode "Erstellen" or "Bearbeiten" and fills fields found by object
 * name. It then picks the function in cmbFunktion and clicks cmdAusfuehren through run. Message
 * boxes are recorded by the fixture's dialog recorder instead of being shown, so messages()
 * returns their texts in order, and queued answers or file names take the place of the user's
 * choices. Each test function gets its own fixture and window from init and cleanup.
 */
#include "Fixture.h"
#include "data/Session.h"
#include "masterdata/frmFirmenInfo.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestFirmenInfo : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Guarded pointer: it turns null when the window deletes itself, and deleting a null QPointer
    // does nothing. open overwrites it without deleting the previous window, so a test that opens
    // twice deletes the first window itself, as logo does.
    QPointer<frmFirmenInfo> w;

    // The mode decides the start state: "Erstellen" starts with empty fields and "Bearbeiten"
    // loads the first stored company.
    void open(const QString& mode) {
        w = new frmFirmenInfo;
        w->Aufruf(mode);
    }
    // Fields are named txt_N. The tests rely on 1 name, 2 street, 3 region, 12 bank name
    // (read-only, filled from the bank code), 14 account and 15 tax number.
    QLineEdit* txt(int i) const { return w->findChild<QLineEdit*>(QString("txt_%1").arg(i)); }
    QComboBox* cmb(const QString& name) const { return w->findChild<QComboBox*>(name); }
    QPushButton* btn(const QString& name) const { return w->findChild<QPushButton*>(name); }
    QLabel* label(const QString& name) const { return w->findChild<QLabel*>(name); }
    QStringList messages() const { return f->dialogs()->texts(); }
    // Selects the function by its visible text, then clicks Ausführen. An unknown text makes
    // findText return -1, which clears the selection rather than failing here.
    void run(const QString& function) {
        cmb("cmbFunktion")->setCurrentIndex(cmb("cmbFunktion")->findText(function));
        btn("cmdAusfuehren")->click();
    }
    // Sends a synthetic focus-out so the window's handling for leaving a PLZ or Ort box runs
    // without moving real keyboard focus.
    void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    // setCurrentIndex does not emit activated, because Qt sends that signal only for user
    // interaction. It is emitted by hand, and the tests depend on it to fill the bank name in
    // txt(12).
    void chooseBank(const QString& code) {
        QComboBox* blz = cmb("cmbBlz");
        blz->setCurrentIndex(blz->findText(code));
        emit blz->activated(blz->currentIndex());
    }
    // Fills every field a new company needs. The apostrophes and umlauts in the name and street
    // check that these characters reach the table unchanged.
    void fillNew() {
        cmb("cmbAnrede")->setCurrentText("Gesellschaft");
        cmb("cmbBranche")->setCurrentText("Trockenbau");
        txt(1)->setText("O'Brien & Söhne GmbH");
        txt(2)->setText("Rock'n'Roll-Weg 1");
        cmb("cmbPLZ")->setEditText("53111");
        cmb("cmbORT")->setEditText("Bonn");
        txt(14)->setText("0815");
        chooseBank("99030000");
    }
    // Reads one company row in a fixed column order; the tests index 2 for the name, 6 for BLZ and
    // 8 for UStNr. An unknown id gives an empty list, because value(0) on no rows yields an
    // invalid QVariant.
    QVariantList mandant(int id) const {
        return f->db()
            ->query("SELECT AnredeID, BranchenID, Name, Strasse, plz, Ort, BLZ, Konto, UStNr, "
                    "Internet, logo FROM Adressen WHERE AdressenID = ?",
                    {id})
            .rows.value(0)
            .toList();
    }

  private slots:
    void init() { f = std::make_unique<Fixture>(true); }
    // The window is deleted before the fixture so it never outlives the data it was opened on.
    void cleanup() {
        delete w;
        f.reset();
    }

    // "Bearbeiten" shows the first seeded company with its lookups resolved to texts. cmbFunktion
    // holds two entries with the mode at index 1 and cmdAusfuehren starts disabled, so run must
    // select the function before it clicks.
    void showsFirstCompany() {
        open("Bearbeiten");
        QCOMPARE(w->windowTitle(), QString("Mandantenverwaltung"));
        QCOMPARE(w->findChild<QLineEdit*>("txtMandant")->text(), QString("1"));
        QCOMPARE(cmb("cmbAnrede")->currentText(), QString("Firma"));
        QCOMPARE(cmb("cmbBranche")->currentText(), QString("Maler und Lackierer"));
        QCOMPARE(txt(1)->text(), QString("Malerbetrieb Beispiel GmbH"));
        QCOMPARE(cmb("cmbPLZ")->currentText(), QString("50667"));
        QCOMPARE(cmb("cmbORT")->currentText(), QString("Köln"));
        QCOMPARE(cmb("cmbBlz")->currentText(), QString("99010000"));
        QCOMPARE(txt(12)->text(), QString("Beispielbank Köln AG"));
        QVERIFY(txt(12)->isReadOnly());
        QCOMPARE(txt(15)->text(), QString("215/5712/3456"));
        QCOMPARE(label("lblLogo")->text(), QString("Datei und Pfadangabe"));
        QVERIFY(btn("cmdNav_2")->isVisible() && !btn("cmdNav_0")->isEnabled());
        QCOMPARE(cmb("cmbFunktion")->count(), 2);
        QCOMPARE(cmb("cmbFunktion")->itemText(1), QString("Bearbeiten"));
        QVERIFY(!btn("cmdAusfuehren")->isEnabled());
        QVERIFY(messages().isEmpty());
    }

    void createCompany() {
        Session::CurrentUser = "O'Neill";
        // The company number comes from the "Mandant" number range: if the range holds N, the new
        // row must get id N+1 and the range must end at N+1.
        const int next =
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Mandant'").toInt() + 1;
        open("Erstellen");
        QVERIFY(!btn("cmdNav_0")->isVisible() && !btn("cmdNav_3")->isVisible());
        for (int i : {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 14, 15})
            QVERIFY2(txt(i)->text().isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(cmb("cmbAnrede")->currentIndex(), -1);
        QCOMPARE(cmb("cmbPLZ")->currentText(), QString("50667")); // kept
        QCOMPARE(cmb("cmbFunktion")->itemText(1), QString("Erstellen"));
        fillNew();
        // The bank name was filled by chooseBank inside fillNew, not typed.
        QCOMPARE(txt(12)->text(), QString("Volksbank Musterstadt eG"));
        run("Erstellen");
        QCOMPARE(messages(), QStringList{"Mandant geändert / erfasst!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        // The lookup ids are read from the tables instead of being hard-coded, so the test follows
        // the seed data.
        const int gesellschaft = f->scalar("SELECT AnredeID FROM Anreden WHERE Anrede = "
                                           "'Gesellschaft'").toInt();
        const int trockenbau = f->scalar("SELECT BranchenID FROM Branchen WHERE Bezeichnung = "
                                         "'Trockenbau'").toInt();
        // The three untouched fields (UStNr, Internet, logo) come back as empty strings, not as
        // null.
        QCOMPARE(mandant(next),
                 (QVariantList{gesellschaft, trockenbau, "O'Brien & Söhne GmbH",
                               "Rock'n'Roll-Weg 1", "53111", "Bonn", "99030000", "0815", "", "",
                               ""}));
        QCOMPARE(w->findChild<QLineEdit*>("txtMandant")->text(), QString::number(next));
        QCOMPARE(txt(1)->text(), QString("O'Brien & Söhne GmbH"));
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Mandant'").toInt(),
                 next);
    }

    // Once created, the Mandant is shown in mode "Bearbeiten": a second
    // "Ausführen" changes it and never creates it again.
    void createdCompanyIsThenChanged() {
        const int before = f->count("Adressen");
        const int next =
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Mandant'").toInt() + 1;
        open("Erstellen");
        fillNew();
        run("Erstellen");
        QCOMPARE(cmb("cmbFunktion")->itemText(1), QString("Bearbeiten"));
        QCOMPARE(cmb("cmbFunktion")->currentText(), QString("Bearbeiten"));
        QVERIFY(btn("cmdNav_0")->isVisibleTo(w));
        QCOMPARE(w->findChild<QLineEdit*>("txtMandant")->text(), QString::number(next));
        // The function is already "Bearbeiten", so a plain click suffices. The first click saves
        // the unchanged record and the second saves the region, which with the create makes three
        // identical messages.
        btn("cmdAusfuehren")->click();
        txt(3)->setText("NRW");
        btn("cmdAusfuehren")->click();
        QCOMPARE(messages(), QStringList(3, "Mandant geändert / erfasst!"));
        // One row more and an unchanged range prove that neither later click inserted again.
        QCOMPARE(f->count("Adressen"), before + 1);
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Mandant'").toInt(),
                 next);
        QCOMPARE(f->scalar("SELECT Region FROM Adressen WHERE AdressenID = ?", {next}).toString(),
                 QString("NRW"));
        // Company 1 stays as it was, so the update hit the new id and not the first record.
        QCOMPARE(f->scalar("SELECT Name FROM Adressen WHERE AdressenID = 1").toString(),
                 QString("Malerbetrieb Beispiel GmbH"));
    }

    // Each row empties exactly one required field, so the expected message always counts one
    // field.
    void requiredFields_data() {
        QTest::addColumn<QString>("emptied");
        QTest::newRow("bank name") << "bank";
        QTest::newRow("name") << "name";
        QTest::newRow("salutation") << "anrede";
        QTest::newRow("account") << "konto";
    }
    void requiredFields() {
        QFETCH(QString, emptied);
        const int before = f->count("Adressen");
        open("Erstellen");
        fillNew();
        if (emptied == "bank")
            cmb("cmbBlz")->setCurrentIndex(-1);
        else if (emptied == "name")
            txt(1)->clear();
        else if (emptied == "anrede")
            cmb("cmbAnrede")->setCurrentIndex(-1);
        else
            txt(14)->clear();
        // Clearing the bank code must clear the read-only bank name as well.
        if (emptied == "bank")
            QVERIFY(txt(12)->text().isEmpty());
        run("Erstellen");
        QCOMPARE(messages(), QStringList{"Sie haben 1 Feld(er) nicht mit Daten gefüllt.\r\nBitte "
                                         "tragen Sie dort Wert(e) ein, damit die Verarbeitung "
                                         "fortgeführt werden kann."});
        // A refused save writes no row.
        QCOMPARE(f->count("Adressen"), before);
    }

    // An unchanged row count proves that the save updated company 1. The cleared tax number is
    // stored as an empty string.
    void changeCompany() {
        open("Bearbeiten");
        txt(1)->setText("Maler O'Brien GmbH");
        txt(15)->clear();
        chooseBank("99020000");
        QCOMPARE(txt(12)->text(), QString("Musterkasse Rhein-Erft"));
        const int before = f->count("Adressen");
        run("Bearbeiten");
        QCOMPARE(messages(), QStringList{"Mandant geändert / erfasst!"});
        QCOMPARE(f->count("Adressen"), before);
        const QVariantList row = mandant(1);
        QCOMPARE(row.value(2), QVariant("Maler O'Brien GmbH"));
        QCOMPARE(row.value(6), QVariant("99020000"));
        QCOMPARE(row.value(8), QVariant(""));
    }

    // Rebuilds the fixture without sample data and inserts only the lookup rows needed to fill the
    // form. Saving in "Bearbeiten" with no company loaded must give the single prompt to enter
    // master data and write nothing.
    void changeWithoutCompany() {
        f.reset();
        f = std::make_unique<Fixture>(false);
        f->exec("INSERT INTO Branchen (BranchenID, Bezeichnung) VALUES (1, 'Bau')");
        f->exec("INSERT INTO BLZ (BLZ, Name) VALUES (99010000, 'Bank')");
        open("Bearbeiten");
        QVERIFY(w->findChild<QLineEdit*>("txtMandant")->text().isEmpty());
        cmb("cmbBranche")->setCurrentIndex(0);
        txt(1)->setText("A");
        txt(2)->setText("B");
        cmb("cmbPLZ")->setEditText("1");
        cmb("cmbORT")->setEditText("C");
        txt(14)->setText("1");
        chooseBank("99010000");
        run("Bearbeiten");
        QCOMPARE(messages(), QStringList{"Bitte pflegen Sie Ihre Stammdaten!"});
        QCOMPARE(f->count("Adressen"), 0);
    }

    // Adds a second company whose AnredeID 1 shows as "Herr" and whose bank code shows its bank
    // name. Navigation must stop at the ends without a message.
    void navigation() {
        f->exec("INSERT INTO Adressen (AdressenID, AnredeID, BranchenID, Name, plz, Ort, BLZ) "
                "VALUES (2, 1, 2, 'Zweiter Mandant', '53111', 'Bonn', '99020000')");
        open("Bearbeiten");
        btn("cmdNav_2")->click();
        QCOMPARE(txt(1)->text(), QString("Zweiter Mandant"));
        QCOMPARE(cmb("cmbAnrede")->currentText(), QString("Herr"));
        QCOMPARE(txt(12)->text(), QString("Musterkasse Rhein-Erft"));
        // Stepping past the end stays on the last company and disables the way on.
        btn("cmdNav_2")->click();
        QCOMPARE(txt(1)->text(), QString("Zweiter Mandant"));
        QVERIFY(!btn("cmdNav_2")->isEnabled() && !btn("cmdNav_3")->isEnabled());
        btn("cmdNav_0")->click();
        QCOMPARE(txt(1)->text(), QString("Malerbetrieb Beispiel GmbH"));
        QVERIFY(!btn("cmdNav_1")->isEnabled() && btn("cmdNav_3")->isEnabled());
        QVERIFY(messages().isEmpty());
    }

    // The path contains a space and an apostrophe. Choosing a file shows the path and the picture
    // at once, but the table keeps "" until the save runs. After the file is removed and the
    // window reopened, the stored path is still shown with an empty picture. The last Durchsuchen
    // has no queued answer, which acts as a cancelled dialog.
    void logo() {
        const QString path = f->folder() + "/Logo O'Brien.bmp";
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(path));
        open("Bearbeiten");
        f->dialogs()->fileAnswers.enqueue(path);
        btn("cmdDurchsuchen")->click();
        QCOMPARE(label("lblLogo")->text(), path);
        QVERIFY(!label("PicLogo")->pixmap().isNull());
        QCOMPARE(f->scalar("SELECT logo FROM Adressen WHERE AdressenID = 1"), QVariant(""));
        run("Bearbeiten");
        QCOMPARE(f->scalar("SELECT logo FROM Adressen WHERE AdressenID = 1"), QVariant(path));
        // A file that went away: the path stays, the picture is empty.
        QVERIFY(QFile::remove(path));
        delete w;
        open("Bearbeiten");
        QCOMPARE(label("lblLogo")->text(), path);
        QVERIFY(label("PicLogo")->pixmap().isNull());
        // Cancelling the file choice changes nothing.
        btn("cmdDurchsuchen")->click();
        QCOMPARE(label("lblLogo")->text(), path);
    }

    // The picture box shows the logo in its proportions, from PNG, JPEG or BMP.
    void logoKeepsItsProportions_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("PNG") << "png";
        QTest::newRow("JPEG") << "jpg";
        QTest::newRow("BMP") << "bmp";
    }
    void logoKeepsItsProportions() {
        QFETCH(QString, suffix);
        const QString path = f->folder() + "/Logo breit." + suffix;
        // deviceIndependentSize divides by the pixmap's device pixel ratio, so the four-to-one
        // ratio is checked in logical pixels, to within 0.1. The shown width must also fit inside
        // the label.
        QImage picture(400, 100, QImage::Format_RGB32); // four to one
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(path));
        open("Bearbeiten");
        f->dialogs()->fileAnswers.enqueue(path);
        btn("cmdDurchsuchen")->click();
        QVERIFY(messages().isEmpty());
        QCOMPARE(label("lblLogo")->text(), path);
        const QSizeF shown = label("PicLogo")->pixmap().deviceIndependentSize();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(qAbs(shown.width() / shown.height() - 4.0) < 0.1,
                 qPrintable(QString("%1 x %2").arg(shown.width()).arg(shown.height())));
        QVERIFY(shown.width() <= label("PicLogo")->width());
    }

    // A text file with a .png suffix must be refused by content, not by name. The label keeps its
    // default text.
    void fileThatIsNoPictureIsRefused() {
        const QString path = f->folder() + "/kein Bild.png";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("das ist Text");
        file.close();
        open("Bearbeiten");
        f->dialogs()->fileAnswers.enqueue(path);
        btn("cmdDurchsuchen")->click();
        QCOMPARE(messages(), QStringList{"Die Datei kann nicht als Bild gelesen werden.\r\nBitte "
                                         "wählen Sie ein Logo im Format PNG, JPEG oder BMP."});
        QCOMPARE(label("lblLogo")->text(), QString("Datei und Pfadangabe"));
    }

    // Columns: the typed code and place, the box that is left, and the expected code and place. An
    // unknown code leaves the place alone, and a place only finds a code when the code box is
    // empty.
    void postalCodeAndPlace_data() {
        QTest::addColumn<QString>("plz");
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("plzAfter");
        QTest::addColumn<QString>("ortAfter");
        QTest::newRow("known code replaces place") << "53111" << "Köln" << "plz" << "53111"
                                                   << "Bonn";
        QTest::newRow("unknown code keeps place") << "99999" << "Köln" << "plz" << "99999"
                                                  << "Köln";
        QTest::newRow("place with code keeps code") << "50667" << "Neuss" << "ort" << "50667"
                                                    << "Neuss";
        QTest::newRow("place without code finds code") << "" << "Neuss" << "ort" << "41460"
                                                       << "Neuss";
    }
    void postalCodeAndPlace() {
        QFETCH(QString, plz);
        QFETCH(QString, ort);
        QFETCH(QString, left);
        QFETCH(QString, plzAfter);
        QFETCH(QString, ortAfter);
        open("Bearbeiten");
        cmb("cmbPLZ")->setEditText(plz);
        cmb("cmbORT")->setEditText(ort);
        leave(cmb(left == "plz" ? "cmbPLZ" : "cmbORT"));
        QCOMPARE(cmb("cmbPLZ")->currentText(), plzAfter);
        QCOMPARE(cmb("cmbORT")->currentText(), ortAfter);
    }

    // cmdEinlesen fills the code list with one entry per PLZ row and the place list with each
    // distinct place once. The typed code stays and its place is looked up.
    void einlesen() {
        open("Bearbeiten");
        cmb("cmbPLZ")->setEditText("50226");
        btn("cmdEinlesen")->click();
        QCOMPARE(cmb("cmbPLZ")->count(), f->count("PLZ"));
        QCOMPARE(cmb("cmbORT")->count(),
                 f->scalar("SELECT COUNT(DISTINCT Ort) FROM PLZ").toInt());
        QCOMPARE(cmb("cmbPLZ")->currentText(), QString("50226"));
        QCOMPARE(cmb("cmbORT")->currentText(), QString("Köln"));
    }

    // Both menu entries must be registered. Opening "Erstellen" after "Bearbeiten" reuses the same
    // window and switches its mode, which hides the navigation. Storing it in w lets cleanup
    // delete it.
    void menuEntries() {
        for (const char* entry : {"mLeistungen", "mnuFirmenstammErstellen",
                                  "mnuFirmenstammBearbeiten"})
            QVERIFY2(WindowRegistry::has(entry), entry);
        QVERIFY(WindowRegistry::open("mnuFirmenstammBearbeiten"));
        frmFirmenInfo* opened = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* fi = qobject_cast<frmFirmenInfo*>(t); fi && fi->isVisible())
                opened = fi;
        QVERIFY(opened);
        QVERIFY(opened->findChild<QPushButton*>("cmdNav_2")->isVisible());
        QVERIFY(WindowRegistry::open("mnuFirmenstammErstellen"));
        QVERIFY(!opened->findChild<QPushButton*>("cmdNav_2")->isVisible()); // the same window
        w = opened;
    }
};

// QApplication must exist before any widget. The masterdata windows are registered here so
// menuEntries can open them through WindowRegistry.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    registerMasterdataWindows();
    TestFirmenInfo t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_firmeninfo.moc"
