#include "ui/link_note.h"

#include <QLabel>
#include <QString>

QLabel* lbl_LinkNote = nullptr;

void build_link_note(QWidget* page)
{
    lbl_LinkNote = new QLabel(page);
    lbl_LinkNote->setObjectName(QStringLiteral("linkNote"));
    // Right of the COM lamp and its label, over the empty part of the lamp column.
    lbl_LinkNote->setGeometry(130, 388, 330, 64);
    lbl_LinkNote->setWordWrap(true);
    lbl_LinkNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_LinkNote->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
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
