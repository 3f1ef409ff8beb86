/*
 * Builds the "Kundeninformation zur Rechnung" group box from eight labels, lblKunde_0 to
 * lblKunde_7, laid out in a four-row grid. When bordered is set, every label except the fixed " /"
 * at index 6 gets a sunken panel.
 */
#include "KundenInfoFrame.h"

#include "ui/FormBuilder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace zrv {

QGroupBox* makeKundenInfoFrame(QWidget* parent, bool bordered) {
    auto* frame = makeFrame(parent, QStringLiteral("Frame2"),
                            QStringLiteral("Kundeninformation zur Rechnung"));
    QLabel* l[8];
    for (int i = 0; i < 8; ++i) {
        l[i] = makeLabel(frame, QStringLiteral("lblKunde_%1").arg(i),
                         i == 6 ? QStringLiteral(" /") : QString());
        if (bordered && i != 6)
            l[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // An empty label still keeps one text line's height plus 6 pixels.
        l[i]->setMinimumHeight(l[i]->fontMetrics().height() + 6);
    }
    l[0]->setMinimumWidth(70);
    l[1]->setMinimumWidth(110);
    l[2]->setMinimumWidth(150);
    l[3]->setMinimumWidth(130);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(l[0], 0, 0);
    grid->addWidget(l[1], 0, 1);
    grid->addWidget(l[2], 1, 0, 1, 2);
    grid->addWidget(l[3], 1, 2, 1, 2);
    grid->addWidget(l[4], 2, 0, 1, 4);
    grid->addWidget(l[5], 3, 0);
    grid->addWidget(l[6], 3, 1, Qt::AlignLeft);
    grid->addWidget(l[7], 3, 2, 1, 2);
    // Only column 3 stretches, so extra width goes to l[3], l[4] and l[7], which span it.
    grid->setColumnStretch(3, 1);
    return frame;
}

} // namespace zrv
