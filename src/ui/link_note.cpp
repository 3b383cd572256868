#include "ui/link_note.h"

#include <QLabel>
#include <QString>

QLabel* build_link_note(QWidget* page)
{
    auto* note = new QLabel(page);
    note->setObjectName(QStringLiteral("linkNote"));
    // In the CONTROL PANEL card right of the lamps, under its set-point hint, level with the COM
    // lamp: room for the longest note in six short lines.
    note->setGeometry(252, 340, 180, 76);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-size: 10px; font-weight: bold;"));
    note->hide();
    return note;
}

void show_link_note(QLabel* note, const QString& text)
{
    if (!note)
        return;
    note->setText(text);
    note->setToolTip(text);
    note->setVisible(!text.isEmpty());
}
