/*
 * Edits the Anwender table. A combo box lists user names, and choosing one loads that user's admin
 * flag and right fields into radio buttons and check boxes. Speichern writes them back in one
 * transaction, and Löschen removes the row. The right check boxes are built from static tables
 * that pair each Anwender column with its box, and m_rights keeps those pairs so that loading,
 * saving and clearing walk one list. m_loaded records whose row the form shows, and an event
 * filter routes focus changes to status hints and to the checks that switch the save button on or
 * off.
 */
#include "frmAnwender.h"

#include "data/ErrorLog.h"
#include "data/Passwords.h"
#include "data/RecordSet.h"
#include "data/UserRights.h"
#include "ui/DialogService.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Compared case-insensitively in isReserved, so "administrator" or "ADMINISTRATOR" is reserved as
// well.
const QString kAdministrator = QStringLiteral("Administrator");
const QString kBlue = QStringLiteral("QGroupBox { color: #0000ff; }");

// One right: the Anwender column it is stored in, the object name of its check box, and the box's
// caption and tool tip. Field and box are read as Latin-1, caption and tip as UTF-8 because they
// hold umlauts.
struct RightBox {
    const char* field;
    const char* box;
    const char* caption;
    const char* tip;
};

// Table order is the on-screen order of the boxes and the order of m_rights. The counts passed to
// the group lambda in buildRights are 8, 6, 1 and 1, matching these tables.
const RightBox kStammdaten[] = {
    {"StammdatenFirmenstamm", "ChkStammdaten_0", "Firmenstamm",
     "Der Anwender darf den Firmenstamm erfassen und bearbeiten ..."},
    {"StammdatenKunden", "ChkStammdaten_1", "Kunden",
     "Der Anwender darf Kunden erstellen und bearbeiten ..."},
    {"StammdatenKopfFusstexte", "ChkStammdaten_2", "Kopf,- Fusszeilen",
     "Der Anwender darf Kopf,- und Fusszeilen verandern ..."},
    {"StammdatenMahntexte", "ChkStammdaten_3", "Mahntexte",
     "Der Anwender darf Mahntexte erfassen und bearbeiten ..."},
    {"StammdatenZahlungskonditionen", "ChkStammdaten_4", "Zahlungskonditionen",
     "Der Anwender darf Zahlungskonditionen erstellen und bearbeiten ..."},
    {"StammdatenErloeskonten", "ChkStammdaten_5", "Erlöskonten",
     "Der Anwender darf Erlöskonten erstellen und bearbeiten ..."},
    {"StammdatenBanken", "ChkStammdaten_6", "Banken",
     "Der Anwender darf Bankdaten erstellen und verändern ..."},
    {"StammdatenPostleitzahlen", "ChkStammdaten_7", "Postleitzahlen",
     "Der Anwender darf Postleitzahlen erstellen und verändern ..."},
};
const RightBox kErstellen[] = {
    {"ErstellenRechnungen", "ChkErstellen_1", "Rechnungen",
     "Der Anwender darf Rechnungen erstellen ..."},
    {"ErstellenRechnungBuchen", "ChkErstellen_3", "Rechnungen buchen",
     "Der Anwender darf Rechnungen buchen ..."},
    {"ErstellenMahnungen", "ChkErstellen_4", "Mahnungen",
     "Der Anwender darf Mahnungen erstellen ..."},
    {"ErstellenEingangsrechnungen", "ChkErstellen_5", "Eingangsrechnungen",
     "Der Anwender darf Eingangsrechnungen (Buchungsjournal) verwenden ..."},
    {"ErstellenTermine", "ChkErstellen_6", "Termine",
     "Der Anwender darf Termine erstellen und verändern (bei Systemrechte=Admin) auch andere "
     "Termine "
     "anschauen, aber nicht verändern ..."},
    {"ErstellenNummernkreise", "ChkErstellen_9", "Nummerkreise",
     "Der Anwender darf die Nummernkreise einsehen, verändern ..."},
};
const RightBox kStatistik[] = {
    {"StatistikRechnungen", "ChkStatistiken_1", "Rechnungsstatistik",
     "Der Anwender darf die Rechnungsstatisik einsehen (bei Systemrecht=Admin) auch die "
     "Statistiken "
     "der anderen Mitarbeiter ..."},
};
const RightBox kNachdruck[] = {
    {"NachdruckRechnungen", "ChkNachdruck_1", "Rechnungen",
     "Der Anwender darf Rechnung Nachdrucken (Kopien und Orginal) ..."},
};
} // namespace

void AnwenderLesen(QComboBox* list) {
    list->clear();
    try {
        const QueryResult r = OpenDataFile()->query(
            QStringLiteral("SELECT Anwender FROM Anwender ORDER BY Anwender"));
        // Raising here sends the empty-table case to the same LogError call as a failed query.
        if (r.isEmpty())
            throw DbError(Err::InvalidCall, systemErrorText(Err::InvalidCall));
        QStringList names;
        for (int i = 0; i < r.size(); ++i)
            names.append(r.value(i, QStringLiteral("Anwender")).toString());
        list->addItems(names);
    } catch (const DbError& e) {
        LogError(e.number(), e.engineText(), QStringLiteral("Anwender konnte nicht ermittelt werden"),
                 QStringLiteral("AnwenderLesen"), QDateTime::currentDateTime(),
                 QStringLiteral("Kein Anwender"));
    }
}

// Builds the form, wires the signals, fills the list and then clears the form, so it opens with no
// user chosen, no right ticked and both buttons disabled. WA_DeleteOnClose makes each close
// destroy the window.
frmAnwender::frmAnwender(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAnwender"));
    setWindowTitle(QStringLiteral("Anwender hinzufügen & ändern"));
    setProperty("zrvFixedFrame", true);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* lblName = new QLabel(QStringLiteral("Anwender-Name"), this);
    lblName->setObjectName(QStringLiteral("lblAdresse_1"));
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("cmbAnwender"));
    m_name->setEditable(true);
    // NoInsert keeps typed names out of the list, so the list only ever holds names read from the
    // table.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->setToolTip(QStringLiteral("Ändern und hinzufügen von Anwendern"));
    m_name->lineEdit()->setMaxLength(50);
    m_name->setStyleSheet(QStringLiteral("QComboBox { background: #e0e0e0; }"));
    m_name->setMinimumContentsLength(20);

    auto* lblPassword = new QLabel(QStringLiteral("Kennwort"), this);
    lblPassword->setObjectName(QStringLiteral("lblAdresse_0"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPasswort"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kMaxPasswordLength);
    m_password->setToolTip(QStringLiteral("Kennwort des Anwenders ..."));

    m_restricted = new QRadioButton(QStringLiteral("Eingeschränkt"), this);
    m_restricted->setObjectName(QStringLiteral("optRechte_0"));
    m_restricted->setToolTip(QStringLiteral("Der Benutzer ist im System eingeschränkt"));
    m_restricted->setChecked(true);
    m_admin = new QRadioButton(QStringLiteral("Uneingeschränkt (Administrator)"), this);
    m_admin->setObjectName(QStringLiteral("optRechte_1"));
    m_admin->setToolTip(QStringLiteral("Der Benutzer hat alle Rechte im System"));

    auto* form = new QFormLayout;
    form->addRow(lblName, m_name);
    form->addRow(lblPassword, m_password);
    auto* options = new QHBoxLayout;
    options->addWidget(m_restricted);
    options->addWidget(m_admin);
    options->addStretch();
    form->addRow(QString(), options);

    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("cmdSpeichern"));
    m_save->setToolTip(QStringLiteral("Speichern des Anwenders"));
    // Both buttons start disabled; choosing a name from the list or leaving the password box is
    // what enables save.
    m_save->setEnabled(false);
    m_delete = new QPushButton(QStringLiteral("Löschen"), this);
    m_delete->setObjectName(QStringLiteral("cmdDelete"));
    m_delete->setToolTip(QStringLiteral("Speichern des Anwenders"));
    m_delete->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // buildRights fills m_rights, so it must run before the loop below that installs the event
    // filter on every right box.
    buildRights(layout);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_name, &QComboBox::activated, this, &frmAnwender::cmbAnwender_Click);
    connect(m_name->lineEdit(), &QLineEdit::textEdited, this, &frmAnwender::nameEdited);
    // Both the combo box and its line edit are filtered, so that focus on either one is seen by
    // eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_name->lineEdit(), m_password,
                                                      m_restricted, m_admin})
        w->installEventFilter(this);
    for (const auto& r : std::as_const(m_rights))
        r.second->installEventFilter(this);
    connect(m_save, &QPushButton::clicked, this, &frmAnwender::cmdSpeichern_Click);
    connect(m_delete, &QPushButton::clicked, this, &frmAnwender::cmdDelete_Click);

    // The list is filled before clearForm, because addItems on an empty combo box selects entry 0,
    // and clearForm's setCurrentIndex(-1) then leaves no user preselected.
    AnwenderLesen(m_name);
    clearForm();
}

// Puts the explanatory text above a row of three columns: Stammdaten, Erstellen, and Statistik
// stacked over Nachdruck. It appends one (field, box) pair per table row to m_rights in table
// order.
void frmAnwender::buildRights(QVBoxLayout* into) {
    auto* frame5 = new QGroupBox(this);
    frame5->setObjectName(QStringLiteral("Frame5"));
    auto* label1 = new QLabel(
        QStringLiteral("Hier vergeben Sie die Benutzer-Rechte in der gesamten Programm-Umgebung. "
                       "Durch setzen des Häkchen kann der Benutzer auf diese Funktion zugreifen. "
                       "Soll einem Benutzer bestimmte Rechte entzogen werden, entfernen Sie das "
                       "Häkchen."),
        frame5);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    auto* f5 = new QVBoxLayout(frame5);
    f5->addWidget(label1);

    // Creates one titled, blue group box per table; n is the number of rows read from boxes.
    auto group = [this](const char* name, const QString& caption, const RightBox* boxes, int n) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QString::fromLatin1(name));
        g->setStyleSheet(kBlue);
        auto* l = new QVBoxLayout(g);
        for (int i = 0; i < n; ++i) {
            auto* c = new QCheckBox(QString::fromUtf8(boxes[i].caption), g);
            c->setObjectName(QString::fromLatin1(boxes[i].box));
            c->setToolTip(QString::fromUtf8(boxes[i].tip));
            // Gives each check box the palette's text colour, so only the group title shows in
            // blue.
            c->setStyleSheet(QStringLiteral("QCheckBox { color: palette(text); }"));
            l->addWidget(c);
            m_rights.append({QString::fromLatin1(boxes[i].field), c});
        }
        l->addStretch();
        return g;
    };
    auto* frame2 = group("Frame2", QStringLiteral("Stammdaten ..."), kStammdaten, 8);
    auto* frame3 = group("Frame3", QStringLiteral("Erstellen / Bearbeiten ..."), kErstellen, 6);
    auto* frame4 = group("Frame4", QStringLiteral("Statistiken ..."), kStatistik, 1);
    auto* frame6 = group("Frame6", QStringLiteral("Nachdruck ..."), kNachdruck, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(frame4);
    right->addWidget(frame6);
    right->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(frame2);
    row->addWidget(frame3);
    row->addLayout(right);
    f5->addLayout(row);
    into->addWidget(frame5);
}

// Only shows and centres the window; the list and the form state come from the constructor, not
// from this call.
void frmAnwender::Aufruf() {
    showChildWindow(this);
    CenterInMainWindow(this);
}

// Linear, case-insensitive search, so "stammdatenkunden" finds the Kunden box. Returns nullptr for
// a field with no box.
QCheckBox* frmAnwender::rightBox(const QString& field) const {
    for (const auto& r : m_rights)
        if (r.first.compare(field, Qt::CaseInsensitive) == 0)
            return r.second;
    return nullptr;
}

// Trimmed, so " Kasse " and "Kasse" are the same name for every check and for the row that is
// saved.
QString frmAnwender::name() const {
    return m_name->currentText().trimmed();
}

bool frmAnwender::isReserved(const QString& n) const {
    return n.compare(kAdministrator, Qt::CaseInsensitive) == 0;
}

// An empty name or a failing query counts as "no such user". Save then demands a typed password.
bool frmAnwender::userExists(const QString& n) const {
    if (n.isEmpty())
        return false;
    try {
        return OpenDataFile()
                   ->scalar(QStringLiteral("SELECT count(*) FROM Anwender WHERE Anwender = ?"), {n})
                   .toInt() > 0;
    } catch (const DbError&) {
        return false;
    }
}

// Resets the form for a new user: no name, no password, restricted rights, no right ticked, both
// buttons off and no loaded record.
void frmAnwender::clearForm() {
    m_name->setCurrentIndex(-1);
    m_name->setEditText(QString());
    m_password->clear();
    m_password->setPlaceholderText(QString());
    m_restricted->setChecked(true);
    for (const auto& r : std::as_const(m_rights))
        r.second->setChecked(false);
    m_save->setEnabled(false);
    m_delete->setEnabled(false);
    m_loaded.clear();
}

// The buttons are set before the query. The reserved name disables both. Any other name enables
// save, and enables delete only when the name is not the signed-in user. If no row matches, the
// other controls and m_loaded keep their previous values.
void frmAnwender::cmbAnwender_Click() {
    const QString n = name();
    if (isReserved(n)) {
        msgInfo(QStringLiteral("Der Administrator kann nicht geändert werden!"), kMsgTitle, this);
        m_save->setEnabled(false);
        m_delete->setEnabled(false);
    } else {
        m_save->setEnabled(true);
        m_delete->setEnabled(n.compare(Session::CurrentUser, Qt::CaseInsensitive) != 0);
    }
    // Cleared so that a password typed for the previously shown user is not saved into this one.
    m_password->clear();
    try {
        const QueryResult r =
            OpenDataFile()->query(QStringLiteral("SELECT * FROM Anwender WHERE Anwender = ?"), {n});
        if (r.isEmpty())
            return;
        m_loaded = r.value(0, QStringLiteral("Anwender")).toString();
        m_password->setPlaceholderText(QStringLiteral("(gespeichert – nur zum Ändern eingeben)"));
        // A NULL or absent AdminRechte leaves the radio buttons unchanged. true selects
        // Uneingeschränkt, false selects Eingeschränkt.
        const QVariant admin = r.value(0, QStringLiteral("AdminRechte"));
        if (admin.isValid() && !admin.isNull())
            (admin.toBool() ? m_admin : m_restricted)->setChecked(true);
        // Each right is read by its column name, and a NULL or absent value leaves its box
        // untouched.
        for (const auto& right : std::as_const(m_rights)) {
            const QVariant v = r.value(0, right.first);
            if (v.isValid() && !v.isNull())
                right.second->setChecked(v.toBool());
        }
    } catch (const DbError&) {
        // fields that cannot be read leave their controls as they are
    }
}

// Only ever disables. For example, typing "Kasse2" over the loaded "Kasse" turns delete off, and
// removing the 2 again does not turn it back on.
void frmAnwender::nameEdited() {
    // A typed name is another user than the one shown: deleting stays with the list.
    if (name().compare(m_loaded, Qt::CaseInsensitive) != 0) {
        m_delete->setEnabled(false);
        m_password->setPlaceholderText(QString());
    }
}

// Leaving the password box enables save when there is a name, the name is not reserved, and either
// a password was typed or the user already exists. An existing user with an empty box keeps the
// stored hash. Otherwise save is disabled.
void frmAnwender::txtPasswort_LostFocus() {
    SetStatusText(QStringLiteral(" "));
    const bool passwordKnown = !m_password->text().isEmpty() || userExists(name());
    m_save->setEnabled(!name().isEmpty() && passwordKnown && !isReserved(name()));
}

// Leaving the name box can only disable save, never enable it.
void frmAnwender::cmbAnwender_LostFocus() {
    SetStatusText(QStringLiteral(" "));
    const bool passwordKnown = !m_password->text().isEmpty() || userExists(name());
    if (name().isEmpty() || !passwordKnown)
        m_save->setEnabled(false);
}

// On focus in, the widget's tool tip goes to the status bar, with the combo box's tip used for its
// line edit. On focus out, the check for the widget just left runs. Focus lost to another window
// or to a popup, such as the combo box's own list, is ignored, so opening the list does not count
// as leaving the name. The event is always passed on.
bool frmAnwender::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && e->type() == QEvent::FocusIn) {
        QWidget* hinted = (w == m_name->lineEdit()) ? m_name : w;
        SetStatusText(hinted->toolTip());
    } else if (w && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (w == m_password)
            txtPasswort_LostFocus();
        else if (w == m_name || w == m_name->lineEdit())
            cmbAnwender_LostFocus();
        else
            SetStatusText(QStringLiteral(" "));
    }
    return QWidget::eventFilter(o, e);
}

// Checks are repeated here because the button state can lag behind the input. An existing row is
// edited and gets DatumAenderung; a new row gets DatumAnlage. The password hash is written only
// when a password was typed. The admin flag and every right box are always written.
void frmAnwender::cmdSpeichern_Click() {
    const QString n = name();
    const bool exists = userExists(n);
    // Refused: an empty name, or a new user with an empty password box. An existing user with an
    // empty box passes and keeps the stored password.
    if (n.isEmpty() || (m_password->text().isEmpty() && !exists)) {
        msgError(QStringLiteral("Ihre Eingabe ist ungültig. Wiederholen Sie den Vorgang!"),
                 kMsgTitle, this);
        m_name->setEditText(QString());
        m_name->setFocus();
        return;
    }
    if (isReserved(n)) {
        msgInfo(QStringLiteral("Der Administrator kann nicht geändert werden!"), kMsgTitle, this);
        return;
    }
    // The transaction is committed only after update() at the end of the lambda. A false result
    // keeps the form open with its input, and success closes it.
    const bool saved = runLoggedVoid(
        QStringLiteral("cmdSpeichern_Click;Formular=Anwender"),
        QStringLiteral("Anwender konnte nicht gespeichert werden"), [&] {
            auto db = OpenDataFile();
            Transaction t(*db);
            RecordSet rs = RecordSet::openTable(db, QStringLiteral("Anwender"),
                                                QStringLiteral("Anwender = ?"), {n});
            if (rs.recordCount() > 0) {
                rs.edit();
                rs.setField(QStringLiteral("DatumAenderung"), QDate::currentDate());
            } else {
                rs.addNew();
                rs.setField(QStringLiteral("DatumAnlage"), QDate::currentDate());
            }
            rs.setField(QStringLiteral("Anwender"), n);
            if (!m_password->text().isEmpty())
                rs.setField(QStringLiteral("Passwort"), hashPassword(m_password->text()));
            rs.setField(QStringLiteral("AdminRechte"), m_admin->isChecked());
            for (const auto& right : std::as_const(m_rights))
                rs.setField(right.first, right.second->isChecked());
            rs.setField(QStringLiteral("AenderungsAnwender"), Session::CurrentUser);
            rs.update();
            t.commit();
        });
    if (!saved) {
        msgError(QStringLiteral("Der Anwender konnte nicht gespeichert werden."), kMsgTitle, this);
        return;
    }
    msgInfo(QStringLiteral("Anwenderrechte geändert!\r\nÄnderungen werden erst nach dem nächsten "
                           "Programmstart wirksam"),
            kMsgTitle, this);
    close();
}

void frmAnwender::cmdDelete_Click() {
    const QString n = name();
    // The reserved user and the signed-in user are never deleted, whatever the buttons say.
    if (n.isEmpty() || isReserved(n) || n.compare(Session::CurrentUser, Qt::CaseInsensitive) == 0) {
        m_delete->setEnabled(false);
        return;
    }
    // The row is deleted by name only after a yes. On success the list is reloaded and the form
    // cleared; on failure the form keeps its content.
    if (!askYesNo(QStringLiteral("Soll der Anwender wirklich aus dem System gelöscht werden?"),
                  kMsgTitle, this))
        return;
    const bool deleted = runLoggedVoid(
        QStringLiteral("cmdDelete_Click;Formular=Anwender"),
        QStringLiteral("Anwender konnte nicht gelöscht werden"), [&] {
            OpenDataFile()->exec(QStringLiteral("DELETE FROM Anwender WHERE Anwender = ?"), {n});
        });
    if (!deleted) {
        msgError(QStringLiteral("Der Anwender konnte nicht gelöscht werden."), kMsgTitle, this);
        return;
    }
    msgInfo(QStringLiteral("Anwender wurde gelöscht!"), kMsgTitle, this);
    AnwenderLesen(m_name);
    clearForm();
}

// Clears the status hint that the filter left, before the window closes and deletes itself.
void frmAnwender::closeEvent(QCloseEvent* e) {
    SetStatusText(QStringLiteral(" "));
    e->accept();
}

} // namespace zrv
