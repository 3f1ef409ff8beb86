#include "frmBLZ.h"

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
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zrv {

namespace {
bool isBankCode(const QString& text) {
    static const QRegularExpression code(QStringLiteral("^\\d{1,8}$"));
    return code.match(text).hasMatch();
}
} // namespace

frmBLZ::frmBLZ(QWidget* parent) : QWidget(parent) {
    auto* frame =
        makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Bankverbindungen Deutschland's"));
    auto* grid = new QGridLayout(frame);
    m_code = new QComboBox(frame);
    m_code->setObjectName(QStringLiteral("cmdBLZ"));
    m_code->setToolTip(QStringLiteral("Bankleitzahl"));
    m_code->setEditable(true);
    m_code->setInsertPolicy(QComboBox::NoInsert);
    prepareLargeList(m_code, 10);
    m_name = makeLineEdit(frame, QStringLiteral("txtBLZ_0"),
                          QStringLiteral("Vollständiger Name der Bank"));
    m_name->setMinimumWidth(340);
    m_kuerzel = makeLineEdit(frame, QStringLiteral("txtBLZ_1"),
                             QStringLiteral("Zweiter Name (Kuerzel) der Bank"));
    addRow(grid, 0, makeLabel(frame, QStringLiteral("lblBLZ_0"), QStringLiteral("Bankleitzahl")),
           m_code);
    addRow(grid, 1, makeLabel(frame, QStringLiteral("lblBLZ_1"), QStringLiteral("Name")), m_name);
    addRow(grid, 2, makeLabel(frame, QStringLiteral("lblBLZ_2"), QStringLiteral("Kürzel")),
           m_kuerzel);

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
    auto* import = makeImportButton(bottom, ImportKind::Blz);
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

    // The choice in the list does not matter: "&Ausführen" acts by the mode.
    m_functions->addItems({QStringLiteral("Bitte wählen"), QStringLiteral("Hinzufügen"),
                           QStringLiteral("Bearbeiten")});
    connect(m_execute, &QPushButton::clicked, this, &frmBLZ::save);
    connect(m_code, &QComboBox::activated, this, &frmBLZ::find);
    connect(m_code->lineEdit(), &QLineEdit::returnPressed, this, &frmBLZ::find);
    onFieldLeft(m_code, [this] { find(); });
    connect(import, &QPushButton::clicked, this, &frmBLZ::importFile);
    setupChildWindow(this, QStringLiteral("frmBLZ"), QStringLiteral("Bankleitzahlen"));
    installStatusHints(this);
}

frmBLZ::~frmBLZ() {
    m_rs.close();
}

void frmBLZ::Aufruf(const QString& mode) {
    m_mode = mode;
    openList();
    if (!m_opened) {
        m_opened = true;
        fillCodes();
    }
    m_functions->setCurrentIndex(0);
    m_code->setEditText(QString());
    m_name->clear();
    m_kuerzel->clear();
    showFixedChildWindow(this);
    m_code->setFocus();
}

void frmBLZ::openList() {
    try {
        m_rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("BLZ"), {}, {},
                                    QStringLiteral("BLZ"));
    } catch (const DbError& e) {
        LogError(e.number(), e.text(), QStringLiteral("Fehler beim Öffnen der Bankleitzahlen"),
                 QStringLiteral("Aufruf;Formular=BLZ"), QDateTime::currentDateTime(),
                 Session::CurrentUser);
    }
}

void frmBLZ::fillCodes() {
    const QString typed = m_code->currentText();
    m_code->clear();
    BLZAnzeigen(m_code);
    m_code->setEditText(typed);
}

void frmBLZ::showCurrent() {
    if (m_rs.bof() || m_rs.eof())
        return;
    m_code->setEditText(m_rs.text(QStringLiteral("BLZ")));
    m_name->setText(m_rs.text(QStringLiteral("Name")));
    m_kuerzel->setText(m_rs.text(QStringLiteral("kuerzel")));
}

void frmBLZ::find() {
    if (m_mode != kBearbeiten)
        return;
    // Bank codes have eight digits; anything typed beyond them is ignored.
    const QString code = m_code->currentText().trimmed().left(8);
    const qlonglong key = code.isEmpty() ? 0 : code.toLongLong();
    if ((code.isEmpty() || isBankCode(code)) && m_rs.findFirst(QStringLiteral("BLZ"), key))
        showCurrent();
    else if (!code.isEmpty())
        SetStatusText(QStringLiteral("Die Bankleitzahl %1 ist nicht erfasst.").arg(code));
}

void frmBLZ::navigate(int direction) {
    NavigateRecords(navButtons(this), m_rs, direction);
    showCurrent();
}

void frmBLZ::save() {
    if (CheckRequiredFields({m_code, m_name, m_kuerzel}))
        return;
    const QString code = m_code->currentText().trimmed();
    if (!isBankCode(code)) {
        msgWarning(QStringLiteral("Die Bankleitzahl darf nur aus höchstens 8 Ziffern bestehen!"),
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
        m_rs.setField(QStringLiteral("BLZ"), code.toLongLong());
        m_rs.setField(QStringLiteral("Name"), m_name->text());
        m_rs.setField(QStringLiteral("kuerzel"), m_kuerzel->text());
        m_rs.update();
    } catch (const DbError& e) {
        m_rs.cancelUpdate();
        if (e.number() == Err::DuplicateKey) {
            msgInfo(QStringLiteral("Die BLZ ist bereits im System vorhanden!"), kMsgTitle, this);
        } else {
            LogError(e.number(), e.text(), QStringLiteral("Fehler beim Speichern der BLZ"),
                     QStringLiteral("DatenAnlegen"), QDateTime::currentDateTime(),
                     Session::CurrentUser);
            msgError(QStringLiteral("Fehler beim Speichern der BLZ!"), kMsgTitle, this);
        }
        return;
    }
    msgInfo(create ? QStringLiteral("Bankleitzahl wurde erfolgreich hinzugefügt!")
                   : QStringLiteral("Bankleitzahl wurde erfolgreich geändert!"),
            kMsgTitle, this);
}

void frmBLZ::importFile() {
    if (!runImport(this, ImportKind::Blz, m_progress))
        return;
    openList();
    fillCodes();
}

} // namespace zrv
