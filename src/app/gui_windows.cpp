#include "app/gui_windows.h"

#include "diagnostics/gui_communication.h"
#include "editor/gui_setValue.h"
#include "link/gui_setform.h"
#include "params/gui_list_view.h"
#include "params/session.h"
#include "ui/gui.h"
#include "ui/pictures.h"
#include "ui/picture_pack.h"
#include "app/gui_port_settings_apply.h"
#include "ui/tool_style.h"
#include "app/gui_window_display.h"
#include "widgets/first_paint_probe.h"
#include "widgets/first_show.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QTimer>

#include <utility>

void connect_value_editor_to_list()
{
    set_list_row_editor({.open = SetValue, .release = SetValue_release});
    SetValue_on_row_changed(Gui_list_redraw);
}

void Gui_forms(PortListing listing)
{
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei"));
    if (!dynamic_cast<ToolStyle*>(QApplication::style()))
        QApplication::setStyle(new ToolStyle);
    icon = QIcon(stored_picture(mainIconBytes));
    QApplication::setWindowIcon(icon);

    // The window works on the process's session; its pages and the apply step get it from here.
    Session& session = process_session();
    GUi_mainform(session);
    connect_value_editor_to_list();
    install_window_display();
    record_traffic();  // the COMMUNICATION window shows exchanges from start-up on
    Gui_setform();
    set_port_settings_apply_step(
        [&session](const PortSettingsChoice& choice) { apply_port_settings(session, choice, RichEdit2_t); });
    if (listing == PortListing::Now)
        list_ports();
    else {
        // Also where the main window is not painted soon (started minimised, a locked screen):
        // the list comes at the latest half a second after start-up.
        auto list_once = [] {
            static bool listed = false;
            if (!std::exchange(listed, true))
                list_ports();
        };
        when_first_painted(mainForm, list_once);
        QTimer::singleShot(500, mainForm, list_once);
    }
    // The value editor is built when a value is first edited.
}

int Gui()
{
    // The application object lives until the process ends, like every window: the poller
    // thread may still post to the window thread while the process exits.
    static int argc = 1;
    static char name[] = "zolt";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    Gui_forms(PortListing::AfterFirstPaint);
    if (startup_probe_wanted())
        report_cpu_at_first_paint(*mainForm);
    mainForm->show();
    // The port dialog stays above the main window, also where no window manager keeps it there.
    show_port_settings();
    return app->exec();
}
