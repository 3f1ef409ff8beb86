// The invoice's legal data in the windows where a user looks for it: the
// editor's header and positions, the service selection, company data and
// payment terms.
#include "RechnungTestData.h"
#include "data/Session.h"
#include "invoicing/frmAuswahl.h"
#include "masterdata/InvoiceTextTarget.h"
#include "masterdata/frmFirmenInfo.h"
#include "masterdata/frmKunden.h"
#include "masterdata/frmZahlungsbedingungen.h"

#include <QListWidget>
#include <QRadioButton>

using namespace zrv;
using namespace zrv::test;

// Every test function and data row runs between init and cleanup, so each gets a fresh fixture
// with the customer types set there. The editor held in d.w is deleted by cleanup; other windows
// are deleted by their test.
class TestRechnungsAngaben : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    EditorDriver d;

    // Builds an editor and starts it in the given mode. When InvoiceTextTarget::current() then
    // yields an frmRechnung, d.w is switched to that one, so later lookups and cleanup's delete
    // act on the window current() reports.
    void open(const QString& mode) {
        d.w = new frmRechnung;
        d.w->Aufruf(mode);
        if (auto* now = dynamic_cast<frmRechnung*>(InvoiceTextTarget::current()))
            d.w = now;
    }
    // All dialog texts the fixture recorded during the test. Tests compare the whole list, so an
    // extra message fails them as surely as a missing one.
    QStringList messages() const { return f->dialogs()->texts(); }
    // The columns of the first row as text, "|" between them; null reads "NULL".
    QString row(const QString& sql) const {
        QStringList out;
        // rows.value(0) yields an invalid QVariant when the query finds no row, and its toList()
        // is empty. The result is then an empty string, which the tests use to prove that nothing
        // was stored.
        for (const QVariant& v : f->db()->query(sql).rows.value(0).toList())
            out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return out.join(u'|');
    }
    // Always reads invoice number 1, the number the tests expect a new invoice in the fixture to
    // get. cols is pasted into the SQL as it stands.
    QString header(const QString& cols) const {
        return row("SELECT " + cols + " FROM RechnungsKopf WHERE RechnungsNr = 1");
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        f = std::make_unique<Fixture>();
        addOffice(*f);
        // Customer 1 becomes a business customer (0) and every other customer private (1).
        // newInvoiceProposesAndStores relies on this and expects the retention note only for
        // customer 2.
        f->exec("UPDATE Kunden SET PrivatkundeJN = CASE KundenNr WHEN 1 THEN 0 ELSE 1 END");
        Session::IsAdmin = true;
    }
    void cleanup() {
        delete d.w;
        // Lets events still queued for the deleted window run while the fixture still exists.
        QApplication::processEvents();
        f.reset();
    }

    // A new invoice proposes today as the date of service and the retention note
    // for a private customer; both are stored with the header.
    void newInvoiceProposesAndStores_data() {
        QTest::addColumn<QString>("kunde");
        QTest::addColumn<int>("aufbewahrung");
        // kunde is the customer number given to the header. aufbewahrung is both the expected
        // state of the retention box and the stored AufbewahrungJN.
        QTest::newRow("business customer") << "1" << 0;
        QTest::newRow("private customer") << "2" << 1;
    }
    void newInvoiceProposesAndStores() {
        QFETCH(QString, kunde);
        QFETCH(int, aufbewahrung);
        open("Erstellen");
        d.header(kunde);
        // The proposal is shown as dd.MM.yyyy, while the stored header below is expected to hold
        // the same day in ISO form.
        QCOMPARE(d.c<QLineEdit>("txtLeistungsdatum")->text(),
                 QDate::currentDate().toString("dd.MM.yyyy"));
        QCOMPARE(d.c<QCheckBox>("chkAufbewahrung")->isChecked(), aufbewahrung == 1);
        d.c<QLineEdit>("txtLeistungBis")->setText("31.12.2099");
        d.c<QLineEdit>("txtBestellReferenz")->setText("Ihr Auftrag 4711 vom 1. März");
        d.c<QComboBox>("cmbEinheit")->setCurrentText("Std.");
        d.c<QCheckBox>("chkLohn")->setChecked(true);
        d.position("3", "45", "Malerarbeiten");
        // Expected: Leistungsdatum is today in ISO form and LeistungBis is converted from the
        // typed form to ISO. The reference is stored verbatim with its umlaut, Rechnungsdatum is
        // still NULL, AufbewahrungJN comes from the data row, and SteuerschuldnerJN is 0 because §
        // 13b was not ticked.
        QCOMPARE(header("Leistungsdatum, LeistungBis, BestellReferenz, Rechnungsdatum, "
                        "AufbewahrungJN, SteuerschuldnerJN"),
                 QStringLiteral("%1|2099-12-31|Ihr Auftrag 4711 vom 1. März|NULL|%2|0")
                     .arg(QDate::currentDate().toString(Qt::ISODate))
                     .arg(aufbewahrung));
        // Only the unit text was set, so the code HUR is supplied by the program. LohnJN 1 comes
        // from the ticked labour box.
        QCOMPARE(row("SELECT Einheit, EinheitCode, LohnJN FROM RechnungsPositionen"),
                 QString("Std.|HUR|1"));
        // The entry row starts again with the usual unit.
        QCOMPARE(d.c<QComboBox>("cmbEinheit")->currentText(), QString("Stück"));
        QVERIFY(!d.c<QCheckBox>("chkLohn")->isChecked());
    }

    void wrongDatesAreRefused_data() {
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("message");
        // The first row's date fits the dd.MM.yyyy pattern but names a day that February lacks, so
        // only a real date check can refuse it.
        QTest::newRow("not a date") << "31.02.2026" << "" << "Bitte geben Sie ein gültiges Datum "
                                                            "ein (TT.MM.JJJJ)!";
        QTest::newRow("period backwards") << "10.03.2026" << "09.03.2026"
                                          << "Der Leistungszeitraum endet vor seinem Beginn!";
    }
    void wrongDatesAreRefused() {
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, message);
        open("Erstellen");
        d.header();
        d.c<QLineEdit>("txtLeistungsdatum")->setText(von);
        d.c<QLineEdit>("txtLeistungBis")->setText(bis);
        // reAus is read before the refused position and compared after it, so the attempt must
        // leave that value as it was.
        const int before = reAus(*f);
        d.position("1", "10", "Vorab");
        // Exactly one message is expected; a second warning would also fail this comparison.
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(f->count("RechnungsKopf"), 0);
        QCOMPARE(reAus(*f), before);
    }

    // Ticking § 13b takes the VAT off; "Ändern" stores the flag.
    void reverseChargeChangesWithTheHeader() {
        open("Erstellen");
        d.header();
        d.position("1", "10", "Vorab");
        // click() emits clicked as well as toggled, as a user's click would, so handlers connected
        // to either signal run.
        d.c<QCheckBox>("chkSteuerschuldner")->click();
        QVERIFY(!d.eig(3)->isChecked());
        d.run("Ändern");
        QCOMPARE(header("SteuerschuldnerJN, MwStJN"), QString("1|0"));
        // Shown again from the list of changeable invoices.
        delete d.w;
        open("Bearbeiten");
        // The § 13b box and the service date are read back in a fresh window, so only stored
        // values can satisfy these checks.
        QVERIFY(d.c<QCheckBox>("chkSteuerschuldner")->isChecked());
        QCOMPARE(d.c<QLineEdit>("txtLeistungsdatum")->text(),
                 QDate::currentDate().toString("dd.MM.yyyy"));
    }

    // Unit and labour mark travel from the catalogue through the selection.
    void catalogueHandsOverUnitAndLabour() {
        // Only catalogue entry '6' gets a unit, a code and a labour mark, and the test expects it
        // back as 'Spachteln'. 'Gerüst' gets none, so the two rows show that the values come from
        // the catalogue.
        f->exec("UPDATE Teilleistungen SET Einheit = 'm²', EinheitCode = 'MTK', LohnJN = 1 "
                "WHERE TeilleistungsID = '6'");
        open("Erstellen");
        d.header();
        // Lives on the stack and is destroyed at the end of the test, before cleanup deletes the
        // editor it was given. A destroyed QObject leaves its parent's child list, so nothing is
        // deleted twice.
        frmAuswahl a(d.w, d.w);
        double menge = 0;
        a.FuelleListe(2, menge, QString(), "300");
        // Queued before the click, because the message box is shown during it.
        f->dialogs()->answers << QMessageBox::Ok;
        a.findChild<QPushButton*>("cmdOk")->click();
        const QString sql = "SELECT Taetigkeit, Einheit, EinheitCode, LohnJN FROM "
                            "RechnungsPositionen WHERE Taetigkeit = ?";
        // An entry without unit data is stored with NULL unit and code and with LohnJN 0.
        QCOMPARE(row(QString(sql).replace("?", "'Gerüst'")), QString("Gerüst|NULL|NULL|0"));
        QCOMPARE(row(QString(sql).replace("?", "'Spachteln'")), QString("Spachteln|m²|MTK|1"));
    }

    void companyIbanChecked_data() {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("bic");
        QTest::addColumn<QString>("ustId");
        QTest::addColumn<QString>("stored");
        // An empty stored marks a row that must be refused: a warning appears, and IBAN, BIC and
        // VAT id all stay NULL. The accepted row is typed in lower case with blanks and must be
        // stored compact and upper-cased.
        QTest::newRow("valid, grouped") << "de89 3704 0044 0532 0130 00" << "cobadeffxxx"
                                        << "DE123456789" << "DE89370400440532013000";
        // Differs from the valid IBAN only in its last digit, so the refusal rests on the IBAN
        // check alone.
        QTest::newRow("broken IBAN") << "DE89 3704 0044 0532 0130 01" << "" << "" << "";
        QTest::newRow("broken BIC") << "DE89370400440532013000" << "COBA1" << "" << "";
        QTest::newRow("broken VAT id") << "" << "" << "DE12345678" << "";
    }
    void companyIbanChecked() {
        QFETCH(QString, iban);
        QFETCH(QString, bic);
        QFETCH(QString, ustId);
        QFETCH(QString, stored);
        // Fills the other fields of company 1 and adds the Branchen and BLZ rows its values point
        // to. The data rows then differ only in the checked fields.
        f->exec("UPDATE Adressen SET AnredeID = 3, Strasse = 'Weg 1', plz = '50667', "
                "Ort = 'Köln', BranchenID = 1, Konto = '1' WHERE AdressenID = 1");
        f->exec("INSERT INTO Branchen (BranchenID, Bezeichnung) VALUES (1, 'Maler')");
        f->exec("INSERT INTO BLZ (BLZ, Name) VALUES (37040044, 'Commerzbank')");
        f->exec("UPDATE Adressen SET BLZ = '37040044' WHERE AdressenID = 1");
        // QPointer turns null if the window deletes itself, so the delete at the end does no harm
        // either way.
        QPointer<frmFirmenInfo> w = new frmFirmenInfo;
        w->Aufruf("Bearbeiten");
        w->findChild<QLineEdit*>("txtIBAN")->setText(iban);
        w->findChild<QLineEdit*>("txtBIC")->setText(bic);
        w->findChild<QLineEdit*>("txtUStIdNr")->setText(ustId);
        auto* list = w->findChild<QComboBox*>("cmbFunktion");
        list->setCurrentIndex(list->findText("Bearbeiten"));
        w->findChild<QPushButton*>("cmdAusfuehren")->click();
        const QString saved = row("SELECT IBAN, BIC, UStIdNr FROM Adressen WHERE AdressenID = 1");
        if (stored.isEmpty()) {
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
            QCOMPARE(saved, QString("NULL|NULL|NULL"));
        } else {
            QCOMPARE(messages(), QStringList{"Mandant geändert / erfasst!"});
            // stored holds only the IBAN. BIC and VAT id are compared only in the accepted row,
            // which is the only row that types them.
            QCOMPARE(saved, stored + "|COBADEFFXXX|DE123456789");
        }
        delete w;
    }

    // The IBAN computed from bank code and account is only offered.
    void ibanSuggestionNeedsConfirmation_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");
        // answer is queued for the question that offers the computed IBAN. shown is what the IBAN
        // field must then hold, which is empty when the offer is declined.
        QTest::newRow("taken over") << int(QMessageBox::Yes) << "DE89 3704 0044 0532 0130 00";
        QTest::newRow("declined") << int(QMessageBox::No) << "";
    }
    void ibanSuggestionNeedsConfirmation() {
        QFETCH(int, answer);
        QFETCH(QString, shown);
        f->exec("INSERT INTO BLZ (BLZ, Name) VALUES (37040044, 'Commerzbank')");
        // The bank code and account from which the suggestion is computed.
        f->exec("UPDATE Adressen SET BLZ = '37040044', Konto = '532013000' WHERE AdressenID = 1");
        QPointer<frmFirmenInfo> w = new frmFirmenInfo;
        w->Aufruf("Bearbeiten");
        f->dialogs()->answers << QMessageBox::StandardButton(answer);
        w->findChild<QPushButton*>("cmdIBANVorschlag")->click();
        QVERIFY(f->dialogs()->last()->text.contains("DE89 3704 0044 0532 0130 00"));
        QCOMPARE(w->findChild<QLineEdit*>("txtIBAN")->text(), shown);
        // Neither answer writes to the database, because the suggestion only fills the field. A
        // NULL IBAN reads as an empty string here.
        QVERIFY(f->scalar("SELECT IBAN FROM Adressen WHERE AdressenID = 1").toString().isEmpty());
        delete w;
    }

    // The customer's VAT id is checked against its country's pattern and stored
    // compact; private or business is stored with it.
    void customerInvoiceData_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // stored joins UStIdNr, PrivatkundeJN and LeitwegID. The typed id must come back without
        // blanks and upper-cased, with 0 taken from the business option.
        QTest::newRow("German, with blanks") << "de 811 111 111" << "DE811111111|0|05315-12345-85";
        QTest::newRow("Austrian") << "ATU12345678" << "ATU12345678|0|05315-12345-85";
        QTest::newRow("German, one digit short") << "DE81111111" << "";
    }
    void customerInvoiceData() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        f->exec("UPDATE Kunden SET Telefon = '0221 1' WHERE KundenNr = 1");
        auto* k = new frmKunden;
        k->Aufruf();
        // The same button starts editing and, clicked again after the fields are set, saves.
        k->findChild<QPushButton*>("cmdbearbeiten")->click();
        k->findChild<QRadioButton*>("optGeschaeftskunde")->setChecked(true);
        k->findChild<QLineEdit*>("txtUStIdNr")->setText(typed);
        k->findChild<QLineEdit*>("txtLeitwegID")->setText("05315-12345-85");
        k->findChild<QPushButton*>("cmdbearbeiten")->click();
        const QString saved =
            row("SELECT UStIdNr, PrivatkundeJN, LeitwegID FROM Kunden WHERE KundenNr = 1");
        if (stored.isEmpty()) {
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
            // PrivatkundeJN is already 0 from init, so the refusal leaves it at 0 while the id and
            // the Leitweg-ID stay NULL.
            QCOMPARE(saved, QString("NULL|0|NULL"));
        } else {
            QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
            QCOMPARE(saved, stored);
            // The field is rewritten to the compact form that was stored. section('|', 0, 0) takes
            // the first column.
            QCOMPARE(k->findChild<QLineEdit*>("txtUStIdNr")->text(), stored.section('|', 0, 0));
        }
        delete k;
    }

    // The format a customer's invoices go out in follows the customer type until
    // the user chooses one; a private customer gets no e-invoice.
    void customerInvoiceFormat_data() {
        QTest::addColumn<bool>("privat");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("business, XRechnung UBL") << false << "XRechnung-UBL" << "XRechnung-UBL";
        QTest::newRow("business, as suggested") << false << "" << "ZUGFeRD";
        QTest::newRow("private, as suggested") << true << "" << "Papier";
        QTest::newRow("private refused an e-invoice") << true << "ZUGFeRD" << "";
    }
    void customerInvoiceFormat() {
        QFETCH(bool, privat);
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        // The customer starts as the other type, so that the choice of type counts.
        f->exec(QString("UPDATE Kunden SET Telefon = '0221 1', PrivatkundeJN = %1 "
                        "WHERE KundenNr = 1")
                    .arg(privat ? 0 : 1));
        auto* k = new frmKunden;
        k->Aufruf();
        auto* format = k->findChild<QComboBox*>("cboRechnungsFormat");
        // Before editing, the suggestion follows the starting type. For privat true the customer
        // starts as business and shows ZUGFeRD; for privat false it starts private and shows
        // Papier.
        QCOMPARE(format->currentData().toString(), QString(privat ? "ZUGFeRD" : "Papier"));
        k->findChild<QPushButton*>("cmdbearbeiten")->click();
        k->findChild<QRadioButton*>(privat ? "optPrivatkunde" : "optGeschaeftskunde")
            ->setChecked(true);
        // findData looks the format up by item data, not by text. Rows without a choice keep
        // whatever the type switch proposed, so 'business, as suggested' passes only if switching
        // from private moves the proposal from Papier to ZUGFeRD.
        if (!chosen.isEmpty())
            format->setCurrentIndex(format->findData(chosen));
        k->findChild<QPushButton*>("cmdbearbeiten")->click();
        const QVariant saved = f->scalar("SELECT RechnungsFormat FROM Kunden WHERE KundenNr = 1");
        if (stored.isEmpty()) {
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
            QVERIFY(f->dialogs()->last()->text.contains("Privatkunden"));
            // The value is NULL rather than an empty string, because the refused format is never
            // written.
            QVERIFY(saved.isNull());
        } else {
            QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
            QCOMPARE(saved.toString(), stored);
        }
        delete k;
    }

    void paymentTermDays_data() {
        QTest::addColumn<QString>("skonto2");
        QTest::addColumn<QString>("tage2");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << "1,5" << "20" << "30" << "";
        QTest::newRow("second rate without days")
            << "1,5" << "" << "30" << "Für ein Skonto muss angegeben werden, wie viele Tage es gilt!";
        // 40 discount days against 30 net days.
        QTest::newRow("discount longer than the due date")
            << "1,5" << "40" << "30"
            << "Eine Skontofrist kann nicht länger sein als das Zahlungsziel (Netto Tage)!";
    }
    void paymentTermDays() {
        QFETCH(QString, skonto2);
        QFETCH(QString, tage2);
        QFETCH(QString, netto);
        QFETCH(QString, message);
        // The office's terms were written without their number range.
        f->exec("UPDATE NummernKreise SET Wert = 2 WHERE Schluessel = 'Zahlungsbedingung'");
        QPointer<frmZahlungsbedingungen> w = new frmZahlungsbedingungen;
        w->Aufruf("Erstellen");
        const auto box = [&](int i) {
            return w->findChild<QLineEdit*>(QString("txtZahlungsb_%1").arg(i));
        };
        // The text begins with '10 Tage 3 %', which the LIKE below matches. The trailing % there
        // is the LIKE wildcard, so whatever follows matches too.
        box(1)->setText("10 Tage 3 %, 20 Tage 1,5 %, 30 Tage netto");
        box(2)->setText("10");
        box(3)->setText("3");
        box(4)->setText(skonto2);
        box(6)->setText(tage2);
        box(7)->setText(netto);
        auto* list = w->findChild<QComboBox*>("cmbFunktion");
        list->setCurrentIndex(list->findText("Hinzufügen"));
        w->findChild<QPushButton*>("cmdAusfuehren")->click();
        const QString saved = row("SELECT Skontotage, Skonto2, Skonto2Tage, Nettotage FROM "
                                  "Zahlungsbedingungen WHERE Zahlungsbedingung LIKE '10 Tage 3 %'");
        if (message.isEmpty()) {
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join('\n')));
            // Skontotage comes from box 2, Skonto2 from box 4 (read back with a decimal point),
            // Skonto2Tage from box 6 and Nettotage from box 7.
            QCOMPARE(saved, QString("10|1.5|20|30"));
        } else {
            QCOMPARE(messages(), QStringList{message});
            QCOMPARE(saved, QString());
        }
        delete w;
    }
};

QTEST_MAIN(TestRechnungsAngaben)
#include "tst_rechnungsangaben.moc"
