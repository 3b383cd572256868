#include "ui/link_note.h"

#include <QLabel>
#include <QString>

QLabel* lbl_LinkNote = nullptr;

void build_link_note(QWidget* page)
{
    lbl_LinkNote = new QLabel(page);
    lbl_LinkNote->setObjectName(QStringLiteral("linkNote"));
    // In the CONTROL PANEL card right of the lamps, under its set-point hint, level with the COM
    // lamp: room for the longest note in six short lines.
    lbl_LinkNote->setGeometry(252, 340, 180, 76);
    lbl_LinkNote->setWordWrap(true);
    lbl_LinkNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_LinkNote->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-size: 10px; font-weight: bold;"));
    lbl_LinkNote->hide();
}

void show_link_note(const QString& text)
{
    if (!lbl_LinkNote)
        return;
    lbl_LinkNote->setText(text);
    lbl_LinkNote->setToolTip(text);
    lbl_LinkNote->setVisible(!text.isEmpty());
}
