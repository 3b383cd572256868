// One message box for a command of the parameter page that did not do all it was asked to.
#pragma once

#include <QString>

class QWidget;

// Shows a modal warning box with the text and waits for OK. Commands that went well show none.
void show_problem_box(QWidget* parent, const QString& title, const QString& text);
