#pragma once

class QGroupBox;
class QWidget;

namespace zrv {

// Frame2 "Kundeninformation zur Rechnung" with the labels lblKunde_0 .. _7 that
// RechnungAnzeigen fills (6 is the fixed " /" between postal code and town).
QGroupBox* makeKundenInfoFrame(QWidget* parent, bool bordered);

} // namespace zrv
