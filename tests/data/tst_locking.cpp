// Another workstation holding the data file: the program asks after a few
// seconds instead of freezing, retries on request, gives up cleanly, and never
// shows the engine's English words.
#include "../app/ShellTestHelpers.h"
#include "Fixture.h"

#include "admin/frmAnwender.h"
#include "data/ErrorLog.h"
#include "ui/LockQuestion.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace zrv;
using namespace zrv::test;

class TestLocking : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    // What another workstation does while it writes: nobody else reads or writes.
    DatabasePtr holdLock() const {
        auto other = f->db();
        other->exec("BEGIN EXCLUSIVE");
        return other;
    }
    static void insertAnrede(int id) {
        OpenDataFile()->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (?, 'Frau Dr.')", {id});
    }
    void checkQuestion(const DialogRecorder::Entry& e) const {
        QCOMPARE(e.text, kDateiInBenutzung);
        QCOMPARE(e.title, QString("ZRV Tallmark..."));
        QCOMPARE(e.icon, QMessageBox::Warning);
        QCOMPARE(e.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(e.defaultButton, QMessageBox::Retry);
    }
    static void focus(QWidget* target, QEvent::Type type) {
        QFocusEvent e(type, Qt::TabFocusReason);
        QApplication::sendEvent(target, &e);
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        installLockQuestion();
    }
    void cleanup() {
        setLockQuestion(nullptr);
        endLockGiveUp();
        f.reset();
    }

    void retryWaitsForTheOtherWorkstation() {
        auto other = holdLock();
        // The other workstation finishes while the question is shown.
        f->dialogs()->onMessage = [&](const DialogRecorder::Entry&) { other->exec("COMMIT"); };
        f->dialogs()->answers.enqueue(QMessageBox::Retry);
        insertAnrede(77);
        QCOMPARE(f->dialogs()->entries.size(), 1);
        checkQuestion(f->dialogs()->entries.first());
        QCOMPARE(f->count("Anreden", "AnredeID = 77"), 1);
    }

    void cancelGivesUpTheAction() {
        auto other = holdLock();
        f->dialogs()->answers.enqueue(QMessageBox::Cancel);
        try {
            insertAnrede(78);
            QFAIL("the locked file was written");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::TableLocked);
            QCOMPARE(e.text(), QString("Die Datei wird gerade von einem anderen Arbeitsplatz "
                                       "benutzt."));
            QVERIFY(e.engineText().contains("locked"));
        }
        // The rest of the same action fails at once instead of asking again.
        QVERIFY_THROWS_EXCEPTION(DbError, insertAnrede(79));
        QCOMPARE(f->dialogs()->entries.size(), 1);
        // Back in the event loop the action is over; the next one works again.
        QCoreApplication::processEvents();
        other->exec("COMMIT");
        insertAnrede(80);
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QCOMPARE(f->count("Anreden", "AnredeID IN (78, 79, 80)"), 1);
    }

    // A window that saves while the file is held keeps what the user typed and
    // saves it once the other workstation is done.
    void windowKeepsInputAndSavesOnRetry() {
        QPointer<frmAnwender> w = new frmAnwender;
        w->Aufruf();
        auto* name = w->findChild<QComboBox*>("cmbAnwender");
        auto* password = w->findChild<QLineEdit*>("txtPasswort");
        focus(name->lineEdit(), QEvent::FocusIn);
        QTest::keyClicks(name->lineEdit(), "Schulz");
        focus(name->lineEdit(), QEvent::FocusOut);
        focus(password, QEvent::FocusIn);
        QTest::keyClicks(password, "Herbst3");
        focus(password, QEvent::FocusOut);
        auto* save = w->findChild<QPushButton*>("cmdSpeichern");

        auto other = holdLock();
        f->dialogs()->answers.enqueue(QMessageBox::Cancel);
        save->click();
        QCOMPARE(f->dialogs()->entries.first().text, kDateiInBenutzung);
        for (const auto& e : f->dialogs()->entries)
            QVERIFY2(!e.text.contains("locked") && !e.text.contains("database"),
                     qPrintable(e.text));
        QVERIFY(w);
        QCOMPARE(name->currentText(), QString("Schulz"));
        QCOMPARE(password->text(), QString("Herbst3"));
        QCoreApplication::processEvents();

        f->dialogs()->clear();
        f->dialogs()->onMessage = [&](const DialogRecorder::Entry& e) {
            if (e.text == kDateiInBenutzung)
                other->exec("COMMIT");
        };
        f->dialogs()->answers.enqueue(QMessageBox::Retry);
        save->click();
        QCOMPARE(f->dialogs()->texts().first(), kDateiInBenutzung);
        QCOMPARE(f->count("Anwender", "Anwender = 'Schulz'"), 1);
        if (w)
            w->close();
    }

    // Whatever the engine says stays in the log; messages get the German words.
    void engineWordsOnlyInTheLog_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("number");
        QTest::newRow("duplicate key") << "INSERT INTO Anreden (AnredeID, Anrede) VALUES (1, 'x')"
                                       << Err::DuplicateKey;
        QTest::newRow("unknown table") << "SELECT * FROM GibtEsNicht" << Err::General;
        QTest::newRow("row still referenced")
            << "INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, KundenNr) VALUES (1, 2026, 9999)"
            << Err::RowReferenced;
    }
    void engineWordsOnlyInTheLog() {
        QFETCH(QString, sql);
        QFETCH(int, number);
        try {
            OpenDataFile()->exec(sql);
            QFAIL("the statement worked");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), number);
            QCOMPARE(e.text(), systemErrorText(number));
            QVERIFY(e.engineText() != e.text());
            QVERIFY(LogError(e, "Probe", "Probe"));
            QCOMPARE(f->scalar("SELECT Description FROM Logbuch ORDER BY rowid DESC LIMIT 1")
                         .toString(),
                     e.engineText());
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestLocking t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_locking.moc"
