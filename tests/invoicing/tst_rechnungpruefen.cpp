// The check before an invoice is issued: every missing item blocks with its
// German name, contradictions block, a few things only warn.
#include "../reports/LegalTestData.h"
#include "invoicing/RechnungPruefen.h"

#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// Every test starts from a fresh Fixture holding invoice 17/2026, which passes the check. Each
// data row breaks exactly one thing, so the result must name exactly that item.
class TestRechnungPruefen : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    // Runs RechnungPruefen on invoice 17 of 2026, the one init builds. Pruefergebnis carries
    // fehlend (blocking items), warnungen, ausstellbar() and text().
    Pruefergebnis pruefen() {
        auto db = f->db();
        return RechnungPruefen(*db, 17, 2026);
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        auto db = f->db();
        addLegalOffice(db);
        // A complete invoice to a business customer: 10 h x 48 at 19 % = 571,20 gross.
        InvoiceRow inv;
        inv.kunde = 2;
        addInvoice(db, inv);
        addUnitPosition(db, 17, 2026, 1, 10, 48, "Montage", 19.0, "Std.", true);
        // The date of service is 2026-12-03. The period row sets the end to 2026-12-01, two days
        // before it, to trigger the end-before-start item.
        setLegal(db, 17, 2026, "2026-12-03");
    }
    void cleanup() { f.reset(); }

    // A complete invoice gives no missing items, no warnings and an empty text.
    void completeInvoicePasses() {
        const Pruefergebnis p = pruefen();
        QVERIFY2(p.ausstellbar(), qPrintable(p.text()));
        QCOMPARE(p.warnungen, QStringList());
        QCOMPARE(p.text(), QString());
    }

    void missingItemBlocks_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("missing");
        // Each change is run through execScript, so a row may hold several statements separated by
        // ";".
        QTest::newRow("company name") << "UPDATE Adressen SET Name = ''"
                                      << "Name des Mandanten (leistender Unternehmer)";
        QTest::newRow("company address")
            << "UPDATE Adressen SET plz = ''"
            << "Vollständige Anschrift des Mandanten (Straße, PLZ, Ort)";
        // A single space counts as an empty name.
        QTest::newRow("customer name") << "UPDATE Kunden SET Name = ' ' WHERE KundenNr = 2"
                                       << "Name des Kunden (Leistungsempfänger)";
        QTest::newRow("customer address")
            << "UPDATE Kunden SET Strasse = '' WHERE KundenNr = 2"
            << "Vollständige Anschrift des Kunden (Straße, PLZ, Ort)";
        QTest::newRow("tax number and VAT id")
            << "UPDATE Adressen SET UStNr = '', UStIdNr = ''"
            << "Steuernummer oder USt-IdNr. des Mandanten";
        QTest::newRow("date of service") << "UPDATE RechnungsKopf SET Leistungsdatum = NULL"
                                         << "Leistungsdatum oder Leistungszeitraum";
        QTest::newRow("period ends before it begins")
            << "UPDATE RechnungsKopf SET LeistungBis = '2026-12-01'"
            << "Leistungszeitraum: das Ende liegt vor dem Beginn";
        QTest::newRow("kind of service") << "UPDATE RechnungsPositionen SET Taetigkeit = ''"
                                         << "Position 1: Art der Leistung (Tätigkeit)";
        QTest::newRow("quantity") << "UPDATE RechnungsPositionen SET AnzahlStunden = 0"
                                  << "Position 1: Menge";
        // With no positions only the overall item is reported, not a per-position one.
        QTest::newRow("no positions") << "DELETE FROM RechnungsPositionen"
                                      << "Mindestens eine Rechnungsposition";
        QTest::newRow("discount without days")
            << "UPDATE Zahlungsbedingungen SET Skontotage = 0"
            << "Zahlungsbedingung: Frist (Tage) für 2 % Skonto";
        QTest::newRow("no VAT without a reason")
            << "UPDATE RechnungsKopf SET MwStJN = 0"
            << "Grund für die Rechnung ohne Umsatzsteuer: Kleinunternehmer (§ 19 UStG, beim "
               "Mandanten) oder Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG, an "
               "der Rechnung)";
        QTest::newRow("§ 19 with VAT")
            << "UPDATE Adressen SET KleinunternehmerJN = 1"
            << "Kleinunternehmer (§ 19 UStG): die Rechnung darf keine Umsatzsteuer ausweisen "
               "(Eigenschaft „MwSt“ abwählen)";
        QTest::newRow("§ 13b with VAT")
            << "UPDATE RechnungsKopf SET SteuerschuldnerJN = 1"
            << "Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG): die Rechnung darf "
               "keine Umsatzsteuer ausweisen (Eigenschaft „MwSt“ abwählen)";
        // MwStJN = 0 keeps the VAT contradiction from firing too, so only the private-customer
        // item remains.
        QTest::newRow("§ 13b for a private customer")
            << "UPDATE RechnungsKopf SET SteuerschuldnerJN = 1, MwStJN = 0, KundenNr = 1"
            << "§ 13b UStG setzt einen Geschäftskunden voraus; der Kunde ist als Privatkunde "
               "erfasst";
        // Both flags are set and VAT is off, so only the small-business conflict is left.
        QTest::newRow("§ 13b by a small business")
            << "UPDATE Adressen SET KleinunternehmerJN = 1; UPDATE RechnungsKopf SET "
               "SteuerschuldnerJN = 1, MwStJN = 0"
            << "§ 13b UStG gilt nicht für Kleinunternehmer (§ 19 UStG)";
    }
    // Not issuable, exactly one missing item, and the text opens with the heading and lists the
    // item on its own line after "– ".
    void missingItemBlocks() {
        QFETCH(QString, change);
        QFETCH(QString, missing);
        f->db()->execScript(change);
        const Pruefergebnis p = pruefen();
        QVERIFY(!p.ausstellbar());
        QVERIFY2(p.fehlend.contains(missing), qPrintable(p.fehlend.join('\n')));
        QCOMPARE(p.fehlend.size(), 1);
        QVERIFY(p.text().startsWith("Die Rechnung kann so nicht ausgestellt werden."));
        QVERIFY(p.text().contains("\n– " + missing));
    }

    // Each row triggers one warning while the invoice stays issuable, and the text starts with
    // "Bitte beachten:".
    void warningsDoNotBlock_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("warning");
        QTest::newRow("§ 13b without the customer's VAT id")
            << "UPDATE Kunden SET UStIdNr = '' WHERE KundenNr = 2; UPDATE RechnungsKopf SET "
               "SteuerschuldnerJN = 1, MwStJN = 0"
            << "Für § 13b UStG ist die USt-IdNr. des Kunden nicht erfasst; sie wird dann nicht "
               "gedruckt";
        // KundenNr 1 is the private customer, which brings up the retention-note warning.
        QTest::newRow("private customer without the retention note")
            << "UPDATE RechnungsKopf SET KundenNr = 1"
            << "Der Hinweis auf die Aufbewahrungspflicht (§ 14 Abs. 4 Nr. 9 UStG) ist "
               "abgeschaltet; das ist nur richtig, wenn die Leistung nicht mit einem "
               "Grundstück zusammenhängt";
        QTest::newRow("GmbH without register entry")
            << "UPDATE Adressen SET Registernummer = ''"
            << "Für eine GmbH gehören Geschäftsführer, Sitz, Registergericht und "
               "Registernummer auf die Rechnung";
    }
    void warningsDoNotBlock() {
        QFETCH(QString, change);
        QFETCH(QString, warning);
        f->db()->execScript(change);
        const Pruefergebnis p = pruefen();
        QVERIFY2(p.ausstellbar(), qPrintable(p.text()));
        QCOMPARE(p.warnungen, QStringList{warning});
        QVERIFY(p.text().startsWith("Bitte beachten:"));
    }

    // Up to 250 € gross (§ 33 UStDV) neither the customer, nor the tax number,
    // nor the date of service is needed; a § 13b invoice needs them at any amount.
    void smallInvoice_data() {
        // One position of 10 units, at the given unit price, with customer name, street, tax
        // numbers and date of service all cleared.
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("reverseCharge");
        QTest::addColumn<int>("missing");
        // 210,08 + 19 % = 250,00 exactly
        QTest::newRow("250,00 € gross") << 21.008 << false << 0;
        // 10 × 21.0092 = 210.092 net, × 1.19 = 250.01 gross, just over the limit, so all four
        // cleared items are missing again.
        QTest::newRow("250,01 € gross") << 21.0092 << false << 4;
        // 10 × 20 = 200 is under the limit, but § 13b still needs all four items.
        QTest::newRow("§ 13b, small") << 20.0 << true << 4;
    }
    void smallInvoice() {
        QFETCH(double, price);
        QFETCH(bool, reverseCharge);
        QFETCH(int, missing);
        auto db = f->db();
        // Sets the price of every position; init created only one.
        db->exec("UPDATE RechnungsPositionen SET Stundenlohn = ?", {price});
        // Clears exactly the four items the small-invoice rule waives: customer name, customer
        // address, tax number and date of service.
        db->execScript("UPDATE Kunden SET Name = '', Strasse = '' WHERE KundenNr = 2; "
                       "UPDATE Adressen SET UStNr = '', UStIdNr = ''; "
                       "UPDATE RechnungsKopf SET Leistungsdatum = NULL");
        if (reverseCharge)
            db->exec("UPDATE RechnungsKopf SET SteuerschuldnerJN = 1, MwStJN = 0");
        const Pruefergebnis p = pruefen();
        QCOMPARE(p.fehlend.size(), missing);
        QCOMPARE(p.ausstellbar(), missing == 0);
    }

    // An invoice number that does not exist yields one item naming year and number.
    void unknownInvoice() {
        auto db = f->db();
        const Pruefergebnis p = RechnungPruefen(*db, 99, 2026);
        QCOMPARE(p.fehlend, QStringList{"Die Rechnung 2026-99 gibt es nicht."});
    }
};

// Generates main() for TestRechnungPruefen.
QTEST_MAIN(TestRechnungPruefen)
#include "tst_rechnungpruefen.moc"
