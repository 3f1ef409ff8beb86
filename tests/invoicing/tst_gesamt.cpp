// The invoice statistics per month and year, and the reprint list.
#include "InvoiceTestData.h"
#include "appointments/DateHelpers.h"
#include "data/StoredQueries.h"
#include "invoicing/frmRechnungGesamt.h"
#include "invoicing/frmRechnungsberichtNachdruck.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/InvoiceTotals.h"

#include <QApplication>
#include <QCheckBox>
#include <QPrinter>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
// Collects every column of one row so that whole rows can be compared at once.
QStringList rowTexts(const QTreeWidgetItem* item) {
    QStringList l;
    for (int c = 0; c < item->columnCount(); ++c)
        l << item->text(c);
    return l;
}
// Converts cents to the default locale with two decimals, e.g. 14280 gives "142,80 €" where the
// locale uses a decimal comma, as the expected texts assume.
QString euro(qint64 cents) {
    return QLocale().toString(cents / 100.0, 'f', 2) + " €";
}
} // namespace

class TestGesamt : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Holds whichever window the test opened; `cleanup` deletes it if it still exists.
    QPointer<QWidget> w;
    // Output paths of the printers the factory has made; their count is the number of print jobs.
    QStringList jobs;
    // Holds the PDF jobs and is removed together with the test object.
    QTemporaryDir out;

    QTreeWidget* table(const char* name = "lvTable") const { return w->findChild<QTreeWidget*>(name); }
    QComboBox* combo(const char* name) const { return w->findChild<QComboBox*>(name); }

    // Runs the stored report query for one invoice and totals it as the printed report does,
    // giving the figures the statistics must match.
    InvoiceTotals printedTotals(int nr, int jahr) const {
        const StoredQuery* q = findStoredQuery("qryrptRechnungAnzeigen");
        return computeInvoiceTotals(
            f->db()->query(q->sql, QVariantMap{{"prmRechnungsNr", nr}, {"prmRechnungsJahr", jahr}}),
            "gesamt1");
    }

  private slots:
    // Four invoices dated 2007. Invoice 4 belongs to company 2, so it appears only once that
    // company is chosen.
    void init() {
        f = std::make_unique<Fixture>(true);
        // The name contains an apostrophe, doubled inside the SQL string; the test later selects
        // this company by its name.
        f->exec("INSERT INTO Adressen (AdressenID, Name) VALUES (2, 'Zweitfirma O''Neill')");
        // March: net 100.00 at 19 % and travel costs 20.00.
        addInvoice(*f, {.nr = 1, .jahr = 2007, .status = 20, .monat = 3});
        addPosition(*f, 1, 2007, 1, 1, 100.0, 19.0);
        addTravelCosts(*f, 1, 2007, 20, 1.0);
        // March again, cancelled, two rates (7 % and the standard rate).
        addInvoice(*f, {.nr = 2, .jahr = 2007, .status = 200, .monat = 3});
        addPosition(*f, 2, 2007, 1, 2, 50.0, 7.0);
        addPosition(*f, 2, 2007, 2, 3, 10.0);
        // May, booked in June, without VAT.
        addInvoice(*f, {.nr = 3, .jahr = 2007, .status = 50, .monat = 5, .gebucht = true,
                        .buchungsdatum = "2007-06-10", .mwst = false});
        addPosition(*f, 3, 2007, 1, 4, 25.0);
        // Another company.
        addInvoice(*f, {.nr = 4, .jahr = 2007, .status = 20, .monat = 3, .mandant = 2});
        addPosition(*f, 4, 2007, 1, 1, 999.0);
    }
    void cleanup() {
        // Removes this test's printer factory so that later code does not print through it.
        setPrinterFactory(nullptr);
        delete w;
        f.reset();
    }

    void statisticsByCreationMonth() {
        auto* s = new frmRechnungGesamt;
        w = s;
        s->Aufruf();
        QCOMPARE(w->windowTitle(), QString("Rechnungsauswertung (pro Jahr)"));
        // The window opens on the current year; setting 2007 makes it show the fixture's invoices.
        QCOMPARE(combo("cmbJahr")->currentText(), QString::number(QDate::currentDate().year()));
        QCOMPARE(combo("cmbMandant")->currentIndex(), 0);
        combo("cmbJahr")->setCurrentText("2007");

        // Only invoices 1, 2 and 3 of the first company are shown.
        QCOMPARE(table()->topLevelItemCount(), 3);
        // The edge case of the statistics, now with the standard rate of 19 %.
        QCOMPARE(rowTexts(table()->topLevelItem(0)),
                 QStringList({"März", "1,00", "120,00 €", "142,80 €", "22,80 €", "gedruckt"}));
        // Every issued invoice shows what its printed document shows. Invoice 2 was
        // cancelled without a cancellation invoice (before those were issued): it
        // nets to zero, as an invoice and its cancellation invoice do together.
        const int nrs[] = {1, 2, 3};
        // The cancelled invoice counts zero, although its printed figures are not zero (checked
        // below).
        const int counted[] = {1, 0, 1};
        qint64 net = 0, vat = 0, gross = 0;
        for (int i = 0; i < 3; ++i) {
            const InvoiceTotals t = printedTotals(nrs[i], 2007);
            const QTreeWidgetItem* item = table()->topLevelItem(i);
            QCOMPARE(item->text(2), euro(counted[i] * t.netCents));
            QCOMPARE(item->text(3), euro(counted[i] * t.grossCents));
            QCOMPARE(item->text(4), euro(counted[i] * t.vatCents));
            net += counted[i] * t.netCents;
            vat += counted[i] * t.vatCents;
            gross += counted[i] * t.grossCents;
        }
        QVERIFY(printedTotals(2, 2007).netCents != 0);
        QCOMPARE(table()->topLevelItem(1)->text(5), QString("storno"));
        QCOMPARE(table()->topLevelItem(2)->text(0), QString("Mai"));
        QCOMPARE(table()->topLevelItem(2)->text(4), QString("0,00 €"));
        QCOMPARE(table("lvTableGesamt")->topLevelItemCount(), 1);
        // The second column adds the rows' 1,00 and 4,00; the cancelled invoice adds nothing.
        QCOMPARE(rowTexts(table("lvTableGesamt")->topLevelItem(0)),
                 QStringList({"Jahres-Bilanz:", "5,00", euro(net), euro(gross), euro(vat)}));
    }

    // A credit note is money the business owes: it reduces the revenue of its
    // month and of the year, on both sortings.
    void creditNotesReduceRevenue_data() {
        QTest::addColumn<bool>("byBooking");
        QTest::newRow("by creation") << false;
        QTest::newRow("by booking") << true;
    }
    // Invoice 5 is a credit note created and booked in June: 2 × 15.00 = 30.00 net, 5.70 VAT and
    // 35.70 gross, each shown negative.
    void creditNotesReduceRevenue() {
        QFETCH(bool, byBooking);
        addInvoice(*f, {.nr = 5, .jahr = 2007, .status = 50, .monat = 6, .gebucht = true,
                        .buchungsdatum = "2007-06-20", .gutschrift = true});
        addPosition(*f, 5, 2007, 1, 2, 15.0, 19.0); // 30.00 net, 5.70 VAT
        auto* s = new frmRechnungGesamt;
        w = s;
        s->Aufruf();
        combo("cmbJahr")->setCurrentText("2007");
        if (byBooking)
            w->findChild<QRadioButton*>("optSortiert_1")->click();
        QTreeWidgetItem* credit = nullptr;
        // The credit note's row is the one whose net column starts with a minus sign.
        for (int i = 0; i < table()->topLevelItemCount(); ++i)
            if (table()->topLevelItem(i)->text(2).startsWith('-'))
                credit = table()->topLevelItem(i);
        QVERIFY(credit);
        QCOMPARE(rowTexts(credit),
                 QStringList({"Juni", "-2,00", "-30,00 €", "-35,70 €", "-5,70 €", "gebucht"}));
        // The year: the invoices' printed figures less the credit note's.
        const InvoiceTotals c = printedTotals(5, 2007);
        qint64 net = -c.netCents, vat = -c.vatCents, gross = -c.grossCents;
        // Sorted by booking, only the booked invoice 3 counts, giving 4 − 2 = 2,00. Sorted by
        // creation, invoices 1 and 3 count, giving 1 + 4 − 2 = 3,00; the cancelled invoice 2 nets
        // to zero.
        for (int nr : byBooking ? QList<int>{3} : QList<int>{1, 3}) {
            const InvoiceTotals t = printedTotals(nr, 2007);
            net += t.netCents;
            vat += t.vatCents;
            gross += t.grossCents;
        }
        QCOMPARE(rowTexts(table("lvTableGesamt")->topLevelItem(0)),
                 QStringList({"Jahres-Bilanz:", byBooking ? "2,00" : "3,00", euro(net),
                              euro(gross), euro(vat)}));
    }

    void statisticsByBookingAndCompany() {
        auto* s = new frmRechnungGesamt;
        w = s;
        s->Aufruf();
        combo("cmbJahr")->setCurrentText("2007");
        // Sorted by booking, only invoice 3 remains, filed under June, its booking month, not May,
        // when it was created.
        w->findChild<QRadioButton*>("optSortiert_1")->click();
        QCOMPARE(table()->topLevelItemCount(), 1);
        QCOMPARE(rowTexts(table()->topLevelItem(0)),
                 QStringList({"Juni", "4,00", "100,00 €", "100,00 €", "0,00 €", "gebucht"}));

        w->findChild<QRadioButton*>("optSortiert_0")->click();
        combo("cmbMandant")->setCurrentIndex(combo("cmbMandant")->findText("Zweitfirma O'Neill"));
        QCOMPARE(table()->topLevelItemCount(), 1);
        QCOMPARE(table()->topLevelItem(0)->text(2), QString("999,00 €"));

        // A typed year that is no number shows nothing.
        combo("cmbJahr")->setCurrentText("20x7");
        QCOMPARE(table()->topLevelItemCount(), 0);
        QCOMPARE(table("lvTableGesamt")->topLevelItemCount(), 0);
        // An invalid year raises no message either.
        QVERIFY(f->dialogs()->entries.isEmpty());
    }

    void reprintList_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QStringList>("rows");
        // Each expected row joins the shown columns with "|", leaving out the customer's name.
        const QString demo = "Malerbetrieb Beispiel GmbH";
        QTest::newRow("invoices of March 2024")
            << demo << "März" << false
            << QStringList({"2|3|" + QDate(2024, 3, 5).toString("dd.MM.yyyy") +
                                "|X||||gedruckt",
                            "3|7|" + QDate(2024, 3, 18).toString("dd.MM.yyyy") +
                                "|||||erfasst"});
        QTest::newRow("credit notes of March 2024")
            << demo << "März" << true
            << QStringList({"4|1|" + QDate(2024, 3, 20).toString("dd.MM.yyyy") +
                            "|X|||X|gedruckt"});
        QTest::newRow("booked invoice of February 2024")
            << demo << "Februar" << false
            << QStringList({"1|1|" + QDate(2024, 2, 12).toString("dd.MM.yyyy") +
                            "|X|X|" + QDate(2024, 3, 4).toString("dd.MM.yyyy") +
                            "||gebucht"});
        // With no company chosen the list stays empty.
        QTest::newRow("no company chosen") << "" << "März" << false << QStringList();
    }
    void reprintList() {
        QFETCH(QString, company);
        QFETCH(QString, month);
        QFETCH(bool, credit);
        QFETCH(QStringList, rows);
        auto* r = new frmRechnungsberichtNachdruck;
        w = r;
        r->Aufruf();
        // No company is preselected; the month starts at the current one.
        QCOMPARE(combo("cmbMandant")->currentIndex(), -1);
        QCOMPARE(combo("cmbMonat")->currentText(), MonatsName(QDate::currentDate().month()));
        QCOMPARE(table()->headerItem()->text(3), QString("Rechnungsdatum"));
        combo("cmbMandant")->setCurrentIndex(combo("cmbMandant")->findText(company));
        combo("cmbJahr")->setCurrentIndex(combo("cmbJahr")->findText("2024"));
        combo("cmbMonat")->setCurrentIndex(combo("cmbMonat")->findText(month));
        w->findChild<QRadioButton*>(credit ? "optArt_1" : "optArt_0")->click();
        // Choosing does not refill by itself.
        QCOMPARE(table()->topLevelItemCount(), 0);
        w->findChild<QPushButton*>("cmdAktualisieren")->click();
        QStringList shown;
        for (int i = 0; i < table()->topLevelItemCount(); ++i) {
            QStringList cols = rowTexts(table()->topLevelItem(i));
            // Column 2 holds the customer's name, which comes from the demo data.
            cols.removeAt(2); // the customer's name is the demo data's
            shown << cols.join('|');
        }
        QCOMPARE(shown, rows);
    }

    void reprinting_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<int>("printJobs");
        QTest::newRow("print invoice") << "Drucken" << false << 1;
        QTest::newRow("print credit note") << "Drucken" << true << 1;
        QTest::newRow("preview") << "Vorschau" << false << 0;
    }
    void reprinting() {
        QFETCH(QString, function);
        QFETCH(bool, credit);
        QFETCH(int, printJobs);
        // Each printer the code requests writes a PDF into the temporary directory and records its
        // path, so the test can count jobs and check that each has content.
        setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            jobs << out.filePath(QString("job%1.pdf").arg(jobs.size()));
            p->setOutputFileName(jobs.last());
            return p;
        });
        // Cleared because all data rows share this member.
        jobs.clear();
        // Concatenates each invoice's state, printed flag and booked flag, to show that reprinting
        // changes none of them.
        const QString states = "SELECT group_concat(Verarbeitungsstatus || GedrucktJN || GebuchtJN) "
                               "FROM RechnungsKopf";
        const QString before = f->scalar(states).toString();
        auto* r = new frmRechnungsberichtNachdruck;
        w = r;
        r->Aufruf();
        combo("cmbMandant")->setCurrentIndex(0);
        combo("cmbJahr")->setCurrentIndex(combo("cmbJahr")->findText("2024"));
        combo("cmbMonat")->setCurrentIndex(combo("cmbMonat")->findText("März"));
        w->findChild<QRadioButton*>(credit ? "optArt_1" : "optArt_0")->click();
        w->findChild<QCheckBox*>("chkKopie")->setChecked(true);
        w->findChild<QPushButton*>("cmdAktualisieren")->click();

        // Without a chosen row.
        runFunction(w, "cmbFunktion", "cmdAusfuehren", function);
        QCOMPARE(f->dialogs()->texts(),
                 QStringList({"Bitte wählen Sie die Rechnung aus, die Sie Nachdrucken möchten"}));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        QVERIFY(jobs.isEmpty());

        f->dialogs()->clear();
        table()->setCurrentItem(table()->topLevelItem(0));
        runFunction(w, "cmbFunktion", "cmdAusfuehren", function);
        // Printing makes one job; the preview makes none.
        QCOMPARE(jobs.size(), printJobs);
        for (const QString& job : jobs)
            QVERIFY(QFileInfo(job).size() > 0);
        QCOMPARE(f->scalar(states).toString(), before);
        QCOMPARE(f->count("Logbuch"), 0);
        // Closes preview windows left open by "Vorschau" so that they do not outlive the test.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QPrintPreviewDialog"))
                top->close();
    }
};

// The application object must exist before the test environment is set up and the slots run.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestGesamt t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_gesamt.moc"
