#include "frmPLZ.h"

#include "ImportAction.h"
#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
const QString kHinzufuegen = QStringLiteral("Hinzufügen");
}

frmPLZ::frmPLZ(QWidget* parent) : QWidget(parent) {
    auto* frame =
        makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Postleitzahlen Deutschland's"));
    auto* grid = new QGridLayout(frame);
    m_code = new QComboBox(frame);
    m_code->setObjectName(QStringLiteral("cmdPLZ"));
    m_code->setToolTip(QStringLiteral("Postleitzahl"));
    m_code->setEditable(true);
    m_code->setInsertPolicy(QComboBox::NoInsert);
    prepareLargeList(m_code, 8);
    m_ort = makeLineEdit(frame, QStringLiteral("txtPLZ_1"), QStringLiteral("Ort ..."));
    m_ort->setMinimumWidth(260);
    m_vorwahl = makeLineEdit(frame, QStringLiteral("txtPLZ_2"), QStringLiteral("Vorwahl ..."));
    addRow(grid, 0, makeLabel(frame, QStringLiteral("lblPLZ_0"), QStringLiteral("Postleitzahl")),
           m_code);
    addRow(grid, 1, makeLabel(frame, QStringLiteral("lblPLZ_1"), QStringLiteral("Ort")), m_ort);
    addRow(grid, 2, makeLabel(frame, QStringLiteral("lblPLZ_2"), QStringLiteral("Vorwahl")),
           m_vorwahl);

    auto* bottom = makeFrame(this, QStringLiteral("Frame2"), QStringLiteral("Funktion"));
    auto* rows = new QVBoxLayout(bottom);
    auto* first = new QHBoxLayout;
    m_functions = makeFunctionList(bottom);
    m_execute = makeButton(bottom, QStringLiteral("cmdAusfuehren"), QStringLiteral("&Ausführen"));
    first->addWidget(m_functions, 1);
    first->addWidget(m_execute);
    auto* second = new QHBoxLayout;
    const auto nav = createNavButtons(bottom, second);
    for (int i = 0; i < nav.size(); ++i)
        connect(nav[i], &QPushButton::clicked, this, [this, i] { navigate(i); });
    second->addStretch();
    auto* import = makeImportButton(bottom, ImportKind::Plz);
    second->addWidget(import);
    rows->addLayout(first);
    rows->addLayout(second);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgImport"));
    m_progress->hide();

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addWidget(bottom);
    main->addWidget(m_progress);

    bindFunctionList(m_functions, m_execute);
    connect(m_execute, &QPushButton::clicked, this, &frmPLZ::save);
    connect(m_code, &QComboBox::activated, this, &frmPLZ::find);
    connect(import, &QPushButton::clicked, this, &frmPLZ::importFile);
    setupChildWindow(this, QStringLiteral("frmPLZ"), QStringLiteral("Postleitzahlen & Vorwahlen"));
    installStatusHints(this);
}

frmPLZ::~frmPLZ() {
    m_rs.close();
}

void frmPLZ::Aufruf(const QString& mode) {
    m_mode = mode;
    openList();
    if (!m_opened) {
        m_opened = true;
        fillCodes();
    }
    fillFunctionList(m_functions, {mode == kErstellen ? kHinzufuegen : kBearbeiten});
    m_code->setEditText(QString());
    m_ort->clear();
    m_vorwahl->clear();
    showFixedChildWindow(this);
    m_code->setFocus();
}

void frmPLZ::openList() {
    try {
        m_rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("PLZ"), {}, {},
                                    QStringLiteral("PLZID"));
    } catch (const DbError& e) {
        LogError(e.number(), e.text(), QStringLiteral("Fehler beim Öffnen der Postleitzahlen"),
                 QStringLiteral("Aufruf;Formular=PLZ"), QDateTime::currentDateTime(),
                 Session::CurrentUser);
    }
}

void frmPLZ::fillCodes() {
    const QString typed = m_code->currentText();
    m_code->clear();
    PLZAnzeigen(m_code);
    m_code->setEditText(typed);
}

void frmPLZ::showCurrent() {
    if (m_rs.bof() || m_rs.eof())
        return;
    m_code->setEditText(m_rs.text(QStringLiteral("plz")));
    m_ort->setText(m_rs.text(QStringLiteral("Ort")));
    m_vorwahl->setText(m_rs.text(QStringLiteral("Vorwahl")));
}

void frmPLZ::find() {
    const QString code = m_code->currentText();
    if (m_mode != kBearbeiten || code.isEmpty())
        return;
    if (m_rs.findFirst(QStringLiteral("plz"), code))
        showCurrent();
    else
        SetStatusText(QStringLiteral("Die Postleitzahl %1 ist nicht erfasst.").arg(code));
}

void frmPLZ::navigate(int direction) {
    NavigateRecords(navButtons(this), m_rs, direction);
    showCurrent();
}

void frmPLZ::save() {
    if (CheckRequiredFields({m_code, m_ort}))
        return;
    if (m_code->currentText().size() > 5) {
        msgWarning(QStringLiteral("Sie dürfen nicht mehr als 5 Ziffern für die Postleitzahl "
                                  "eingeben!"),
                   kMsgTitle, this);
        m_code->setFocus();
        return;
    }
    const bool create = m_mode == kErstellen;
    try {
        const QDateTime now = QDateTime::currentDateTime();
        if (create) {
            m_rs.addNew();
            m_rs.setField(QStringLiteral("Anwender"), Session::CurrentUser);
            m_rs.setField(QStringLiteral("DatumAnlage"), now);
        } else {
            m_rs.edit();
            m_rs.setField(QStringLiteral("AenderungsAnwender"), Session::CurrentUser);
            m_rs.setField(QStringLiteral("DatumAenderung"), now);
        }
        m_rs.setField(QStringLiteral("plz"), m_code->currentText());
        m_rs.setField(QStringLiteral("Ort"), m_ort->text());
        m_rs.setField(QStringLiteral("Vorwahl"), m_vorwahl->text());
        m_rs.update();
    } catch (const DbError& e) {
        m_rs.cancelUpdate();
        if (e.number() == Err::DuplicateKey)
            msgError(QStringLiteral("Diese Daten befinden sich bereits in der Datenbank!"),
                     kMsgTitle, this);
        else
            LogError(e.number(), e.text(), QStringLiteral("Fehler beim Speichern der Postleitzahl"),
                     QStringLiteral("cmdAusfuehren_Click;Formular=PLZ"),
                     QDateTime::currentDateTime(), Session::CurrentUser);
        msgError(create ? QStringLiteral("Fehler beim Anlegen der Postleitzahl!")
                        : QStringLiteral("Fehler beim bearbeiten der Postleitzahl!"),
                 kMsgTitle, this);
        return;
    }
    msgInfo(create ? QStringLiteral("Postleitzahl erfolgreich hinzugefügt")
                   : QStringLiteral("Postleitzahl erfolgreich geändert"),
            kMsgTitle, this);
}

void frmPLZ::importFile() {
    if (!runImport(this, ImportKind::Plz, m_progress))
        return;
    openList();
    fillCodes();
}

} // namespace zrv
