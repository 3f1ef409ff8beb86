/*
 * Checks that the invoice editor's totals, printing and travel costs match the database. The
 * expected overview label is built from the views qryRechnungsSummen and qryRechnungsMwSt,
 * formatted with the current QLocale, so the window is compared with the database rather than with
 * fixed amounts. transfer() adds lines from a Vorgang through frmAuswahl. printFreezes sends print
 * jobs to PDF files through setPrinterFactory, and cleanup resets that factory to nullptr.
 */
#include "RechnungTestData.h"
#include "data/Session.h"
#include "invoicing/frmAuswahl.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>
#include <QTreeWidget>

using namespace zrv;
using namespace zrv::test;

// An invoice with catalogue and typed lines, several rates, discounts and
// travel costs: the editor's overview shows what the data file's sums give.
class TestRechnungSummen : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    EditorDriver d;

    // Two decimals in the default locale, as the label shows them; in a German locale 12.3 becomes
    // "12,30".
    static QString amount(double v) { return QLocale().toString(v, 'f', 2); }

    // Opens the selection dialog over the editor, fills it with the lines of the given Vorgang and
    // confirms with cmdOk. einzel false clicks ChkEinzel before confirming. Ok is queued before
    // the click because the confirmation box takes the next recorded answer.
    void transfer(const QString& vorgangsNr, bool einzel) {
        frmAuswahl auswahl(d.w, d.w);
        double menge = 0;
        auswahl.FuelleListe(2, menge, QString(), vorgangsNr);
        if (!einzel)
            auswahl.findChild<QCheckBox*>("ChkEinzel")->click();
        f->dialogs()->answers << QMessageBox::Ok;
        auswahl.findChild<QPushButton*>("cmdOk")->click();
        QCOMPARE(f->dialogs()->last()->text,
                 QString("Die Positionen wurden der Rechnung zugefügt!"));
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        f = std::make_unique<Fixture>();
        addOffice(*f);
    }
    void cleanup() {
        // The factory's lambda in printFreezes captures that test's locals by reference, so it
        // must be reset before they go out of scope for later tests.
        setPrinterFactory(nullptr);
        delete d.w;
        f.reset();
    }

    void totalsAsDocument_data() {
        QTest::addColumn<bool>("mwst");
        QTest::newRow("with VAT") << true;
        QTest::newRow("without VAT") << false;
    }
    void totalsAsDocument() {
        QFETCH(bool, mwst);
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        d.header("2");
        // The "without VAT" row clears property 3, so MwStJN is 0.
        if (!mwst)
            d.eig(3)->click();
        // Property 0 makes the travel-cost tab available.
        d.eig(0)->click();
        d.position("1,5", "45,99", "Arbeitsstunden", "3"); // standard rate
        transfer("100", true);                             // three lines at 7 %
        transfer("300", false);                            // one line at 19 %
        d.position("3", "12,35", "Kleinmaterial");
        // 1 typed + 3 from Vorgang 100 + 1 from Vorgang 300 + 1 typed = 6 positions.
        QCOMPARE(f->count("RechnungsPositionen"), 6);
        const int nr = d.nr().toInt(), jahr = d.jahr();
        const auto rates = f->db()->query("SELECT Position, MwSt, Rabatt, Stundenlohn FROM "
                                          "RechnungsPositionen ORDER BY Position");
        QVERIFY(rates.value(0, "MwSt").isNull());
        // Catalogue lines carry their rate; with VAT switched off it is stored as 0. Typed lines
        // keep NULL.
        QCOMPARE(rates.value(1, "MwSt").toDouble(), mwst ? 7.0 : 0.0);
        QCOMPARE(rates.value(1, "Rabatt").toDouble(), 10.0);
        QCOMPARE(rates.value(1, "Stundenlohn").toDouble(), 100.0); // list price kept
        // Row 4 is the single line from Vorgang 300.
        QCOMPARE(rates.value(4, "MwSt").toDouble(), mwst ? 19.0 : 0.0);
        QCOMPARE(rates.value(5, "Position").toInt(), 6);

        d.tabs()->setCurrentIndex(2);
        // Decimal commas are used, as in German input.
        d.c<QLineEdit>("txtFahrkosten_0")->setText("2");
        d.c<QLineEdit>("txtFahrkosten_1")->setText("0,35");
        d.c<QLineEdit>("txtFahrkosten_2")->setText("23,5");
        d.c<QPlainTextEdit>("txtFahrkosten_3")->setPlainText("Anfahrt Köln");
        // Enabled because the invoice already has a number; travelCostsDeleted shows it disabled
        // before.
        QVERIFY(d.button("cmdHinzufuegen")->isEnabled());
        d.button("cmdHinzufuegen")->click();
        QCOMPARE(f->dialogs()->last()->text, QString("Fahrtkosten hinzugefügt / geändert!"));
        QCOMPARE(f->scalar("SELECT FahrtkostenJN FROM RechnungsKopf").toInt(), 1);

        d.tabs()->setCurrentIndex(3);
        QCOMPARE(d.c<QTreeWidget>("lvTable")->topLevelItemCount(), 6);
        const auto sums =
            f->db()->query("SELECT Vorsteuer, Fahrkosten, MwStBetrag, Brutto, AnzahlStunden FROM "
                           "qryRechnungsSummen WHERE RechnungsNr = ? AND RechnungsJahr = ?",
                           {nr, jahr});
        // Label lines in order: net sum, travel costs, one line per VAT rate, then the gross
        // Betrag.
        QStringList expected{"EUR: " + amount(sums.value(0, "Vorsteuer").toDouble()) + " €",
                             "Fahrtkosten: " + amount(sums.value(0, "Fahrkosten").toDouble()) +
                                 " €"};
        const auto vat = f->db()->query("SELECT MwStSatz, MwStBetrag FROM qryRechnungsMwSt WHERE "
                                        "RechnungsNr = ? AND RechnungsJahr = ? AND MwStSatz > 0 "
                                        "ORDER BY MwStSatz DESC",
                                        {nr, jahr});
        // Only rates above zero are listed, highest first; without VAT there are none.
        QCOMPARE(vat.size(), mwst ? 2 : 0);
        for (int i = 0; i < vat.size(); ++i)
            expected << QString("MwSt %1 %:   %2 €")
                            .arg(vat.value(i, "MwStSatz").toInt())
                            .arg(amount(vat.value(i, "MwStBetrag").toDouble()));
        // Without VAT a single zero line stands in place of the rate lines.
        if (!mwst)
            expected << "MwSt:   0.00 €";
        expected << "Betrag: " + amount(sums.value(0, "Brutto").toDouble()) + " €";
        QCOMPARE(d.c<QLabel>("lblSumme")->text().split('\n'), expected);
        QCOMPARE(d.c<QLabel>("lblStunden")->text(),
                 "Gesamt-Menge: " + QLocale().toString(sums.value(0, "AnzahlStunden").toDouble()));
        // Without VAT, gross must equal net plus travel costs.
        if (!mwst)
            QCOMPARE(sums.value(0, "Brutto").toDouble(),
                     sums.value(0, "Vorsteuer").toDouble() +
                         sums.value(0, "Fahrkosten").toDouble());
    }

    // Each print job goes to job1.pdf, job2.pdf, … in a temporary directory, and jobs counts them.
    void printFreezes() {
        QTemporaryDir out;
        int jobs = 0;
        setPrinterFactory([&] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(out.filePath(QString("job%1.pdf").arg(++jobs)));
            return p;
        });
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        d.header("1");
        d.c<QPlainTextEdit>("txtBemerkungen")->setPlainText("vor dem Druck");
        d.position("2", "40", "Arbeit");
        QCOMPARE(f->scalar("SELECT Bemerkung FROM RechnungsKopf").toString(),
                 QString("vor dem Druck"));
        d.run("Vorschau"); // the preview changes nothing
        QCOMPARE(f->scalar("SELECT Verarbeitungsstatus FROM RechnungsKopf").toInt(), 10);
        // The preview dialog is closed so that it does not stay open during the later "Drucken".
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QPrintPreviewDialog"))
                top->close();
        d.run("Drucken");
        QCOMPARE(jobs, 1);
        QVERIFY(QFileInfo(out.filePath("job1.pdf")).size() > 0);
        const auto h = f->db()->query("SELECT Verarbeitungsstatus, GedrucktJN, Bemerkung FROM "
                                      "RechnungsKopf");
        // Printing sets status 20 and GedrucktJN, and clears the stored Bemerkung.
        QCOMPARE(h.value(0, "Verarbeitungsstatus").toInt(), 20);
        QCOMPARE(h.value(0, "GedrucktJN").toInt(), 1);
        QCOMPARE(h.value(0, "Bemerkung").toString(), QString());
        // The window keeps showing the remark but takes no more positions.
        QCOMPARE(d.c<QPlainTextEdit>("txtBemerkungen")->toPlainText(), QString("vor dem Druck"));
        // After printing, new and delete are disabled, so no positions can be added or removed.
        QVERIFY(!d.button("cmdNew")->isEnabled());
        QVERIFY(!d.button("cmdDelete")->isEnabled());
    }

    // Travel costs can be added only once an invoice number exists. Deleting them resets
    // FahrtkostenJN, unchecks property 0, hides tab 2 and empties the fields.
    void travelCostsDeleted() {
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        d.header("1");
        d.eig(0)->click();
        d.tabs()->setCurrentIndex(2);
        d.c<QLineEdit>("txtFahrkosten_0")->setText("1");
        d.c<QLineEdit>("txtFahrkosten_1")->setText("0,3");
        d.c<QLineEdit>("txtFahrkosten_2")->setText("10");
        QVERIFY(!d.button("cmdHinzufuegen")->isEnabled()); // no number yet
        d.tabs()->setCurrentIndex(1);
        d.position("1", "10", "Arbeit");
        d.tabs()->setCurrentIndex(2);
        d.c<QLineEdit>("txtFahrkosten_2")->setText("12");
        // Once the first position has drawn a number, editing a field leaves the add button
        // enabled.
        QVERIFY(d.button("cmdHinzufuegen")->isEnabled());
        d.button("cmdHinzufuegen")->click();
        QCOMPARE(f->count("Fahrkosten"), 1);
        d.button("cmdFahrtkostenDelete")->click();
        QCOMPARE(f->dialogs()->last()->text, QString("Fahrtkosten gelöscht..."));
        QCOMPARE(f->count("Fahrkosten"), 0);
        QCOMPARE(f->scalar("SELECT FahrtkostenJN FROM RechnungsKopf").toInt(), 0);
        QVERIFY(!d.eig(0)->isChecked());
        QVERIFY(!d.tabs()->isTabVisible(2));
        QVERIFY(d.c<QLineEdit>("txtFahrkosten_0")->text().isEmpty());
    }
};

// Generates main() for TestRechnungSummen.
QTEST_MAIN(TestRechnungSummen)
#include "tst_rechnung_summen.moc"
