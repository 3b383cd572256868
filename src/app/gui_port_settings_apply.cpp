#include "app/gui_port_settings_apply.h"

#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "link/gui_setform.h"
#include "link/modbus.h"
#include "params/gui_list.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"

#include <QString>

#include <mutex>

void apply_port_settings(const PortSettingsChoice& choice, QTextEdit* model_caption)
{
    {
        std::lock_guard lock(shared_state_lock());
        Modbusini = choice.settings;
        // An unknown model name leaves the active catalogue as it was.
        activate_model(choice.model);
    }
    set_styled_text(model_caption, QString::fromStdString(ZOLT_data_main.ZOLT_model_name)
                                     + QStringLiteral(" SERIES RS485 SOFTWARE"), 14);
    // A new connection: what was read from the previous drive is no longer the drive's.
    Gui_list_new_connection();
    Gui_control_new_connection();
    Gui_control_update();
    Gui_list_update();
    modbusRun();
}
