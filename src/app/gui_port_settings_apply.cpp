#include "app/gui_port_settings_apply.h"

#include "catalog/model_registry.h"
#include "link/gui_setform.h"
#include "link/modbus.h"
#include "params/gui_list.h"
#include "params/session.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"

#include <QString>

#include <mutex>

void apply_port_settings(Session& session, const PortSettingsChoice& choice, QTextEdit* model_caption)
{
    std::string model;
    {
        std::lock_guard lock(session.lock);
        session.settings = choice.settings;
        // An unknown model name leaves the active catalogue as it was.
        activate_model(session.catalogue, choice.model);
        model = session.catalogue.ZOLT_model_name;
    }
    set_styled_text(model_caption, QString::fromStdString(model) + QStringLiteral(" SERIES RS485 SOFTWARE"), 14);
    // A new connection: what was read from the previous drive is no longer the drive's.
    Gui_list_new_connection(session);
    Gui_control_new_connection();
    Gui_control_update();
    Gui_list_update();
    modbusRun();
}
