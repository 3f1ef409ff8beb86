// A craftsman's office day through the main window: every window is opened
// from the menu and driven through its controls, the data file is checked
// afterwards.
#include "../invoicing/InvoiceTestData.h"
#include "../invoicing/RechnungTestData.h"
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "app/frmMDI.h"
#include "appointments/DateHelpers.h"
#include "data/Session.h"
#include "invoicing/frmAuswahl.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRadioButton>
#include <QTreeWidget>

using namespace zrv;
using namespace zrv::test;

namespace {
// What opening a window over empty tables may say.
const QStringList kEmptyTableMessages{
    "Bitte pflegen Sie Ihre Stammdaten!",
    "Bitte pflegen Sie ihre Stammdaten!", // the catalogue's own wording
    "Keine bestehenden Rechnungen vorhanden. Bitte Nummer eingeben!"};

// Formats with the default QLocale and always two decimals, matching how the summary label prints
// sums; under a German locale 10.8 becomes "10,80".
QString amount(double v) {
    return QLocale().toString(v, 'f', 2);
}
// Looks a descendant up by object name and stops the whole run with qFatal if it is absent or if w
// is null, so callers can dereference the result without checking.
template <class T = QWidget> T* child(QWidget* w, const QString& name) {
    T* found = w ? w->findChild<T*>(name) : nullptr;
    if (!found)
        qFatal("control %s missing", qPrintable(name));
    return found;
}
// Chooses an entry by exact, case-sensitive text. If the entry is absent, the failure message
// lists every item in the box. QVERIFY2 only returns from pick, not from the calling test.
void pick(QWidget* w, const QString& combo, const QString& text) {
    auto* box = child<QComboBox>(w, combo);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(combo + ": " + text + " not in " + items(box).join('|')));
    // setCurrentIndex alone raises only currentIndexChanged, so activated is emitted by hand to
    // reach handlers that react to a user's choice.
    box->setCurrentIndex(i);
    emit box->activated(i);
}
} // namespace

// Drives the main window as a user would. Each test gets a new fixture and main window from init,
// and cleanup removes them. Printed output goes as PDF files into out, and jobs counts them.
class TestOfficeDay : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Declared after f, so on destruction the window goes before the fixture, the same order
    // cleanup uses.
    std::unique_ptr<frmMDI> mdi;
    QTemporaryDir out;
    // Gets one path for each printer the factory creates, so its size is the number of print jobs
    // so far.
    QStringList jobs;

    // The windows of that class inside the MDI area.
    QList<QWidget*> inArea(const char* className) const {
        // inherits also matches subclasses and needs the namespaced class name, e.g.
        // "zrv::frmRechnung".
        QList<QWidget*> found;
        for (QMdiSubWindow* sub : mdi->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->inherits(className))
                found << sub->widget();
        return found;
    }
    // Triggers the menu action with that object name and returns the one window of the class now
    // in the area. If there are zero or several, it only warns: it returns the first one or
    // nullptr, and the caller's QVERIFY decides.
    template <class W> W* open(const QString& entry, const char* className) {
        QAction* a = mdi->menuEntry(entry);
        if (!a)
            qFatal("menu entry %s missing", qPrintable(entry));
        a->trigger();
        // Lets queued work from the trigger finish before the area is searched.
        QApplication::processEvents();
        const QList<QWidget*> found = inArea(className);
        if (found.size() != 1)
            qWarning("%s: %lld windows of %s", qPrintable(entry), qint64(found.size()), className);
        return found.isEmpty() ? nullptr : static_cast<W*>(found.first());
    }
    // Names of the main menu's entries that run something (no submenus).
    QStringList entryNames() const {
        // Collects leaf actions depth first, in menu order, so submenus are flattened. Separators
        // and actions without an object name are left out, because menuEntry looks entries up by
        // name.
        QStringList names;
        // Held in a std::function so the lambda can call itself for nested submenus.
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu())
                    walk(a->menu());
                else if (!a->isSeparator() && !a->objectName().isEmpty() && a->menu() == nullptr)
                    names << a->objectName();
            }
        };
        // Only menu bar actions that carry a menu are walked; a plain action placed straight on
        // the bar is not collected.
        for (QAction* a : mdi->menuBar()->actions())
            if (a->menu())
                walk(a->menu());
        return names;
    }
    // Closes whatever modal window an entry opens, noting its class.
    QStringList closeModals(const std::function<void()>& action) {
        QStringList seen;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                seen << m->metaObject()->className();
                if (auto* dlg = qobject_cast<QDialog*>(m))
                    dlg->reject();
                m->close();
            }
        });
        // The timer is started before action() and stopped before returning, so it cannot fire
        // after the captured list has gone out of scope.
        timer.start();
        action();
        timer.stop();
        return seen;
    }
    // Print previews are top-level windows outside the MDI area, so closing the sub windows alone
    // leaves them open.
    void closeAll() {
        mdi->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        closePreviews();
    }
    // The texts collected by the fixture's dialog recorder since its last clear; tests clear it
    // after each step they check.
    QStringList messages() const { return f->dialogs()->texts(); }
    // Tests here expect 10 after creation, 20 after printing, 50 after booking and 200 after
    // cancelling.
    int status(int nr, int jahr) const {
        return f->scalar("SELECT Verarbeitungsstatus FROM RechnungsKopf WHERE RechnungsNr = ? AND "
                         "RechnungsJahr = ?",
                         {nr, jahr})
            .toInt();
    }
    void closePreviews() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QPrintPreviewDialog"))
                top->close();
    }

    int createCustomer(const QString& name);
    void createInvoice(int kunde, int* nr, int* jahr);

  private slots:
    // Every printer a report asks for writes a PDF into the temporary directory. The name is
    // numbered from jobs.size() before appending, so the third printer writes job3.pdf.
    void initTestCase() {
        setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            jobs << out.filePath(QString("job%1.pdf").arg(jobs.size() + 1));
            p->setOutputFileName(jobs.last());
            return p;
        });
    }
    // Removes the factory so no later code writes into the temporary directory.
    void cleanupTestCase() { setPrinterFactory(nullptr); }
    // Each test starts from new data, cleared settings, an empty job list and a new main window.
    void init() {
        f = std::make_unique<Fixture>(true);
        clearSettings();
        Session::ExitConfirmed = 0;
        jobs.clear();
        mdi = std::make_unique<frmMDI>();
        mdi->show();
    }
    // ExitConfirmed is set to 1 before the main window is destroyed; init sets it back to 0.
    // processEvents handles pending deletions before the fixture and its data go away.
    void cleanup() {
        closePreviews();
        Session::ExitConfirmed = 1;
        mdi.reset();
        QApplication::processEvents();
        f.reset();
    }

    // Declared under private slots, so QtTest runs them in this order.
    void customerInvoicePrintDunCancel();
    void headerFooterTextsAfterOtherWindows();
    void lockKeepsTheOpenWork();
    void windowsOpenOnce();
    void everyEntryOnAFreshFile();
};

// Returns the new customer's number, or 0 if the window is missing or the Kunden table did not
// grow by exactly one row. A wrong message only gives a warning.
int TestOfficeDay::createCustomer(const QString& name) {
    auto* w = open<QWidget>("mnuKunden", "zrv::frmKunden");
    if (!w)
        return 0;
    const int before = f->count("Kunden");
    // The first click starts a new record and fills in its number, which is read before saving.
    child<QPushButton>(w, "cmdnew")->click();
    const int nr = child<QLineEdit>(w, "txtKunden_0")->text().toInt();
    child<QLineEdit>(w, "txtKunden_1")->setText(name);
    child<QLineEdit>(w, "txtKunden_3")->setText("Hafenstraße 7");
    child<QLineEdit>(w, "txtKunden_4")->setText("040 123456");
    child<QComboBox>(w, "cmbZahlungsbedingung")->setCurrentText("14 Tage netto");
    child<QComboBox>(w, "cmbZahlungsart")->setCurrentText("Bar");
    // The same button, clicked again with the fields filled, saves; the message check and the row
    // count below confirm it.
    child<QPushButton>(w, "cmdnew")->click();
    if (messages() != QStringList{"Daten erfolgreich gespeichert."})
        qWarning("customer: %s", qPrintable(messages().join('|')));
    f->dialogs()->clear();
    if (f->count("Kunden") != before + 1)
        return 0;
    return nr;
}

// Builds an invoice for a customer whose label must show the name createCustomer used. It returns
// the invoice key through nr and jahr. A failed QVERIFY here only leaves this helper, so the
// caller has to check currentTestFailed.
void TestOfficeDay::createInvoice(int kunde, int* nr, int* jahr) {
    auto* w = open<frmRechnung>("mnuRechnungErstellen", "zrv::frmRechnung");
    QVERIFY(w);
    EditorDriver d{w};
    d.header(QString::number(kunde));
    QVERIFY2(d.c<QLabel>("lblKunde")->text().contains("O'Brien & Söhne GmbH"),
             qPrintable(d.c<QLabel>("lblKunde")->text()));
    d.tabs()->setCurrentIndex(1);

    // Services from the catalogue, through the selection window.
    auto* auswahl = d.c<QComboBox>("cmbAuswahl");
    // Delivers a mouse focus-in to the combo before a choice is made in it.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(auswahl, &in);
    bool shown = false;
    // Registered before the choice, because choosing opens frmAuswahl modally and blocks until the
    // callback closes it.
    whenModal<frmAuswahl>([&](frmAuswahl* a) {
        shown = true;
        auto* list = a->findChild<QListWidget*>("lstAuswahl");
        // Unchecking the second service means one catalogue line fewer is added, which
        // fromCatalogue accounts for.
        if (list->count() > 1)
            list->item(1)->setCheckState(Qt::Unchecked);
        // This answer is used by the confirmation question that appears first in the messages
        // checked below.
        f->dialogs()->answers << QMessageBox::Ok;
        a->findChild<QPushButton*>("cmdOk")->click();
        if (a->isVisible())
            a->reject();
    });
    const int i = auswahl->findText("100");
    QVERIFY(i >= 0);
    auswahl->setCurrentIndex(i);
    emit auswahl->activated(i);
    QVERIFY(shown);
    QCOMPARE(messages().join("|"), QString("Wollen Sie den Vorgang durchführen ?|Die Positionen wurden der Rechnung zugefügt!"));
    f->dialogs()->clear();
    QVERIFY(!d.nr().isEmpty());
    *nr = d.nr().toInt();
    *jahr = d.jahr();
    // The services under VorgangsNr 100 minus the one that was unchecked; with four in the
    // catalogue, three positions are expected.
    const int fromCatalogue = f->count("Teilleistungen", "VorgangsNr = '100'") - 1;
    QCOMPARE(f->count("RechnungsPositionen", "RechnungsNr = ? AND RechnungsJahr = ?", {*nr, *jahr}),
             fromCatalogue);

    // A line typed by hand.
    d.position("2,5", "48,50", "Türzargen ausbessern für O'Brien & Söhne", "5");
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
    QCOMPARE(f->count("RechnungsPositionen", "RechnungsNr = ? AND RechnungsJahr = ?", {*nr, *jahr}),
             fromCatalogue + 1);

    // Travel costs.
    d.eig(0)->click();
    QVERIFY(d.tabs()->isTabVisible(2));
    d.tabs()->setCurrentIndex(2);
    d.c<QLineEdit>("txtFahrkosten_0")->setText("2");
    d.c<QLineEdit>("txtFahrkosten_1")->setText("0,30");
    d.c<QLineEdit>("txtFahrkosten_2")->setText("18");
    d.c<QPlainTextEdit>("txtFahrkosten_3")->setPlainText("Anfahrt Hafenstraße");
    d.button("cmdHinzufuegen")->click();
    QCOMPARE(messages(), QStringList{"Fahrtkosten hinzugefügt / geändert!"});
    f->dialogs()->clear();

    // The overview shows what the data file sums up.
    d.tabs()->setCurrentIndex(3);
    // Only positions appear as rows: catalogue lines plus the one typed by hand. Travel costs show
    // up only in the sums.
    QCOMPARE(d.c<QTreeWidget>("lvTable")->topLevelItemCount(), fromCatalogue + 1);
    const auto sums = f->db()->query("SELECT Vorsteuer, Fahrkosten, Brutto FROM qryRechnungsSummen "
                                     "WHERE RechnungsNr = ? AND RechnungsJahr = ?",
                                     {*nr, *jahr});
    QCOMPARE(sums.size(), 1);
    // The three entered fields multiplied: 2 * 0.30 * 18 = 10.8. QCOMPARE on doubles uses a fuzzy
    // comparison.
    QCOMPARE(sums.value(0, "Fahrkosten").toDouble(), 2 * 0.30 * 18);
    // Each label line must equal a column of qryRechnungsSummen formatted by amount, e.g.
    // "Fahrtkosten: 10,80 €".
    const QStringList lines = d.c<QLabel>("lblSumme")->text().split('\n');
    QCOMPARE(lines.value(0), "EUR: " + amount(sums.value(0, "Vorsteuer").toDouble()) + " €");
    QCOMPARE(lines.value(1), "Fahrtkosten: " + amount(sums.value(0, "Fahrkosten").toDouble()) + " €");
    QCOMPARE(lines.last(), "Betrag: " + amount(sums.value(0, "Brutto").toDouble()) + " €");
}

// Runs one invoice through its life: creation (status 10), printing (20), dunning, statistics, a
// reprint that keeps 20, booking of a demo invoice (50) and cancellation (200). It ends with an
// empty Logbuch.
void TestOfficeDay::customerInvoicePrintDunCancel() {
    const int kunde = createCustomer("O'Brien & Söhne GmbH");
    QVERIFY(kunde > 0);
    QCOMPARE(f->scalar("SELECT Name FROM Kunden WHERE KundenNr = ?", {kunde}).toString(),
             QString("O'Brien & Söhne GmbH"));

    int nr = 0, jahr = 0;
    createInvoice(kunde, &nr, &jahr);
    // Needed because createInvoice's failures do not return from this function.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(status(nr, jahr), 10);

    // Printing freezes the invoice.
    auto* editor = inArea("zrv::frmRechnung").value(0);
    EditorDriver d{static_cast<frmRechnung*>(editor)};
    // Printing must write exactly one non-empty PDF, move the status from 10 to 20 and set
    // GedrucktJN.
    d.run("Drucken");
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
    QCOMPARE(jobs.size(), 1);
    QVERIFY(QFileInfo(jobs.first()).size() > 0);
    QCOMPARE(status(nr, jahr), 20);
    QCOMPARE(f->scalar("SELECT GedrucktJN FROM RechnungsKopf WHERE RechnungsNr = ? AND "
                       "RechnungsJahr = ?",
                       {nr, jahr})
                 .toInt(),
             1);

    // A dunning letter for it.
    const QString key = QString("%1-%2").arg(jahr).arg(nr);
    auto* mahnung = open<QWidget>("mnuMahnungErstellen", "zrv::frmMahnungErstellen");
    QVERIFY(mahnung);
    pick(mahnung, "cmbRechnungsNr", key);
    QCOMPARE(child<QLabel>(mahnung, "lblKunde_0")->text(), QString::number(kunde));
    // Dunning level 1 is what the Mahnvorschlag row must carry as MahnstufenID 1.
    child<QRadioButton>(mahnung, "optMahnstufe_1")->click();
    runFunction(mahnung, "cmbFunktionen", "cmdMahnungErzeugen", "Erzeugen");
    QCOMPARE(messages(), QStringList{"Mahnung wurde erzeugt."});
    f->dialogs()->clear();
    QCOMPARE(f->count("Mahnvorschlag",
                      "RechnungsNr = ? AND RechnungsJahr = ? AND MahnstufenID = 1 AND KundenNr = ?",
                      {nr, jahr, kunde}),
             1);
    runFunction(mahnung, "cmbFunktionen", "cmdMahnungErzeugen", "Drucken");
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
    QCOMPARE(jobs.size(), 2);

    // The statistics list this month, the overview reprints a copy.
    const QString month = MonatsName(QDate::currentDate().month());
    auto* stats = open<QWidget>("mnuGesamtumsatz", "zrv::frmRechnungGesamt");
    QVERIFY(stats);
    auto* rows = child<QTreeWidget>(stats, "lvTable");
    QStringList months;
    for (int i = 0; i < rows->topLevelItemCount(); ++i)
        months << rows->topLevelItem(i)->text(0);
    QVERIFY2(months.contains(month), qPrintable(months.join('|')));

    auto* reprint = open<QWidget>("mnuRechnungGesamtuebersicht", "zrv::frmRechnungsberichtNachdruck");
    QVERIFY(reprint);
    child<QComboBox>(reprint, "cmbMandant")->setCurrentIndex(0);
    pick(reprint, "cmbJahr", QString::number(jahr));
    pick(reprint, "cmbMonat", month);
    child<QRadioButton>(reprint, "optArt_0")->click();
    child<QCheckBox>(reprint, "chkKopie")->setChecked(true);
    // The list only fills after the refresh, so the invoice row is searched for afterwards.
    child<QPushButton>(reprint, "cmdAktualisieren")->click();
    auto* list = child<QTreeWidget>(reprint, "lvTable");
    QTreeWidgetItem* ours = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == QString::number(nr))
            ours = list->topLevelItem(i);
    QVERIFY(ours);
    list->setCurrentItem(ours);
    runFunction(reprint, "cmbFunktion", "cmdAusfuehren", "Drucken");
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
    QCOMPARE(jobs.size(), 3);
    QVERIFY(QFileInfo(jobs.last()).size() > 0);
    // A reprinted copy adds a job but leaves the status at 20.
    QCOMPARE(status(nr, jahr), 20);

    // Book a demo invoice that was printed.
    auto* buchen = open<QWidget>("mnuRechnungBuchen", "zrv::frmRechnungBuchen");
    QVERIFY(buchen);
    // Books an invoice from the fixture's own data, not the one made here. The Yes answers the
    // booking's confirmation.
    pick(buchen, "cmbRechnungsNr", "2024-2");
    child<QLineEdit>(buchen, "txtBuchungsdatum")->setText(QDate::currentDate().toString("dd.MM.yyyy"));
    f->dialogs()->answers << QMessageBox::Yes;
    runFunction(buchen, "cmbFunktionen", "cmdAusfuehren", "Buchen");
    QCOMPARE(status(2, 2024), 50);
    QCOMPARE(messages().last(), QString("Rechnung gebucht"));
    f->dialogs()->clear();

    // Cancel the new invoice.
    auto* storno = open<QWidget>("mnuRechnungStornieren", "zrv::frmRechnungsStorno");
    QVERIFY(storno);
    auto* cancellable = child<QComboBox>(storno, "cmbRechnungNr");
    QVERIFY2(items(cancellable).contains(QString::number(nr)), qPrintable(items(cancellable).join('|')));
    cancellable->setCurrentIndex(cancellable->findText(QString::number(nr)));
    // keyClicks types character by character, so the text edit's signals fire as they would for
    // real typing.
    QTest::keyClicks(child<QPlainTextEdit>(storno, "txtStorno"), "Doppelt erfasst");
    f->dialogs()->answers << QMessageBox::Yes;
    child<QPushButton>(storno, "cmdStorno")->click();
    QCOMPARE(status(nr, jahr), 200);
    // The cancellation creates a new invoice that points back through StornoZuNr and StornoZuJahr;
    // its number appears in the success message together with the current year.
    const int stornoNr =
        f->scalar("SELECT RechnungsNr FROM RechnungsKopf WHERE StornoZuNr = ? AND StornoZuJahr = ?",
                  {nr, jahr})
            .toInt();
    QCOMPARE(messages().last(), QString("Rechnung: %1 wurde erfolgreich stoniert!\r\nDie "
                                        "Stornorechnung %2-%3 wurde ausgestellt.")
                                    .arg(nr)
                                    .arg(QDate::currentDate().year())
                                    .arg(stornoNr));
    f->dialogs()->clear();
    // None of the steps above may leave an entry in Logbuch.
    QCOMPARE(f->count("Logbuch"), 0);
}

// The header text chosen for the invoice being edited reaches it, even after
// another document window was opened and closed meanwhile.
void TestOfficeDay::headerFooterTextsAfterOtherWindows() {
    auto* w = open<frmRechnung>("mnuRechnungErstellen", "zrv::frmRechnung");
    QVERIFY(w);
    EditorDriver d{w};
    d.header("1");
    d.position("1", "85", "Abdecken");
    const int nr = d.nr().toInt(), jahr = d.jahr();
    QVERIFY(nr > 0);
    f->dialogs()->clear();

    auto* mahnung = open<QWidget>("mnuMahnungErstellen", "zrv::frmMahnungErstellen");
    QVERIFY(mahnung);
    // The widget's parent is its QMdiSubWindow; closing that removes the window from the area.
    mahnung->parentWidget()->close(); // the sub window
    QApplication::processEvents();
    QCOMPARE(inArea("zrv::frmMahnungErstellen").size(), 0);
    // Makes the editor the active sub window again, as a click on it would, before the texts are
    // asked for.
    mdi->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QApplication::processEvents();

    d.tabs()->setCurrentIndex(4);
    d.button("cmdKopfTextAendern")->click();
    QApplication::processEvents();
    const QList<QWidget*> texts = inArea("zrv::frmKopfFusstexte");
    QCOMPARE(texts.size(), 1);
    auto* use = child<QPushButton>(texts.first(), "cmdVerwenden");
    QVERIFY(use->isVisible());
    QCOMPARE(use->text(), QString("&Verwenden"));
    const QString chosen = child<QPlainTextEdit>(texts.first(), "txtKopftext")->toPlainText();
    QVERIFY(!chosen.isEmpty());
    use->click();
    // Polls, because the text window may close only after further events have been handled.
    QTRY_COMPARE(inArea("zrv::frmKopfFusstexte").size(), 0);
    QCOMPARE(d.c<QPlainTextEdit>("txtKopftext")->toPlainText(), chosen);
    QCOMPARE(f->scalar("SELECT Kopftext FROM RechnungsKopf WHERE RechnungsNr = ? AND "
                       "RechnungsJahr = ?",
                       {nr, jahr})
                 .toString(),
             chosen);

    // From the menu the same window edits texts only.
    open<QWidget>("mnuKopfFussZeileBearbeiten", "zrv::frmKopfFusstexte");
    QCOMPARE(inArea("zrv::frmKopfFusstexte").size(), 1);
    QVERIFY(!child<QPushButton>(inArea("zrv::frmKopfFusstexte").first(), "cmdVerwenden")
                 ->isVisible());
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
}

// Locking from the menu must keep the open editor and its unsaved input. The check on
// RechnungsKopf requires that no status-10 header for customer 1 exists afterwards.
void TestOfficeDay::lockKeepsTheOpenWork() {
    auto* w = open<frmRechnung>("mnuRechnungErstellen", "zrv::frmRechnung");
    QVERIFY(w);
    EditorDriver d{w};
    d.header("1");
    d.tabs()->setCurrentIndex(1);
    d.taetigkeit()->setPlainText("halb getippt");
    bool released = false;
    // Registered before the trigger, because the lock dialog is modal and trigger() does not
    // return until it closes. released is true only if the correct administrator login hid the
    // dialog.
    whenModal<QDialog>([&](QDialog* lock) {
        QVERIFY(lock->inherits("zrv::frmProgrammSperren"));
        lock->findChild<QLineEdit*>("txtUsername")->setText("Administrator");
        QTest::keyClicks(lock->findChild<QLineEdit*>("txtPasswort"), kAdminPassword);
        lock->findChild<QPushButton*>("cmdEntsperren")->click();
        released = !lock->isVisible();
    });
    mdi->menuEntry("mnuProgrammSperren")->trigger();
    QVERIFY(released);
    QCOMPARE(inArea("zrv::frmRechnung").size(), 1);
    QCOMPARE(d.taetigkeit()->toPlainText(), QString("halb getippt"));
    QCOMPARE(f->count("RechnungsKopf", "Verarbeitungsstatus = 10 AND KundenNr = 1"), 0);
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
}

// Triggers every window entry twice. Each entry must produce exactly one sub window and show no
// message, except the empty-table messages for cancellation. Entries that open no MDI window are
// skipped.
void TestOfficeDay::windowsOpenOnce() {
    mdi->setWindowTitle("ZRV Tallmark [Server-Version]  - Anwender: ADMINISTRATOR");
    const QSet<QString> notWindows{"mnuPrinterSetup", "mnuProgrammSperren", "mnuBeenden",
                                   "mnuSymbolleiste", "mnuStatuszeile", "mStartbildAnzeigen",
                                   "mnuTaschenrechnerStarten"};
    QStringList twice, none, said;
    for (const QString& entry : entryNames()) {
        if (notWindows.contains(entry))
            continue;
        f->dialogs()->clear();
        // Modal dialogs opened along the way are closed so the loop is not blocked; only sub
        // windows are counted.
        closeModals([&] {
            mdi->menuEntry(entry)->trigger();
            QApplication::processEvents();
            mdi->menuEntry(entry)->trigger();
            QApplication::processEvents();
        });
        // closeAll at the end of each round leaves the area empty, so this list holds only what
        // this entry opened.
        const auto subs = mdi->mdiArea()->subWindowList();
        if (subs.isEmpty())
            none << entry;
        QStringList classes;
        for (QMdiSubWindow* s : subs)
            classes << (s->widget() ? s->widget()->metaObject()->className() : "?");
        // More than one sub window means the second trigger opened a copy, e.g. "entry:
        // zrv::frmA,zrv::frmA".
        if (classes.size() > 1)
            twice << entry + ": " + classes.join(',');
        // The demo file holds no printed invoice of this year to cancel.
        for (const QString& text : messages())
            if (!(entry == "mnuRechnungStornieren" && kEmptyTableMessages.contains(text)))
                said << entry + ": " + text;
        closeAll();
    }
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(" | ")));
    QCOMPARE(none, QStringList());
    QCOMPARE(said, QStringList());
}

// Rebuilds the fixture with false and a new main window. Every entry except the skipped ones is
// triggered once. Empty-table messages are the only messages allowed; modals and messages are
// logged with qInfo for diagnosis. Logbuch must stay empty.
void TestOfficeDay::everyEntryOnAFreshFile() {
    // The window goes before its fixture, the same order cleanup uses.
    mdi.reset();
    f.reset(); // the old fixture takes its dialog recorder with it
    f = std::make_unique<Fixture>(false);
    mdi = std::make_unique<frmMDI>();
    mdi->show();
    // The lock waits for a password; it has a test of its own above.
    const QSet<QString> skipped{"mnuBeenden", "mnuTaschenrechnerStarten", "mnuProgrammSperren"};
    QStringList unexpected;
    for (const QString& entry : entryNames()) {
        if (skipped.contains(entry))
            continue;
        f->dialogs()->clear();
        const QStringList modals = closeModals([&] {
            mdi->menuEntry(entry)->trigger();
            QApplication::processEvents();
        });
        for (const QString& text : messages())
            if (!kEmptyTableMessages.contains(text))
                unexpected << entry + ": " + text;
        if (!modals.isEmpty())
            qInfo("%s: modal %s", qPrintable(entry), qPrintable(modals.join(',')));
        if (!messages().isEmpty())
            qInfo("%s: %s", qPrintable(entry), qPrintable(messages().join('|')));
        closeAll();
    }
    QCOMPARE(unexpected, QStringList());
    QCOMPARE(f->count("Logbuch"), 0);
}

// QApplication must exist before any widget. initTestEnvironment runs before the test object is
// built, and qExec then runs the slots with the command-line options.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestOfficeDay t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_officeday.moc"
