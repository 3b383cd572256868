#include "ui/gui.h"

#include "base/diag.h"
#include "base/version.h"
#include "diagnostics/gui_communication.h"
#include "link/gui_setform.h"
#include "params/session.h"
#include "params/value_origin.h"
#include "scan/gui_find_drive.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"
#include "ui/maker_settings.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"
#include "widgets/window_placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextEdit>
#include <QUrl>

QMainWindow* mainForm = nullptr;
QWidget* pnlControl = nullptr;
QWidget* pnlList = nullptr;
QTextEdit* RichEdit2_t = nullptr;

namespace {

// What closing leaves behind: the parameter values no Save has written, and a drive that runs on
// (closing the tool does not stop it).
QString exit_facts(Session& session)
{
    QStringList facts;
    size_t unsaved = 0;
    {
        std::lock_guard lock(session.lock);
        unsaved = count_unsaved_values(session.catalogue.ZOLT_code);
    }
    if (unsaved == 0)
        facts << QStringLiteral("No parameter value of the list is unsaved.");
    else if (unsaved == 1)
        facts << QStringLiteral("1 parameter value has not been saved and will be lost.");
    else
        facts << QStringLiteral("%1 parameter values have not been saved and will be lost.").arg(unsaved);
    const DriveRunReport drive = drive_run_report();
    if (drive.known && drive.running)
        facts << (drive.answering ? QStringLiteral("The drive reports running: exiting does not stop it.")
                                  : QStringLiteral("The drive last reported running (it does not answer now): "
                                                   "exiting does not stop it."));
    else if (drive.known)
        facts << (drive.answering ? QStringLiteral("The drive reports stopped.")
                                  : QStringLiteral("The drive last reported stopped (it does not answer now)."));
    else
        facts << QStringLiteral("No drive has reported its state.");
    return facts.join(QLatin1Char('\n'));
}

// The close question, with what closing leaves behind; No, the default, keeps the tool open.
// It stays on top like the port dialog, which otherwise can cover it under a window manager
// while it holds the whole tool modal, and it is wide enough to show its caption (the window's
// caption) whole.
QMessageBox::StandardButton ask_exit(QWidget* parent, Session& session)
{
    QMessageBox box(QMessageBox::Information, parent->windowTitle(), QStringLiteral("Exit or not?"),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setInformativeText(exit_facts(session));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Caption text plus room for the title bar's icon and buttons.
    const int caption_width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 140;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(caption_width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
    box.raise();
    box.activateWindow();
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The main form: asks before it closes, and its closing ends the application.
class MainForm : public QMainWindow {
public:
    explicit MainForm(Session& session)
        : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                   | Qt::WindowCloseButtonHint),
          session_(session)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        const auto answer = ask_exit(this, session_);
        Trace("OnCloseQuery");
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        event->accept();
        QCoreApplication::quit();
    }

private:
    Session& session_;
};

// Opens the maker's web page when a mouse button is pressed on the logo.
class LogoClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            QDesktopServices::openUrl(QUrl(QString::fromUtf8(maker::kWebAddress)));
        return false;
    }
};

QTextEdit* header_box(QWidget* root, const QRect& bounds, const QString& text, int point_size)
{
    auto* box = new QTextEdit(root);
    box->setGeometry(bounds);
    box->setFrameStyle(QFrame::NoFrame);
    make_display_box(box);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(240, 240, 240));
    box->setPalette(palette);
    box->document()->setDocumentMargin(2);
    set_styled_text(box, text, point_size);
    return box;
}

void build_menu()
{
    QMenuBar* bar = mainForm->menuBar();
    QAction* port = bar->addAction(QStringLiteral("PORT SET(&p)"));
    port->setShortcut(QKeySequence(QStringLiteral("Ctrl+3")));
    QObject::connect(port, &QAction::triggered, port, [] { show_port_settings(); });

    QAction* divider = bar->addAction(QStringLiteral("|"));
    divider->setEnabled(false);

    QMenu* pages = bar->addMenu(QStringLiteral("FUNCTION INTERFACE(&f)"));
    QAction* control = pages->addAction(QStringLiteral("CONTROL PANEL)"));
    control->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
    QObject::connect(control, &QAction::triggered, control, [] { Gui_page_SetVisitble(1); });
    QAction* list = pages->addAction(QStringLiteral("PARAMETERS"));
    list->setShortcut(QKeySequence(QStringLiteral("Ctrl+2")));
    QObject::connect(list, &QAction::triggered, list, [] { Gui_page_SetVisitble(2); });
    QAction* trend = pages->addAction(QStringLiteral("TREND"));
    trend->setShortcut(QKeySequence(QStringLiteral("Ctrl+4")));
    QObject::connect(trend, &QAction::triggered, trend, [] { Gui_page_SetVisitble(3); });
    QAction* communication = pages->addAction(QStringLiteral("COMMUNICATION"));
    communication->setShortcut(QKeySequence(QStringLiteral("Ctrl+5")));
    QObject::connect(communication, &QAction::triggered, communication, [] { show_communication_window(); });
    QAction* find = pages->addAction(QStringLiteral("Find drive\u2026"));
    QObject::connect(find, &QAction::triggered, find, [] { show_find_drive(); });
    // The shortcuts of a closed menu still act while the main window has the keyboard.
    mainForm->addActions({control, list, trend, communication});
}

} // namespace

QString main_caption()
{
    return QString::fromStdString(ZOLT_version) + QStringLiteral("     测试版");
}

void GUi_mainform(Session& session)
{
    mainForm = new MainForm(session);
    mainForm->setObjectName(QStringLiteral("mainForm"));
    mainForm->setWindowTitle(main_caption());
    mainForm->setWindowIcon(icon);

    // The client area is 1280 x 700 below the menu bar; the layout holds the form at that size.
    auto* client = new QWidget(mainForm);
    client->setFixedSize(1280, 700);
    mainForm->setCentralWidget(client);
    mainForm->layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto* root = new QWidget(client);
    root->setGeometry(0, 0, 1280, 680);

    Gui_page2(session, root);

    auto* logo = new QLabel(root);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry(10, 10, 1000, 40);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture is stored at the size it is shown (its box's height, aspect kept), from the
    // box's top-left corner.
    logo->setPixmap(stored_picture(logoBytes));
    logo->installEventFilter(new LogoClick(logo));

    QTextEdit* company = header_box(root, QRect(250, 10, 650, 40), QString::fromUtf8(maker::kCompanyLine), 24);
    company->setObjectName(QStringLiteral("companyLine"));
    RichEdit2_t = header_box(root, QRect(900, 20, 350, 30), QStringLiteral(" SERIES RS485 SOFTWARE"), 14);

    build_menu();
    mainForm->adjustSize();
    // Centred; on a screen lower than the window (1280 x 720) its title bar stays on the screen.
    place_on_screen(mainForm);
}
