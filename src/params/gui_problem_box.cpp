/*
 * Logs the problem with its line breaks flattened to spaces, then blocks in a warning box until
 * that closes.
 */
#include "params/gui_problem_box.h"

#include "base/diag.h"

#include <QMessageBox>

void show_problem_box(QWidget* parent, const QString& title, const QString& text)
{
    Log(title + ":", QString(text).replace('\n', ' '));
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setObjectName("problem_box");
    box.exec();
}
