/*
 * Edits the three dunning levels. Clicking a radio button stores the level in m_level and loads
 * that level's Mahnstufen row into four line edits and two memo fields. Save refuses to run until
 * a level is chosen. It then checks the fields and writes them back in one transaction, updating
 * the row or inserting it when none exists. The memos are capped at 400 characters, and the fee
 * box is reformatted to two decimals when the user leaves it.
 */
#include "frmMahnstufen.h"

#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/WindowHost.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace zrv {

namespace {
// The shared limit for both memo fields, the same figure the tooltips announce.
constexpr int kMaxText = 400;

// "0.00" with the user's decimal separator and no grouping.
QString feeText(double v) {
    QLocale l;
    // For example, 1234.5 becomes "1234,50" in a German locale rather than "1.234,50".
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', 2);
}

void limitLength(QPlainTextEdit* memo) {
    // Trimming after each change also catches pasted text: the overlong text is cut to its first
    // 400 characters. The second textChanged that setPlainText fires returns early because the
    // text now fits.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString t = memo->toPlainText();
        if (t.size() <= kMaxText)
            return;
        memo->setPlainText(t.left(kMaxText));
        // The cursor is moved back to the end because replacing the text moves it to the start.
        memo->moveCursor(QTextCursor::End);
    });
}
} // namespace

frmMahnstufen::frmMahnstufen(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmMahnstufen"), QStringLiteral("Mahnstufen"));
    installStatusHints(this);
}

void frmMahnstufen::buildUi() {
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(
        makeLabel(this, QStringLiteral("lblMahnstufen"), QStringLiteral("Mahnstufen auswählen ...")));
    // The level numbers 1 to 3 serve directly as the MahnstufenID values that chooseLevel reads
    // and save writes.
    for (int i = 1; i <= 3; ++i) {
        auto* opt = new QRadioButton(QStringLiteral("Stufe %1").arg(i), this);
        opt->setObjectName(QStringLiteral("optMahnstufe_%1").arg(i));
        connect(opt, &QRadioButton::clicked, this, [this, i] { chooseLevel(i); });
        levelRow->addWidget(opt);
        m_levels << opt;
    }
    levelRow->addStretch(1);

    static const char* const captions[] = {"&Bezeichnung:", "&Mahntage:", "&Gebühren:",
                                           "&Nachfrist:",   "&Kopftext:", "&Fußtext:"};
    static const char* const tips[] = {
        "Geben Sie eine Bezeichnung der Mahnstufe ein! (wird auf dem Bericht als Überschrift angedruckt)",
        "Dauer der Mahnstufe in Tagen",
        "Gebühren dieser Mahnstufe",
        "Nachfrist in Tagen",
        "Geben Sie ein Kopftext für den Bericht ein (max. 400 Zeichen)!",
        "Geben Sie ein Fusstext für den Bericht ein (max 400 Zeichen)!"};
    auto* grid = new QGridLayout;
    // Rows 0 to 3 (name, days, fee, grace days) go into m_boxes at the same index, which later
    // code relies on. Rows 4 and 5 become the header and footer memos.
    for (int i = 0; i < 6; ++i) {
        auto* label = makeLabel(this, QStringLiteral("lblMahnbezeichnung_%1").arg(i),
                                QString::fromUtf8(captions[i]));
        const QString name = QStringLiteral("txtMahnstufe_%1").arg(i);
        QWidget* field;
        if (i < 4) {
            auto* box = makeLineEdit(this, name, QString::fromUtf8(tips[i]));
            // Only the name box keeps its full width and default alignment.
            if (i > 0) {
                box->setAlignment(Qt::AlignCenter);
                box->setMaximumWidth(80);
            }
            m_boxes << box;
            field = box;
        } else {
            auto* memo = makeMemo(this, name, QString::fromUtf8(tips[i]));
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setMinimumWidth(420);
            // Sized to show five lines of text plus 12 pixels.
            memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 5 + 12);
            limitLength(memo);
            (i == 4 ? m_kopftext : m_fusstext) = memo;
            field = memo;
        }
        addRow(grid, i, label, field);
        grid->setAlignment(field, Qt::AlignLeft);
        if (i >= 4)
            grid->setAlignment(label, Qt::AlignTop);
    }
    // Days are whole numbers of at most two digits.
    for (int i : {1, 3}) {
        // Both day fields accept only 0 to 99.
        m_boxes[i]->setMaxLength(2);
        m_boxes[i]->setValidator(new QIntValidator(0, 99, m_boxes[i]));
    }
    onFieldLeft(m_boxes[2], [this] { formatFee(); });

    auto* save = makeButton(this, QStringLiteral("cmdSpeichern"), QStringLiteral("&Speichern / Ändern"),
                            QStringLiteral("Speichern bzw. Ändern der ausgewählten Mahstufe"));
    auto* close = makeButton(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("&Abbrechen"),
                             QStringLiteral("Abbrechen und Schließen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* main = new QVBoxLayout(this);
    main->addLayout(levelRow);
    main->addLayout(grid);
    main->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &frmMahnstufen::save);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void frmMahnstufen::Aufruf() {
    showFixedChildWindow(this);
}

void frmMahnstufen::clearFields() {
    for (QLineEdit* b : m_boxes)
        b->clear();
    m_kopftext->clear();
    m_fusstext->clear();
}

void frmMahnstufen::chooseLevel(int level) {
    // The level is recorded before loading, so a later save targets this level even if the read
    // fails.
    m_level = level;
    // Clearing first means a level with no stored row shows empty fields instead of the previous
    // level's values.
    clearFields();
    runLoggedVoid(QStringLiteral("optMahnstufe_Click;Formular=Mahnstufen"),
                  QStringLiteral("Fehler beim Lesen der Mahnstufe"), [&] {
                      const auto r = OpenDataFile()->query(
                          QStringLiteral("SELECT Bezeichnung, Mahntage, Mahngebuehr, Nachfrist, "
                                         "Kopftext, Fusstext FROM Mahnstufen WHERE MahnstufenID = ?"),
                          {level});
                      // With no row the fields stay empty, and save will then insert a new one.
                      if (r.isEmpty())
                          return;
                      const auto& row = r.rows.first();
                      m_boxes[0]->setText(row[0].toString());
                      // A NULL in the database is shown as an empty box, not as 0.
                      m_boxes[1]->setText(row[1].isNull() ? QString() : QString::number(row[1].toInt()));
                      // A stored fee of 5 appears as "5,00".
                      m_boxes[2]->setText(row[2].isNull() ? QString() : feeText(row[2].toDouble()));
                      m_boxes[3]->setText(row[3].isNull() ? QString() : QString::number(row[3].toInt()));
                      m_kopftext->setPlainText(row[4].toString());
                      m_fusstext->setPlainText(row[5].toString());
                  });
}

void frmMahnstufen::formatFee() {
    bool ok = false;
    // Text that does not parse as a number is left as typed.
    const double v = toNumber(m_boxes[2]->text(), &ok);
    if (ok)
        m_boxes[2]->setText(feeText(v));
}

void frmMahnstufen::save() {
    if (m_level < 1 || m_level > 3) {
        msgWarning(QStringLiteral("Bitte wählen Sie zuerst eine Mahnstufe aus!"), kMsgTitle, this);
        return;
    }
    // Each check returns true when a field fails, which ends the save here.
    if (CheckRequiredFields({m_boxes[0]}))
        return;
    if (CheckNumericFields({m_boxes[1], m_boxes[2], m_boxes[3]}))
        return;
    const bool saved = runLoggedVoid(
        QStringLiteral("cmdSpeichern_Click;Formular=Mahnstufen"),
        QStringLiteral("Fehler beim Speichern der Mahnstufe"), [&] {
            auto db = OpenDataFile();
            // An empty days box is stored as 0, because QString::toInt returns 0 when it cannot
            // parse the text.
            const QVariantMap v{{QStringLiteral("id"), m_level},
                                {QStringLiteral("bez"), m_boxes[0]->text()},
                                {QStringLiteral("tage"), m_boxes[1]->text().toInt()},
                                {QStringLiteral("geb"), toNumber(m_boxes[2]->text())},
                                {QStringLiteral("frist"), m_boxes[3]->text().toInt()},
                                {QStringLiteral("kopf"), m_kopftext->toPlainText()},
                                {QStringLiteral("fuss"), m_fusstext->toPlainText()},
                                {QStringLiteral("anw"), Session::CurrentUser},
                                {QStringLiteral("heute"), toDbDate(QDate::currentDate())}};
            Transaction t(*db);
            db->exec(QStringLiteral(
                         "UPDATE Mahnstufen SET Bezeichnung = :bez, Mahntage = :tage, "
                         "Mahngebuehr = :geb, Nachfrist = :frist, Kopftext = :kopf, "
                         "Fusstext = :fuss, Anwender = :anw, DatumAenderung = :heute "
                         "WHERE MahnstufenID = :id"),
                     v);
            // When the update touched no row, the level is new. The insert then sets DatumAnlage
            // to today instead of DatumAenderung.
            if (db->changes() == 0)
                db->exec(QStringLiteral(
                             "INSERT INTO Mahnstufen (MahnstufenID, Bezeichnung, Mahntage, "
                             "Mahngebuehr, Nachfrist, Kopftext, Fusstext, Anwender, DatumAnlage) "
                             "VALUES (:id, :bez, :tage, :geb, :frist, :kopf, :fuss, :anw, :heute)"),
                         v);
            // Committing here makes the update and any insert take effect together.
            t.commit();
        });
    // The value of saved comes from runLoggedVoid and picks between the success message and the
    // error message.
    if (saved)
        msgInfo(QStringLiteral("Mahnstufe wurde gespeichert/geändert!"), kMsgTitle, this);
    else
        msgError(QStringLiteral("Die Mahnstufe konnte nicht gespeichert werden."), kMsgTitle, this);
}

} // namespace zrv
