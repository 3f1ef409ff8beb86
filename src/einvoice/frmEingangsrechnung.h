#pragma once
#include "IncomingCheck.h"
#include "IncomingReader.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zrv {

// Shows an incoming e-invoice as a person reads an invoice, with the findings of
// the program's own check, and books it into the booking journal.
class frmEingangsrechnung : public QWidget {
    Q_OBJECT
  public:
    explicit frmEingangsrechnung(QWidget* parent = nullptr);

    // Reads the file and shows it; a file that is no e-invoice is refused with a
    // message and leaves the window as it was. False when refused.
    bool dateiLesen(const QString& path);
    // Asks for a file (the dialog service) and reads it.
    void dateiWaehlen();
    // Books the shown invoice after the user's confirmation; true when booked.
    bool buchen();

    const IncomingReadResult& shown() const { return m_read; }
    const QList<IncomingFinding>& findings() const { return m_findings; }

  signals:
    void booked();

  private:
    void buildUi();
    void showInvoice();
    void fillParty(QLabel* box, const IncomingParty& p);
    void updateBookingState();

    IncomingReadResult m_read;
    QList<IncomingFinding> m_findings;
    bool m_booked = false;

    QLabel* m_datei = nullptr;
    QLabel* m_kopf = nullptr;
    QLabel* m_verkaeufer = nullptr;
    QLabel* m_kaeufer = nullptr;
    QLabel* m_zahlung = nullptr;
    QLabel* m_summen = nullptr;
    QLabel* m_status = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_positionen = nullptr;
    QTableWidget* m_steuer = nullptr;
    QListWidget* m_pruefung = nullptr;
    QComboBox* m_konto = nullptr;
    QPushButton* m_buchen = nullptr;
    QPushButton* m_oeffnen = nullptr;
};

// Registers "mnuEingangsrechnungEinlesen" (asks for a file, then shows it).
void registerIncomingInvoiceWindows();

} // namespace zrv
